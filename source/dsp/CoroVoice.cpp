#include "dsp/FloatLanes.h"
#include "dsp/ScalarReference.h"
#include "dsp/SineTable.h"
#include "dsp/TptLanes.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <cmath>
#include <cstdint>
#include <immintrin.h>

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

namespace
{
bool sameCoefficients (const TptFilter& a, const TptFilter& b) noexcept
{
    return a.g == b.g && a.k == b.k && a.a1 == b.a1 && a.a2 == b.a2 && a.a3 == b.a3;
}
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
        cache.vowelGain = std::pow (10.0f, (vowelDb[c] + w * (vowelDb[c + 1] - vowelDb[c])) / 20.0f);
    }

    for (int i = 0; i < 5; ++i)
    {
        const double fl = (1.0 + v.driftCents * 0.004) * cache.formantHz[i];
        v.formantL[i].set (fl, cache.formantK[i], sr);
        v.formantR[i].set (fl * 1.012, cache.formantK[i], sr);
    }

    v.toneLowpassCoef = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * std::max (f0, 120.0) / sr);
    // The air filters' cutoffs depend on the rate alone; the filters are shared with the other
    // models, so they are set again whenever they no longer hold what CORO gave them.
    if (sr != cache.coroAirRate || ! sameCoefficients (v.modelFilter[0], cache.coroAir[0])
        || ! sameCoefficients (v.modelFilter[1], cache.coroAir[1]))
    {
        const double ceiling = (double) (0.45f * (float) sr);
        v.modelFilter[0].set (std::min (3500.0, ceiling), 1.4285715f, sr);
        v.modelFilter[1].set (std::min (3600.0, ceiling), 1.4285715f, sr);
        cache.coroAir[0] = v.modelFilter[0];
        cache.coroAir[1] = v.modelFilter[1];
        cache.coroAirRate = sr;
    }
    v.vowelGain = cache.vowelGain;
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

