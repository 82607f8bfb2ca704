/*
 * Moves tone and level of both channels with one random signal f, so the stereo image flickers as
 * a whole. Two timers draw new targets from the shared noise, two one-pole smoothers glide towards
 * them, and their weighted sum f drives the filter cutoff, the tone blend and the gain ahead of
 * the saturation.
 */
#include "dsp/effects/CandleFlicker.h"

#include "params/ParamSpec.h"

void CandleFlicker::prepare (ClaustroContext&, int) {}

void CandleFlicker::reset (ClaustroContext& context)
{
    lowpassL = lowpassR = 0.0f;
    amount = 0.0f;
    context.moduleLevels[19] = 0.0f;
}

void CandleFlicker::process (const float* values, const BlockControl&, float* left, float* right, int n,
                             ClaustroContext& context) noexcept
{
    const bool on = values[pid::veladoraOn] >= 0.5f;
    // Keeps running after switch-off until the fade is done; then the input passes untouched and
    // the timers stand still.
    if (! on && amount < 1.0e-4f)
    {
        amount = 0.0f;
        context.moduleLevels[19] = 0.0f;
        return;
    }

    const double fs = context.sampleRate;
    const float goal = on ? 1.0f : 0.0f;
    const float flame = fx::clamp (values[pid::veladoraFlame], 0.0f, 1.0f);
    const float breeze = fx::clamp (values[pid::veladoraDraft], 0.0f, 1.0f);
    const float glow = fx::clamp (values[pid::veladoraGlow], 0.0f, 1.0f);
    const float dt = (float) (1.0 / fs);
    const float slowRate = 2.0f + 6.0f * breeze;
    const float fastRate = 30.0f;
    const float lean = 0.7f * breeze + 0.3f;
    const float body = 0.12f * (1.0f - flame) + 1.0f;
    const float mixCoefficient = context.mixCoefficient;

    for (int i = 0; i < n; ++i)
    {
        amount += (goal - amount) * mixCoefficient;

        slowTimer -= dt;
        if (slowTimer <= 0.0f)
        {
            slowTarget = context.noise();
            const float u2 = context.noise();
            // Seconds to the next target: 0.35 to 1.61 with breeze at 0, 0.1 to 0.46 with breeze
            // at 1.
            slowTimer = ((u2 * 0.5f + 0.5f) * 0.9f + 0.25f) * (1.4f - breeze);
        }

        fastTimer -= dt;
        if (fastTimer <= 0.0f)
        {
            fastTarget = context.noise();
            const float u2 = context.noise();
            fastTimer = (u2 * 0.5f + 0.5f) * 0.08f * (1.2f - breeze) + 0.03f;
        }

        slowValue += (slowTarget - slowValue) * dt * slowRate;
        fastValue += (fastTarget - fastValue) * dt * fastRate;
        // The weights sum to at most 1, so f stays within plus or minus flame and the cutoff
        // within about 520 to 11000 Hz.
        const float f = (slowValue * 0.65f + fastValue * 0.35f * lean) * flame;

        if ((i & 15) == 0)
        {
            context.moduleLevels[19] = f;
            cutoffCoefficient = fx::onePoleCoefficient (2400.0f * std::exp2 (2.2f * f), fs);
        }

        const float gain = (1.0f + 0.22f * f) * body;
        float* channels[2] { left, right };
        float* states[2] { &lowpassL, &lowpassR };
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = fx::finiteOrZero (channels[ch][i]);
            float& lp = *states[ch];
            lp += (x - lp) * cutoffCoefficient;
            // The part above the low-pass keeps a weight of 0.5 + 0.25 f, so a brighter flame also
            // lets more of it through.
            const float tone = 0.5f * (x + lp) + 0.25f * f * (x - lp);
            const float v = tone * gain;
            // Slope 1 near zero, so glow leaves quiet signals alone; at full glow v = 1 comes out
            // near 0.74.
            const float wet = v + glow * (0.9f * (fx::tanhOf (1.6f * v) / 1.6f - v) + 0.12f * v * std::abs (v));
            channels[ch][i] = x + (wet - x) * amount;
        }
    }
}
