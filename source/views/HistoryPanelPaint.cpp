/*
 * Paints the history overlay in two parts: paint draws the plate, the header and the hint line,
 * and paintListBoxItem draws one row whenever the list box asks for it. Both ask for the palette
 * at every call and keep no state between calls. A row's content comes from rowAt and rowText,
 * which work on the names the panel holds.
 */
#include "look/Fonts.h"
#include "look/Skin.h"
#include "views/HistoryPanel.h"

namespace orlo::candel::ui
{
void HistoryPanel::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    g.setColour (p.at (SkinPalette::background, 0xf5));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    drawPanelHeader (g, getLocalBounds().toFloat(), "HISTORY", true);

    g.setColour (readableColour (p[SkinPalette::dimText], p[SkinPalette::plate], 5.0f));
    g.setFont (makeFont (14.0f, 0.06f));
    g.drawText ("CLICK A STEP TO GO THERE", juce::Rectangle<int> (16, getHeight() - 36, getWidth() - 120, 24),
                juce::Justification::centredLeft, true);
}

void HistoryPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const auto& p = currentPalette();
    const auto r = rowAt (row);
    // The fill stays inside the row so neighbours do not touch: a row 24 high is filled from y 1
    // to 23. Every size is held at 0 or above for very small lists.
    const int w = juce::jmax (0, width - 4), h = juce::jmax (0, height - 2);

    if (r.current)
    {
        g.setColour (p.at (SkinPalette::cool, p.useTitleFont ? 0x29 : 0x38));
        g.fillRoundedRectangle (juce::Rectangle<int> (2, 1, w, h).toFloat(), 3.0f);
        g.setColour (p[SkinPalette::cool]);
        g.fillRect (juce::Rectangle<int> (2, 5, 2, juce::jmax (0, h - 8)));
    }

    g.setFont (makeFont (14.0f, 0.06f));
    g.setColour (r.current ? p[SkinPalette::mainText] : r.redo ? inactiveTextColour (p) : p.at (SkinPalette::mainText, 0xcc));
    // The 64 px taken off keep the label clear of the time: at width 300, w is 296 and the label
    // runs from x 12 to 224, while the time ends at 290.
    g.drawText (rowText (row), juce::Rectangle<int> (12, 1, juce::jmax (0, juce::jmax (0, w - 20) - 64), h),
                juce::Justification::centredLeft, true);

    g.setColour (r.redo ? inactiveTextColour (p) : readableColour (p[SkinPalette::dimText], p[SkinPalette::plate], 5.0f));
    g.drawText (r.time, juce::Rectangle<int> (10, 1, juce::jmax (0, w - 16), h), juce::Justification::centredRight, true);
}
} // namespace orlo::candel::ui