namespace
{
// One sample of sub-voice i's glottal source with its breath noise value; adds the sub-voice's
// share, through its pan gains, to tone and air.
inline void pulseStep (VoiceEngine& engine, Voice& v, int i, const float* table, float noiseValue, float breath6,
                       float& tl, float& tr, float& al, float& ar) noexcept
{
    auto& cache = v.cache;
    auto& s = v.subVoices[i];
    const float inc = cache.subInc[i] * s.cycleJitter;
    // Band-limited pulse: the sum of the first M harmonics at unit amplitude, as a ratio of sines.
    // M follows this sample's increment, which only changes with a new cycle's jitter.
    const int kk = cache.pulseTerms[i];
    s.phase += inc;
    if (s.phase >= 1.0f)
    {
        s.phase -= (float) (int) s.phase;
        s.cycleJitter = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.0025f;
        s.ampJitter = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.05f;
        cache.pulseTerms[i] = pulseTerms (cache.subInc[i] * s.cycleJitter);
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
    const float breathNoise = noiseValue * gate * breath6;

    const float gl = cache.subGainL[i], gr = cache.subGainR[i];
    tl += gl * (pulse + breathNoise);
    tr += gr * (pulse + breathNoise);
    al += gl * breathNoise;
    ar += gr * breathNoise;
}

// The glottal sources of the sounding sub-voices, summed with their pan gains into tone and air,
// one sub-voice after another: the plain form of the vector code below, kept as its reference.
void sourcesPlain (VoiceEngine& engine, Voice& v, const Frame& f, float* toneL, float* toneR, float* airL,
                   float* airR, int count) noexcept
{
    const int n = std::min (f.voices, 8);
    const float breath6 = f.breath * 6.0f * f.noiseGain;
    auto noiseState = v.noiseState;
    for (int t = 0; t < count; ++t)
    {
        float tl = 0.0f, tr = 0.0f, al = 0.0f, ar = 0.0f;
        for (int i = 0; i < n; ++i)
            pulseStep (engine, v, i, f.table, noise (noiseState), breath6, tl, tr, al, ar);
        toneL[t] = tl;
        toneR[t] = tr;
        airL[t] = al;
        airR[t] = ar;
    }
    v.noiseState = noiseState;
}

// What the vector sources need of one stretch, sub-voice by sub-voice with the samples in a row:
// the phase after this sample's step, the pulse size the step started with, the level jitter after
// it and the breath noise value; then the pulse's denominator (later its ratio) and the phase of
// its numerator. Rows run past the stretch to a whole register with finite values whose results
// are thrown away.
struct alignas (32) PulseRows
{
    static constexpr int maxCount = 32;
    alignas (32) float phase[8][maxCount], terms[8][maxCount], amp[8][maxCount], noise[8][maxCount];
    alignas (32) float den[8][maxCount], turn[8][maxCount];
};

// The voice's noise generator is linear over the bits of its state: m steps from a state are the
// XOR of m steps from each of its set bits alone. start[n][b][c] is c·n steps from bit b, skip[w][n][b]
// (width − 1)·n steps from it, for registers of width 4 (w 0) and 8 (w 1); n is the sub-voice count.
struct NoiseJumps
{
    std::uint32_t start[9][32][8] {};
    std::uint32_t skip[2][9][32] {};
};

constexpr std::uint32_t noiseSteps (std::uint32_t x, int steps) noexcept
{
    for (int s = 0; s < steps; ++s)
        xorshift32 (x);
    return x;
}

constexpr NoiseJumps makeNoiseJumps() noexcept
{
    NoiseJumps j {};
    for (int n = 1; n <= 8; ++n)
        for (int b = 0; b < 32; ++b)
        {
            for (int c = 0; c < 8; ++c)
                j.start[n][b][c] = noiseSteps (1u << b, c * n);
            j.skip[0][n][b] = noiseSteps (1u << b, 3 * n);
            j.skip[1][n][b] = noiseSteps (1u << b, 7 * n);
        }
    return j;
}

constexpr NoiseJumps noiseJumps = makeNoiseJumps();

// The sources' vector bodies, once for 128-bit registers and once, under the AVX2 target, for
// 256-bit ones (chosen at run time).
namespace narrow
{
#include "dsp/CoroSourceLanes.inc"
} // namespace narrow

#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target ("avx2")
#endif
namespace wide
{
#include "dsp/CoroSourceLanes.inc"
} // namespace wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The same sources as the plain code, with the serial part first and the rest in registers of
// samples: four per register in SSE2 (sourcesLanes), eight in AVX2 where the processor has it
// (sourcesWide, checked at run time). Same draws in the same order, same sums to the last bit; the
// outputs are written up to a whole register past count (they hold PulseRows::maxCount).
void sourcesLanes (VoiceEngine& engine, Voice& v, const Frame& f, float* toneL, float* toneR, float* airL,
                   float* airR, int count) noexcept
{
    const int n = std::min (f.voices, 8), padded = (count + 3) & ~3;
    PulseRows rows;
    if (n > 4)
        narrow::pulseRows<FloatLanes, 2> (engine, v, n, count, padded, rows);
    else
        narrow::pulseRows<FloatLanes, 1> (engine, v, n, count, padded, rows);
    narrow::noiseRows<FloatLanes> (v, n, count, rows);
    narrow::pulseSums<FloatLanes> (rows, v, n, padded, f.breath * 6.0f * f.noiseGain, toneL, toneR, airL, airR);
}

__attribute__ ((target ("avx2"))) void sourcesWide (VoiceEngine& engine, Voice& v, const Frame& f, float* toneL,
                                                    float* toneR, float* airL, float* airR, int count) noexcept
{
    const int n = std::min (f.voices, 8), padded = (count + 7) & ~7;
    PulseRows rows;
    wide::pulseRows<FloatLanesWide, 1> (engine, v, n, count, padded, rows);
    wide::noiseRows<FloatLanesWide> (v, n, count, rows);
    wide::pulseSums<FloatLanesWide> (rows, v, n, padded, f.breath * 6.0f * f.noiseGain, toneL, toneR, airL, airR);
}

// The five formants in series on each side. All ten stages advance together sample by sample:
// each stage only waits for its own state, so the stages of one sample overlap.
void formantsPlain (Voice& v, float* toneL, float* toneR, int count) noexcept
{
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
}

// What the vector cascades share: the source smoothing, which runs in their loop ahead of the
// first stage, the air filters, which take the two free lanes of the register of fifth stages
// (fed one sample late, so that they come out with the cascades), and the output mix.
struct CascadeTail
{
    const float* toneL;
    const float* toneR;
    const float* airL;
    const float* airR;
    int count;
    float smoothL, smoothR, coef;
    // The fifth stages' (left low, right low, air left low, air right low) and band outputs per sample.
    alignas (16) float low[PulseRows::maxCount][4];
    alignas (16) float band[PulseRows::maxCount][4];

    CascadeTail (const Voice& v, const float* tl, const float* tr, const float* al, const float* ar, int n) noexcept
        : toneL (tl), toneR (tr), airL (al), airR (ar), count (n), smoothL (v.toneLowpass[0]),
          smoothR (v.toneLowpass[1]), coef (v.toneLowpassCoef)
    {
    }

    // The smoothed source at step k, 0 past the stretch.
    void smoothAt (int k, float& xl, float& xr) noexcept
    {
        xl = xr = 0.0f;
        if (k < count)
        {
            smoothL += coef * (toneL[k] - smoothL);
            smoothR += coef * (toneR[k] - smoothR);
            xl = smoothL;
            xr = smoothR;
        }
    }

    // The fifth stages' input at step k from the fourth stages' (low left, low right): lanes 0 and 1
    // the cascades' sample k - 4, lanes 2 and 3 the air of that sample.
    __m128 lastInput (int k, __m128 fourthLeft, __m128 fourthRight) const noexcept
    {
        const __m128 fourth = _mm_unpackhi_ps (fourthLeft, fourthRight);
        const __m128 air = k >= 4 ? _mm_unpacklo_ps (_mm_set_ss (airL[k - 4]), _mm_set_ss (airR[k - 4])) : _mm_setzero_ps();
        return _mm_shuffle_ps (fourth, air, _MM_SHUFFLE (1, 0, 3, 2));
    }

    // Steps the fifth stages and the air filters, which have a sample of the stretch from step 4 on.
    void stepLast (TptLanes& last, int k, __m128 in) noexcept
    {
        if (k < 4)
            return;
        __m128 lowOut;
        const __m128 bandOut = last.step (in, lowOut);
        _mm_store_ps (low[k - 4], lowOut);
        _mm_store_ps (band[k - 4], bandOut);
    }

    void finish (Voice& v, const Frame& f, float* outL, float* outR) const noexcept
    {
        v.toneLowpass[0] = smoothL;
        v.toneLowpass[1] = smoothR;
        const float kl = v.modelFilter[0].k, kr = v.modelFilter[1].k;
        const float g = f.gain, vowel = v.vowelGain;
        for (int t = 0; t < count; ++t)
        {
            outL[t] = g * (vowel * low[t][0] + 0.05f * (airL[t] - kl * band[t][2] - low[t][2]));
            outR[t] = g * (vowel * low[t][1] + 0.05f * (airR[t] - kr * band[t][3] - low[t][3]));
        }
    }
};

// The same smoothing, cascades and air as coroRender's plain code, as a wavefront in three
// registers: stages 1-4 of the left side, of the right side, then both fifth stages with the two air
// filters. At step k stage j works on sample k - j, fed by the output stage j - 1 made one step
// before, so the lanes of a step are independent; the first and last four steps run only the lanes
// that have a sample.
void cascadesLanes (Voice& v, const Frame& f, const float* toneL, const float* toneR, const float* airL,
                    const float* airR, float* outL, float* outR, int count) noexcept
{
    CascadeTail tail (v, toneL, toneR, airL, airR, count);
    TptLanes left, right, last;
    left.load (&v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3]);
    right.load (&v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3]);
    last.load (&v.formantL[4], &v.formantR[4], &v.modelFilter[0], &v.modelFilter[1]);
    __m128 lowLeft = _mm_setzero_ps(), lowRight = _mm_setzero_ps();

