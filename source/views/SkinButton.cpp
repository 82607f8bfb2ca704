#include "views/SkinButton.h"
#include "look/Skin.h"

void SkinButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    using orlo::candel::SkinPalette;
    const auto& p = orlo::candel::currentPalette();
    auto r = getLocalBounds().toFloat().reduced (3.0f);
    g.setColour (p[SkinPalette::face]);
    g.fillEllipse (r);
    g.setColour (p[SkinPalette::cool]);
    juce::Path half;
    half.addPieSegment (r, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
    g.setColour (p[highlighted ? SkinPalette::mainText : SkinPalette::rule]);
    g.drawEllipse (r, 1.0f);
}
