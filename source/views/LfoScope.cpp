#include "views/LfoScope.h"
#include "look/Skin.h"

void LfoScope::paint (juce::Graphics& g)
{
    using orlo::candel::SkinPalette;
    const auto& p = orlo::candel::currentPalette();
    orlo::candel::drawInsetBox (g, getLocalBounds().toFloat().reduced (0.5f), false);
    g.setColour (p.at (SkinPalette::cool, 0x99));
    g.drawHorizontalLine (getHeight() / 2, 4.0f, (float) getWidth() - 4.0f);
}
