#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <memory>

namespace orlo::candel
{
// The voice sample LA VOZ: audio, its rate, its name and file, and a peak overview for the window.
// Built on the message thread, then only read (the voices read it on the audio thread); shared by
// std::shared_ptr and never freed on the audio thread.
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
} // namespace orlo::candel
