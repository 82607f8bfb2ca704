/*
 * Builds the fonts from embedded or system typefaces and draws text that mixes katakana with other
 * characters. withKana() splits a text into runs by character range and gives each run its font;
 * drawTextWithKana() lays the result out as one line and places it. When the kana face cannot be
 * made, everything stays in the caller's font.
 */
#include "look/Fonts.h"
#include "look/Resources.h"

namespace orlo::candel
{
juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float kerning)
{
    // A null typeface falls back to JUCE's default font at the same height, so callers need no
    // check of their own.
    juce::Font f = typeface != nullptr ? juce::Font (typeface) : juce::Font (height, juce::Font::plain);
    f.setHeight (height);
    f.setExtraKerningFactor (kerning);
    return f;
}

juce::Font makeFont (float height, float kerning)
{
    juce::Font f (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
    f.setExtraKerningFactor (kerning);
    return f;
}

juce::Font makeMonoFont (float height, float kerning)
{
    juce::Font f (juce::Font::getDefaultMonospacedFontName(), "Regular", height);
    f.setExtraKerningFactor (kerning);
    return f;
}

static juce::Typeface::Ptr typefaceFrom (resources::Blob blob)
{
    if (blob.data == nullptr || blob.size <= 0)
        return {};
    return juce::Typeface::createSystemTypefaceFor (blob.data, (size_t) blob.size);
}

juce::Typeface::Ptr titleTypeface()
{
    static juce::Typeface::Ptr face = typefaceFrom (resources::titleFont());
    return face;
}

juce::Typeface::Ptr kanaTypeface()
{
    // Made on the first call and kept, a null result included, so a failed load is not tried
    // again.
    static juce::Typeface::Ptr face = typefaceFrom (resources::kanaFont());
    return face;
}

bool isKana (juce::juce_wchar c) noexcept
{
    return c >= 0x30A0 && c <= 0x30FF;
}

juce::AttributedString withKana (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::none);
    auto kana = kanaTypeface();
    const auto kanaFont = makeFont (kana, font.getHeight(), font.getExtraKerningFactor());

    juce::String run;
    bool runIsKana = false;
    auto flush = [&]
    {
        if (run.isNotEmpty())
            s.append (run, runIsKana ? kanaFont : font, colour);
        run.clear();
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Without a kana face no character counts as kana, which leaves the whole text in one run.
        const bool k = kana != nullptr && isKana (c);
        if (k != runIsKana)
        {
            // The flush must come before runIsKana changes, because it picks the font of the
            // finished run from it. Two Latin letters, two katakana and one more letter give three
            // runs.
            flush();
            runIsKana = k;
        }
        run += juce::String::charToString (c);
    }
    flush();
    return s;
}

void drawTextWithKana (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                       juce::Rectangle<float> area, juce::Justification justification)
{
    auto s = withKana (text, font, colour);
    s.setJustification (juce::Justification::topLeft);
    juce::TextLayout layout;
    // The huge width keeps the text from being wrapped or aligned here; the justification is
    // applied below to the measured size of the layout.
    layout.createLayout (s, 1.0e6f);
    // The layout shrinks to its one line; place that line within the area.
    layout.draw (g, justification.appliedToRectangle (juce::Rectangle<float> (layout.getWidth(), layout.getHeight()), area));
}
} // namespace orlo::candel
