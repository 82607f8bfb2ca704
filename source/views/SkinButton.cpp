/*
 * Paints a ring of 14 pixels centred in the button with its right half filled, in the main text
 * colour under the mouse and dim otherwise.
 */
#include "views/SkinButton.h"
#include "look/Skin.h"

void SkinButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    using orlo::candel::SkinPalette;
    const auto& p = orlo::candel::currentPalette();
    const juce::Rectangle<float> circle ((float) (getWidth() - 14) / 2.0f, (float) (getHeight() - 14) / 2.0f, 14.0f, 14.0f);
    g.setColour (p[highlighted ? SkinPalette::mainText : SkinPalette::dimText]);
    g.drawEllipse (circle, 1.3f);
    juce::Path half;
    // Angles run clockwise from the top.
    half.addPieSegment (circle, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}
