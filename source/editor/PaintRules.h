#pragma once

#include <juce_core/juce_core.h>

// Small rules of the content's painting, as pure functions a test can check. Any thread.
namespace orlo::candel::ui
{
// The words under the knobs that change with the ZOV model: FORM and VOICES name what they shape
// in each model (a choir's VOWEL and SINGERS, an organ's STOPS and PIPES ...).
// The label drawn under a knob of a parameter, given its table label and the ZOV model value.
juce::String knobLabelFor (int param, const juce::String& label, float modelValue);

// How much of the REC IN input meter a peak (linear) fills: 0 at -60 dB and below, 1 at 0 dB.
float inputMeterFill (float peak) noexcept;
} // namespace orlo::candel::ui
