#include "look/DecipherText.h"
#include "look/Fonts.h"
#include "look/StrokeLettering.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

using namespace orlo::candel;

static juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s); }

TEST (StrokeLettering, Widths)
{
    struct Case
    {
        const char* text;
        float width;
    };
    const Case cases[] = { { "", 0.0f }, { "I", 11.0f }, { "AI", 85.0f }, { "A B", 169.0f }, { "WE", 137.0f },
                           { "ORLO", 74 * 3 + 61.0f }, { "TQ", 72 + 63.0f }, { "FK", 72 + 61.0f },
                           { "A ", 74 + 61.0f }, { "a", 61.0f }, { "\xc3\xa1" "A", 34 + 61.0f }, { "\xc3\x93I", 74 + 11.0f } };
    for (auto c : cases)
        EXPECT_FLOAT_EQ (strokeTextWidth (utf8 (c.text)), c.width) << c.text;
}

TEST (StrokeLettering, FoldingAndAccents)
{
    EXPECT_EQ (foldStrokeChar ('a'), 'A');
    EXPECT_EQ (foldStrokeChar (0xD8), 'O');
    EXPECT_EQ (foldStrokeChar (0xD1), 'N');
    EXPECT_EQ (foldStrokeChar (0xE1), 0xE1); // á stays, and draws as a blank
    EXPECT_TRUE (strokeGlyph (foldStrokeChar (0xE1)).path.isEmpty());
    EXPECT_EQ (strokeGlyph (foldStrokeChar ('a')).path.toString(), strokeGlyph ('A').path.toString());
    EXPECT_FLOAT_EQ (strokeGlyph ('1').advance, 34.0f);

    for (juce::juce_wchar c : { 0xC1, 0xC9, 0xCD, 0xD1, 0xD3, 0xD8, 0xDA })
        EXPECT_FALSE (addAccentStrokes (c).isEmpty()) << (int) c;
    EXPECT_TRUE (addAccentStrokes ('A').isEmpty());
    EXPECT_TRUE (addAccentStrokes (0xE1).isEmpty());

    // Q's tail reaches below the baseline; the Ø slash runs from 59 up to 1.
    EXPECT_FLOAT_EQ (strokeGlyph ('Q').path.getBounds().getBottom(), 60.0f);
    const auto slash = addAccentStrokes (0xD8).getBounds();
    EXPECT_FLOAT_EQ (slash.getY(), 1.0f);
    EXPECT_FLOAT_EQ (slash.getBottom(), 59.0f);
    EXPECT_FLOAT_EQ (addAccentStrokes (0xC1).getBounds().getY(), -12.0f);
}

namespace
{
const juce::Colour ink (0xffff0000), light (0xff00ff00), mark (0xff0000ff);
const juce::Colour colours[3] = { ink, light, mark };

// Draws at size 48 (one glyph unit per pixel), left edge 10, baseline 70.
juce::Image draw (const juce::String& text, bool lightLast, std::set<int> lit = {}, bool markFirstE = false, float* width = nullptr)
{
    juce::Image image (juce::Image::ARGB, 1000, 100, true);
    juce::Graphics g (image);
    const float w = drawStrokeText (g, text, 10.0f, 70.0f, 48.0f, colours, lightLast, std::move (lit), markFirstE);
    if (width != nullptr)
        *width = w;
    return image;
}

// The colour on the left stem of the letter that starts at pen position pen (glyph x = 6, y = 30).
juce::Colour stemOf (const juce::Image& image, float pen)
{
    return orlo::test::pixel (image, 10.0f + pen + 6.0f, 70.0f - 24.0f);
}
} // namespace

TEST (StrokeLettering, LightLastLightsTheFinalLetterUnlessThereIsAnAccent)
{
    float width = 0;
    auto image = draw ("ORLO", true, {}, false, &width);
    EXPECT_FLOAT_EQ (width, strokeTextWidth ("ORLO"));
    EXPECT_EQ (stemOf (image, 0), ink);
    EXPECT_EQ (stemOf (image, 74), ink);
    EXPECT_EQ (stemOf (image, 222), light);

    image = draw ("CAMPANARIO", true);
    EXPECT_EQ (stemOf (image, 74 * 9), light);
    EXPECT_EQ (stemOf (image, 0), ink);

    // ASCENSIÓN: no letter is lit; its accent (above the Ó at pen 6 × 74 + 24) is drawn in the light.
    image = draw (utf8 ("ASCENSI\xc3\x93N"), true);
    EXPECT_EQ (stemOf (image, 74 * 7 + 24), ink);
    EXPECT_EQ (stemOf (image, 74 * 5 + 24 + 74 * 2 - 74), ink);
    EXPECT_EQ (orlo::test::pixel (image, 10.0f + 74 * 6 + 24 + 33.0f, 70.0f - 54.0f - 7.0f), light);
}

