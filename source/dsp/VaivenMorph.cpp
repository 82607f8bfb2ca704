/*
 * Turns one block's plain parameter values into a blend of the knobs and the stored shores.
 * process normalises the snapshot, because the shore tables hold normalised values, then moves
 * either the line position or the pad point, weighs the tables by it and converts the result back.
 * The positions and the tide phase persist between calls, so each glide goes on from where the
 * last block left it, and the heard atomics publish copies of them.
 */
#include "dsp/VaivenMorph.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831853f;

inline float clamp01 (float v) noexcept { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline int choiceOf (float v) noexcept { return (int) v; }
// The slope is zero at 0 and at 1, so a move eased by it starts and stops softly; 0.25 gives
// 0.15625.
inline float smooth (float u) noexcept { return u * u * (3.0f - 2.0f * u); }

// Plain value of a normalised position, whole for the discrete kinds.
inline float plainOf (const ParamSpec& spec, float position) noexcept
{
    const float v = spec.denormalise (position);
    return spec.isDiscrete() ? std::round (v) : v;
}
} // namespace

double VaivenMorph::tideBeats (int i) noexcept
{
    static constexpr double beats[9] = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
    return beats[std::clamp (i, 0, 8)];
}

double VaivenMorph::crossingBeats (int i) noexcept
{
    // Entry 0 means no glide: process then jumps straight to the knobs instead of dividing by it.
    static constexpr double beats[9] = { 0, 0.25, 1, 2, 4, 8, 16, 32, 64 };
    return beats[std::clamp (i, 0, 8)];
}

