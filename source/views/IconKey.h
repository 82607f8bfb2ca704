#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo::candel::ui
{
// A small header key drawn from a glyph (0 RANDOM, 1 UNDO, 2 REDO, 3 HISTORY, 4 RESET, 5 MIDI,
// 7 ORLO PAD); its text is its name and its tooltip. Message thread; lives as long as the editor.
class IconKey : public juce::Button
{
public:
    IconKey (const juce::String& text, int glyphNumber) : juce::Button (text), glyph (glyphNumber) { setTooltip (text); }

    int glyph = 0;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // Draws one glyph in the 14 x 14 box at the origin; a glyph above 7 draws nothing.
    static void drawGlyph (juce::Graphics&, int glyph);
};
} // namespace orlo::candel::ui
