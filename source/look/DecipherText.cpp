/*
 * Turns a text into a timed animation and answers how it looks at a given moment. The random work
 * is done once, in start(), which stores the target and builds one run per character with its
 * start time and the glyphs it passes through. textAt() only reads those runs, so it can be called
 * at any rate, and from the end time on it returns the target itself. Both must be given the same
 * millisecond clock.
 */
#include "look/DecipherText.h"
#include "look/Fonts.h"

#include <array>
#include <cmath>

namespace orlo::candel
{
bool descifreOn = true;

static const juce::Array<int>& scrambleSymbols()
{
    static const juce::Array<int> symbols = []
    {
        juce::Array<int> a;
        const juce::String text (juce::CharPointer_UTF8 ("\xc3\x98\xc2\xb7:/+\xc3\x97=#%\xc2\xb0*<>"));
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            a.add ((int) p.getAndAdvance());
        return a;
    }();
    return symbols;
}

// A zero entry means no look-alike. 'c' is raised to 'C' and reads entry 2; '@' gives index -1 and
// 'á' gives 160, both outside the table, so they return 0.
int DecipherText::kanaLookAlike (juce::juce_wchar c) noexcept
{
    // Indexed by code point - 65, from A (U+0041) to Ú (U+00DA).
    static const std::array<juce::uint16, 154> table = []
    {
        std::array<juce::uint16, 154> t {};
        const juce::uint16 letters[26] = { 0x30A2, 0x30D3, 0x30B7, 0x30C7, 0x30A8, 0x30D5, 0x30B8, 0x30CF, 0x30A4,
                                           0x30B8, 0x30B1, 0x30EB, 0x30E0, 0x30F3, 0x30AA, 0x30D4, 0x30AD, 0x30E9,
                                           0x30B9, 0x30C8, 0x30A6, 0x30F4, 0x30EF, 0x30AF, 0x30E4, 0x30BC };
        for (int i = 0; i < 26; ++i)
            t[(size_t) i] = letters[i];
        t[0xC1 - 65] = 0x30A2;
        t[0xC9 - 65] = 0x30A8;
        t[0xCD - 65] = 0x30A4;
        t[0xD1 - 65] = 0x30CB;
        t[0xD3 - 65] = 0x30AA;
        t[0xD8 - 65] = 0x30AA;
        t[0xDA - 65] = 0x30A6;
        return t;
    }();

    if (c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    const int index = (int) c - 65;
    return index >= 0 && index < (int) table.size() ? table[(size_t) index] : 0;
}

void DecipherText::start (const juce::String& text, double now)
{
    target = text;
    runs.clear();

    if (! descifreOn || text.isEmpty())
    {
        endTime = 0.0;
        return;
    }

    juce::Array<juce::juce_wchar> cps;
    std::uint64_t h = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            c = 0xfffd;
        cps.add (c);
        h = h * 101u + (std::uint64_t) (std::uint32_t) c;
    }

    const int n = cps.size();
    double stagger = 55.0;
    // Keeps the spread of the start offsets within 550 ms however long the text is: 11 characters
    // stay 55 ms apart, 21 characters 27.5 ms.
    if (n > 1 && 550.0 / (n - 1) < 55.0)
        stagger = 550.0 / (n - 1);

    endTime = now;
    // Text and time together seed the generator, so the same pair repeats the same animation.
    h ^= (std::uint64_t) (std::int64_t) (7.0 * now);
    juce::Random random ((juce::int64) h);

    const auto& symbols = scrambleSymbols();
    const bool haveKana = kanaTypeface() != nullptr;

    for (int j = 0; j < n; ++j)
    {
        const auto c = cps[j];
        const double f = (double) (std::uint32_t) random.nextInt() / 4294967296.0;

        Run run;
        run.finalChar = (int) c;
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            run.glyphs.add ((int) c);
        }
        else
        {
            for (int i = 0; i < 3; ++i)
                run.glyphs.add (symbols[random.nextInt (symbols.size())]);
            for (int i = 0; i < 2; ++i)
                run.glyphs.add ('0' + random.nextInt (10));
            if (const int k = kanaLookAlike (c); k != 0 && haveKana)
            {
                run.glyphs.add (k);
                run.glyphs.add (k);
            }
            run.glyphs.add ((int) c);
        }

        run.startTime = now + 120.0 + j * stagger + f * 160.0;
        // Jitter can make an earlier character land after the last one, so the end is the maximum
        // over the runs.
        endTime = juce::jmax (endTime, run.startTime + glyphMs * (run.glyphs.size() - 1));
        runs.push_back (std::move (run));
    }
}

juce::String DecipherText::textAt (double now) const
{
    if (runs.empty() || now >= endTime)
        return target;

    juce::String s;
    s.preallocateBytes (runs.size() * 4);
    for (const auto& run : runs)
    {
        int index = 0;
        // Until its start a run shows its first glyph, so the line has all its characters from the
        // outset. 200 ms after the start, floor (200 / 95) = 2 picks the third glyph.
        if (now >= run.startTime)
            index = juce::jlimit (0, run.glyphs.size() - 1, (int) std::floor ((now - run.startTime) / glyphMs));
        s += juce::String::charToString ((juce::juce_wchar) run.glyphs[index]);
    }
    return s;
}
} // namespace orlo::candel