TEST (StrokeLettering, LitPositionsAreTheCallersAndStayUnchanged)
{
    std::set<int> lit { 1, 40 };
    const auto image = draw ("ORLO", false, lit);
    EXPECT_EQ (lit, (std::set<int> { 1, 40 }));
    EXPECT_EQ (stemOf (image, 74), light);
    EXPECT_EQ (stemOf (image, 0), ink);
    EXPECT_EQ (stemOf (image, 222), ink);
}

TEST (StrokeLettering, TheSlashOfOIsAlwaysLight)
{
    const auto image = draw (utf8 ("H\xc3\x98"), false);
    EXPECT_EQ (stemOf (image, 74), ink); // the O itself
    // The slash crosses the middle of the letter, at glyph (31, 30).
    EXPECT_EQ (orlo::test::pixel (image, 10.0f + 74 + 31.0f, 70.0f - 24.0f), light);
}

TEST (StrokeLettering, TheMarkCrossesOnlyTheFirstCapitalE)
{
    // PEREGRINO: the E at index 1 gets a stem below the baseline and a bar left of its stem.
    auto image = draw ("PEREGRINO", false, {}, true);
    auto markAt = [&] (float pen) { return orlo::test::pixel (image, 10.0f + pen + 6.0f, 70.0f + 10.0f); };
    // A thin pen (0.7 px) in the mark colour at alpha D9: a faint blue line.
    EXPECT_GT (markAt (74).getBlue(), 200);
    EXPECT_LT (markAt (74).getRed(), 50);
    EXPECT_GT (markAt (74).getAlpha(), 40);
    EXPECT_LE (markAt (74).getAlpha(), 0xd9);
    EXPECT_EQ (markAt (74 * 3).getAlpha(), 0); // the second E has none
    EXPECT_GT (orlo::test::pixel (image, 10.0f + 74 + 1.0f, 70.0f - 24.0f).getBlue(), 200); // bar to the left of the stem

    image = draw ("ORLO", false, {}, true);
    for (int x = 0; x < 400; ++x)
        EXPECT_EQ (orlo::test::pixel (image, (float) x, 80.0f).getAlpha(), 0);
}

TEST (StrokeLettering, PenWidthsHaveAFloor)
{
    // At size 6 (scale 0.125) the I's stem is one pixel wide, not 0.8.
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        drawStrokeText (g, "I", 10.0f, 15.0f, 6.0f, colours, false, {}, false);
    }
    // The stem sits at x = 10 + 6 × 0.125 = 10.75: one pixel wide, from 10.25 to 11.25.
    float coverage = 0;
    for (int x = 5; x < 20; ++x)
        coverage += orlo::test::pixel (image, (float) x, 12.0f).getFloatAlpha();
    EXPECT_NEAR (coverage, 1.0f, 0.1f);
}

TEST (DecipherText, OffShowsTheTextAtOnce)
{
    descifreOn = false;
    DecipherText d;
    d.start ("LA VOZ", 1000.0);
    EXPECT_EQ (d.textAt (1000.0), "LA VOZ");
    EXPECT_TRUE (d.getRuns().empty());
    EXPECT_EQ (d.getEndTime(), 0.0);
    descifreOn = true;

    d.start ("", 1000.0);
    EXPECT_EQ (d.textAt (1000.0), "");
}

TEST (DecipherText, RunsOfTwoLetters)
{
    descifreOn = true;
    const double T = 50000.0;
    DecipherText d;
    d.start ("AB", T);
    ASSERT_EQ (d.getRuns().size(), 2u);
    const auto& a = d.getRuns()[0];
    const auto& b = d.getRuns()[1];
    EXPECT_GE (a.startTime, T + 120);
    EXPECT_LE (a.startTime, T + 280);
    EXPECT_GE (b.startTime, T + 175);
    EXPECT_LE (b.startTime, T + 335);

    const juce::String symbols = utf8 ("\xc3\x98\xc2\xb7:/+\xc3\x97=#%\xc2\xb0*<>");
    for (auto* run : { &a, &b })
    {
        ASSERT_EQ (run->glyphs.size(), 8);
        for (int i = 0; i < 3; ++i)
            EXPECT_GE (symbols.indexOfChar ((juce::juce_wchar) run->glyphs[i]), 0);
        for (int i = 3; i < 5; ++i)
            EXPECT_TRUE (run->glyphs[i] >= '0' && run->glyphs[i] <= '9');
    }
    EXPECT_EQ (a.glyphs[5], 0x30A2);
    EXPECT_EQ (a.glyphs[6], 0x30A2);
    EXPECT_EQ (a.glyphs[7], 'A');
    EXPECT_EQ (b.glyphs[5], 0x30D3);
    EXPECT_EQ (b.glyphs[7], 'B');
    EXPECT_DOUBLE_EQ (d.getEndTime(), juce::jmax (a.startTime, b.startTime) + 7 * 95.0);

    // Timing: the first glyph before the run starts, then one glyph per 95 ms, the text at the end.
    const auto charAt = [&] (double t, int index) { return (int) d.textAt (t)[index]; };
    EXPECT_EQ (charAt (T, 0), a.glyphs[0]);
    EXPECT_EQ (charAt (a.startTime + 95.0 * 5 + 1, 0), 0x30A2);
    EXPECT_EQ (charAt (a.startTime + 95.0 * 7 + 1, 0), 'A');
    EXPECT_EQ (charAt (b.startTime - 1, 1), b.glyphs[0]);
    EXPECT_EQ (charAt (b.startTime + 95.0 * 3, 1), b.glyphs[3]);
    EXPECT_EQ (d.textAt (d.getEndTime()), "AB");
    EXPECT_EQ (d.textAt (d.getEndTime() - 1).length(), 2);
}

