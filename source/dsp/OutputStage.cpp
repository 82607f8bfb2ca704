/*
 * Blends dry and wet signals, then applies a gliding gain, removes DC and limits the result on its
 * way to the output. Smoothers, filter memory and peak carry over between calls, so consecutive
 * sub-blocks must arrive in order or the signal would jump at their borders.
 */
#include "dsp/OutputStage.h"
#include "dsp/SineTable.h"
#include "dsp/effects/EffectCommon.h"
#include "params/ParamSpec.h"

#include <cmath>

void OutputStage::reset() noexcept
{
    wetSmoothed = 0.0f;
    dcX1[0] = dcX1[1] = 0.0f;
    dcY1[0] = dcY1[1] = 0.0f;
    outputPeak = 0.0f;
}

float OutputStage::softClip (float y) noexcept
{
    if (! fx::isFiniteBits (y))
        return 0.0f;
    const float a = std::abs (y);
    if (a <= 0.8f)
        return y;
    // The curve meets the straight part with equal value and slope, so there is no kink at 0.8. An
    // input of 1.0 gives about 0.952.
    const float bent = 0.8f + 0.2f * std::tanh ((a - 0.8f) / 0.2f);
    return y < 0.0f ? -bent : bent;
}

void OutputStage::process (const float* values, int n, bool spaceActive, const float* mixL, const float* mixR,
                           const float* wetL, const float* wetR, float* outL, float* outR, int offset,
                           double sampleRate) noexcept
{
    const float fs = (float) sampleRate;
    // Switching the effect off moves the target to 0, so the mix glides back to dry.
    const float wetTarget = values[pid::spaceOn] >= 0.5f ? values[pid::spaceMix] : 0.0f;
    const float gainTarget = std::pow (10.0f, values[pid::output] / 20.0f);
    // One-pole coefficients with time constants of 30 ms for the mix and 20 ms for the gain.
    const float cWet = 1.0f - std::exp (-1.0f / (0.03f * fs));
    const float cGain = 1.0f - std::exp (-1.0f / (0.02f * fs));
    // Puts the DC blocker's corner near 4 Hz; at 48 kHz the coefficient is about 0.99948.
    const float dcCoef = 1.0f - 8.0f * 3.14159265f / fs;
    const float* table = orlo::candel::sineTable();

    // The smoothers and memories live in locals over the block: written through the output
    // pointers, the members would have to be stored and read back every sample.
    float wet = wetSmoothed, gain = gainSmoothed, peak = outputPeak;
    float x1l = dcX1[0], x1r = dcX1[1], y1l = dcY1[0], y1r = dcY1[1];
    for (int i = 0; i < n; ++i)
    {
        wet += (wetTarget - wet) * cWet;
        gain += (gainTarget - gain) * cGain;
        // A quarter turn ahead of the wet gain's sine, this is a cosine, so the squared gains sum
        // to 1: a mix of 0.5 gives both about 0.707.
        const float dry = orlo::candel::sineIn (table, 0.25f * wet + 0.25f);

        float l = mixL[i] * dry;
        float r = mixR[i] * dry;
        if (spaceActive)
        {
            const float wetGain = orlo::candel::sineIn (table, 0.25f * wet);
            l += wetL[i] * wetGain;
            r += wetR[i] * wetGain;
        }
        l *= gain;
        r *= gain;

        // A non-finite value is dropped before the DC blocker: once inside its memory it would
        // silence the instrument for good.
        l = fx::finiteOrZero (l);
        r = fx::finiteOrZero (r);

        const float yl = l - x1l + dcCoef * y1l;
        x1l = l;
        y1l = yl;
        const float yr = r - x1r + dcCoef * y1r;
        x1r = r;
        y1r = yr;

        outL[offset + i] = softClip (yl);
        if (outR != nullptr)
            outR[offset + i] = softClip (yr);

        // Measured before the soft clip, so it can exceed 1.
        peak = std::fmax (peak * 0.99995f, std::abs (yl));
    }
    wetSmoothed = wet;
    gainSmoothed = gain;
    dcX1[0] = x1l;
    dcX1[1] = x1r;
    dcY1[0] = y1l;
    dcY1[1] = y1r;
    outputPeak = peak;
}
