/*
 * Turns the palette of a given skin into the style the pad panel draws with. The result holds its
 * own colours plus a font function and a header painter.
 */
#include "views/PadStyle.h"
#include "look/Fonts.h"
#include "look/Skin.h"

namespace orlo::candel::ui
{
juce::Font padFont (float height)
{
    return orlo::candel::makeFont (juce::jmax (height, 14.0f), 0.06f);
}

orlo::pad::Style padStyleForSkin (int skin)
{
    using Slot = orlo::candel::SkinPalette;
    const auto& palette = orlo::candel::skinPalette (skin);
    orlo::pad::Style s;
    s.title = "WXYZ";
    s.panelColour = palette[Slot::background];
    s.padColour = palette[Slot::deep];
    s.textColour = palette[Slot::mainText];
    s.dimColour = orlo::candel::readableColour (palette[Slot::dimText], palette[Slot::plate], 5.0f);
    s.accentColour = palette[Slot::cool];
    s.lineColour = palette[Slot::rule];
    s.font = padFont;
    // Captures nothing, so the style can be used after this function has returned.
    s.paintHeader = [] (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
    {
        orlo::candel::drawPanelHeader (g, area, title, true);
    };
    return s;
}
} // namespace orlo::candel::ui
