/*
 * Decides which zone or petal lies under a point, where the sun stands, and what value a drag
 * gives. The regions are scaled from the picture's size, with fixed pixel margins on some of them,
 * and they overlap: zoneRowAt settles that by taking the first match in row order. The sun's track
 * and the LIGHT drag use the same scale, so the two must change together. The drag laws keep their
 * divisors at 1 or more, so an area without size does not divide by zero.
 */
#include "views/AnimaPaneGeometry.h"

#include <cmath>

namespace orlo::candel::ui
{
namespace
{
bool nearPoint (juce::Point<float> p, float x, float y, float within) noexcept
{
    return p.getDistanceFrom ({ x, y }) < within;
}

// The end is exclusive, so a length of 0 holds no point.
bool inSpan (float v, float from, float length) noexcept { return v >= from && v < from + length; }
} // namespace

bool insidePicture (juce::Point<float> p, const WindowGeometry& g) noexcept
{
    return p.x >= 0.0f && p.x < g.w && p.y >= 0.0f && p.y < g.h;
}

// A true result does not mean the zone owns the point, since an earlier row may hold it too.
bool zoneRegionContains (int row, juce::Point<float> p, const WindowGeometry& g) noexcept
{
    const float w = g.w, h = g.h, cx = g.cx(), cy = g.cy(), R = g.radius(), H = g.horizon();
    const float r = g.distanceFromCentre (p);
    const float x = p.x, y = p.y;
    switch (row)
    {
        case sunZone:     return nearPoint (p, g.sun.x, g.sun.y, 0.1f * h + 10.0f);
        case petalsZone:  return r >= 0.36f * R && r <= 0.93f * R;
        case roseZone:    return r < 0.36f * R;
        case lipsZone:    return nearPoint (p, 0.83f * w, 0.13f * h, 22.0f);
        case candleZone:  return nearPoint (p, 0.835f * w, H - 12.0f, 18.0f);
        // The tower's box is widened by 4 pixels on each side: the start moves back 4 and the
        // length grows by 8.
        case towerZone:   return inSpan (x, 0.948f * w - 4.0f, std::max (0.04f * w + 8.0f, 0.0f))
                              && inSpan (y, H - 0.44f * h - 4.0f, std::max (0.44f * h + 8.0f, 0.0f));
        // Two upright strips, 12 pixels wide, centred 1.32 R to either side of the window's
        // centre.
        case archZone:    return y > cy - 0.2f * R && y < cy + 1.18f * R
                              && (std::abs (x - (cx - 1.32f * R)) <= 6.0f || std::abs (x - (cx + 1.32f * R)) <= 6.0f);
        case domeZone:
        {
            // An empty width or horizon height would make the divisions below divide by zero.
            if (y > 0.66f * H || w <= 0.0f || H <= 0.0f)
                return false;
            const float ex = (x - 0.5f * w) / (0.49f * w), ey = (y - 0.66f * H) / (0.63f * H);
            const float e = std::sqrt (ex * ex + ey * ey);
            // e is 1 on the ellipse itself, and the shorter half-axis turns the distance from 1
            // into rough pixels. With w = 1000 and H = 400 the half-axes are 490 and 252, so e may
            // differ from 1 by just under 0.028.
            return std::min (0.63f * H, 0.49f * w) * std::abs (e - 1.0f) < 7.0f;
        }
        case mistZone:    return y > H - 14.0f && x < cx - 0.3f * R;
        case latticeZone: return y > H - 6.0f && x > cx - 0.3f * R && x < 0.8f * w;
        case frameZone:   return r > 0.95f * R && r < 1.2f * R;
        case motesZone:   return y < cy - 0.55f * R && std::abs (x - cx) < 1.32f * R && r > 1.2f * R;
        case echoesZone:  return x > cx + 1.2f * R && x < 0.8f * w && y > cy - 0.9f * R && y < cy + 0.55f * R;
        case harpZone:    return inSpan (x, 0.035f * w, std::max (cx - 1.32f * R - 12.0f - 0.035f * w, 30.0f))
                              && y >= cy - 0.95f * R && y < H - 10.0f;
        case shaftsZone:  return y > cy + 0.6f * R && x > cx - 0.3f * R && x < cx + 2.6f * R;
        // Takes whatever the rows above left, so a row placed after it would never be reached by
        // zoneRowAt.
        case skyZone:     return true;
        default:          return false;
    }
}

int zoneRowAt (juce::Point<float> p, const WindowGeometry& g) noexcept
{
    if (! insidePicture (p, g))
        return -1;
    for (int row = 0; row < numZoneRows; ++row)
        if (zoneRegionContains (row, p, g))
            return row;
    return -1;
}

std::optional<PetalHit> petalAt (juce::Point<float> p, float w, float h) noexcept
{
    const float R = 0.31f * h;
    const float dx = p.x - 0.4f * w, dy = p.y - 0.38f * h;
    const float r = std::sqrt (dx * dx + dy * dy);
    // Written as a negated range so that a NaN radius is refused too, before the angle is cast to
    // an integer.
    if (! (r >= 0.36f * R && r <= 0.93f * R))
        return std::nullopt;
    // Clockwise from straight up, with y growing downwards.
    const double twoPi = juce::MathConstants<double>::twoPi;
    // atan2 gives 0 to the right, so a quarter turn is added to put 0 at the top.
    double a = std::atan2 ((double) dy, (double) dx) + juce::MathConstants<double>::halfPi;
    // Wraps the angle into one turn: -45 degrees becomes 315.
    a -= twoPi * std::floor (a / twoPi);
    // Sectors are centred on multiples of 30 degrees. From 345 degrees up the rounding gives 12,
    // which the remainder turns back into sector 0.
    const int k = ((int) std::nearbyint (a / (twoPi / 12.0))) % 12; // halves go to the even sector
    PetalHit hit;
    hit.sector = k;
    hit.pitchClass = pitchClassOfSector (k);
    // q runs from 0 at the inner edge to 1 at the rim, and each third is an octave. With h = 1000,
    // a point 200 straight right of the centre has q of about 0.5 and sector 3, so pitch class 9
    // and note 69.
    const float q = (r - 0.36f * R) / (0.93f * R - 0.36f * R);
    const int base = q < 0.34f ? 48 : (q < 0.67f ? 60 : 72);
    hit.note = base + hit.pitchClass;
    return hit;
}

bool onHeart (juce::Point<float> p, float w, float h) noexcept
{
    return p.getDistanceFrom ({ 0.4f * w, 0.38f * h }) < 0.36f * 0.31f * h;
}

float sunTrackFraction (float light) noexcept
{
    // 18000 / 300 is 60, so the fraction reaches 1 at 18000 Hz and one half near 2324 Hz. The
    // lower bound keeps the logarithm away from zero and negative input.
    const float d = std::log (std::max (light, 300.0f) / 300.0f) / std::log (60.0f);
    return juce::jlimit (0.0f, 1.0f, d);
}

juce::Point<float> sunPositionFor (float light, float w, float h, float horizonFraction) noexcept
{
    const float H = horizonFraction * h;
    return { 0.88f * w, (H - 4.0f) - 0.62f * H * sunTrackFraction (light) };
}

namespace laws
{
float light (float start, float dy, float horizonHeight) noexcept
{
    // Dragging over the sun's whole track, 0.62 of the horizon height, multiplies by 60, so the
    // sun moves as far as the pointer. With a horizon height of 500, going up 155 from 300 Hz
    // gives about 2324 Hz.
    const float v = start * std::pow (60.0f, -dy / std::max (0.62f * horizonHeight, 1.0f));
    return juce::jlimit (300.0f, 18000.0f, v);
}

float depth (float start, float dy, float h) noexcept
{
    return juce::jlimit (0.0f, 1.0f, start - dy / std::max (0.31f * 1.6f * h, 1.0f));
}

float tint (float start, float dx, float w) noexcept
{
    // 20 is 4000 / 200, so 0.6 of the width crosses the range in equal ratios.
    return juce::jlimit (200.0f, 4000.0f, start * std::pow (20.0f, dx / std::max (0.6f * w, 1.0f)));
}

float spaceMix (float start, float dy, float h) noexcept
{
    return juce::jlimit (0.0f, 1.0f, start - dy / std::max (0.45f * h, 1.0f));
}

float spaceDecay (float start, float dx, float w) noexcept
{
    // 60 is 30 / 0.5, so half the width crosses the whole range.
    return juce::jlimit (0.5f, 30.0f, start * std::pow (60.0f, dx / std::max (0.5f * w, 1.0f)));
}

float attack (float start, float dy, float h) noexcept
{
    // The start is raised to the minimum first: a start of 0 would stay 0 however far the drag
    // went, as the law multiplies.
    const float v = std::max (start, 0.005f) * std::pow (4000.0f, -dy / std::max (0.9f * h, 1.0f));
    return juce::jlimit (0.005f, 20.0f, v);
}

float upDown (float normalisedStart, float dy, float fraction, float h) noexcept
{
    return juce::jlimit (0.0f, 1.0f, normalisedStart - dy / std::max (fraction * h, 1.0f));
}

float sideways (float normalisedStart, float dx, float fraction, float w) noexcept
{
    // Added where upDown subtracts: dx grows to the right, while dy falls as the pointer goes up.
    return juce::jlimit (0.0f, 1.0f, normalisedStart + dx / std::max (fraction * w, 1.0f));
}
} // namespace laws
} // namespace orlo::candel::ui
