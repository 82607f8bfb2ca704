/*
 * Picks a knob's label by model and turns a linear peak into a meter fraction.
 */
#include "editor/PaintRules.h"
#include "params/ParamSpec.h"

#include <cmath>

namespace orlo::candel::ui
{
juce::String knobLabelFor (int param, const juce::String& label, float modelValue)
{
    static const char* const formWords[] = { "VOWEL", "STOPS", "GLASS", "AIR", "PARTIALS" };
    static const char* const voicesWords[] = { "SINGERS", "PIPES", "GLASSES", "BANKS", "COPIES" };
    // Truncated and clamped, so a value outside 0 to 4 still indexes the word tables.
    const int model = juce::jlimit (0, 4, (int) modelValue);
    if (param == pid::form)
        return formWords[model];
    if (param == pid::voices)
        return voicesWords[model];
    return label;
}

float inputMeterFill (float peak) noexcept
{
    // Zero, negative and NaN peaks stop here, before the logarithm; 0.1 gives -20 dB, so 40/60 or
    // about 0.67.
    if (! (peak > 0.0f))
        return 0.0f;
    return juce::jmin (1.0f, (juce::jmax (20.0f * std::log10 (peak), -60.0f) + 60.0f) / 60.0f);
}
} // namespace orlo::candel::ui
