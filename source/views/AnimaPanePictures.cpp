/*
 * Draws the window's objects back to front in one pass, from the light shafts to the motes, each
 * placed by fractions of the window's size around the rose's centre and the horizon. The laws in
 * pictures:: turn parameters and engine levels into strengths and sizes, and liveValue() keeps
 * values that are not finite out of them. Line art whose shape lasts between frames goes through
 * the stroke cache under its own slot; shapes that bend with a level or the clock are built again
 * each time. Drawing order matters, since later objects cover earlier ones.
 */
#include "views/AnimaPanePictures.h"
#include "look/NarrowFillContext.h"
#include "look/Skin.h"
#include "processor/OrloCandelProcessor.h"
#include "views/AnimaPane.h"

#include <cmath>

// The zone pictures: each object of the window drawn where its touch zone lies, showing its
// module's switch, the values its zone moves and what the engine reports.
namespace orlo::candel::ui
{
using namespace pictures;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Also wraps negative values upwards, -0.25 to 0.75, which the falling motes rely on.
float fraction (float v) noexcept { return v - std::floor (v); }

// Slots of the stroke cache: each piece of line art that keeps its shape between frames.
enum Slot : int
{
    // The gaps reserve one slot per item: six echoes, six sets of outer rings and twelve petals
    // for each petal layer. echoStrengths() returns at most six values, so raising its limit means
    // widening the two echo ranges too, or echoes would run into the slots that follow.
    harpNeckSlot, latticeSlot, domeSlot, towerSlot, ringSlot, outerRingSlot, holdRingSlot, heartRingSlot, straightSpokeSlot,
    bentSpokeSlot, cortejoSlot, archSlot, archGlowSlot, echoSlot, echoRingsSlot = echoSlot + 6, petalFillSlot = echoRingsSlot + 6,
    petalGlowSlot = petalFillSlot + 12, petalLineSlot = petalGlowSlot + 12
};

juce::Path ellipseAt (float x, float y, float rx, float ry)
{
    juce::Path p;
    p.addEllipse (x - rx, y - ry, 2.0f * rx, 2.0f * ry);
    return p;
}

// Strokes directly, without the cache. It serves shapes that bend with a level or the clock, such
// as the strings, the mist and the flame.
void stroke (juce::Graphics& g, const juce::Path& p, juce::Colour c, float width, bool rounded = false)
{
    g.setColour (c);
    g.strokePath (p, rounded ? juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                             : juce::PathStrokeType (width));
}

void line (juce::Graphics& g, float x0, float y0, float x1, float y1, juce::Colour c, float width)
{
    g.setColour (c);
    g.drawLine (x0, y0, x1, y1, width);
}

void circle (juce::Graphics& g, float x, float y, float radius, juce::Colour c, float width)
{
    g.setColour (c);
    g.drawEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius, width);
}

// Takes a diameter, while circle() takes a radius.
void dot (juce::Graphics& g, float x, float y, float diameter, juce::Colour c)
{
    g.setColour (c);
    g.fillEllipse (x - 0.5f * diameter, y - 0.5f * diameter, diameter, diameter);
}

// Since y grows downwards, angles run clockwise: 0 points right, pi / 2 down and -pi / 2 up.
juce::Point<float> polar (float cx, float cy, float r, float angle)
{
    return { cx + r * std::cos (angle), cy + r * std::sin (angle) };
}
} // namespace

float AnimaPane::liveValue (int index) const
{
    // A value the engine spoilt (NaN or infinite) gives way to the knob's own, then the default,
    // so that no picture is built from it.
    if (const float v = reader.shown (index); std::isfinite (v))
        return v;
    if (const float v = reader.own (index); std::isfinite (v))
        return v;
    return paramSpecs()[(size_t) index].defaultValue;
}

// Adds the live tint and depth to the colour law, so the petals, shafts, strings and heart all
// change hue together.
juce::Colour AnimaPane::petalColour (int pitchClass, float brightness) const
{
    return pictures::petalColour (pitchClass, brightness, liveValue (pid::tint), liveValue (pid::depth));
}

