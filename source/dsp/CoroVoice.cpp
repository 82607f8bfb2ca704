#include "dsp/SineTable.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <cmath>

namespace zov
{
namespace
{
// Formant centres and bandwidths in Hz: [register low, high][vowel U, O, A, E, I][formant 1..5].
constexpr float formantHz[2][5][5] = {
    { { 350, 600, 2400, 2675, 2950 }, { 400, 750, 2400, 2600, 2900 }, { 600, 1040, 2250, 2450, 2750 },
      { 400, 1620, 2400, 2800, 3100 }, { 250, 1750, 2600, 3050, 3340 } },
    { { 325, 700, 2700, 3800, 4950 }, { 450, 800, 2830, 3800, 4950 }, { 800, 1150, 2900, 3900, 4950 },
      { 350, 2000, 2800, 3600, 4950 }, { 270, 2140, 2950, 3900, 4950 } },
};
constexpr float formantBw[2][5][5] = {
    { { 40, 80, 100, 120, 120 }, { 40, 80, 100, 120, 120 }, { 60, 70, 110, 120, 130 },
      { 40, 80, 100, 120, 120 }, { 60, 90, 100, 120, 120 } },
    { { 50, 60, 170, 180, 200 }, { 70, 80, 100, 130, 135 }, { 80, 90, 120, 130, 140 },
      { 60, 100, 120, 150, 200 }, { 60, 90, 100, 120, 120 } },
};
constexpr float vowelDb[5] = { 7.0f, 0.0f, -3.0f, 8.0f, 6.0f };
} // namespace

void setCoroFilters (const VoiceEngine& engine, Voice& v, const float* values, double f0) noexcept
{
    const double sr = engine.sampleRate;
    const float fm = clamp (values[pid::form], 0.0f, 1.0f);
    const int c = std::min ((int) (4.0f * fm), 3);
    const float w = 4.0f * fm - (float) c;
    const float rb = clamp ((float) ((int) values[pid::octave] * 12 + v.note - 48) / 24.0f, 0.0f, 1.0f);

    for (int i = 0; i < 5; ++i)
    {
        float hz[2], bw[2];
        for (int reg = 0; reg < 2; ++reg)
        {
            hz[reg] = std::exp ((1.0f - w) * std::log (formantHz[reg][c][i]) + w * std::log (formantHz[reg][c + 1][i]));
            bw[reg] = (1.0f - w) * formantBw[reg][c][i] + w * formantBw[reg][c + 1][i];
        }
        const float centre = std::exp ((1.0f - rb) * std::log (hz[0]) + rb * std::log (hz[1]));
        const float band = (1.0f - rb) * bw[0] + rb * bw[1];
        const float q = centre / std::max (band, 30.0f);
        const float k = 1.0f / std::max (q, 0.05f);
        const double fl = (1.0 + v.driftCents * 0.004) * centre;
        v.formantL[i].set (fl, k, sr);
        v.formantR[i].set (fl * 1.012, k, sr);
    }

    v.toneLowpassCoef = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * std::max (f0, 120.0) / sr);
    const double ceiling = (double) (0.45f * (float) sr);
    v.modelFilter[0].set (std::min (3500.0, ceiling), 1.4285715f, sr);
    v.modelFilter[1].set (std::min (3600.0, ceiling), 1.4285715f, sr);
    v.vowelGain = std::pow (10.0f, (vowelDb[c] + w * (vowelDb[c + 1] - vowelDb[c])) / 20.0f);
}

Stereo coroSample (VoiceEngine& engine, Voice& v, const Frame& f) noexcept
{
    const auto& cache = v.cache;
    const float* t = f.table;
    const int n = std::min (f.voices, 8);
    const float breath6 = f.breath * 6.0f;
    float toneL = 0.0f, toneR = 0.0f, airL = 0.0f, airR = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        auto& s = v.subVoices[i];
        const float inc = cache.subInc[i] * s.cycleJitter;
        s.phase += inc;
        if (s.phase >= 1.0f)
        {
            s.phase -= (float) (int) s.phase;
            s.cycleJitter = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.0025f;
            s.ampJitter = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.05f;
        }

        // Band-limited pulse: the sum of the first M harmonics at unit amplitude, as a ratio of sines.
        const int harmonics = std::max ((int) (0.45f / std::max (inc, 0.00001f)), 1);
        const int kk = 2 * harmonics + 1;
        const float den = orlo::candel::sineIn (t, 0.5f * s.phase);
        float q;
        if (std::abs (den) >= 0.0001f)
        {
            const double turns = (double) kk * (double) s.phase * 0.5;
            q = orlo::candel::sineIn (t, (float) (turns - (double) (long long) turns)) / den;
        }
        else
        {
            q = (float) kk;
        }
        const float pulse = (q - 1.0f) * 0.5f * s.ampJitter;

        const float gate = s.phase < 0.6f ? 1.0f : 0.25f;
        const float breathNoise = noise (v.noiseState) * gate * breath6;

        const float gl = cache.subGainL[i], gr = cache.subGainR[i];
        toneL += gl * (pulse + breathNoise);
        toneR += gr * (pulse + breathNoise);
        airL += gl * breathNoise;
        airR += gr * breathNoise;
    }

    v.toneLowpass[0] += v.toneLowpassCoef * (toneL - v.toneLowpass[0]);
    v.toneLowpass[1] += v.toneLowpassCoef * (toneR - v.toneLowpass[1]);

    float yl = v.toneLowpass[0], yr = v.toneLowpass[1];
    for (int i = 0; i < 5; ++i)
    {
        yl = v.formantL[i].low (yl);
        yr = v.formantR[i].low (yr);
    }
    const float hl = v.modelFilter[0].high (airL);
    const float hr = v.modelFilter[1].high (airR);
    return { f.gain * (v.vowelGain * yl + 0.05f * hl), f.gain * (v.vowelGain * yr + 0.05f * hr) };
}
} // namespace zov
