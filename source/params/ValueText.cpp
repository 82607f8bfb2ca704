/*
 * Turns plain parameter values into display text and typed text back into plain values. Both
 * directions pick their branch from spec.unit, and floats with no listed unit fall back on
 * spec.maximum, so a change to a format or a threshold on one side needs its match on the other.
 */
#include "params/ValueText.h"

namespace
{
juce::String fixed (float v, int decimals) { return juce::String (v, decimals); }
// Every value above zero carries its "+", even one that rounds to zero ("+0.0 ct"), so the sign
// says which side of zero a knob sits on.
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
        // Values within 0.02 of the middle read "C"; beyond that the sign picks the side and the
        // size becomes a percentage, so -0.4 gives "L 40".
        if (std::abs (v) < 0.02f)
            return "C";
        return (v < 0.0f ? "L " : "R ") + juce::String (juce::roundToInt (std::abs (v) * 100.0f));
    }
    if (u == "dB")
        return signedFixed (v, 1) + " dB";
    if (u == "st")
        return signedFixed (v, 2) + " st";
    // With no unit matched, a maximum of 2 or less marks a fraction shown in percent: 0.3 gives
    // "30%".
    if (spec.maximum <= 2.0f)
        return juce::String (juce::roundToInt (v * 100.0f)) + "%";
    return fixed (v, 2);
}

juce::String intValueText (const ParamSpec& spec, int v)
{
    if (spec.unit == "note")
    {
        static const char* names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // The limit keeps the remainder a valid index into names: 49 gives remainder 1 and octave
        // 49 / 12 - 1 = 3, so "C#3".
        const int n = juce::jlimit (0, 127, v);
        return juce::String (names[n % 12]) + juce::String (n / 12 - 1);
    }
    if (spec.unit == "oct")
        return (v > 0 ? "+" : "") + juce::String (v) + " OCT";
    return juce::String (v);
}

float floatValueFromText (const ParamSpec& spec, const juce::String& text)
{
    const auto t = text.trim().toUpperCase();
    const auto& u = spec.unit;
    const float number = t.getFloatValue();

    if (u == "pan")
    {
        if (t.startsWith ("C"))
            return 0.0f;
        // The number is read again after the letter, because a text that starts with a letter
        // parses as 0.
        if (t.startsWith ("L") || t.startsWith ("R"))
            return (t.startsWith ("L") ? -0.01f : 0.01f) * t.substring (1).trim().getFloatValue();
        // A bare number above 1 in size counts as a percentage, so 40 gives 0.4 while 0.4 stays as
        // it is.
        return std::abs (number) > 1.0f ? number / 100.0f : number;
    }
    if (u == "Hz")
        return t.contains ("K") ? number * 1000.0f : number;
    if (u == "BPM" || u == "ms" || u == "s" || u == "ct" || u == "dB" || u == "st")
        return number;
    if (spec.maximum <= 2.0f)
        return number / 100.0f;
    return number;
}

int intValueFromText (const ParamSpec& spec, const juce::String& text)
{
    const auto t = text.trim().toUpperCase();
    if (spec.unit == "note" && t.isNotEmpty() && juce::String ("CDEFGAB").containsChar (t[0]))
    {
        // The order must match "CDEFGAB", since the letter's position there is the index.
        static const int semitones[7] = { 0, 2, 4, 5, 7, 9, 11 };
        int note = semitones[juce::String ("CDEFGAB").indexOfChar (t[0])];
        int at = 1;
        if (t[at] == '#')
            ++note, ++at;
        else if (t[at] == 'B' && t.length() > 2)
            --note, ++at;
        // "C#3" gives 1 + (3 + 1) * 12 = 49; without an octave number the text counts as octave 0.
        return note + (t.substring (at).getIntValue() + 1) * 12;
    }
    return juce::roundToInt (t.getFloatValue());
}
