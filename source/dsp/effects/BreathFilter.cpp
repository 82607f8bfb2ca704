/*
 * Swells the level and brightness of both channels together on one slow curve. The phase moves on
 * with each sample, breathAt turns it into b, and b sets the gain and, every 16 samples, the
 * cutoff of two one-pole low-passes in series per channel. Phase and jitter carry over between
 * blocks.
 */
#include "dsp/effects/BreathFilter.h"

#include "params/ParamSpec.h"

namespace
{
constexpr double twoPi = 6.283185307179586;
}

void BreathFilter::prepare (ClaustroContext&, int) {}

void BreathFilter::reset (ClaustroContext& context)
{
    lowpassL1 = lowpassL2 = lowpassR1 = lowpassR2 = 0.0f;
    amount = 0.0f;
    context.moduleLevels[17] = 0.0f;
}

float BreathFilter::breathAt (double t) noexcept
{
    // Smoothstep up, half a cosine down, then rest; the pieces meet at 1 and at 0, so the curve
    // has no step.
    if (t < 0.4)
    {
        const float x = fx::clamp ((float) (t / 0.4), 0.0f, 1.0f);
        return x * x * (3.0f - 2.0f * x);
    }
    if (t < 0.9)
        return (float) (0.5 + 0.5 * std::cos (twoPi * (t - 0.4)));
    return 0.0f;
}

void BreathFilter::process (const float* values, const BlockControl&, float* left, float* right, int n,
                            ClaustroContext& context) noexcept
{
    const bool on = values[pid::respiroOn] >= 0.5f;
    if (! on && amount < 1.0e-4f)
    {
        amount = 0.0f;
        context.moduleLevels[17] = 0.0f;
        return;
    }

    const double fs = context.sampleRate;
    const float goal = on ? 1.0f : 0.0f;
    const double pace = fx::clamp (values[pid::respiroPace], 0.0f, 1.0f);
    // 16 s per breath at pace 0, 2 s at pace 1, before jitter.
    const double period = 16.0 * std::exp2 (-3.0 * pace);
    const float depthGain = -0.85f * fx::clamp (values[pid::respiroDepth], 0.0f, 1.0f);
    const float openOctaves = -6.0f * fx::clamp (values[pid::respiroOpen], 0.0f, 1.0f);
    const float mixCoefficient = context.mixCoefficient;
    float b = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        amount += (goal - amount) * mixCoefficient;

        phase += 1.0 / (jitter * period * fs);
        if (phase >= 1.0)
        {
            // Keeps the overshoot past 1. The new length, 0.85 to 1.15 of the period, starts while
            // b is 0, so the change of speed is hidden in the pause.
            phase -= 1.0;
            const float u = context.noise();
            jitter = (u * 0.5f + 0.5f) * 0.3f + 0.85f;
        }

        b = breathAt (phase);

        if ((i & 15) == 0)
        {
            // With b at 0 and full openness this is 18000 / 64, about 281 Hz; with b at 1 it is
            // 18000 Hz.
            const float cutoff = 18000.0f * std::exp2 (openOctaves * (1.0f - b));
            cutoffCoefficient = fx::onePoleCoefficient (cutoff, fs);
        }

        const float level = 1.0f + depthGain * (1.0f - b);
        const float xL = fx::finiteOrZero (left[i]);
        const float xR = fx::finiteOrZero (right[i]);
        lowpassL1 += (xL - lowpassL1) * cutoffCoefficient;
        lowpassL2 += (lowpassL1 - lowpassL2) * cutoffCoefficient;
        lowpassR1 += (xR - lowpassR1) * cutoffCoefficient;
        lowpassR2 += (lowpassR1 - lowpassR2) * cutoffCoefficient;

        left[i] = xL + (lowpassL2 * level - xL) * amount;
        right[i] = xR + (lowpassR2 * level - xR) * amount;
    }

    context.moduleLevels[17] = b;
}
