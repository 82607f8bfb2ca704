#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace orlo::candel
{
// The DESCIFRE switch: names decipher as they arrive while it is on. Message thread only.
extern bool descifreOn;

// One deciphering animation: each character of a new text runs through scramble glyphs (signs,
// digits and, for most letters, a katakana look-alike) and lands on its own character, one after
// the other from left to right with a little random jitter. The owner passes its clock in; the
// object keeps no timer.
class DecipherText
{
public:
    struct Run
    {
        int finalChar = 0;
        double startTime = 0.0;
        juce::Array<int> glyphs; // shown one after the other, 95 ms each; the last is finalChar
    };

    static constexpr double glyphMs = 95.0;

    void start (const juce::String& text, double nowMs);
    juce::String textAt (double nowMs) const;

    const juce::String& getTarget() const noexcept { return target; }
    const std::vector<Run>& getRuns() const noexcept { return runs; }
    double getEndTime() const noexcept { return endTime; }

    // The katakana look-alike of a letter (only a to z are upper-cased first), 0 for none.
    static int kanaLookAlike (juce::juce_wchar c) noexcept;

private:
    juce::String target;
    std::vector<Run> runs;
    double endTime = 0.0;
};
} // namespace orlo::candel
