/*
 * Draws the panel from the engine's current values and keeps the picture moving from a timer.
 * paint works from back to front, so later layers cover earlier ones: the dot lies over trail and
 * labels, and the veil of a switched-off pad over them all. Positions go through toScreen, which
 * undoes the mapping used for pointer input. timerCallback feeds the trail that paint reads, then
 * asks for a repaint of the moving parts or, after a change of the engine's revision, for a
 * refresh.
 */
#include "pad/PadDrive.h"
#include "pad/PadEngine.h"
#include "views/pad/PadPanel.h"
#include "views/pad/PadPanelLayout.h"
#include "views/pad/PadPanelMenus.h"

// The pad panel's picture and its 33 ms tick: the pad with its grid, trail, DRIVE path, labels and
// dot, the Z and W bars, the header and hint line. Every colour comes from the style.
namespace orlo::pad
{
namespace
{

// A one-pixel stroke is centred on its path, so insetting by half a pixel keeps it sharp and
// inside r: a width of 100 from 0 is stroked from 0.5 to 99.5. Tiny rectangles are held at a size
// of 0.
juce::Rectangle<float> outline (juce::Rectangle<int> r)
{
    return { (float) r.getX() + 0.5f, (float) r.getY() + 0.5f, juce::jmax ((float) r.getWidth() - 1.0f, 0.0f),
             juce::jmax ((float) r.getHeight() - 1.0f, 0.0f) };
}

constexpr auto ellipsesLeft = juce::Justification::centredLeft;
} // namespace

juce::Font Panel::font (float height) const
{
    return padStyle.font ? padStyle.font (height) : juce::Font (height);
}

juce::Point<float> Panel::toScreen (float x, float y) const
{
    const auto inner = innerPadArea (padArea);
    return { (float) inner.getX() + x * (float) inner.getWidth(),
             (float) inner.getY() + (float) inner.getHeight() - y * (float) inner.getHeight() };
}

void Panel::paint (juce::Graphics& g)
{
    // The PAD state is what a host's restore replaces on its own thread.
    const Engine::HostCall host (engine);
    const auto& s = padStyle;
    const bool corners = engine.cornersMode();

    g.setColour (s.panelColour.withAlpha ((juce::uint8) 0xf5));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    if (s.paintHeader)
    {
        s.paintHeader (g, getLocalBounds().toFloat(), s.title);
    }
    else
    {
        g.setColour (s.lineColour);
        g.drawRoundedRectangle (outline (getLocalBounds()), 3.0f, 1.0f);
        g.setColour (s.textColour);
        g.setFont (font (14.0f));
        g.drawText (s.title, juce::Rectangle<int> (14, 12, 200, 24), ellipsesLeft, true);
    }

    g.setColour (s.dimColour);
    g.setFont (font (11.0f));
    const auto name = engine.templateName();
    const auto hint = (name.isNotEmpty() ? name + "   " : juce::String())
                      + (corners ? "DRAG THE DOT   RIGHT-CLICK: MIDI LEARN"
                                 : "DRAG X / Y   Z / W: THE BARS (OR SCROLL)   RIGHT-CLICK: MIDI LEARN");
    g.drawText (hint, juce::Rectangle<int> (64, 12, getWidth() - 150, 24), ellipsesLeft, true);
    // Placed from the slider itself: the text starts 16 pixels above it, within the 22 pixels
    // panelLayout leaves there.
    g.drawText ("SIZE  " + juce::String (juce::roundToInt (engine.driveSize() * 100.0f)) + "%",
                juce::Rectangle<int> (sizeSlider.getX(), sizeSlider.getY() - 16, sizeSlider.getWidth(), 14),
                ellipsesLeft, true);

    paintBar (g, 2);
    paintBar (g, 3);

    g.setColour (s.padColour);
    g.fillRoundedRectangle (padArea.toFloat(), 3.0f);
    g.setColour (s.lineColour);
    g.drawRoundedRectangle (outline (padArea), 3.0f, 1.0f);

    const auto inner = innerPadArea (padArea);
    const int left = inner.getX(), top = inner.getY(), iw = inner.getWidth(), ih = inner.getHeight();
    g.setColour (s.lineColour.withAlpha ((juce::uint8) 0x80));
    for (int k = 1; k <= 3; ++k)
    {
        if (ih > 0)
            g.fillRect ((int) ((float) left + (float) k * (float) iw / 4.0f), top, 1, ih);
        if (iw > 0)
            g.fillRect (left, (int) ((float) top + (float) k * (float) ih / 4.0f), iw, 1);
    }

    const float x = parameterValue (engine.axes[0]), y = parameterValue (engine.axes[1]);
    const auto dot = toScreen (x, y);

    for (const auto& t : trail)
    {
        if (t.fade >= 1.0f)
            continue;
        // A point starts near 0.35 opacity and thins out as it ages: a fade of 0.6 gives 0.4 *
        // 0.35 = 0.14.
        g.setColour (s.accentColour.withAlpha ((1.0f - t.fade) * 0.35f));
        const auto c = toScreen (t.x, t.y);
        g.fillEllipse (c.x - 2.5f, c.y - 2.5f, 5.0f, 5.0f);
    }

    if (engine.driveOn())
        paintDrivePath (g);

    g.setFont (font (10.5f));
    if (corners)
        paintCorners (g, dot, x, y);
    else
        paintAxesLabels (g, dot);

    g.setColour (engine.dragging ? s.accentColour : s.textColour);
    // The 6-pixel radius fits in the 8-pixel margin of innerPadArea, so the dot stays inside the
    // pad at 0 and 1, and the timer's partial repaint covers it.
    g.fillEllipse (dot.x - 6.0f, dot.y - 6.0f, 12.0f, 12.0f);

    if (! engine.padOn())
    {
        // 0xb2 of 255 is about 70 per cent, so the pad still shows faintly through the veil. The
        // bars are not covered.
        g.setColour (s.panelColour.withAlpha ((juce::uint8) 0xb2));
        g.fillRoundedRectangle (padArea.toFloat(), 3.0f);
        g.setColour (s.dimColour);
        g.setFont (font (14.0f));
        g.drawText ("PAD OFF  |  press ON", padArea, juce::Justification::centred, true);
    }
}

void Panel::paintDrivePath (juce::Graphics& g)
{
    const int shape = engine.driveShape();
    const float half = engine.driveSize() * 0.5f;
    juce::Path path;
    // The 97 points run from phase 0 to 1 inclusive, so an offset that repeats after 1 gives a
    // closed outline.
    for (int i = 0; i <= 96; ++i)
    {
        // DRIFT wanders at random; its preview is the circle it stays within.
        const auto d = driveOffset (shape == drift ? circle : shape, (double) i / 96.0);
        // Clamped like a value on an axis, so a path near an edge is flattened against it: a
        // centre of 0.9, a half of 0.25 and an offset of 1 give 1.15, drawn at 1.
        const auto p = toScreen (juce::jlimit (0.0f, 1.0f, engine.driveCentreX + half * (float) d.x),
                                 juce::jlimit (0.0f, 1.0f, engine.driveCentreY + half * (float) d.y));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    g.setColour (padStyle.accentColour.withAlpha ((juce::uint8) 0x40));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void Panel::paintAxesLabels (juce::Graphics& g, juce::Point<float> dot)
{
    const auto& s = padStyle;
    const auto inner = innerPadArea (padArea);
    const int left = inner.getX(), top = inner.getY(), iw = inner.getWidth(), ih = inner.getHeight();

    g.setColour (s.textColour.withAlpha ((juce::uint8) 0x2e));
    if (ih > 0)
        g.fillRect ((int) dot.x, top, 1, ih);
    if (iw > 0)
        g.fillRect (left, (int) dot.y, iw, 1);

    const auto box = inner.reduced (4);
    const int tx = engine.axisTarget (0), ty = engine.axisTarget (1);
    g.setColour (s.dimColour);
    g.drawText ("X  " + targetDisplayName (engine, tx), box, juce::Justification::bottomRight, true);
    g.drawText ("Y  " + targetDisplayName (engine, ty), box, juce::Justification::topLeft, true);

    juce::String text;
    if (tx >= 0)
        text << targetDisplayName (engine, tx) << " " << targetValueText (engine, tx, targetValue (engine, tx));
    if (ty >= 0)
        text << "   " << targetDisplayName (engine, ty) << " " << targetValueText (engine, ty, targetValue (engine, ty));

    // The text goes to the side with more room. Left of the dot, the 236-pixel box ends 26 pixels
    // before it (262 - 236); right of it, the box starts 26 pixels after.
    const bool rightHalf = dot.x > (float) left + (float) iw / 2.0f;
    const float bx = rightHalf ? dot.x - 262.0f : dot.x + 26.0f;
    // Normally 34 pixels above the dot, but held at least 14 below the top and 30 above the
    // bottom. With top = 20 and the dot at 40, 6 is less than 34, so the text sits at 34. The top
    // limit wins when the pad is too low for both.
    const float by = dot.y - 34.0f < (float) top + 14.0f ? (float) top + 14.0f
                                                         : juce::jmin (dot.y - 34.0f, (float) (top + ih - 30));
    g.setColour (s.textColour);
    g.drawText (text, juce::Rectangle<int> (juce::roundToInt (bx), juce::roundToInt (by), 236, 12),
                rightHalf ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
}

void Panel::paintCorners (juce::Graphics& g, juce::Point<float> dot, float x, float y)
{
    const auto& s = padStyle;
    const auto inner = innerPadArea (padArea);
    const float left = (float) inner.getX(), top = (float) inner.getY();
    const float right = left + (float) inner.getWidth(), bottom = top + (float) inner.getHeight();
    // Corner points, weights and text places share the slot order: top left, top right, bottom
    // left, bottom right.
    const juce::Point<float> cornerPoints[4] { { left, top }, { right, top }, { left, bottom }, { right, bottom } };
    // Bilinear weights that add up to 1: x = 0.25 and y = 0.75 give 0.5625, 0.1875, 0.1875 and
    // 0.0625. On a corner, that one has 1 and the others 0.
    const float w[4] { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };
    const juce::Justification places[4] { juce::Justification::topLeft, juce::Justification::topRight,
                                          juce::Justification::bottomLeft, juce::Justification::bottomRight };
    const auto box = inner.reduced (4);

    for (int i = 0; i < 4; ++i)
    {
        // The weight moves the opacity from 0.08 to 0.68 and the line width from 1 to 3 pixels, so
        // a corner without weight still shows faintly.
        g.setColour (s.accentColour.withAlpha (0.6f * w[i] + 0.08f));
        g.drawLine ({ dot, cornerPoints[i] }, 2.0f * w[i] + 1.0f);
        g.setColour (s.textColour.withAlpha (0.6f * w[i] + 0.4f));
        g.drawText (slotLabel (true, i) + (engine.cornerDown (i) ? " - " : " + ")
                        + targetDisplayName (engine, engine.cornerTarget (i)),
                    box, places[i], true);
    }
}

void Panel::paintBar (juce::Graphics& g, int axis)
{
    const auto bar = axis == 2 ? zBar : wBar;
    // In CORNERS mode the layout leaves both bars empty, and nothing is drawn for them.
    if (bar.isEmpty())
        return;
    const auto& s = padStyle;

    g.setColour (s.padColour);
    g.fillRoundedRectangle (bar.toFloat(), 3.0f);
    g.setColour (barDrag == axis ? s.accentColour : s.lineColour);
    g.drawRoundedRectangle (outline (bar), 3.0f, 1.0f);

    // These 22-pixel ends must match those in barValue, or the fill would drift away from the
    // pointer that sets it.
    const juce::Rectangle<float> track ((float) bar.getX() + 4.0f, (float) bar.getY() + 22.0f,
                                        (float) juce::jmax (bar.getWidth() - 8, 0), (float) juce::jmax (bar.getHeight() - 44, 0));
    g.setColour (s.textColour.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle (track, 2.0f);

    const float v = juce::jlimit (0.0f, 1.0f, parameterValue (engine.axes[(size_t) axis]));
    // Any hold on the dot lights the fill of both bars, while the outline above lights only for
    // the bar being dragged.
    g.setColour (barDrag == axis || engine.dragging ? s.accentColour : s.textColour);
    // Fills from the bottom by moving the top edge: at 0.75, a track 200 high is filled over its
    // lower 150 pixels.
    g.fillRoundedRectangle (track.withTop (track.getBottom() - track.getHeight() * v), 2.0f);

    g.setFont (font (11.0f));
    g.setColour (engine.axisTarget (axis) >= 0 ? s.textColour : s.dimColour);
    g.drawText (axisLabel (axis), juce::Rectangle<int> (bar.getX(), bar.getY(), bar.getWidth(), 20),
                juce::Justification::centred, true);
    g.setFont (font (9.5f));
    g.setColour (s.dimColour);
    g.drawText (juce::String (juce::roundToInt (v * 100.0f)),
                juce::Rectangle<int> (bar.getX(), bar.getBottom() - 20, bar.getWidth(), 20), juce::Justification::centred, true);
}

//==============================================================================
void Panel::timerCallback()
{
    // While a host's restore holds the PAD state the tick waits for the next one.
    const Engine::HostCall host (engine, true);
    if (! host.isHeld())
        return;
    const float x = parameterValue (engine.axes[0]), y = parameterValue (engine.axes[1]);
    // A point is added only on a tick that finds the dot moved, so a resting dot lets its trail
    // fade out. The ring has a fixed size, and a new point overwrites the oldest.
    if (! (x == lastDotX) || ! (y == lastDotY))
    {
        lastDotX = x;
        lastDotY = y;
        trail[(size_t) trailHead] = { x, y, 0.0f };
        trailHead = (trailHead + 1) % (int) trail.size();
    }
    // At 0.04 a tick, a point is gone after about 25 ticks, roughly 0.8 seconds at 33 ms.
    for (auto& t : trail)
        t.fade = juce::jmin (t.fade + 0.04f, 1.0f);

    // The revision is stored before the refresh, so one change refreshes the panel once, and the
    // partial repaint is skipped on that tick.
    if (engine.revision != lastRevision)
    {
        lastRevision = engine.revision;
        refresh();
        return;
    }

    // Joins the pad and the bars that are not empty into one area, so a tick does not repaint the
    // columns of controls.
    juce::Rectangle<int> dirty;
    for (const auto& r : { zBar, padArea, wBar })
        if (! r.isEmpty())
            dirty = dirty.isEmpty() ? r : dirty.getUnion (r);
    dirty = dirty.expanded (4).getIntersection (getLocalBounds());
    if (! dirty.isEmpty())
        repaint (dirty);
}
} // namespace orlo::pad
