#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <array>
#include <memory>

namespace orlo::candel
{
// The voice sample LA VOZ: audio, its rate, its name and file, and a peak overview for the window.
struct Sample
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 48000.0;
    juce::String name;
    juce::String path;
    std::array<float, 256> peaks {};

    // Fills the 256-bin peak overview from the buffer.
    void computePeaks();
};

// Reads an audio file into a new sample (two channels, at most 600 seconds, non-finite values
// cleaned), or returns nothing when the file cannot be used.
std::shared_ptr<Sample> readSample (juce::AudioFormatManager& formats, const juce::File& file);
} // namespace orlo::candel
