/*
 * Draws the strip as one of two pictures: a row of eight slots with a line below them, or a square
 * pad with four corner rows beside it. One state snapshot picks the picture and feeds its painter,
 * which takes colours from the current palette and positions largely from the strip geometry
 * functions. In both, a hollow ring marks the set position and a filled disc the heard one. The
 * pad painter works out the corner weights once and hands them on, so glows and row bars agree.
 */
#include "look/Fonts.h"
#include "look/Skin.h"
#include "params/UpperCase.h"
#include "views/VaivenStrip.h"

// The strip paints no background of its own: the VAIVÉN section behind it is the editor's.
namespace orlo::candel::ui
{
namespace
{
using Slot = SkinPalette::Slot;

// Inactive text: the dim slot made opaque and drawn toward the plate, kept readable against it.
juce::Colour dimColour (const SkinPalette& p)
{
    // Opacity is set before the mix because interpolatedWith blends alpha too; a translucent slot
    // colour would otherwise leave the text translucent.
    const auto c = p[Slot::dimText].withAlpha ((juce::uint8) 0xff).interpolatedWith (p[Slot::plate], 0.35f);
    return readableColour (c, p[Slot::plate], 3.0f);
}

juce::Font smallMono() { return makeMonoFont (10.0f, 0.04f); }

// Left edge and width are rounded separately, so the right edge can land a pixel off: x 10.4 and w
// 20.4 give 10 to 30, though 30.8 would round to 31. y and h are simply truncated.
juce::Rectangle<int> roundedX (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), (int) y, juce::roundToInt (w), (int) h };
}
} // namespace

void VaivenStrip::paint (juce::Graphics& g)
{
    const auto state = readState (false);
    if (state.pad)
        paintPad (g, state);
    else
        paintLine (g, state);
}

void VaivenStrip::paintLine (juce::Graphics& g, const StripState& state)
{
    const auto& p = currentPalette();
    const auto dim = dimColour (p);
    const float width = (float) getWidth();
    const float sw = strip::slotWidth (width);
    // The route is the first R slots, so slot k is on it when k < R.
    const int R = state.route;

    for (int k = 0; k < 8; ++k)
    {
        const auto area = strip::slotArea (width, k);
        const float x = area.getX(), w = area.getWidth();
        const bool onRoute = k < R;
        const bool engaged = state.engaged[(size_t) k];

        g.setColour (p[Slot::deep]);
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (p[Slot::plateEdge]);
        g.drawRoundedRectangle (area, 3.0f, 1.0f);

        if (state.on && onRoute && engaged)
        {
            g.setColour (p.at (Slot::cool, 0x2e));
            // The tint stays a pixel inside the frame; jmax keeps its width from going negative in
            // a very narrow strip.
            g.fillRoundedRectangle (x + 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), 28.0f, 3.0f);
        }

        g.setColour (onRoute ? p[Slot::mainText] : dim);
        g.setFont (skinFont (11.0f));
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + k)), juce::Rectangle<float> (x, 2.0f, w, 14.0f),
                    juce::Justification::centred, true);

        // Slot 0 is tested first and reads KNOBS whether engaged or not, so its entry in names is
        // never shown here.
        const juce::String name = k == 0 ? juce::String ("KNOBS") : engaged ? orlo::toUpper (state.names[(size_t) k]) : juce::String ("+");
        g.setColour (engaged && onRoute ? p.at (Slot::mainText, 0xcc) : dim);
        g.setFont (smallMono());
        // A long name is squeezed to 60 % of its width before it is cut short.
        g.drawFittedText (name, roundedX (x + 3.0f, 15.0f, juce::jmax (0.0f, w - 6.0f), 15.0f),
                          juce::Justification::centred, 1, 0.6f);
    }

    const auto lineColour = p[Slot::rule].brighter (0.3f);
    g.setColour (lineColour);
    // The line joins the centres of the first and last route slots: with R = 3 and slots 100 wide
    // it runs from 50 to 250. With R = 1 both ends meet at 50 and only the dot shows.
    g.drawLine (sw / 2.0f, strip::lineY, ((float) R - 0.5f) * sw, strip::lineY, 1.0f);
    // Dots, ring and disc share the centre y 43 (41 + 2, 38 + 5, 39 + 4). These are literals, so a
    // change of strip::lineY does not move them.
    for (int j = 0; j < R; ++j)
        g.fillEllipse (((float) j + 0.5f) * sw - 2.0f, 41.0f, 4.0f, 4.0f);

    g.setColour (p[Slot::dimText]);
    g.drawEllipse (strip::lineX (width, R, state.pos) - 5.0f, 38.0f, 10.0f, 10.0f, 1.0f);
    g.setColour (state.on ? p[Slot::cool] : p[Slot::dimText]);
    g.fillEllipse (strip::lineX (width, R, state.heardLine) - 4.0f, 39.0f, 8.0f, 8.0f);
}

