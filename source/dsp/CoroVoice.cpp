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
    auto& cache = v.cache;

    // The vowel moves only with FORM and the register; the voice's drift retunes it every tick.
    if (fm != cache.vowelForm || rb != cache.vowelRegister)
    {
        cache.vowelForm = fm;
        cache.vowelRegister = rb;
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
            cache.formantHz[i] = centre;
            cache.formantK[i] = 1.0f / std::max (q, 0.05f);
        }
    }

    for (int i = 0; i < 5; ++i)
    {
        const double fl = (1.0 + v.driftCents * 0.004) * cache.formantHz[i];
        v.formantL[i].set (fl, cache.formantK[i], sr);
        v.formantR[i].set (fl * 1.012, cache.formantK[i], sr);
    }

    v.toneLowpassCoef = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * std::max (f0, 120.0) / sr);
    const double ceiling = (double) (0.45f * (float) sr);
    v.modelFilter[0].set (std::min (3500.0, ceiling), 1.4285715f, sr);
    v.modelFilter[1].set (std::min (3600.0, ceiling), 1.4285715f, sr);
    v.vowelGain = std::pow (10.0f, (vowelDb[c] + w * (vowelDb[c + 1] - vowelDb[c])) / 20.0f);
}

namespace
{
// 2M + 1, M being the number of harmonics below 0.45 of the rate at this phase increment. A pulse
// whose fundamental itself reaches 0.45 keeps none (K = 1 makes the pulse 0) rather than folding.
int pulseTerms (float inc) noexcept { return 2 * (int) (0.45f / std::max (inc, 0.00001f)) + 1; }
} // namespace

void refreshCoroCache (Voice& v, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        v.cache.pulseTerms[i] = pulseTerms (v.cache.subInc[i] * v.subVoices[i].cycleJitter);
}

void coroRender (VoiceEngine& engine, Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    const auto& cache = v.cache;
    const float* table = f.table;
    const int n = std::min (f.voices, 8);
    const float breath6 = f.breath * 6.0f;
    float toneL[32], toneR[32], airL[32], airR[32];
    auto noiseState = v.noiseState;

    for (int t = 0; t < count; ++t)
    {
        float tl = 0.0f, tr = 0.0f, al = 0.0f, ar = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            auto& s = v.subVoices[i];
            const float inc = cache.subInc[i] * s.cycleJitter;
            // Band-limited pulse: the sum of the first M harmonics at unit amplitude, as a ratio of
            // sines. M follows this sample's increment, which only changes with a new cycle's jitter.
            const int kk = cache.pulseTerms[i];
            s.phase += inc;
            if (s.phase >= 1.0f)
            {
                s.phase -= (float) (int) s.phase;
                s.cycleJitter = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.0025f;
                s.ampJitter = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.05f;
                v.cache.pulseTerms[i] = pulseTerms (cache.subInc[i] * s.cycleJitter);
            }

            const float den = orlo::candel::sineOfPhase (table, 0.5f * s.phase);
            float q;
            if (std::abs (den) >= 0.0001f)
            {
                const double turns = (double) kk * (double) s.phase * 0.5;
                q = orlo::candel::sineOfPhase (table, (float) (turns - (double) (long long) turns)) / den;
            }
            else
            {
                q = (float) kk;
            }
            const float pulse = (q - 1.0f) * 0.5f * s.ampJitter;

            const float gate = s.phase < 0.6f ? 1.0f : 0.25f;
            const float breathNoise = noise (noiseState) * gate * breath6;

            const float gl = cache.subGainL[i], gr = cache.subGainR[i];
            tl += gl * (pulse + breathNoise);
            tr += gr * (pulse + breathNoise);
            al += gl * breathNoise;
            ar += gr * breathNoise;
        }
        toneL[t] = tl;
        toneR[t] = tr;
        airL[t] = al;
        airR[t] = ar;
    }
    v.noiseState = noiseState;

    // Source smoothing, then the five formants in series, each stage over the whole stretch.
    float smoothL = v.toneLowpass[0], smoothR = v.toneLowpass[1];
    const float coef = v.toneLowpassCoef;
    for (int t = 0; t < count; ++t)
    {
        smoothL += coef * (toneL[t] - smoothL);
        smoothR += coef * (toneR[t] - smoothR);
        toneL[t] = smoothL;
        toneR[t] = smoothR;
    }
    v.toneLowpass[0] = smoothL;
    v.toneLowpass[1] = smoothR;

    // All ten formant stages advance together sample by sample: each stage only waits for its own
    // state, so the stages of one sample overlap instead of forming one long chain.
    TptBank<5> bank;
    bank.load (v.formantL, v.formantR, 5);
    for (int t = 0; t < count; ++t)
    {
        float x[2] = { toneL[t], toneR[t] };
        for (int i = 0; i < 5; ++i)
            for (int side = 0; side < 2; ++side)
                bank.step (side, i, x[side], x[side]);
        toneL[t] = x[0];
        toneR[t] = x[1];
    }
    bank.store (v.formantL, v.formantR, 5);

    const float kl = v.modelFilter[0].k, kr = v.modelFilter[1].k;
    const float g = f.gain, vowel = v.vowelGain;
    runPair (v.modelFilter[0], v.modelFilter[1], airL, airR, count,
             [&] (int t, float xl, float lowL, float bandL, float xr, float lowR, float bandR)
             {
                 outL[t] = g * (vowel * toneL[t] + 0.05f * (xl - kl * bandL - lowL));
                 outR[t] = g * (vowel * toneR[t] + 0.05f * (xr - kr * bandR - lowR));
             });
}
} // namespace zov