TEST (DecipherText, GlyphRunsByKindOfCharacter)
{
    DecipherText d;
    d.start (utf8 ("a\xc3\xa1" "7- \xc3\x91"), 1000.0);
    const auto& runs = d.getRuns();
    ASSERT_EQ (runs.size(), 6u);
    EXPECT_EQ (runs[0].glyphs.size(), 8);
    EXPECT_EQ (runs[0].glyphs[5], 0x30A2); // lower-case a takes the kana of A
    EXPECT_EQ (runs[1].glyphs.size(), 6);  // á is not folded: no kana
    EXPECT_EQ (runs[2].glyphs.size(), 6);  // a digit
    EXPECT_EQ (runs[3].glyphs.size(), 6);  // a sign
    EXPECT_EQ (runs[4].glyphs.size(), 1);  // white space stays
    EXPECT_EQ (runs[5].glyphs[5], 0x30CB); // Ñ
    EXPECT_EQ (runs[5].finalChar, 0xD1);

    d.start ("   ", 1000.0);
    for (auto& run : d.getRuns())
        EXPECT_EQ (run.glyphs.size(), 1);
    EXPECT_EQ (d.textAt (1200.0), "   ");
}

TEST (DecipherText, TheScrambleDependsOnTextAndStartTime)
{
    DecipherText a, b, c;
    a.start ("CAMPANARIO", 1000.0);
    b.start ("CAMPANARIO", 1000.1); // 7 × now truncates to 7000 both times
    c.start ("CAMPANARIO", 1001.0);
    auto glyphsOf = [] (const DecipherText& d)
    {
        juce::Array<int> all;
        for (auto& run : d.getRuns())
            all.addArray (run.glyphs);
        return all;
    };
    EXPECT_EQ (glyphsOf (a), glyphsOf (b));
    EXPECT_NE (glyphsOf (a), glyphsOf (c));
}

TEST (DecipherText, LongTextsShareTheStagger)
{
    DecipherText d;
    const juce::String text ("ABCDEFGHIJKLMNOPQRSTUVW"); // 23 characters: 550 / 22 = 25 ms apart
    d.start (text, 0.0);
    ASSERT_EQ (d.getRuns().size(), 23u);
    for (int j = 0; j < 23; ++j)
    {
        EXPECT_GE (d.getRuns()[(size_t) j].startTime, 120.0 + 25.0 * j);
        EXPECT_LE (d.getRuns()[(size_t) j].startTime, 120.0 + 25.0 * j + 160.0);
    }

    DecipherText shortText;
    shortText.start ("ABCD", 0.0); // 55 ms apart
    EXPECT_GE (shortText.getRuns()[3].startTime, 120.0 + 165.0);
}

TEST (DecipherText, KanaDrawWithTheKanaFace)
{
    // JUCE 7 on Linux does not fall back to another font, so the kana runs carry the kana face.
    const auto s = withKana (utf8 ("A\xe3\x82\xa2\xe3\x83\x93Z"), makeFont (20.0f, 0.0f), juce::Colours::white);
    ASSERT_EQ (s.getNumAttributes(), 3);
    EXPECT_EQ (s.getAttribute (1).font.getTypefacePtr(), kanaTypeface());
    EXPECT_EQ (s.getAttribute (1).range, juce::Range<int> (1, 3));

    juce::Image image (juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g (image);
        drawTextWithKana (g, utf8 ("\xe3\x82\xa2\xe3\x83\x93"), makeFont (24.0f, 0.0f), juce::Colours::white,
                          { 0.0f, 0.0f, 120.0f, 40.0f }, juce::Justification::centred);
    }
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (inked, 40);
}
