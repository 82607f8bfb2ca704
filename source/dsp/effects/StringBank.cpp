#include "dsp/effects/StringBank.h"

#include "params/ParamSpec.h"

void StringBank::prepare (ClaustroContext& context, int)
{
    const auto minLength = (std::size_t) (int) (context.sampleRate / 150.0) + 8;
    for (auto& s : strings)
        s.ring.allocate (minLength);
    reset (context);
}

void StringBank::reset (ClaustroContext& context)
{
    constexpr double pi = 3.14159265358979323846;
    for (int k = 0; k < numStrings; ++k)
    {
        // C..F# sit in the fourth octave, G..B in the third: G3 to F#4 from low to high.
        const int note = k < 7 ? 60 + k : 48 + k;
        stringHz[k] = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        strings[k].delayLength = context.sampleRate / stringHz[k];
        const double pan = std::sin (7.0 * pi * k / 6.0);
        strings[k].pan = (float) (std::abs (pan) < 1.0e-9 ? 0.0 : pan);
    }
    clearStrings (context);
    mix = 0.0f;
}

void StringBank::clearStrings (ClaustroContext& context) noexcept
{
    for (auto& s : strings)
    {
        s.ring.clear();
        s.loopState = 0.0f;
        s.envelope = 0.0f;
        s.peak = 0.0f;
    }
    for (int k = 0; k < numStrings; ++k)
        context.moduleLevels[k] = 0.0f;
}

void StringBank::process (const float* values, const BlockControl& control, float* left, float* right, int n,
                          ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::eolicaOn, pid::eolicaMix);
    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            clearStrings (context);
            wasActive = false;
        }
        return;
    }

    wasActive = true;
    const double fs = context.sampleRate;
    const float ring = fx::clamp (values[pid::eolicaRing], 0.5f, 20.0f);
    const float envCoef = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * 8.0 / fs);

    float feedback[numStrings], excite[numStrings], delay[numStrings], gate[numStrings], pl[numStrings], pr[numStrings];
    const float bright = fx::clamp (values[pid::eolicaBright], 0.0f, 1.0f);
    const float a = 0.85f * bright * bright + 0.12f;
    const float comp = (1.0f - a) / a; // the loop low-pass delays by this much; take it off the length

    for (int k = 0; k < numStrings; ++k)
    {
        const auto& s = strings[k];
        feedback[k] = (float) std::pow (10.0, -3.0 * s.delayLength / ((double) ring * fs));
        excite[k] = (1.0f - feedback[k]) * 7.0f;
        delay[k] = std::max ((float) s.delayLength - comp, 2.0f);
        gate[k] = control.pitchClassLevel[k] > 0.05f ? 1.0f : 0.0f;
        pl[k] = 0.5f - 0.45f * s.pan;
        pr[k] = 0.5f + 0.45f * s.pan;
    }

    const float c = context.mixCoefficient;
    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * c;
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        const float mono = (inL + inR) * 0.5f;
        float accL = 0.0f, accR = 0.0f;

        for (int k = 0; k < numStrings; ++k)
        {
            auto& s = strings[k];
            s.envelope += (gate[k] - s.envelope) * envCoef;
            const float x = s.ring.readLinear (delay[k]);
            const float u = context.noise();
            s.loopState += (x - s.loopState) * a;
            s.ring.write (fx::safeWrite ((mono + 0.004f * u) * s.envelope * excite[k] + feedback[k] * s.loopState));
            s.peak = std::max (s.peak * 0.9995f, std::abs (x));
            accL += x * pl[k];
            accR += x * pr[k];
        }

        const float dryGain = std::cos (mix * fx::halfPi);
        const float wetGain = std::sin (mix * fx::halfPi) * 0.9f;
        left[i] = inL * dryGain + accL * wetGain;
        right[i] = inR * dryGain + accR * wetGain;
    }

    for (int k = 0; k < numStrings; ++k)
        context.moduleLevels[k] = std::min (strings[k].peak * 3.0f, 1.0f);
}
