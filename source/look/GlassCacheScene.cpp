/*
 * Turns the current scene values into two sets of polylines: strands marched through a noise field
 * above the horizon, and ridgelines stacked below it. A request left in geometryDue is served by
 * regenerateIfDue, which rebuilds both sets. They read horizonY, sceneHeight, sceneTime, activity
 * and the glitch values, so these must be up to date beforehand. Neither generator draws from
 * randomState, so rebuilding leaves the step's random sequence where it was.
 */
#include "look/GlassCache.h"

#include <cmath>

// How the scene's strands and terrain are made: all of it from a hash of integer keys, value noise
// over that hash, and the step's clock, so that the same scene values give the same geometry.
namespace orlo::candel::ui
{
namespace scene
{
float windowHash (std::uint32_t n) noexcept
{
    // Unsigned arithmetic wraps by definition. The result has at most 24 bits, which a float holds
    // exactly, so the quotient stays below 1.
    const std::uint32_t m = (n ^ (n >> 13)) * 1274126177u;
    return (float) ((m & 0xFFFFFFu) ^ (m >> 16)) / 16777216.0f;
}

std::uint32_t latticeKey (int x, int y, int z) noexcept
{
    return (std::uint32_t) x * 374761393u + (std::uint32_t) y * 668265263u - (std::uint32_t) z * 2048144777u;
}

float valueNoise (float x, float y, float z) noexcept
{
    // Floor, not a plain cast, keeps cells even across zero: -0.3 lies in cell -1 at fraction 0.7.
    // The smoothing curve is flat at both ends, so neighbouring cells meet without a crease.
    const float fx = std::floor (x), fy = std::floor (y), fz = std::floor (z);
    const int ix = (int) fx, iy = (int) fy, iz = (int) fz;
    auto smooth = [] (float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth (x - fx), ty = smooth (y - fy), tz = smooth (z - fz);
    auto corner = [&] (int dx, int dy, int dz) { return windowHash (latticeKey (ix + dx, iy + dy, iz + dz)); };
    auto lerp = [] (float a, float b, float t) { return a + (b - a) * t; };
    const float x00 = lerp (corner (0, 0, 0), corner (1, 0, 0), tx);
    const float x10 = lerp (corner (0, 1, 0), corner (1, 1, 0), tx);
    const float x01 = lerp (corner (0, 0, 1), corner (1, 0, 1), tx);
    const float x11 = lerp (corner (0, 1, 1), corner (1, 1, 1), tx);
    return lerp (lerp (x00, x10, ty), lerp (x01, x11, ty), tz);
}

float fractal (float x, float y, float z, int octaves) noexcept
{
    float sum = 0.0f, total = 0.0f, amplitude = 0.5f;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude * valueNoise (x, y, z);
        total += amplitude;
        x = 2.03f * x + 17.1f;
        y = 2.03f * y + 3.7f;
        z *= 1.7f;
        amplitude *= 0.5f;
    }
    // Dividing by the summed amplitudes (0.75 for two octaves) keeps the result in 0 .. 1 whatever
    // the octave count; no octaves give 0.
    return total > 0.0f ? sum / total : 0.0f;
}

float pick (std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) noexcept
{
    // Each index is mixed in after another scramble, so swapping two indices gives a different
    // pick.
    std::uint32_t n = a * 0x9E3779B1u;
    n = (n ^ (n >> 15)) + b * 0x85EBCA77u;
    n = (n ^ (n >> 13)) + c * 0xC2B2AE3Du;
    n = (n ^ (n >> 16)) + d * 0x27D4EB2Fu;
    return windowHash (n);
}
} // namespace scene

namespace
{
// Which pick is which: the first index of every pick names it.
enum Pick : std::uint32_t
{
    // The values feed the hash: inserting a name in the middle renumbers those after it and
    // changes the picture.
    emitterDirection = 1, strandAlong, strandAcross1, strandAcross2, strandTurn, strandRising, strandTears,
    strandTearStep, rowTears, rowTearOffset, lineTears, lineTearOffset, binBump
};

struct Emitter
{
    float ex, ey, ez;
};

// The position in this table is also the index into activity. Offsets are relative: the first
// emitter sits at x = 0.5 W - 0.42 * 0.78 W, about 0.17 W. A larger ez spreads its strands wider.
constexpr Emitter emitters[16] = {
    { -0.78f, 0.25f, 0.55f }, { -0.55f, -0.1f, 0.75f }, { -0.3f, 0.3f, 0.7f },  { -0.18f, -0.35f, 0.85f },
    { 0.05f, 0.15f, 0.95f },  { 0.22f, -0.3f, 0.8f },   { 0.42f, 0.22f, 0.75f }, { 0.62f, -0.08f, 0.65f },
    { 0.82f, 0.28f, 0.5f },   { -0.66f, 0.45f, 0.45f }, { -0.05f, 0.5f, 0.6f },  { 0.35f, 0.48f, 0.55f },
    { -0.4f, -0.45f, 0.55f }, { 0.08f, -0.55f, 0.6f },  { 0.52f, -0.4f, 0.5f },  { 0.7f, 0.42f, 0.4f },
};
} // namespace

std::uint32_t GlassCache::nextRandomWord() noexcept
{
    // The product may wrap at 64 bits without harm, as only the low 48 are kept. The upper 32 of
    // those are returned because the low bits of such a generator repeat soonest.
    randomState = (randomState * 0x5DEECE66Dull + 11ull) & ((1ull << 48) - 1ull);
    return (std::uint32_t) (randomState >> 16);
}

float GlassCache::nextRandom() noexcept
{
    // Without the cap the largest words would round to 1.0f in the conversion to float.
    return (float) std::min ((double) nextRandomWord() / 4294967296.0, 0.9999999);
}

void GlassCache::regenerate (float w, float h)
{
    generateStrands (w, h);
    generateRidgelines (w, h);
}

void GlassCache::regenerateIfDue (float w, float h)
{
    // Several requests between two frames collapse into one rebuild.
    if (! geometryDue)
        return;
    geometryDue = false;
    regenerate (w, h);
}

void GlassCache::generateStrands (float W, float)
{
    strands.clear();
    strandPoints.clear();
    const float Y = horizonY;
    const float k = 1.0f / (0.22f * W);
    // Where tears happen is picked from half and so holds for two frames, while their offset is
    // picked anew each frame.
    const auto half = (std::uint32_t) (frameCounter / 2), frame = (std::uint32_t) frameCounter;
    // With glitch 0.5 and tear 0, A is 0.04: a tear chance of 0.034 and shifts of up to 8 units
    // either way.
    const float A = juce::jlimit (0.0f, 1.5f, 0.08f * glitch + tear);
    const float tearChance = 0.35f * A + 0.02f;

    for (std::uint32_t i = 0; i < 16; ++i)
    {
        const auto& em = emitters[i];
        const float a = activity[i];
        const juce::Point<float> centre (0.5f * W + 0.42f * W * em.ex, 0.42f * Y + 0.3f * Y * em.ey);
        const float phi = 1.4f * (scene::pick (emitterDirection, i) - 0.5f) + 0.15f * std::sin (0.1f * sceneTime + (float) i);
        const juce::Point<float> dir (std::cos (phi), std::sin (phi)), normal (-dir.y, dir.x);
        // Activity 0 gives 6 strands of 17 points, activity 1 gives 40 strands of 31.
        const int count = 6 + (int) (34.0f * a);
        const int steps = 16 + (int) (14.0f * a);
        const float spread = (0.5f + 0.7f * a) * 0.3f * Y * (0.1f + 0.45f * em.ez);

        for (std::uint32_t j = 0; j < (std::uint32_t) count; ++j)
        {
            // A strand is 4 * steps long, so starting 2 * steps back centres it on its place.
            const float along = (scene::pick (strandAlong, i, j) - 0.5f) * 0.21f * W * em.ez - 2.0f * (float) steps;
            // The sum of two picks less one lies in -1 .. 1 and crowds around 0, so strands are
            // densest along the emitter's axis.
            const float across = (scene::pick (strandAcross1, i, j) + scene::pick (strandAcross2, i, j) - 1.0f) * spread;
            auto p = centre + dir * along + normal * across;
            const float psi = phi + 0.35f * (scene::pick (strandTurn, i, j) - 0.5f);
            Strand s;
            // An index rather than a pointer, since strandPoints may reallocate as it grows.
            s.first = (int) strandPoints.size();
            s.intensity = j % 9 == 0 ? 0.3f + 0.55f * a : 0.08f + 0.3f * a;
            const bool rising = loudness > 0.05f && scene::pick (strandRising, i, j) < 0.3f * loudness;
            // -1 matches no step, so such a strand cannot tear.
            const int tearStep = scene::pick (strandTears, i, j, half) < 0.5f
                                     ? (int) (scene::pick (strandTearStep, i, j) * (float) steps) : -1;
            float offset = 0.0f;
            for (int q = 0; q <= steps; ++q)
            {
                // The noise turns the heading by up to 1.6 radians either side of psi; 0.37 per
                // emitter gives each its own slice of the field.
                float theta = 3.2f * (scene::fractal (k * p.x, 1.6f * k * p.y, 0.08f * sceneTime + 0.37f * (float) i, 2) - 0.5f) + psi;
                // Pulls the heading toward straight up (y grows downward), covering 55% of the
                // difference at loudness 1.
                if (rising)
                    theta += 0.55f * loudness * (-juce::MathConstants<float>::halfPi - theta);
                if (q > 0)
                    p += juce::Point<float> (std::cos (theta), std::sin (theta)) * 4.0f;
                if (q == tearStep)
                {
                    // The picks use the row and not the strand, so strands tearing in the same
                    // band shift together. The shift then lasts to the strand's end. The clamp
                    // catches points above or below the scene.
                    const auto row = (std::uint32_t) juce::jlimit (0, 23, (int) (24.0f * p.y / std::max (sceneHeight, 1.0f)));
                    if (scene::pick (rowTears, row, half) <= tearChance)
                        offset = (50.0f * A + 6.0f) * (2.0f * scene::pick (rowTearOffset, row, frame) - 1.0f);
                }
                // The march goes on from the unshifted position.
                strandPoints.push_back ({ p.x + offset, p.y });
            }
            s.count = steps + 1;
            s.chroma = std::abs (offset) > 4.0f;
            strands.push_back (s);
        }
    }
}

void GlassCache::generateRidgelines (float W, float H)
{
    ridgelines.resize (24);
    const float Y = horizonY;
    const float phase = 0.6f * sceneTime;
    const float P = std::floor (phase), F = phase - P;
    const auto half = (std::uint32_t) (frameCounter / 2), frame = (std::uint32_t) frameCounter;
    const float A = juce::jlimit (0.0f, 1.5f, 0.08f * glitch + tear);

    for (int k = 0; k < 24; ++k)
    {
        auto& line = ridgelines[(size_t) k];
        line.resize (64);
        const float e = (F + (float) k) / 24.0f;
        const float base = Y + (H - Y + 30.0f) * e * e;
        const float U = (0.05f + 0.55f * e) * (H - Y);
        const float widthFactor = 0.9f + 1.6f * e;
        const auto row = (std::uint32_t) juce::jlimit (0, 23, (int) (24.0f * base / std::max (sceneHeight, 1.0f)));
        float offset = 0.0f;
        if (scene::pick (lineTears, row, half) <= 0.35f * A + 0.02f)
            offset = (50.0f * A + 6.0f) * (2.0f * scene::pick (lineTearOffset, row, frame) - 1.0f);
        // The lines walk toward the viewer; a line's own noise stays with it as it comes.
        const int lineId = k - (int) P;
        // A line's noise depends on nothing but the line, so it is made once while the line walks.
        auto& noise = ridgeNoise[(size_t) (lineId & 31)];
        // The mask also works for negative ids (-2 takes slot 30), and 24 consecutive ids cannot
        // share a slot. The stored id tells when a slot must be refilled.
        if (ridgeNoiseId[(size_t) (lineId & 31)] != lineId)
        {
            for (int l = 0; l < 64; ++l)
                noise[(size_t) l] = scene::fractal (4.0f * ((float) l / 63.0f), 0.3f * (float) lineId, 3.1f, 3);
            ridgeNoiseId[(size_t) (lineId & 31)] = lineId;
        }
        for (int l = 0; l < 64; ++l)
        {
            const float u = (float) l / 63.0f;
            const float n = noise[(size_t) l];
            const float x = 0.5f * W + (u - 0.5f) * W * widthFactor;
            // c is 0 at the centre and 1 at the sides, so the ground stays low in the middle and
            // climbs outwards. It is taken before the tear offset, so a torn line keeps its shape.
            const float c = std::min (1.0f, std::abs (2.0f * x / W - 1.0f));
            const float valley = (1.5f * std::pow (c, 1.8f) + 0.06f) * std::pow (n, 1.6f);
            // Activity is laid from the centre outwards, the lower eight bins on the left and the
            // upper eight on the right: c = 0.4375 gives f = 3 or 11. At the extremes -0.5 and
            // 15.5 round to -1 and 16, hence the clamp.
            const float f = 8.0f * c + (x < 0.5f * W ? 0.0f : 8.0f) - 0.5f;
            const int bin = juce::jlimit (0, 15, (int) std::lround (f));
            const float v = scene::pick (binBump, (std::uint32_t) lineId, (std::uint32_t) bin);
            // The bump peaks where f meets its bin and falls to about 0.29 halfway to the next.
            const float bump = 0.5f * activity[(size_t) bin] * std::exp (-5.0f * (f - (float) bin) * (f - (float) bin))
                               * (0.2f + 0.8f * c) * (0.4f + 0.6f * v);
            line[(size_t) l] = { x + offset, base - (bump + valley) * U };
        }
    }
}
} // namespace orlo::candel::ui
