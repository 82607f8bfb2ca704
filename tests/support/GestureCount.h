/*
 * Tallies one parameter's gesture begins and ends from construction to destruction, so a test can
 * check that they pair up.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orlo::test
{
// Counts the change gestures a parameter reports to its host.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~GestureCount() override { param.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    // Two begins and one end give 1.
    int open() const { return begins - ends; }
    // Has to outlive this object, whose destructor still uses it.
    juce::AudioProcessorParameter& param;
    int begins = 0, ends = 0;
};
} // namespace orlo::test
