/*
 * Turns a skin's palette into the opaque colours the picture is painted with, draws the text
 * badges and formats the clock. The deep colour is both the badge's plate and the ground that text
 * contrast is measured against, so the two change together.
 */
#include "look/WindowColours.h"
#include "look/Fonts.h"

#include <cmath>

namespace orlo::candel::ui
{
WindowColours WindowColours::fromPalette (const orlo::candel::SkinPalette& p)
{
    using Slot = orlo::candel::SkinPalette::Slot;
    WindowColours c;
    c.deep = p[Slot::deep].withAlpha ((juce::uint8) 0xff);
    c.ink = p[Slot::mainText].withAlpha ((juce::uint8) 0xff);
    c.warm = p[Slot::warm].withAlpha ((juce::uint8) 0xff);
    c.cool = p[Slot::cool].withAlpha ((juce::uint8) 0xff);
    const float r = c.deep.getFloatRed(), g = c.deep.getFloatGreen(), b = c.deep.getFloatBlue();
    // The weights add up to 1 and give the brightness as the eye sees it: pure green reaches 0.83
    // and counts as light, pure red 0.49 and counts as dark.
    c.lightBackground = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) > 0.5f;
    c.fringeRed = juce::Colour (c.lightBackground ? 0xFFC42E26 : 0xFFFF3A4A);
    c.fringeCyan = juce::Colour (c.lightBackground ? 0xFF147896 : 0xFF3AE6FF);
    return c;
}

juce::Colour badgeTextColour (const WindowColours& c, bool contrastTest)
{
    if (! contrastTest)
        return orlo::candel::readableColour (c.ink, c.deep, 5.0f);
    const auto m = c.ink.interpolatedWith (c.deep, 0.35f);
    return orlo::candel::contrastRatio (m, c.deep) >= 3.0f ? m : orlo::candel::readableColour (m, c.deep, 3.0f);
}

juce::Rectangle<float> drawBadge (juce::Graphics& g, const juce::String& text, float x, float baseline, juce::Font font,
                                  const WindowColours& c, bool alignRight, bool contrastTest, bool small, float maxWidth)
{
    if (text.isEmpty())
        return {};
    font.setHeight (std::max (small ? 10.0f : 14.0f, font.getHeight()));
    float tw = font.getStringWidthFloat (text);
    if (maxWidth > 0.0f && tw > maxWidth)
    {
        // With a maxWidth of 150 a text of 200 is squeezed to 0.75; with 100 the floor of 0.6
        // holds and the text still runs over. The width is measured again because plate and
        // alignment depend on it.
        const float squeeze = std::max (0.6f, maxWidth / tw);
        font.setHorizontalScale (font.getHorizontalScale() * squeeze);
        tw = font.getStringWidthFloat (text);
    }
    g.setFont (font);
    const float th = font.getHeight();
    // Here x is the text's right edge; the plate reaches 4 px past it.
    if (alignRight)
        x -= tw;
    const juce::Rectangle<float> plate (x - 4.0f, baseline - th + 1.0f, tw + 8.0f, th + 3.0f);
    g.setColour (c.deep.withAlpha ((juce::uint8) 0xBF));
    g.fillRect (plate);
    // A deciphering name shows katakana on its way, which need their own face here.
    orlo::candel::drawTextWithKana (g, text, font, badgeTextColour (c, contrastTest),
                                    { x, baseline - th, std::max (tw, 0.0f), std::max (th + 3.0f, 0.0f) },
                                    alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft);
    return plate;
}

juce::String windowClockText (double t)
{
    // 75.5 s gives 01:15:15. There is no hour field, so a full hour reads 60:00:00.
    const int m = (int) t / 60;
    const int s = (int) t % 60;
    const int f = (int) ((t - std::floor (t)) * 30.0);
    return juce::String::formatted ("%02d:%02d:%02d", m, s, f);
}
} // namespace orlo::candel::ui
