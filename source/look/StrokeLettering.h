#pragma once

#include <juce_graphics/juce_graphics.h>
#include <set>

// The program's own lettering for its wordmarks: every capital is a few straight and curved strokes
// in a 48-unit-high glyph grid (cap line y = 6, baseline y = 54), stroked with a thick pen. Lit
// letters and the accents are drawn in a second colour, so a word can carry one coloured light.
namespace orlo::candel
{
struct StrokeGlyph
{
    juce::Path path;       // stroke centre lines, never filled
    float advance = 34.0f; // how far the pen moves after the letter
    float inkWidth = 61.0f;
};

// Á É Í Ñ Ó Ø Ú become their base letters, a to z become capitals; every other code point stays.
juce::juce_wchar foldStrokeChar (juce::juce_wchar c) noexcept;

// One letter from an already folded code point: 'A' to 'Z' give letters, everything else a blank.
StrokeGlyph strokeGlyph (juce::juce_wchar folded);

// The accent stroke of the seven accented capitals the lettering knows (empty for everything else).
juce::Path addAccentStrokes (juce::juce_wchar c);

// Width of a text in glyph units: every advance but the last, plus the last letter's ink width.
float strokeTextWidth (const juce::String& text);

// Draws a text with its left edge at x and its baseline at baseline, capitals size pixels tall.
// colours: 0 ordinary letters, 1 lit letters and accents, 2 the mark across the first E.
// With lightLast a text without accents lights its last letter. Returns the drawn width in pixels.
float drawStrokeText (juce::Graphics& g, const juce::String& text, float x, float baseline, float size,
                      const juce::Colour (&colours)[3], bool lightLast, std::set<int> litPositions, bool markFirstE);
} // namespace orlo::candel
