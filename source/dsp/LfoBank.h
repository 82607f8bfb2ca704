#pragma once

#include "params/ParamSpec.h"
#include <atomic>
#include <cstdint>

// Three tempo-locked LFOs on one beat clock. Once per slice they add their values to their targets'
// knob positions, on top of the block's base values, for that slice only.
class LfoBank
{
public:
    // Cycle length in beats of a rate choice, given the bar's numerator.
    static double cycleBeats (int rateIndex, int numerator) noexcept;
    // The value of one wave at phase p in cycle c, for LFO n (0..2).
    static float waveValue (int wave, float p, std::int64_t cycle, int lfo) noexcept;

    static bool anyOn (const float* values) noexcept;

    // Writes base + modulation into `snapshot` and publishes the three values and phases.
    void modulate (const float* base, float* snapshot, double clockBeats, int numerator,
                   std::atomic<float>* values, std::atomic<float>* phases) noexcept;

private:
    float modulation[numParams] {};
};
