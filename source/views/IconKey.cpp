/*
 * Draws the small header keys. paintButton picks one colour from the key's state, fills a
 * background when the key is down or toggled, moves the origin so that a 14 x 14 box sits in the
 * middle, and calls drawGlyph. drawGlyph sets no colour of its own, so a caller has to set one
 * first; it is static and needs no key, only a Graphics and a glyph number.
 */
#include "views/IconKey.h"
#include "look/Skin.h"

#include <cmath>

namespace orlo::candel::ui
{
namespace
{
bool enabledAll (const juce::Component& c)
{
    // Starts at the component itself and climbs to the top, so a key inside a disabled parent is
    // drawn dim too.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

juce::PathStrokeType line (float t) { return juce::PathStrokeType (t); }
juce::PathStrokeType roundLine (float t) { return juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); }

void dot (juce::Path& p, float cx, float cy, float d) { p.addEllipse (cx - d / 2.0f, cy - d / 2.0f, d, d); }

void segment (juce::Graphics& g, float x0, float y0, float x1, float y1, float t)
{
    juce::Path p;
    p.startNewSubPath (x0, y0);
    p.lineTo (x1, y1);
    g.strokePath (p, line (t));
}

void drawTurn (juce::Graphics& g, bool redo)
{
    // Undo and redo are one shape mirrored about x = 7: the sign flips the arc's angles and the x
    // offsets of the arrow head, while the y offsets stay.
    const float sign = redo ? -1.0f : 1.0f;
    juce::Path arc;
    // Angles run clockwise from the top. For undo the arc goes from 1.2 right of the top, over it,
    // to 1.9 left of it and ends near (1.8, 10.1); for redo it ends near (12.2, 10.1).
    arc.addCentredArc (7.0f, 8.5f, 5.5f, 5.0f, 0.0f, 1.2f * sign, -1.9f * sign, true);
    g.strokePath (arc, roundLine (1.4f));
    const auto e = arc.getCurrentPosition();
    juce::Path head;
    // The head is placed from the arc's real end point, so it follows when the arc's angles or
    // radii change.
    head.addTriangle (e.x - 3.2f * sign, e.y - 2.6f, e.x + 1.2f * sign, e.y + 1.4f, e.x - 3.4f * sign, e.y + 2.4f);
    g.fillPath (head);
}
} // namespace

// The glyphs in a 14 x 14 box.
void IconKey::drawGlyph (juce::Graphics& g, int glyph)
{
    switch (glyph)
    {
        case 0:
        {
            juce::Path die;
            die.addRoundedRectangle (0.0f, 0.0f, 14.0f, 14.0f, 2.5f);
            g.strokePath (die, line (1.3f));
            juce::Path dots;
            for (auto [x, y] : { std::pair { 3.92f, 3.92f }, { 10.08f, 3.92f }, { 7.0f, 7.0f }, { 3.92f, 10.08f }, { 10.08f, 10.08f } })
                dot (dots, x, y, 2.4f);
            g.fillPath (dots);
            break;
        }
        case 1: drawTurn (g, false); break;
        case 2: drawTurn (g, true); break;
        case 3:
            g.drawEllipse (0.0f, 0.0f, 14.0f, 14.0f, 1.3f);
            segment (g, 7.0f, 7.0f, 7.0f, 3.0f, 1.3f);
            segment (g, 7.0f, 7.0f, 10.5f, 8.5f, 1.3f);
            break;
        case 4:
        {
            g.drawEllipse (2.0f, 2.0f, 10.0f, 10.0f, 1.3f);
            // The pointer is 4 long, from the centre towards the lower left. The dot below lies on
            // the same line, 7.4 from the centre and so outside the ring of radius 5; turning one
            // means turning both.
            segment (g, 7.0f, 7.0f, 7.0f - 2.7018526f, 7.0f + 2.9495752f, 1.4f);
            juce::Path d;
            dot (d, 7.0f - 4.9984274f, 7.0f + 5.456714f, 2.2f);
            g.fillPath (d);
            break;
        }
        case 5:
        {
            g.drawEllipse (0.0f, 0.0f, 14.0f, 14.0f, 1.3f);
            juce::Path pins;
            // Offsets from the centre, all 4 long and about 63 degrees apart. The wider gap they
            // leave at the top is where the small rectangle goes.
            for (auto [x, y] : { std::pair { 3.2339857f, -2.3540044f }, { 3.5648296f, 1.8143843f }, { 0.0f, 4.0f },
                                 { -3.5648298f, 1.8143836f }, { -3.2339852f, -2.3540049f } })
                dot (pins, 7.0f + x, 7.0f + y, 2.2f);
            pins.addRectangle (5.7f, 0.6f, 2.6f, 2.0f);
            g.fillPath (pins);
            break;
        }
        case 6:
        {
            juce::Path wave;
            for (int i = 0; i <= 28; ++i)
            {
                const float t = (float) i / 28.0f;
                // Five half waves that fade out with the square of the way left. At i = 14, t is
                // 0.5, the height is 5 x 0.25 = 1.25 and the sine is 1, so the point is (7, 5.75).
                // Both ends lie on the middle line, y = 7.
                const juce::Point<float> pt (14.0f * t, 7.0f - 5.0f * (1.0f - t) * (1.0f - t) * std::sin (5.0f * juce::MathConstants<float>::pi * t));
                if (i == 0)
                    wave.startNewSubPath (pt);
                else
                    wave.lineTo (pt);
            }
            g.strokePath (wave, roundLine (1.3f));
            break;
        }
        case 7:
        {
            juce::Path pad;
            pad.addRoundedRectangle (0.5f, 0.5f, 13.0f, 13.0f, 2.0f);
            g.strokePath (pad, line (1.3f));
            segment (g, 2.0f, 5.04f, 12.0f, 5.04f, 0.7f);
            segment (g, 9.24f, 2.0f, 9.24f, 12.0f, 0.7f);
            juce::Path d;
            // Centred where the two thin lines cross, so its x and y have to change along with
            // theirs.
            dot (d, 9.24f, 5.04f, 4.0f);
            g.fillPath (d);
            break;
        }
        default: break;
    }
}

void IconKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = currentPalette();
    const int w = getWidth(), h = getHeight();
    const bool toggled = getToggleState();

    juce::Colour colour;
    // The order decides: disabled beats toggled, and toggled beats the mouse being over the key,
    // so a toggled key does not change colour on hover.
    if (! enabledAll (*this))
        colour = p.at (SkinPalette::dimText, 0x59);
    else if (toggled)
        colour = p[SkinPalette::cool];
    else if (highlighted)
        colour = p[SkinPalette::mainText];
    else
        colour = p[SkinPalette::dimText];

    if (down || toggled)
    {
        g.setColour (p.at (SkinPalette::cool, p.useTitleFont ? 0x24 : 0x33));
        // Without the title font the radius is half the key's height, which makes the ends fully
        // round.
        g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2),
                                p.useTitleFont ? 3.0f : (float) h / 2.0f);
    }

    g.setColour (colour);
    juce::Graphics::ScopedSaveState save (g);
    // A key of 30 x 24 moves the glyph by 8 and 5. The saved state above takes the shift back when
    // the method returns.
    g.addTransform (juce::AffineTransform::translation ((float) (w - 14) / 2.0f, (float) (h - 14) / 2.0f));
    drawGlyph (g, glyph);
}
} // namespace orlo::candel::ui
