/*
 * Derives three LFO values from a beat clock and adds them to parameters in normalised form. No
 * running phase is kept: cycle and phase both follow from the clock passed in, so equal clocks
 * give equal values, random waves included. modulate first sums the offsets per parameter, then
 * writes just the parameters that moved, so the snapshot must already hold the base values.
 */
#include "dsp/LfoBank.h"

#include <algorithm>
#include <cmath>

namespace
{
// Per-cycle random height in [0, 1): the same cycle always gives the same value, and each LFO has
// its own sequence.
float cycleRandom (std::int64_t cycle, int lfo) noexcept
{
    // Without the + 1, LFO 0 would have seed 0 and its cycle 0 would hash to 0.
    const std::uint64_t seed = (std::uint64_t) (lfo + 1) * 0xfbc97840cc9e25b7ull;
    std::uint64_t h = ((std::uint64_t) cycle * 0x9e3779b97f4a7c15ull) ^ seed;
    h = (h ^ (h >> 31)) * 0x94d049bb133111ebull;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return (float) (h >> 40) * (1.0f / 16777216.0f);
}
} // namespace

double LfoBank::cycleBeats (int r, int numerator) noexcept
{
    static constexpr double notes[7] = { 0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 2.0 };
    static constexpr double bars[5] = { 1, 2, 4, 8, 16 };
    r = std::clamp (r, 0, 11);
    if (r <= 6)
        return notes[r];
    // Choice 8 in a bar of 3 gives 2 * 3 = 6 beats. The lower limit of 1 keeps modulate from
    // dividing by zero.
    return bars[r - 7] * std::max (1, numerator);
}

float LfoBank::waveValue (int wave, float p, std::int64_t c, int lfo) noexcept
{
    switch (wave < 0 ? 0 : std::min (wave, 6))
    {
        case 0: return std::sin (6.2831853f * p);
        case 1: return p < 0.25f ? 4.0f * p : (p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f);
        case 2: return p < 0.5f ? 1.0f : -1.0f;
        case 3: return 1.0f - 2.0f * p;
        case 4: return 2.0f * p - 1.0f;
        case 5: return 2.0f * cycleRandom (c, lfo) - 1.0f;
        default:
        {
            // The weight eases from 0 to 1, so a cycle ends on the height where the next one
            // starts.
            const float e = 0.5f - 0.5f * std::cos (3.14159265f * p);
            const float r0 = 2.0f * cycleRandom (c, lfo) - 1.0f;
            const float r1 = 2.0f * cycleRandom (c + 1, lfo) - 1.0f;
            return r0 + (r1 - r0) * e;
        }
    }
}

bool LfoBank::anyOn (const float* v) noexcept
{
    return v[pid::lfo1On] >= 0.5f || v[pid::lfo2On] >= 0.5f || v[pid::lfo3On] >= 0.5f;
}

void LfoBank::modulate (const float* base, float* snapshot, double clock, int numerator,
                        std::atomic<float>* values, std::atomic<float>* phases) noexcept
{
    std::fill (std::begin (modulation), std::end (modulation), 0.0f);
    for (int n = 0; n < 3; ++n)
    {
        const int at = pid::lfo1On + 5 * n;
        const double length = cycleBeats ((int) base[at + 2], numerator);
        const double x = clock / length;
        // Floor keeps the phase from going negative before beat 0: x = -0.25 gives cycle -1, phase
        // 0.75.
        const double whole = std::floor (x);
        const auto cycle = (std::int64_t) whole;
        const auto p = (float) (x - whole);
        const float v = waveValue ((int) base[at + 1], p, cycle, n);
        values[n].store (v, std::memory_order_release);
        phases[n].store (p, std::memory_order_release);
        if (base[at] >= 0.5f)
        {
            const int target = std::clamp ((int) base[at + 3], 0, numLfoTargets - 1);
            // At full depth 1, a wave peak of 1 shifts the target by half its range; LFOs sharing
            // a target add up.
            modulation[lfoTargets[target].parameter] += v * 0.5f * base[at + 4];
        }
    }

    const auto& specs = paramSpecs();
    for (int i = 0; i < numParams; ++i)
    {
        if (modulation[i] == 0.0f)
            continue;
        const auto& spec = specs[(size_t) i];
        const float u = std::clamp (spec.normalise (base[i]) + modulation[i], 0.0f, 1.0f);
        const float y = spec.denormalise (u);
        snapshot[i] = spec.isDiscrete() ? std::round (y) : y;
    }
}
