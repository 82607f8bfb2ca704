/*
 * Thickens a stereo signal by blending it with three moving delayed copies per channel. Each input
 * sample enters its channel's ring first; then six read heads, steered by two shared oscillators,
 * fetch delayed copies that are summed, low-passed and mixed with the dry input. prepare() must
 * size the rings before process() reads them. The smoothed mix decides whether the heads run at
 * all.
 */
#include "dsp/effects/Ensemble.h"

#include "dsp/effects/EffectLanes.h"
#include "params/ParamSpec.h"

void Ensemble::prepare (ClaustroContext& context, int)
{
    // Fifty milliseconds leaves ample room: the deepest read, at full depth and zero rate, lies 11
    // + 5 + 0.08 = 16.08 ms back, about 772 samples at 48 kHz.
    const auto length = (std::size_t) (0.05 * context.sampleRate);
    ringL.allocate (length);
    ringR.allocate (length);
}

// The oscillator phases are not touched, so the heads resume where their cycle stood.
void Ensemble::reset (ClaustroContext&)
{
    ringL.clear();
    ringR.clear();
    lowpassL = lowpassR = 0.0f;
    mix = 0.0f;
}

void Ensemble::process (const float* values, const BlockControl&, float* left, float* right, int n,
                        ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::cortejoOn, pid::cortejoMix);

    if (! fx::mixGateOpen (target, mix))
    {
        // The filter states are dropped once, on the first closed block, so the next switch-on
        // does not start from an old tail.
        if (wasActive)
        {
            lowpassL = lowpassR = 0.0f;
            wasActive = false;
        }

        fx::keepFilling (ringL, ringR, left, right, n);
        return;
    }

    wasActive = true;
    const double fs = context.sampleRate;
    const double rate = fx::clamp (values[pid::cortejoRate], 0.0f, 1.0f);
    const double depth = fx::clamp (values[pid::cortejoDepth], 0.0f, 1.0f);
    const double slowStep = (0.07 + 0.9 * rate) / fs;
    const double fastStep = (2.5 + 5.5 * rate) / fs;
    const double ms = fs / 1000.0;
    const double base = 11.0 * ms;
    // A faster rate narrows the walk and widens the shiver. At their widest they reach 5.08 ms
    // together, so the delay never falls below about 5.9 ms.
    const double slowDepth = (5.0 - 2.5 * rate) * depth * ms;
    const double fastDepth = (0.08 + 0.55 * rate) * depth * ms;
    const float k = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * 9000.0 / fs);
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;
    constexpr double twoPi = 6.283185307179586;
    // Cosine and sine of 0, 60, ... 300 degrees, for sin(a + b) = sin a cos b + cos a sin b. Even
    // entries steer the left heads, odd ones the right.
    static constexpr double sixthCos[6] { 1.0, 0.5, -0.5, -1.0, -0.5, 0.5 };
    static constexpr double sixthSin[6] { 0.0, 0.86602540378443865, 0.86602540378443865, 0.0, -0.86602540378443865,
                                          -0.86602540378443865 };

    const bool plain = orlo::candel::scalarReference;
    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;
        // A NaN let in here would stay in the low-pass states for good, since each new state is
        // computed from the last.
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        ringL.write (inL);
        ringR.write (inR);

        slowPhase += slowStep;
        if (slowPhase >= 1.0)
            slowPhase -= 1.0;
        fastPhase += fastStep;
        if (fastPhase >= 1.0)
            fastPhase -= 1.0;

        // The copies sit a sixth of a cycle apart (left at 0, 1/3, 2/3; right a sixth later), so one
        // sine and cosine per LFO give all six by rotation.
        double slowSin, slowCos, fastSin, fastCos;
        if (plain)
        {
            slowSin = std::sin (twoPi * slowPhase);
            slowCos = std::cos (twoPi * slowPhase);
            fastSin = std::sin (twoPi * fastPhase);
            fastCos = std::cos (twoPi * fastPhase);
        }
        else
        {
            fx::sinCosSmall (twoPi * slowPhase, slowSin, slowCos);
            fx::sinCosSmall (twoPi * fastPhase, fastSin, fastCos);
        }
        float sum[2] {};
        if (plain)
        {
            for (int sixth = 0; sixth < 6; ++sixth)
            {
                const double walk = slowSin * sixthCos[sixth] + slowCos * sixthSin[sixth];
                const double shiver = fastSin * sixthCos[sixth] + fastCos * sixthSin[sixth];
                const auto d = (float) (base + slowDepth * walk + fastDepth * shiver);
                sum[sixth & 1] += (sixth & 1) == 0 ? ringL.readCubic (d) : ringR.readCubic (d);
            }
        }
        else
        {
            // The six reads' cubics side by side (Ring::readCubic lane by lane), added in the same order.
            alignas (16) float ym1[8] {}, y0[8] {}, y1[8] {}, y2[8] {}, t[8] {}, value[8];
            // Lanes 6 and 7 keep their zeros: they only pad the second register, and the sum below
            // stops at six.
            for (int sixth = 0; sixth < 6; ++sixth)
            {
                const double walk = slowSin * sixthCos[sixth] + slowCos * sixthSin[sixth];
                const double shiver = fastSin * sixthCos[sixth] + fastCos * sixthSin[sixth];
                const auto d = (float) (base + slowDepth * walk + fastDepth * shiver);
                const auto& ring = (sixth & 1) == 0 ? ringL : ringR;
                const auto at = (std::int64_t) d;
                t[sixth] = d - (float) at;
                ym1[sixth] = ring.at (at - 1);
                y0[sixth] = ring.at (at);
                y1[sixth] = ring.at (at + 1);
                y2[sixth] = ring.at (at + 2);
            }
            for (int g = 0; g < 8; g += 4)
                _mm_store_ps (value + g, fx::lanes::cubic (_mm_load_ps (ym1 + g), _mm_load_ps (y0 + g), _mm_load_ps (y1 + g),
                                                           _mm_load_ps (y2 + g), _mm_load_ps (t + g)));
            for (int sixth = 0; sixth < 6; ++sixth)
                sum[sixth & 1] += value[sixth];
        }
        const float sumL = sum[0], sumR = sum[1];

        // 0.58 is close to 1/sqrt(3), which holds the power of three unrelated copies near that of
        // one.
        lowpassL += (0.58f * sumL - lowpassL) * k;
        lowpassR += (0.58f * sumR - lowpassR) * k;

        gains.update (mix);
        left[i] = inL * gains.dry + lowpassL * gains.wet;
        right[i] = inR * gains.dry + lowpassR * gains.wet;
    }
}