    for (int k = 0; k < count + 4; ++k)
    {
        float xl, xr;
        tail.smoothAt (k, xl, xr);
        const __m128 inLeft = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (lowLeft), 4)), _mm_set_ss (xl));
        const __m128 inRight = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (lowRight), 4)), _mm_set_ss (xr));
        const __m128 inLast = tail.lastInput (k, lowLeft, lowRight);
        if (k >= 4 && k < count)
        {
            left.step (inLeft, lowLeft);
            right.step (inRight, lowRight);
        }
        else
        {
            const __m128 live = lanes::liveBetween (k - count + 1, k + 1);
            left.step (inLeft, lowLeft, live);
            right.step (inRight, lowRight, live);
        }
        tail.stepLast (last, k, inLast);
    }
    left.store (&v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3]);
    right.store (&v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3]);
    last.store (&v.formantL[4], &v.formantR[4], &v.modelFilter[0], &v.modelFilter[1]);
    tail.finish (v, f, outL, outR);
}

// The same with both sides' first four stages in one 256-bit register (two steps per sample
// instead of three), where the processor has AVX2.
__attribute__ ((target ("avx2"))) void cascadesWide (Voice& v, const Frame& f, const float* toneL, const float* toneR,
                                                     const float* airL, const float* airR, float* outL, float* outR,
                                                     int count) noexcept
{
    CascadeTail tail (v, toneL, toneR, airL, airR, count);
    const TptFilter* in[8] = { &v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3],
                               &v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3] };
    TptFilter* out[8] = { &v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3],
                          &v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3] };
    TptLanesWide sides;
    sides.load (in);
    TptLanes last;
    last.load (&v.formantL[4], &v.formantR[4], &v.modelFilter[0], &v.modelFilter[1]);
    __m256 lowSides = _mm256_setzero_ps();

    for (int k = 0; k < count + 4; ++k)
    {
        float xl, xr;
        tail.smoothAt (k, xl, xr);
        const __m256 shifted = _mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (lowSides), 4));
        const __m256 inSides = _mm256_blend_ps (shifted, _mm256_set_m128 (_mm_set_ss (xr), _mm_set_ss (xl)), 0x11);
        const __m128 inLast = tail.lastInput (k, _mm256_castps256_ps128 (lowSides), _mm256_extractf128_ps (lowSides, 1));
        if (k >= 4 && k < count)
        {
            sides.step (inSides, lowSides);
        }
        else
        {
            const __m128 live = lanes::liveBetween (k - count + 1, k + 1);
            sides.step (inSides, lowSides, _mm256_set_m128 (live, live));
        }
        tail.stepLast (last, k, inLast);
    }
    sides.store (out);
    last.store (&v.formantL[4], &v.formantR[4], &v.modelFilter[0], &v.modelFilter[1]);
    tail.finish (v, f, outL, outR);
}
} // namespace

void coroRender (VoiceEngine& engine, Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    alignas (32) float toneL[PulseRows::maxCount], toneR[PulseRows::maxCount], airL[PulseRows::maxCount],
        airR[PulseRows::maxCount];
    if (! orlo::candel::scalarReference)
    {
        if (lanes::wide())
        {
            sourcesWide (engine, v, f, toneL, toneR, airL, airR, count);
            cascadesWide (v, f, toneL, toneR, airL, airR, outL, outR, count);
        }
        else
        {
            sourcesLanes (engine, v, f, toneL, toneR, airL, airR, count);
            cascadesLanes (v, f, toneL, toneR, airL, airR, outL, outR, count);
        }
        return;
    }

    sourcesPlain (engine, v, f, toneL, toneR, airL, airR, count);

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

    formantsPlain (v, toneL, toneR, count);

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