// Works in coordinates that start at the window's top left corner. Only the size of area is used;
// the rectangle passed in is ignored.
void AnimaPane::drawZones (juce::Graphics& target, juce::Rectangle<float>)
{
    // The pictures are many small fills in a clip as large as the window.
    NarrowFillContext narrow (target.getInternalContext());
    juce::Graphics g (narrow);
    const float w = area.getWidth(), h = area.getHeight();
    // The rose's centre and radius anchor most of the objects. A window of 1000 by 500 gives cx =
    // 400, cy = 190 and R = 155.
    const float cx = 0.4f * w, cy = 0.38f * h, R = 0.31f * h;
    // G is the height of the horizon and F a line on the floor, 60% of the way from it to the
    // bottom edge. With h = 500 and a horizon fraction of 0.7, G is 350 and F is 440.
    const float G = glass.horizonFraction * h, F = G + 0.6f * (h - G);
    const auto lineColour = orlo::candel::currentPalette()[orlo::candel::SkinPalette::mainText];
    auto on = [this] (int index) { return liveValue (index) >= 0.5f; };
    auto live = [this] (int index) { return liveValue (index); };
    auto level = [this] (int i) { return meters.moduleLevels[(size_t) i]; };
    // The first number is the alpha while the module is off, the second while it is on.
    auto byte = [&lineColour] (int offByte, int onByte, bool isOn) { return lineColour.withAlpha ((juce::uint8) (isOn ? onByte : offByte)); };
    const float clock = sceneClock;
    const float accuracy = GlassCache::deviceScale (g);
    const juce::PathStrokeType thin (1.0f), rounded (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    auto widthOf = [] (juce::PathStrokeType t, float width) { t.setStrokeThickness (width); return t; };
    // Fills the kept outline of a stroke, built by `make` when its key changes.
    auto cachedStroke = [&] (int slot, std::initializer_list<float> key, juce::Colour colour, float width, auto&& make,
                             juce::AffineTransform t = {}, bool curved = false)
    {
        g.setColour (colour);
        g.fillPath (strokes.stroked (slot, key, widthOf (curved ? rounded : thin, width), accuracy, make), t);
    };

    // Stays -1 when no pitch glows, and the shafts then take a dimmer form of petal 0's colour. On
    // a tie the lower pitch class wins.
    int brightest = -1;
    float largestGlow = 0.0f;
    for (int i = 0; i < 12; ++i)
        if (pitchGlow[(size_t) i] > largestGlow)
        {
            largestGlow = pitchGlow[(size_t) i];
            brightest = i;
        }

    // 1. Light shafts falling from the rose.
    {
        const float s = shaftStrength (on (pid::spaceOn), live (pid::spaceMix));
        const float L = shaftLength (live (pid::spaceDecay));
        const auto colour = brightest >= 0 ? petalColour (brightest, 1.0f) : petalColour (0, 0.6f);
        // A quarter of the strength remains in silence; the strongest petal glow and the output
        // level bring up the rest, capped at 1.
        const float A = s * (0.25f + 0.75f * std::min (1.0f, largestGlow + meters.outputLevel));
        for (int j = 0; j < 6; ++j)
        {
            const float u = (float) j / 5.0f;
            // From 0.18 pi to 0.68 pi, about 32 to 122 degrees, so the six shafts leave from the
            // lower part of the rose.
            const float theta = (0.18f + 0.5f * u) * pi;
            const auto S = polar (cx, cy, 0.85f * R, theta);
            // L scales the fall towards the floor line: at L = 1 the shaft ends exactly at F, at
            // 0.35 it stops about a third of the way down.
            const juce::Point<float> E (S.x + L * (0.9f + 0.5f * u) * R, S.y + L * (F - S.y));
            const float top = 2.0f + 3.0f * u, bottom = 10.0f + 18.0f * u * L;
            juce::Path quad;
            quad.startNewSubPath (S.x - top, S.y);
            quad.lineTo (S.x + top, S.y);
            quad.lineTo (E.x + bottom, E.y);
            quad.lineTo (E.x - bottom, E.y);
            quad.closeSubPath();
            // The gradient runs along the shaft to zero alpha at E, so its lower edge is not seen.
            g.setGradientFill (juce::ColourGradient (at (colour, A), S.x, S.y, at (colour, 0.0f), E.x, E.y, false));
            g.fillPath (quad);
            line (g, S.x, S.y, E.x, E.y, at (colour, 0.9f * A), 0.5f);
        }
        // Only long decays let the light reach the floor and leave a pool there: L passes 0.95 at
        // a decay of about 22.
        if (L > 0.95f)
        {
            g.setColour (at (colour, 0.5f * A));
            g.drawEllipse (cx + 0.3f * R, F - 3.5f, 2.4f * R, 7.0f, 0.7f); // centred (cx + 1.5 R, F)
        }
        if (voiceGlow > 0.01f)
        {
            line (g, cx, cy + 0.2f * R, cx + 0.5f * R, F, at (colours.ink, 0.55f * voiceGlow), 0.8f);
            line (g, cx + 2.0f, cy + 0.2f * R, cx + 0.5f * R + 4.0f, F, at (colours.ink, 0.18f * voiceGlow), 0.5f);
        }
    }

    // 2. The harp.
    {
        const float x0 = 0.035f * w, y0 = cy - 0.95f * R;
        // The harp fills the gap between the left margin and the resting arch, whose half width is
        // 1.32 R, and stops 12 short of it. At 1000 by 500 that is 400 - 204.6 - 12 - 35 = 148.4.
        // The minimum of 30 keeps it visible in narrow windows, where it may overlap the arch.
        const float W = std::max (30.0f, cx - 1.32f * R - 12.0f - 0.035f * w), H = G - 10.0f - y0;
        const bool harpOn = on (pid::eolicaOn);
        float a = harpOn ? 0.55f : 0.16f;
        juce::Path neck;
        neck.startNewSubPath (x0, y0 + 0.1f * H);
        neck.quadraticTo (x0 + 0.5f * W, y0 - 0.06f * H, x0 + W, y0 + 0.42f * H);
        cachedStroke (harpNeckSlot, { x0, y0, W, H }, at (lineColour, 0.8f * a), 0.8f, [&neck] { return neck; });
        line (g, x0, y0 + H, x0 + W, y0 + H, at (lineColour, 0.8f * a), 0.8f);
        // Logarithmic again: a ring of 0.5 gives 0 and 20 gives 1.
        const float ring = juce::jlimit (0.0f, 1.0f, std::log (2.0f * std::max (live (pid::eolicaRing), 0.5f)) / std::log (40.0f));
        // Changed after the neck and the base are drawn, so the ring time dims the strings alone,
        // down to half.
        a *= 0.5f + 0.5f * ring;
        // The length and the points below use the same flattening tolerance, so a share of this
        // length lands on the matching spot of the curve.
        const float neckLength = neck.getLength (juce::AffineTransform(), 0.36f);
        const float bright = live (pid::eolicaBright);
        for (int k = 0; k < 12; ++k)
        {
            // The strings start at pitch class 7: string 0 shows level 7 and string 5 shows level
            // 0.
            const int p = (k + 7) % 12;
            const float x = x0 + (float) k * W / 11.0f;
            // Only the height is taken from the neck; x stays evenly spaced. The 0.98 stops the
            // last string just short of the neck's end.
            const float top = neck.getPointAlongPath (0.98f * (float) k / 11.0f * neckLength, juce::AffineTransform(), 0.36f).y + 2.0f;
            const float bottom = y0 + H;
            // At zero the sway below vanishes whatever the clock says. picturesFollowClock()
            // counts on this when it treats a silent harp as standing.
            const float v = harpOn ? level (p) : 0.0f;
            juce::Path str;
            for (int q = 0; q <= 18; ++q)
            {
                const float t = (float) q / 18.0f;
                // sin (pi t) is zero at both ends, so the string stays fixed there and swings most
                // in the middle. The factor with k gives each string its own pace.
                const float sx = x + 4.0f * v * std::sin (pi * t)
                                     * std::sin ((4.0f * bright + 3.0f) * t + (1.7f * (float) k + 9.0f) * clock);
                const float sy = top + (bottom - top) * t;
                if (q == 0)
                    str.startNewSubPath (sx, sy);
                else
                    str.lineTo (sx, sy);
            }
            stroke (g, str, at (v > 0.05f ? petalColour (p, 1.0f) : lineColour, 0.4f * v + a), 0.6f * v + 0.5f);
        }
    }

    // 3. The echoes.
    {
        const auto strengths = echoStrengths (on (pid::peregrinoOn), live (pid::peregrinoMix), live (pid::peregrinoFeedback), level (12));
        const float walk = live (pid::peregrinoWalk);
        // Truncated, so outer rings come in steps: a walk of 0.5 gives one, 1.0 gives three.
        const int n = (int) (3.0f * walk);
        const float d = R * (0.5f + 0.12f * live (pid::peregrinoTime));
        for (size_t i = 0; i < strengths.size(); ++i)
        {
            const float c = (float) (i + 1), f = strengths[i];
            const float rho = R * (1.0f + 0.08f * c * (0.3f + walk));
            const float ex = cx + c * d, ey = cy + 3.0f * walk * std::sin (0.4f * clock + c);
            // Stopping is enough here: for a walk up to 1 each echo moves right by at least 0.5 R
            // while its radius grows by at most 0.104 R, so those after it would lie further right
            // still.
            if (ex - rho > 0.86f * w)
                break;
            // Kept about the origin: the echoes sway, their rings keep their shape.
            const auto moved = juce::AffineTransform::translation (ex, ey);
            // Dividing by n + 1 shares the strength between the echo and its outer rings, so a
            // wide walk does not brighten the whole.
            cachedStroke (echoSlot + (int) i, { rho }, at (lineColour, 1.3f * f / (float) (n + 1)), 0.6f,
                          [rho] { return ellipseAt (0.0f, 0.0f, rho, rho); }, moved);
            // The outer rings share one colour, so they are one path.
            if (n > 0)
                cachedStroke (echoRingsSlot + (int) i, { rho, (float) n }, at (lineColour, 0.8f * f / (float) (n + 1)), 0.6f, [rho, n]
                {
                    juce::Path rings;
                    for (int r = 1; r <= n; ++r)
                        rings.addEllipse (-(rho + 2.0f * (float) r), -(rho + 2.0f * (float) r), 2.0f * (rho + 2.0f * (float) r),
                                          2.0f * (rho + 2.0f * (float) r));
                    return rings;
                }, moved);
        }
    }

    // 4. The lattice.
    {
        const float left = cx - 0.3f * R, right = 0.8f * w, top = G - 4.0f, bottom = h - 3.0f, D = bottom - top;
        const bool latticeOn = on (pid::celosiaOn);
        // A very small window can turn the sides around or leave no height; the diagonals are then
        // skipped.
        if (right > left && D > 0.0f)
        {
            // The diagonals run past both sides and are cut by this clip. It ends with the block,
            // so the top line below is drawn unclipped.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (juce::Rectangle<float> (left, top, right - left, D).toNearestInt());
            // Maps 20 to 0 and 20000 to 1 on a log scale. A cutoff near 632 gives 0.5 and a
            // spacing of 12; the spacing stays between 4 and 20, so the loop below always moves
            // on.
            const float cutoff = std::log (std::max (live (pid::celosiaCutoff), 20.0f) / 20.0f) / std::log (1000.0f);
            const float s = 4.0f + 16.0f * juce::jlimit (0.0f, 1.0f, cutoff);
            cachedStroke (latticeSlot, { left, right, top, bottom, s }, byte (20, 82, latticeOn), 0.5f, [=]
            {
                juce::Path diagonals;
                // Begins one height to the left of the edge, because a diagonal starting there
                // still crosses the lattice's left corner.
                for (float x = left - D; x < right; x += s)
                {
                    diagonals.startNewSubPath (x, bottom);
                    diagonals.lineTo (x + D, top);
                    diagonals.startNewSubPath (x, top);
                    diagonals.lineTo (x + D, bottom);
                }
                return diagonals;
            });
        }
        const float res = live (pid::celosiaRes);
        if (latticeOn)
            line (g, left, top, right, top, at (colours.cool, 0.25f + 0.65f * res), 0.6f + 1.6f * res);
        else
            line (g, left, top, right, top, at (lineColour, 0.1f), 0.6f);
    }

    // 5. The dome.
    {
        const float ex = 0.5f * w, ey = 0.66f * G, rx = 0.49f * w, ry = 0.63f * G;
        const bool domeOn = on (pid::susurroOn);
        if (rx > 0.0f && ry > 0.0f)
        {
            cachedStroke (domeSlot, { ex, ey, rx, ry }, byte (18, 56, domeOn), 0.6f, [=]
            {
                juce::Path arc;
                arc.startNewSubPath (ex - rx, ey);
                // With y pointing down, the angles from pi to 2 pi trace the upper half. The last
                // point is added by hand, since steps of 0.05 do not land on 2 pi.
                for (float t = pi + 0.05f; t < 2.0f * pi; t += 0.05f)
                    arc.lineTo (ex + rx * std::cos (t), ey + ry * std::sin (t));
                arc.lineTo (ex + rx, ey);
                return arc;
            });
            if (domeOn)
            {
                const float mix = live (pid::susurroMix);
                for (int k = 0; k < 6; ++k)
                {
                    // The dots sit a sixth of the arc apart, and level 15 moves them along it
                    // rather than brightening them. With k = 2 and a level of 0.1, q is 0.433.
                    const float q = fraction ((float) k / 6.0f + level (15));
                    const float angle = pi + q * pi;
                    // Fades each dot by its rank and to nothing at both feet of the dome, so the
                    // jump from the right foot to the left does not show. For the same dot this is
                    // 0.64 * sin (78 degrees), about 0.63.
                    const float t = std::pow (0.8f, (float) k) * std::sin (q * pi);
                    const float px = ex + rx * std::cos (angle), py = ey + ry * std::sin (angle);
                    dot (g, px, py, 3.0f, at (colours.ink, t * (0.25f + 0.6f * mix)));
                    circle (g, px, py, 4.5f, at (colours.ink, 0.15f * t), 0.5f);
                }
            }
        }
    }

    // 6. The mist.
    {
        const float m = mistStrength (on (pid::mantoOn), level (14), live (pid::mantoMix));
        const float v = 0.15f + 0.5f * live (pid::mantoShimmer);
        // Off, the mist is a faint trace that stands still, so the standing pictures can be kept.
        const float phase = on (pid::mantoOn) ? v * clock : 0.0f;
        // Seven waves, 6 apart, lie from 10 above the horizon to 26 below it, each fainter than
        // the one before. The term with k shifts their crests against one another.
        for (int k = 0; k < 7; ++k)
        {
            juce::Path wave;
            for (int i = 0; i <= 40; ++i)
            {
                const float x = (float) i * w / 40.0f;
                const float y = G - 10.0f + 6.0f * (float) k + 2.5f * std::sin (1.3f * (float) k + 0.02f * x + phase);
                if (i == 0)
                    wave.startNewSubPath (x, y);
                else
                    wave.lineTo (x, y);
            }
            stroke (g, wave, at (lineColour, (0.18f - 0.015f * (float) k) * m), 1.6f);
        }
    }

    // 7. The tower and its bell.
    {
        // The tower stands on the horizon at the right edge, 0.04 of the width wide, with its tip
        // 0.44 of the height above its foot.
        const float X = 0.948f * w, B = 0.04f * w, T = G - 0.44f * h;
        const bool towerOn = on (pid::campanarioOn);
        const auto outline = byte (38, 128, towerOn);
        cachedStroke (towerSlot, { X, B, T, G }, outline, 0.7f, [=]
        {
            juce::Path tower;
            tower.startNewSubPath (X, G);
            tower.lineTo (X, T + 0.11f * h);
            tower.lineTo (X + 0.5f * B, T);
            tower.lineTo (X + B, T + 0.11f * h);
            tower.lineTo (X + B, G);
            return tower;
        });
        g.setColour (outline);
        g.drawRect (juce::Rectangle<float> (X + 2.0f, T + 0.1232f * h, B - 4.0f, 0.088f * h), 0.5f);

        const float bell = level (16);
        const float e = 0.32f * (B - 4.0f), b = 0.0484f * h;
        // The bell is built around its crown at the origin, so that the rotation below swings it
        // from where it hangs.
        juce::Path shape;
        shape.startNewSubPath (-0.45f * e, 0.0f);
        shape.quadraticTo (-0.5f * e, 0.8f * b, -e, b);
        shape.lineTo (e, b);
        shape.quadraticTo (0.5f * e, 0.8f * b, 0.45f * e, 0.0f);
        shape.closeSubPath();
        const juce::Point<float> pivot (X + 0.5f * B, T + 0.1232f * h + 3.0f);
        // Zero when the module is off or the bell's level is zero, so a silent bell does not
        // depend on the clock.
        const float swing = bellSwing (towerOn, bell, clock);
        // The order counts: turning after the move to the pivot would swing the bell around the
        // window's corner.
        shape.applyTransform (juce::AffineTransform::rotation (swing).translated (pivot));
        const auto bellColour = towerOn ? at (bell > 0.02f ? colours.cool : lineColour, 0.55f + 0.45f * std::min (1.0f, 3.0f * bell))
                                        : at (lineColour, 0.15f);
        stroke (g, shape, bellColour, 0.8f);
        if (towerOn && bell > 0.02f)
            for (int i = 1; i <= 3; ++i)
                circle (g, pivot.x, pivot.y + b, 6.0f * (float) i, at (colours.ink, 0.18f * std::min (1.0f, 3.0f * bell) / (float) i), 0.5f);
    }

    // 8. The candle.
    {
        const bool candleOn = on (pid::veladoraOn);
        const float x = 0.835f * w, y = G - 16.0f;
        g.setColour (byte (41, 178, candleOn));
        g.drawRect (juce::Rectangle<float> (x - 3.0f, y, 6.0f, 16.0f), 0.6f);
        const float flameLevel = level (19);
        // Off, the flame has a fixed height and no lean and ignores level 19. On, the level makes
        // it taller, brighter and more tilted.
        const auto flame = candleFlame (candleOn, live (pid::veladoraFlame), flameLevel);
        juce::Path p;
        p.startNewSubPath (x - 2.5f, y);
        // The control points follow 30% of the lean, so the flame bends towards its tip while its
        // foot stays on the candle.
        p.quadraticTo (x + 0.3f * flame.lean - 3.0f, y - 0.5f * flame.height, x + flame.lean, y - flame.height);
        p.quadraticTo (x + 0.3f * flame.lean + 3.0f, y - 0.5f * flame.height, x + 2.5f, y);
        p.closeSubPath();
        stroke (g, p, at (colours.cool, flame.alpha), 0.8f);
        if (candleOn)
            dot (g, x + 0.5f * flame.lean, y - 0.5f * flame.height, 26.0f + 6.0f * flameLevel,
                 at (colours.cool, 0.08f + 0.06f * flameLevel));
    }

    // 9. The lips.
    {
        const bool lipsOn = on (pid::bocaOn);
        const float px = 0.83f * w, py = 0.13f * h;
        // On, the mouth follows the vowel position reported in level 18; off, it rests in the
        // shape the knob asks for.
        const float v = juce::jlimit (0.0f, 1.0f, lipsOn ? level (18) : live (pid::bocaVowel));
        // The cap at 3 keeps k + 1 inside the five shapes when v is 1. For v = 0.6, k is 2 and f
        // is 0.4, so W = 14 + 3 * 0.4 = 15.2 and O = 11 - 5 * 0.4 = 9.
        const int k = std::min ((int) (4.0f * v), 3);
        const float f = 4.0f * v - (float) k;
        static constexpr float widths[] = { 7, 10, 14, 17, 20 }, openings[] = { 6, 9, 11, 6, 3 };
        const float W = widths[k] + (widths[k + 1] - widths[k]) * f;
        const float O = openings[k] + (openings[k + 1] - openings[k]) * f;
        juce::Path lips;
        lips.startNewSubPath (px - W, py);
        lips.quadraticTo (px - 0.4f * W, py - 1.1f * O, px, py - 0.7f * O);
        lips.quadraticTo (px + 0.4f * W, py - 1.1f * O, px + W, py);
        lips.quadraticTo (px, py + 1.3f * O, px - W, py);
        stroke (g, lips, byte (38, 153, lipsOn), 0.7f);
        line (g, px - 0.85f * W, py, px + 0.85f * W, py, byte (26, 89, lipsOn), 0.5f);
    }

    // 10. The petals and the marks of held notes.
    {
        const float glassFactor = on (pid::glassOn) ? 1.0f : 0.45f;
        // Petals start at the heart ring, 0.36 R, and end at 0.93 R, just inside the rose's ring.
        const float inner = 0.36f * R, length = 0.57f * R;
        for (int i = 0; i < 12; ++i)
        {
            // Orders the petals by fifths: pitch class 0 is at the top, 7 next clockwise, then 2.
            // The marks below repeat this formula and have to change with it.
            const float phi = (float) ((7 * i) % 12) * 2.0f * pi / 12.0f - 0.5f * pi;
            // Runs along the rim in 15 points, then curves through one shoulder to the tip at the
            // heart and back through the other.
            auto outline = [=]
            {
                juce::Path petal;
                for (int s = 0; s < 15; ++s)
                {
                    const auto p = polar (cx, cy, 0.93f * R, phi - 0.07f * pi + 0.14f * pi * (float) s / 14.0f);
                    if (s == 0)
                        petal.startNewSubPath (p);
                    else
                        petal.lineTo (p);
                }
                const float shoulder = inner + 0.35f * length;
                petal.quadraticTo (polar (cx, cy, shoulder, phi + 0.063f * pi), polar (cx, cy, inner, phi));
                petal.quadraticTo (polar (cx, cy, shoulder, phi - 0.063f * pi), polar (cx, cy, 0.93f * R, phi - 0.07f * pi));
                petal.closeSubPath();
                return petal;
            };
            const float glow = pitchGlow[(size_t) i];
            g.setColour (at (petalColour (i, glow), (0.05f + 0.62f * glow) * glassFactor));
            // The petal's index is not in the key because each petal has slots of its own; only a
            // change of the window's geometry calls for a new outline.
            g.fillPath (strokes.path (petalFillSlot + i, { cx, cy, R }, outline));
            if (glow > 0.02f)
                cachedStroke (petalGlowSlot + i, { cx, cy, R }, at (petalColour (i, 1.0f), 0.12f * glow), 5.0f, outline, {}, true);
            cachedStroke (petalLineSlot + i, { cx, cy, R }, at (lineColour, 0.55f + 0.3f * glow), 0.8f, outline, {}, true);
        }
        // A second pass, so that no neighbouring petal is painted over a mark.
        for (int i = 0; i < 12; ++i)
        {
            const int note = heldNotes[(size_t) i];
            const float flash = petalGlow[(size_t) i];
            if (note < 0 && ! (flash > 0.0f))
                continue;
            const float phi = (float) ((7 * i) % 12) * 2.0f * pi / 12.0f - 0.5f * pi;
            // A flash can outlast its note, and the octave is unknown by then, so the ring is
            // centred on the middle of the petal.
            const float f = note >= 0 ? heldMarkFraction (note) : 0.5f;
            const auto mark = polar (cx, cy, inner + f * length, phi);
            if (note >= 0)
            {
                circle (g, mark.x, mark.y, 3.5f, colours.cool.withAlpha ((juce::uint8) 0xE6), 1.0f);
                dot (g, mark.x, mark.y, 2.6f, colours.cool.withAlpha ((juce::uint8) 0xE6));
            }
            // As the flash fades from 1 to 0 the ring widens from a radius of 4 to 17 while its
            // alpha sinks to nothing.
            if (flash > 0.0f)
                circle (g, mark.x, mark.y, 0.5f * (8.0f + 26.0f * (1.0f - flash)), at (petalColour (i, 1.0f), 0.5f * flash), 0.8f);
        }
    }

    // 11. The rose's rings, the CORTEJO rings walking, the heart and its spokes.
    {
        if (on (pid::cortejoOn))
        {
            const float a = live (pid::cortejoDepth), r = live (pid::cortejoRate), mix = live (pid::cortejoMix);
            // Two rates, in turns per unit of the clock: a slow orbit from 0.07 to 0.97 and a
            // quicker sideways tremble from 2.5 to 8, for r from 0 to 1.
            const float f1 = 0.07f + 0.9f * r, f2 = 2.5f + 5.5f * r;
            for (int k = 0; k < 3; ++k)
            {
                const float alpha = 2.0f * pi * f1 * clock + 2.0f * pi * (float) k / 3.0f;
                const float beta = 2.0f * pi * f2 * clock + (float) k;
                // The three rings share one slot and one key because they are the same circle; the
                // translation alone sets them apart, a third of an orbit from each other.
                cachedStroke (cortejoSlot, { R }, at (lineColour, 0.12f + 0.3f * mix), 0.6f,
                              [R] { return ellipseAt (0.0f, 0.0f, 1.05f * R, 1.05f * R); },
                              juce::AffineTransform::translation (cx + 7.0f * a * std::cos (alpha) + 1.2f * r * std::sin (beta),
                                                                  cy + 4.0f * a * std::sin (alpha)));
            }
        }
        // Returns a maker that holds its own copy of the radius, as r is gone once the outer call
        // returns.
        const auto ring = [cx, cy] (float r) { return [=] { return ellipseAt (cx, cy, r, r); }; };
        cachedStroke (ringSlot, { cx, cy, R }, lineColour.withAlpha ((juce::uint8) 0xCC), 1.0f, ring (R));
        cachedStroke (outerRingSlot, { cx, cy, R }, lineColour.withAlpha ((juce::uint8) 0x4C), 0.6f, ring (1.045f * R));
        if (0.6f * holdGlow > 0.005f)
            cachedStroke (holdRingSlot, { cx, cy, R }, at (colours.cool, 0.6f * holdGlow), 0.6f, ring (1.09f * R));
        cachedStroke (heartRingSlot, { cx, cy, R }, lineColour.withAlpha ((juce::uint8) 0x99), 0.8f, ring (0.36f * R));
        const float glassFactor = on (pid::glassOn) ? 1.0f : 0.45f;
        // The heart takes petal 0's hue but the strongest glow of the twelve, so it lights up with
        // any sounding pitch.
        dot (g, cx, cy, 2.0f * 0.216f * R, at (petalColour (0, largestGlow), (0.06f + 0.4f * largestGlow) * glassFactor));
        auto spokes = [=] (bool even)
        {
            juce::Path p;
            // Even steps give the four straight spokes, up, right, down and left; odd steps give
            // the bent diagonals. The straight ones nearly touch the heart ring, the bent ones
            // stop at 70% of it.
            for (int m = even ? 0 : 1; m < 8; m += 2)
            {
                const float angle = (float) m * pi / 4.0f - 0.5f * pi;
                p.startNewSubPath (cx, cy);
                if (even)
                {
                    p.lineTo (polar (cx, cy, 0.98f * 0.36f * R, angle));
                }
                else
                {
                    const float length = 0.7f * 0.36f * R;
                    p.quadraticTo (polar (cx, cy, 0.5f * length, angle + 0.12f), polar (cx, cy, length, angle));
                }
            }
            return p;
        };
        cachedStroke (straightSpokeSlot, { cx, cy, R }, lineColour.withAlpha ((juce::uint8) 0x6B), 0.75f, [&] { return spokes (true); });
        cachedStroke (bentSpokeSlot, { cx, cy, R }, lineColour.withAlpha ((juce::uint8) 0x38), 0.5f, [&] { return spokes (false); });
    }

    // 12. The arch breathing.
    {
        const float b = breath (on (pid::respiroOn), level (17), live (pid::respiroDepth));
        // A full breath widens each side and lifts the top by 0.05 R. The harp's width is measured
        // from the resting value of 1.32 R.
        const float s = (1.32f + 0.05f * b) * R, A = cy - (1.42f + 0.05f * b) * R;
        auto arch = [=]
        {
            juce::Path p;
            p.startNewSubPath (cx - s, cy + 1.18f * R);
            p.lineTo (cx - s, cy - 0.2f * R);
            p.quadraticTo (cx - s, A + 0.35f * R, cx, A);
            p.quadraticTo (cx + s, A + 0.35f * R, cx + s, cy - 0.2f * R);
            p.lineTo (cx + s, cy + 1.18f * R);
            return p;
        };
        // While it breathes the arch changes every frame; at rest it keeps its outline.
        cachedStroke (archSlot, { cx, cy, R, b }, at (lineColour, on (pid::respiroOn) ? 0.4f + 0.3f * b : 0.28f), 0.7f + 0.5f * b, arch);
        if (b > 0.02f)
            cachedStroke (archGlowSlot, { cx, cy, R, b }, at (lineColour, 0.12f * b), 3.0f + 4.0f * b, arch);
    }

    // 13. The motes rising (or falling).
    {
        const int count = moteCount (on (pid::ascensionOn));
        const float u = live (pid::ascensionRise);
        const float sigma = moteSpeed (u);
        const float Y0 = cy - (0.2f + 0.7f * live (pid::ascensionHeight)) * R;
        const float mix = live (pid::ascensionMix);
        const float dotAlpha = 0.3f + 0.6f * mix, tailAlpha = 0.1f + 0.3f * mix;
        // The tail trails behind the motion: below a rising mote, above a falling one.
        const float tail = sigma >= 0.0f ? 9.0f : -9.0f;
        for (int m = 0; m < count; ++m)
        {
            // Multiples of the golden ratio's fraction spread the motes evenly without a visible
            // pattern: 0, 0.618, 0.236, 0.854.
            const float gm = fraction (0.618034f * (float) m);
            // Each mote travels at 0.6 to 1.4 times the common speed. A negative sigma makes p run
            // from 1 down to 0, so the mote falls along the same path.
            const float p = fraction (gm + sigma * (0.6f + 0.8f * fraction (0.37f * (float) m)) * clock);
            const float x = cx + 2.2f * (gm - 0.5f) * R + 3.0f * std::sin ((float) m + 0.7f * clock);
            const float y = Y0 + p * (4.0f - Y0);
            // Zero at both ends of the path, so a mote is invisible at the moment p wraps and it
            // jumps back to its start.
            const float e = std::sin (p * pi);
            dot (g, x, y, 1.6f * (1.0f + fraction (0.53f * (float) m)), at (colours.ink, e * dotAlpha));
            line (g, x, y, x, y + tail, at (colours.ink, e * tailAlpha), 0.6f);
        }
    }
}
} // namespace orlo::candel::ui
