#include "views/IconKey.h"
#include "look/Fonts.h"
#include "look/LookAndFeel.h"
#include "look/Skin.h"

namespace orlo::candel::ui
{
void IconKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = currentPalette();
    auto r = getLocalBounds().toFloat().reduced (2.0f);
    const bool lit = isLit (*this);
    g.setColour (p[lit ? SkinPalette::cool : SkinPalette::deep].withMultipliedAlpha (down ? 0.8f : 1.0f));
    g.fillEllipse (r);
    g.setColour (p[highlighted ? SkinPalette::mainText : SkinPalette::rule]);
    g.drawEllipse (r, 1.0f);
    g.setColour (p[SkinPalette::mainText]);
    g.setFont (makeFont (10.0f, 0.0f));
    g.drawText (getName().substring (0, 1), r, juce::Justification::centred, false);
}
} // namespace orlo::candel::ui
