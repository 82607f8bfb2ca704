#include "dsp/effects/WhisperGallery.h"

#include "dsp/SineTable.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
constexpr double twoPi = 6.283185307179586;
}

void WhisperGallery::prepare (ClaustroContext& context, int)
{
    ring.allocate (fx::powerOfTwoAtLeast ((std::size_t) (2.6 * context.sampleRate) + 16));
}

void WhisperGallery::reset (ClaustroContext&)
{
    ring.forget();
    std::fill (std::begin (tapState), std::end (tapState), 0.0f);
    feedback = 0.0f;
    lowpass260 = 0.0f;
    mix = 0.0f;
}

void WhisperGallery::process (const float* values, const BlockControl&, float* left, float* right, int n,
                              ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::susurroOn, pid::susurroMix);

    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            ring.forget();
            feedback = 0.0f;
            std::fill (std::begin (tapState), std::end (tapState), 0.0f);
            wasActive = false;
        }
        return;
    }

    wasActive = true;

    const double fs = context.sampleRate;
    const double step = fx::clamp (values[pid::susurroTurn], -1.0f, 1.0f) * 0.35 / fs;
    const double spacing = (fx::clamp (values[pid::susurroDome], 0.0f, 1.0f) * 0.33 + 0.05) * fs;
    const float k260 = fx::onePoleCoefficient (260.0f, fs);
    const float kFront = fx::onePoleCoefficient (11000.0f, fs);
    const float kBack = fx::onePoleCoefficient (2600.0f, fs);
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;

    // The six taps sit 60 degrees apart: rotate the first tap's direction instead of six sine pairs.
    const float stepCos = 0.5f, stepSin = 0.8660254f;

    const float* table = orlo::candel::sineTable();
    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;
        phase = fx::frac (phase + step);

        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        const float mono = (inL + inR) * 0.5f;
        lowpass260 += (mono - lowpass260) * k260;
        ring.write (fx::safeWrite (mono - lowpass260 + feedback));

        float c, s;
        if (orlo::candel::scalarReference)
        {
            const float angle = (float) (twoPi * phase);
            c = std::cos (angle);
            s = std::sin (angle);
        }
        else
        {
            c = orlo::candel::sineIn (table, (float) phase + 0.25f);
            s = orlo::candel::sineOfPhase (table, (float) phase);
        }
        float accL = 0.0f, accR = 0.0f, amp = 0.8f;

        for (int j = 0; j < taps; ++j)
        {
            const float value = ring.readCubic ((j + 1) * spacing);
            const float coef = c > 0.0f ? kFront : (c + 1.0f) * (kFront - kBack) + kBack;
            tapState[j] += (value - tapState[j]) * coef;

            const float level = amp * ((c * 0.5f + 0.5f) * 0.45f + 0.55f);
            const float t = tapState[j] * level;
            accL += t * std::sqrt (std::max (0.0f, (1.0f - s) * 0.5f));
            accR += t * std::sqrt (std::max (0.0f, (1.0f + s) * 0.5f));
            amp *= 0.78f;

            const float nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
        }

        feedback = tapState[taps - 1] * 0.42f;

        gains.update (mix);
        left[i] = inL * gains.dry + accL * 0.9f * gains.wet;
        right[i] = inR * gains.dry + accR * 0.9f * gains.wet;
    }

    context.moduleLevels[15] = (float) phase;
}
