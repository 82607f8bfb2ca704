/*
 * Paints the dock's background, header and the texts that belong to no child component. Positions
 * come from the bounds resized() gave the option buttons and the slider, so the words follow their
 * controls without a second layout.
 */
#include "look/Fonts.h"
#include "look/Skin.h"
#include "views/RandomDock.h"

namespace orlo::candel::ui
{
void RandomDock::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto readable = readableColour (p[SkinPalette::dimText], p[SkinPalette::plate], 5.0f);
    const auto font = makeFont (14.0f, 0.06f);

    g.setColour (p.at (SkinPalette::background, 0xf0));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    drawPanelHeader (g, getLocalBounds().toFloat(), words.title, true);

    g.setFont (font);
    // Any option button will do for the height of the word, as they share one row.
    if (! optionButtons.empty())
    {
        const auto& first = *optionButtons.front();
        g.setColour (readable);
        g.drawText ("WHERE", juce::Rectangle<int> (16, first.getY(), 58, first.getHeight()), juce::Justification::centredLeft, true);
    }

    if (words.showAmount)
    {
        const auto s = amountSlider.getBounds();
        if (wide)
        {
            g.setColour (readable);
            g.drawText ("AMOUNT", juce::Rectangle<int> (s.getX() - 64, s.getY(), 58, s.getHeight()), juce::Justification::centredRight, true);
        }
        // The cut to a whole number comes before both uses, so word and figure agree: 49.9 shows
        // as MILD and 49%.
        const int value = (int) amountSlider.getValue();
        g.setColour (p[SkinPalette::mainText]);
        g.drawText (amountWordFor (value) + "  " + juce::String (value) + "%",
                    juce::Rectangle<int> (s.getRight() + 8, s.getY(), 90, s.getHeight()), juce::Justification::centredLeft, true);
    }

    // A pending message gets the main text colour; without one the line stays dim.
    g.setColour (message.isNotEmpty() ? p.at (SkinPalette::mainText, 0xcc) : readable);
    g.drawText (bottomLineText(), bottomLineArea(), juce::Justification::centredLeft, true);
}
} // namespace orlo::candel::ui
