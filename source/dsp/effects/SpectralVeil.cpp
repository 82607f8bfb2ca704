#include "dsp/effects/SpectralVeil.h"

#include "dsp/SineTable.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
// 1/2048 for the unscaled inverse, times 1/1.5 for the overlap of squared Hann windows at a hop of 512.
constexpr float overlapScale = 0.00032552084f;

void zero (std::vector<float>& v) { std::fill (v.begin(), v.end(), 0.0f); }
}

void SpectralVeil::prepare (ClaustroContext&, int)
{
    if (! fft.isPrepared())
        fft.prepare();
    orlo::candel::sineTable(); // built here, not on the first hop

    for (auto& c : channel)
    {
        c.inputRing.assign (frameSize, 0.0f);
        c.outputRing.assign (outputSize, 0.0f);
        c.re.assign (frameSize, 0.0f);
        c.im.assign (frameSize, 0.0f);
        c.hold.assign (bins, 0.0f);
        c.inputIndex = c.outputIndex = 0;
    }
}

void SpectralVeil::reset (ClaustroContext& context)
{
    for (auto& c : channel)
    {
        zero (c.inputRing);
        zero (c.outputRing);
        zero (c.hold);
        c.inputIndex = c.outputIndex = 0;
    }
    hopCounter = 0;
    mix = 0.0f;
    context.moduleLevels[14] = 0.0f;
}

void SpectralVeil::process (const float* values, const BlockControl&, float* left, float* right, int n,
                            ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::mantoOn, pid::mantoMix);
    auto& c0 = channel[0];
    auto& c1 = channel[1];

    if (c0.inputRing.empty())
        return; // not prepared

    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            for (auto& c : channel)
            {
                zero (c.outputRing);
                zero (c.hold);
            }
            context.moduleLevels[14] = 0.0f;
            wasActive = false;
        }

        for (int i = 0; i < n; ++i)
        {
            c0.inputRing[(std::size_t) c0.inputIndex] = fx::finiteOrZero (left[i]);
            c0.inputIndex = (c0.inputIndex + 1) & (frameSize - 1);
            c1.inputRing[(std::size_t) c1.inputIndex] = fx::finiteOrZero (right[i]);
            c1.inputIndex = (c1.inputIndex + 1) & (frameSize - 1);
        }
        return;
    }

    wasActive = true;
    const float blur = fx::clamp (values[pid::mantoBlur], 0.1f, 12.0f);
    const float shimmer = fx::clamp (values[pid::mantoShimmer], 0.0f, 1.0f);
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;

        const float in[2] { fx::finiteOrZero (left[i]), fx::finiteOrZero (right[i]) };
        float read[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& c = channel[ch];
            c.inputRing[(std::size_t) c.inputIndex] = in[ch];
            c.inputIndex = (c.inputIndex + 1) & (frameSize - 1);
            read[ch] = c.outputRing[(std::size_t) c.outputIndex];
            c.outputRing[(std::size_t) c.outputIndex] = 0.0f;
            c.outputIndex = (c.outputIndex + 1) & (outputSize - 1);
        }

        if (++hopCounter >= hopSize)
        {
            hopCounter = 0;
            for (int ch = 0; ch < 2; ++ch)
            {
                // The new frame lands 1536 samples ahead of the read position.
                auto& c = channel[ch];
                const int readPosition = c.outputIndex;
                c.outputIndex = (c.outputIndex + 1536) & (outputSize - 1);
                process (ch, blur, shimmer, context);
                c.outputIndex = readPosition;
            }
        }

        gains.update (mix);
        left[i] = in[0] * gains.dry + fx::safeWrite (read[0]) * gains.wet;
        right[i] = in[1] * gains.dry + fx::safeWrite (read[1]) * gains.wet;
        peak = std::max (peak, std::abs (read[0]));
    }

    context.moduleLevels[14] = std::max (context.moduleLevels[14] * 0.95f, peak);
}

void SpectralVeil::process (int ch, float blur, float shimmer, ClaustroContext& context) noexcept
{
    auto& c = channel[ch];
    float* re = c.re.data();
    float* im = c.im.data();

    for (int k = 0; k < frameSize; ++k)
    {
        re[k] = c.inputRing[(std::size_t) ((c.inputIndex + k) & (frameSize - 1))] * fft.window (k);
        im[k] = 0.0f;
    }

    fft.forward (re, im);

    const float d = std::exp (-(float) hopSize / (blur * (float) context.sampleRate));
    float* hold = c.hold.data();
    const float* sine = orlo::candel::sineTable();
    for (int j = 0; j < bins; ++j)
    {
        const float raw = std::sqrt (re[j] * re[j] + im[j] * im[j]);
        const float mag = raw * (1.0f - d);
        hold[j] = std::max (hold[j] * d + mag, mag);

        if (j == 0 || j == frameSize / 2)
        {
            re[j] = hold[j];
            im[j] = 0.0f;
            continue;
        }

        // The bin's own phase as a unit vector (the angle of 0 + 0i is 0), turned by the scatter of
        // u x shimmer x pi: the same as cos and sin of atan2 plus the scatter, without the atan2.
        float ux = 1.0f, uy = 0.0f;
        if (raw > 0.0f)
        {
            ux = re[j] / raw;
            uy = im[j] / raw;
        }
        const float turns = context.noise() * shimmer * 0.5f;
        if (turns != 0.0f)
        {
            const float sd = orlo::candel::sineIn (sine, turns), cd = orlo::candel::sineIn (sine, turns + 0.25f);
            const float turned = ux * cd - uy * sd;
            uy = uy * cd + ux * sd;
            ux = turned;
        }
        re[j] = ux * hold[j];
        im[j] = uy * hold[j];
        re[frameSize - j] = re[j];
        im[frameSize - j] = -im[j];
    }

    fft.inverse (re, im);

    for (int k = 0; k < frameSize; ++k)
        c.outputRing[(std::size_t) ((c.outputIndex + k) & (outputSize - 1))] += re[k] * fft.window (k) * overlapScale;
}
