#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

namespace orlo::candel
{
// The voice sample LA VOZ: audio, its rate, its name and file, and a peak overview for the window.
struct Sample
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    juce::String name;
    juce::String path;
    std::array<float, 256> peaks {};
};
} // namespace orlo::candel
