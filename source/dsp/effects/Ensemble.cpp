#include "dsp/effects/Ensemble.h"

#include "params/ParamSpec.h"

void Ensemble::prepare (ClaustroContext& context, int)
{
    const auto length = (std::size_t) (0.05 * context.sampleRate);
    ringL.allocate (length);
    ringR.allocate (length);
}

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
    const double slowDepth = (5.0 - 2.5 * rate) * depth * ms;
    const double fastDepth = (0.08 + 0.55 * rate) * depth * ms;
    const float k = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * 9000.0 / fs);
    const float mixCoefficient = context.mixCoefficient;
    constexpr double twoPi = 6.283185307179586;

    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;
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

        float sumL = 0.0f, sumR = 0.0f;
        for (int j = 0; j < 3; ++j)
        {
            const double o = j / 3.0;
            const double dL = base + slowDepth * std::sin (twoPi * (slowPhase + o))
                              + fastDepth * std::sin (twoPi * (fastPhase + o));
            const double dR = base + slowDepth * std::sin (twoPi * (slowPhase + o + 1.0 / 6.0))
                              + fastDepth * std::sin (twoPi * (fastPhase + o + 1.0 / 6.0));
            sumL += ringL.readCubic ((float) dL);
            sumR += ringR.readCubic ((float) dR);
        }

        lowpassL += (0.58f * sumL - lowpassL) * k;
        lowpassR += (0.58f * sumR - lowpassR) * k;

        left[i] = fx::equalPowerMix (inL, lowpassL, mix);
        right[i] = fx::equalPowerMix (inR, lowpassR, mix);
    }
}
