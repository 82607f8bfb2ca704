#pragma once

#include <juce_graphics/juce_graphics.h>

// Font descriptions in one place. JUCE 7 has no FontOptions, so a font is built from a typeface
// (or the default sans-serif, which the look-and-feel makes the lettering face), a height and an
// extra kerning factor.
namespace orlo::candel
{
juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float kerning);
juce::Font makeFont (float height, float kerning);   // default sans-serif, plain
juce::Font makeMonoFont (float height, float kerning); // default monospaced, "Regular"

// The typefaces made from the embedded fonts; each is created once and lives until exit.
juce::Typeface::Ptr titleTypeface(); // Syncopate Bold
juce::Typeface::Ptr kanaTypeface();  // "ORLO DESCIFRE Kana"; null when it cannot be made

// Katakana (U+30A0 .. U+30FF) are drawn with the kana face: JUCE 7 on Linux does not fall back to
// another font by itself. These lay a text out in the given font with each kana run in the kana
// face at the same height, and draw it.
bool isKana (juce::juce_wchar c) noexcept;
juce::AttributedString withKana (const juce::String& text, const juce::Font& font, juce::Colour colour);
void drawTextWithKana (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                       juce::Rectangle<float> area, juce::Justification justification);
} // namespace orlo::candel
