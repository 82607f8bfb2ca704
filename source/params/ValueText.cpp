#include "params/ValueText.h"

namespace
{
juce::String fixed (float v, int decimals) { return juce::String (v, decimals); }
juce::String signedFixed (float v, int decimals) { return (v > 0.0f ? "+" : "") + fixed (v, decimals); }
} // namespace

juce::String floatValueText (const ParamSpec& spec, float v)
{
    const auto& u = spec.unit;
    if (u == "BPM")
        return fixed (v, 1) + " BPM";
    if (u == "ms")
        return fixed (v, 1) + " ms";
    if (u == "s")
        return fixed (v, v < 10.0f ? 2 : 1) + " s";
    if (u == "Hz")
    {
        if (v >= 1000.0f)
            return fixed (v / 1000.0f, v < 10000.0f ? 2 : 1) + " kHz";
        if (v < 10.0f)
            return fixed (v, 2) + " Hz";
        return juce::String (juce::roundToInt (v)) + " Hz";
    }
    if (u == "ct")
        return signedFixed (v, 1) + " ct";
    if (u == "pan")
    {
        if (std::abs (v) < 0.02f)
            return "C";
        return (v < 0.0f ? "L " : "R ") + juce::String (juce::roundToInt (std::abs (v) * 100.0f));
    }
    if (u == "dB")
        return signedFixed (v, 1) + " dB";
    if (u == "st")
        return signedFixed (v, 2) + " st";
    if (spec.maximum <= 2.0f)
        return juce::String (juce::roundToInt (v * 100.0f)) + "%";
    return fixed (v, 2);
}

juce::String intValueText (const ParamSpec& spec, int v)
{
    if (spec.unit == "note")
    {
        static const char* names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        const int n = juce::jlimit (0, 127, v);
        return juce::String (names[n % 12]) + juce::String (n / 12 - 1);
    }
    if (spec.unit == "oct")
        return (v > 0 ? "+" : "") + juce::String (v) + " OCT";
    return juce::String (v);
}