void VaivenMorph::process (float* snapshot, const int* crossing, ShoreTables shores, const VaivenTransport& t) noexcept
{
    const auto& specs = paramSpecs();
    const float targetPos = clamp01 (snapshot[pid::vaivenPos]);
    const float targetX = clamp01 (snapshot[pid::vaivenPadX]);
    const float targetY = clamp01 (snapshot[pid::vaivenPadY]);

    if (snapshot[pid::vaivenOn] < 0.5f)
    {
        // Following the knobs while off means that switching on starts from where they stand, not
        // from an old glide position.
        linePos = targetPos;
        padPoint[0] = targetX;
        padPoint[1] = targetY;
        heardLinePosition.store (linePos, std::memory_order_release);
        heardPadX.store (padPoint[0], std::memory_order_release);
        heardPadY.store (padPoint[1], std::memory_order_release);
        return;
    }

    for (int i = 0; i < numParams; ++i)
        liveNormalised[i] = specs[(size_t) i].normalise (snapshot[i]);

    auto table = [&] (int stop) -> const float*
    {
        // Home, a stop out of range and an empty shore all read the live knobs, so the blend below
        // never meets a null table.
        if (stop <= 0 || stop > 7 || shores == nullptr || shores[stop - 1] == nullptr)
            return liveNormalised;
        return shores[stop - 1];
    };

    const double tempo = std::clamp (t.bpm > 0.0 ? t.bpm : 120.0, 20.0, 999.0);
    // The block's length in beats: 480 samples at 48000 Hz and 120 bpm give 0.02.
    const double beats = t.hostSampleRate > 0.0 ? (double) t.numSamples / t.hostSampleRate * tempo / 60.0 : 0.0;

    const bool tide = snapshot[pid::vaivenTide] >= 0.5f;
    float f = 0.0f;
    if (tide)
    {
        const double length = std::max (tideBeats (choiceOf (snapshot[pid::vaivenTideRate])), 0.25);
        // A playing host dictates the phase, so the tide follows its jumps and loops; otherwise it
        // runs on from the last phase. Counted in cycles, a free-running phase does not jump when
        // the rate changes.
        if (t.isPlugin && t.hasPpq && t.hostPlaying)
            tidePhase = t.ppq / length;
        else
            tidePhase += beats / length;
        // floor keeps positions before the song start in range: a phase of -0.25 gives 0.75. The
        // cast to float can still round up to 1, hence the min on the stepped shapes' indices.
        f = (float) (tidePhase - std::floor (tidePhase));
        heardTidePhase.store (f, std::memory_order_release);
    }
    const int shape = choiceOf (snapshot[pid::vaivenTideShape]);
    const double crossBeats = crossingBeats (choiceOf (snapshot[pid::vaivenCrossing]));

    if (snapshot[pid::vaivenPad] < 0.5f)
    {
        const int stops = std::clamp (choiceOf (snapshot[pid::vaivenRoute]) + 2, 2, 8);
        const float segments = (float) (stops - 1);
        if (tide)
        {
            switch (shape)
            {
                case 1: linePos = f; break;
                case 2: linePos = (float) std::min ((int) ((float) stops * f), stops - 1) / segments; break;
                case 3:
                {
                    // A triangle out and back that rests on each stop for the first half of a
                    // segment and eases across in the second. With two segments, f = 0.375 gives y
                    // = 1.5 and a position of 0.5; f = 0.4375 gives y = 1.75, u = 0.5 and a
                    // position of 0.75.
                    const float tri = 1.0f - std::abs (2.0f * f - 1.0f);
                    const float y = tri * segments;
                    const int k = std::min ((int) std::floor (y), stops - 2);
                    const float u = std::clamp ((y - (float) k - 0.5f) * 2.0f, 0.0f, 1.0f);
                    linePos = ((float) k + smooth (u)) / segments;
                    break;
                }
                default: linePos = 0.5f - 0.5f * std::cos (twoPi * f); break;
            }
        }
        else if (crossBeats > 0.0)
        {
            // The crossing time is per segment, so a longer route takes longer end to end. With 3
            // segments, 0.5 beats per block and a crossing of 2 beats, the step is 0.0833.
            const float step = (float) (beats / crossBeats) / segments;
            linePos = linePos < targetPos ? std::min (targetPos, linePos + step) : std::max (targetPos, linePos - step);
        }
        else
        {
            linePos = targetPos;
        }
        heardLinePosition.store (linePos, std::memory_order_release);

        const float y = segments * clamp01 (linePos);
        // At the far end k stays on the last segment and w becomes 1, so table (k + 1) never
        // leaves the route.
        const int k = std::clamp ((int) std::floor (y), 0, stops - 2);
        const float w = clamp01 (y - (float) k);
        const float* a = table (k);
        const float* b = table (k + 1);
        // A switching parameter takes the value of the nearer end of the segment.
        const float* nearer = w < 0.5f ? a : b;
        for (int i = 0; i < numParams; ++i)
        {
            const int c = crossing[i];
            morphResult[i] = c == 1 ? a[i] + (b[i] - a[i]) * w : (c == 2 ? nearer[i] : liveNormalised[i]);
        }
    }
    else
    {
        if (tide)
        {
            // In order around the edge, so each move runs along one side; the weights below number
            // the last two corners the other way round.
            static constexpr float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
            // Keeping the centre 0.3 from each edge leaves room for the orbits' full radius.
            const float cx = std::clamp (targetX, 0.3f, 0.7f), cy = std::clamp (targetY, 0.3f, 0.7f);
            float px, py;
            switch (shape)
            {
                case 1: px = cx + 0.3f * std::sin (twoPi * f); py = cy + 0.18f * std::sin (2.0f * twoPi * f); break;
                case 2:
                {
                    const int k = std::min ((int) (4.0f * f), 3);
                    px = corners[k][0];
                    py = corners[k][1];
                    break;
                }
                case 3:
                {
                    const float s = 4.0f * f;
                    const int k = std::min ((int) s, 3);
                    const float u = smooth (std::clamp ((s - (float) k - 0.5f) * 2.0f, 0.0f, 1.0f));
                    const int n = (k + 1) % 4;
                    px = corners[k][0] + u * (corners[n][0] - corners[k][0]);
                    py = corners[k][1] + u * (corners[n][1] - corners[k][1]);
                    break;
                }
                default: px = cx + 0.3f * std::cos (twoPi * f); py = cy + 0.3f * std::sin (twoPi * f); break;
            }
            padPoint[0] = clamp01 (px);
            padPoint[1] = clamp01 (py);
        }
        else if (crossBeats > 0.0)
        {
            const float step = (float) (beats / crossBeats);
            const float dx = targetX - padPoint[0], dy = targetY - padPoint[1];
            const float distance = std::sqrt (dx * dx + dy * dy);
            // This also catches a distance of zero, which would otherwise be divided by below.
            if (distance <= step)
            {
                padPoint[0] = targetX;
                padPoint[1] = targetY;
            }
            else
            {
                padPoint[0] += dx / distance * step;
                padPoint[1] += dy / distance * step;
            }
        }
        else
        {
            padPoint[0] = targetX;
            padPoint[1] = targetY;
        }
        heardPadX.store (padPoint[0], std::memory_order_release);
        heardPadY.store (padPoint[1], std::memory_order_release);

        const float x = clamp01 (padPoint[0]), y = clamp01 (padPoint[1]);
        // Bilinear weights, which sum to 1: x = 0.25, y = 0.5 gives 0.375, 0.125, 0.375, 0.125.
        const float w[4] = { (1 - x) * (1 - y), x * (1 - y), (1 - x) * y, x * y };
        updateDominantCorners (w);
        const float* c[4] = { table (0), table (1), table (2), table (3) };
        // A switching parameter takes the value of the strongest corner.
        int strongest = 0;
        for (int k = 1; k < 4; ++k)
            if (w[k] > w[strongest])
                strongest = k;
        for (int i = 0; i < numParams; ++i)
        {
            const int cls = crossing[i];
            morphResult[i] = cls == 1 ? w[1] * c[1][i] + w[0] * c[0][i] + w[2] * c[2][i] + w[3] * c[3][i]
                                      : (cls == 2 ? c[strongest][i] : liveNormalised[i]);
        }
    }

    // Class 0 parameters are skipped, so they keep their exact plain value without a round trip
    // through normalising.
    for (int i = 0; i < numParams; ++i)
        if (crossing[i] != 0)
            snapshot[i] = plainOf (specs[(size_t) i], morphResult[i]);
}

// Keeps the two heaviest corners in the two slots, leaving a corner that is already there in its
// slot, so that a change of rank alone never swaps them. From { 0, 1 } with corner 1 heaviest and
// 3 second, corner 1 stays and 3 replaces 0, giving { 3, 1 }.
void VaivenMorph::updateDominantCorners (const float w[4]) noexcept
{
    int a = 0;
    for (int k = 1; k < 4; ++k)
        if (w[k] > w[a])
            a = k;
    // The search must start from a corner other than a, or b could end up equal to it.
    int b = a == 0 ? 1 : 0;
    for (int k = 0; k < 4; ++k)
        if (k != a && w[k] > w[b])
            b = k;

    auto place = [&] (int corner, int other)
    {
        int& d0 = dominantCorners[0];
        int& d1 = dominantCorners[1];
        if (d0 == corner || d1 == corner)
            return;
        if (d0 == other && d1 != other)
            d1 = corner;
        else if (d1 == other && d0 != other)
            d0 = corner;
        else if (w[d1] < w[d0])
            d1 = corner;
        else
            d0 = corner;
    };
    place (a, b);
    place (b, a);
}
