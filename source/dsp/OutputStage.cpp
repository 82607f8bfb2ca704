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
    const float bent = 0.8f + 0.2f * std::tanh ((a - 0.8f) / 0.2f);
    return y < 0.0f ? -bent : bent;
}

void OutputStage::process (const float* values, int n, bool spaceActive, const float* mixL, const float* mixR,
                           const float* wetL, const float* wetR, float* outL, float* outR, int offset,
                           double sampleRate) noexcept
{
    const float fs = (float) sampleRate;
    const float wetTarget = values[pid::spaceOn] >= 0.5f ? values[pid::spaceMix] : 0.0f;
    const float gainTarget = std::pow (10.0f, values[pid::output] / 20.0f);
    const float cWet = 1.0f - std::exp (-1.0f / (0.03f * fs));
    const float cGain = 1.0f - std::exp (-1.0f / (0.02f * fs));
    const float dcCoef = 1.0f - 8.0f * 3.14159265f / fs;
    const float* table = orlo::candel::sineTable();

    for (int i = 0; i < n; ++i)
    {
        wetSmoothed += (wetTarget - wetSmoothed) * cWet;
        gainSmoothed += (gainTarget - gainSmoothed) * cGain;
        const float dry = orlo::candel::sineIn (table, 0.25f * wetSmoothed + 0.25f);

        float l = mixL[i] * dry;
        float r = mixR[i] * dry;
        if (spaceActive)
        {
            const float wetGain = orlo::candel::sineIn (table, 0.25f * wetSmoothed);
            l += wetL[i] * wetGain;
            r += wetR[i] * wetGain;
        }
        l *= gainSmoothed;
        r *= gainSmoothed;

        // A non-finite value is dropped before the DC blocker: once inside its memory it would
        // silence the instrument for good.
        l = fx::finiteOrZero (l);
        r = fx::finiteOrZero (r);

        const float yl = l - dcX1[0] + dcCoef * dcY1[0];
        dcX1[0] = l;
        dcY1[0] = yl;
        const float yr = r - dcX1[1] + dcCoef * dcY1[1];
        dcX1[1] = r;
        dcY1[1] = yr;

        outL[offset + i] = softClip (yl);
        if (outR != nullptr)
            outR[offset + i] = softClip (yr);

        outputPeak = std::fmax (outputPeak * 0.99995f, std::abs (yl));
    }
}