void VaivenStrip::paintPad (juce::Graphics& g, const StripState& state)
{
    const auto& p = currentPalette();
    const float s = strip::padSide ((float) getHeight());
    const juce::Rectangle<float> square (0.5f, 0.5f, s, s);

    g.setColour (p[Slot::deep].darker (0.4f));
    g.fillRect (square);

    g.setColour (p.at (Slot::mainText, 0x12));
    // Seven lines each way cut the square into 8 by 8 cells; k = 0 and k = 8 are left to the
    // frame.
    for (int k = 1; k < 8; ++k)
    {
        g.fillRect (juce::Rectangle<float> (0.5f + s * (float) k / 8.0f, 0.5f, 0.6f, s));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f + s * (float) k / 8.0f, s, 0.6f));
    }
    g.setColour (p.at (Slot::mainText, 0x59));
    g.drawRect (square, 0.8f);

    const float g0 = state.on ? 1.0f : 0.4f;
    // The weights follow the heard position, not the set one, so the glow shows what sounds while
    // the two differ.
    const auto weights = strip::cornerWeights (state.heardPadX, state.heardPadY);
    const auto readable = readableColour (p[Slot::dimText], p[Slot::plate], 5.0f);
    static const char* const letters[4] { "W", "X", "Y", "Z" };

    for (int c = 0; c < 4; ++c)
    {
        const auto corner = strip::cornerPosition (c);
        const auto at = strip::padPixel (s, corner.x, corner.y);
        const float w = weights[(size_t) c];
        // Glows too faint to see are skipped. Switched off, g0 is 0.4, so a corner needs a weight
        // above 0.025 to be drawn.
        if (w * g0 > 0.01f)
        {
            const auto centre = p[Slot::cool];
            // A radial fade reaching zero at 0.6 of the side. A corner with weight 1 starts at
            // alpha 0.55 when on and 0.22 when off.
            g.setGradientFill (juce::ColourGradient (centre.withAlpha (0.55f * w * g0), at.x, at.y,
                                                     centre.withAlpha (0.0f), at.x + 0.6f * s, at.y, true));
            g.fillRect (square);
        }

        // dx and dy have opposite signs: a low x moves the letter right, a low y moves it up. The
        // 16 by 14 text box is then centred on that point.
        const float dx = corner.x < 0.5f ? 10.0f : -10.0f;
        const float dy = corner.y < 0.5f ? -9.0f : 9.0f;
        g.setColour (state.engaged[(size_t) c] ? p[Slot::mainText] : readable);
        g.setFont (skinFont (11.0f));
        g.drawText (letters[c], juce::Rectangle<float> (at.x + dx - 8.0f, at.y + dy - 7.0f, 16.0f, 14.0f),
                    juce::Justification::centred, true);
    }

    if (state.tide)
    {
        juce::Path path;
        // The path is built from the set position, and is stroked before the markers so that they
        // stay on top of it.
        const auto points = strip::tidePath (state.tideShape, state.padX, state.padY);
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto px = strip::padPixel (s, points[i].x, points[i].y);
            if (i == 0)
                path.startNewSubPath (px);
            else
                path.lineTo (px);
        }
        g.setColour (p.at (Slot::cool, 0x59));
        g.strokePath (path, juce::PathStrokeType (0.8f));
    }

    const auto heard = strip::padPixel (s, state.heardPadX, state.heardPadY);
    g.setColour (p.at (Slot::mainText, 0x40));
    g.fillRect (juce::Rectangle<float> (0.5f, heard.y, s, 0.6f));
    g.fillRect (juce::Rectangle<float> (heard.x, 0.5f, 0.6f, s));

    const auto knob = strip::padPixel (s, state.padX, state.padY);
    g.setColour (p[Slot::dimText]);
    // The ring is wider than the disc (12 against 9), so it still shows when set and heard
    // positions coincide.
    g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (knob), 1.0f);
    g.setColour (state.on ? p[Slot::cool] : p[Slot::dimText]);
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (heard));

    paintCornerRows (g, state, weights);
}

void VaivenStrip::paintCornerRows (juce::Graphics& g, const StripState& state, const std::array<float, 4>& weights)
{
    const auto& p = currentPalette();
    const auto dim = dimColour (p);
    const float width = (float) getWidth();
    static const char* const letters[4] { "W", "X", "Y", "Z" };

    for (int k = 0; k < 4; ++k)
    {
        const auto row = strip::cornerRowArea (width, k);
        const float y = row.getY(), rw = row.getWidth();
        const bool engaged = state.engaged[(size_t) k];

        g.setColour (p[Slot::deep]);
        g.fillRoundedRectangle (row, 3.0f);
        g.setColour (p[Slot::plateEdge]);
        g.drawRoundedRectangle (row, 3.0f, 1.0f);

        if (state.on && engaged)
        {
            const float w = weights[(size_t) k];
            g.setColour (p[Slot::cool].withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * w + 0.1f)));
            // The bar keeps 8 % of the inner width at weight 0 and fills it at 1. With rw = 202
            // and w = 0.5 it is 200 * 0.54 = 108 wide, at alpha 0.275.
            g.fillRect (juce::Rectangle<float> (161.0f, y + 1.0f, juce::jmax (0.0f, (rw - 2.0f) * (0.92f * w + 0.08f)), 17.0f));
        }

        g.setColour (p[Slot::mainText]);
        g.setFont (skinFont (10.5f));
        g.drawText (letters[k], juce::Rectangle<float> (strip::rowLeft, y, 20.0f, strip::rowHeight), juce::Justification::centred, true);

        const juce::String name = k == 0 ? juce::String ("THE KNOBS") : engaged ? orlo::toUpper (state.names[(size_t) k]) : juce::String ("+  A PRESET");
        g.setColour (engaged ? p.at (Slot::mainText, 0xcc) : dim);
        g.setFont (smallMono());
        // The text ends 2 px before the right edge: a view 300 wide gives 114, from 184 to 298. At
        // 186 or less the width is 0, never negative.
        g.drawFittedText (name, { 184, (int) y, juce::jmax (0, juce::jmax (0, getWidth() - 182) - 4), (int) strip::rowHeight },
                          juce::Justification::centredLeft, 1, 0.7f);
    }
}
} // namespace orlo::candel::ui
