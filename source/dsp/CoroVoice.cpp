#include "dsp/ScalarReference.h"
#include "dsp/SineTable.h"
#include "dsp/TptLanes.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <cmath>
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
    const double ceiling = (double) (0.45f * (float) sr);
    v.modelFilter[0].set (std::min (3500.0, ceiling), 1.4285715f, sr);
    v.modelFilter[1].set (std::min (3600.0, ceiling), 1.4285715f, sr);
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
// The sub-voices' pulse state, one lane each, as the vector code reads and writes it; lanes past
// the sounding sub-voices stand still at phase 0 with no gain.
struct alignas (32) PulseLanes
{
    alignas (32) float phase[8] {}, cycle[8] {}, amp[8] {}, rate[8] {}, gainL[8] {}, gainR[8] {}, terms[8] {};

    void load (const Voice& v, int sounding) noexcept
    {
        const auto& cache = v.cache;
        for (int i = 0; i < 8; ++i)
        {
            terms[i] = 1.0f;
            if (i < sounding)
            {
                const auto& s = v.subVoices[i];
                phase[i] = s.phase;
                cycle[i] = s.cycleJitter;
                amp[i] = s.ampJitter;
                rate[i] = cache.subInc[i];
                gainL[i] = cache.subGainL[i];
                gainR[i] = cache.subGainR[i];
                terms[i] = (float) cache.pulseTerms[i];
            }
        }
    }
};

void sourcesPlain (VoiceEngine& engine, Voice& v, const Frame& f, float* toneL, float* toneR, float* airL,
                   float* airR, int count) noexcept
{
    const int n = std::min (f.voices, 8);
    const float breath6 = f.breath * 6.0f;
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

// The same sources four sub-voices at a time, each lane doing the plain code's arithmetic. Cycle
// ends draw their jitter one lane after another in sub-voice order, as the plain code does, so the
// voices' random sequence is unchanged, and the sums come out the same to the last bit.
void sourcesLanes (VoiceEngine& engine, Voice& v, const Frame& f, float* toneL, float* toneR, float* airL,
                   float* airR, int count) noexcept
{
    auto& cache = v.cache;
    const float* pairs = orlo::candel::sinePairTable();
    const int n = std::min (f.voices, 8);
    // A lone sub-voice past a group of four (VOICES 1 and 5) is cheaper in plain code than in a
    // register of its own.
    const bool tail = n % 4 == 1;
    const int groups = tail ? n / 4 : (n + 3) / 4;
    const int laned = tail ? n - 1 : n;

    // Lanes past the sounding sub-voices stand still at phase 0 with no gain.
    PulseLanes lanes;
    lanes.load (v, laned);
    auto& phase = lanes.phase; auto& cycle = lanes.cycle; auto& amp = lanes.amp; auto& rate = lanes.rate;
    auto& gainL = lanes.gainL; auto& gainR = lanes.gainR; auto& terms = lanes.terms;

    // The breath noise in the order the plain code draws it, drawn sample by sample so that its
    // chain of shifts overlaps the vector work.
    alignas (16) float noiseNow[8] {};
    auto noiseState = v.noiseState;
    const float breathScale = f.breath * 6.0f;

    const __m128 one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f), quarter = _mm_set1_ps (0.25f);
    const __m128 open = _mm_set1_ps (0.6f), tiny = _mm_set1_ps (0.0001f), sign = _mm_set1_ps (-0.0f);
    const __m128 breath6 = _mm_set1_ps (f.breath * 6.0f);
    const __m128d halfD = _mm_set1_pd (0.5);

    for (int t = 0; t < count; ++t)
    {
        for (int i = 0; i < n; ++i)
            noiseNow[i] = noise (noiseState);
        __m128 sum = _mm_setzero_ps();
        for (int g = 0; g < groups; ++g)
        {
            const int base = 4 * g;
            const __m128 terms4 = _mm_load_ps (terms + base);
            __m128 p = _mm_add_ps (_mm_load_ps (phase + base), _mm_mul_ps (_mm_load_ps (rate + base), _mm_load_ps (cycle + base)));
            _mm_store_ps (phase + base, p);
            if (const int ended = _mm_movemask_ps (_mm_cmpge_ps (p, one)); ended != 0)
            {
                for (int lane = 0; lane < 4; ++lane)
                    if ((ended >> lane) & 1)
                    {
                        const int i = base + lane;
                        phase[i] -= (float) (int) phase[i];
                        cycle[i] = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.0025f;
                        amp[i] = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.05f;
                        cache.pulseTerms[i] = pulseTerms (cache.subInc[i] * cycle[i]);
                        terms[i] = (float) cache.pulseTerms[i]; // from the next sample on
                    }
                p = _mm_load_ps (phase + base);
            }

            const __m128 den = lanes::sineOfPhase (pairs, _mm_mul_ps (half, p));
            const __m128d turnsLo = _mm_mul_pd (_mm_mul_pd (_mm_cvtps_pd (terms4), _mm_cvtps_pd (p)), halfD);
            const __m128d turnsHi = _mm_mul_pd (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (terms4, terms4)),
                                                            _mm_cvtps_pd (_mm_movehl_ps (p, p))), halfD);
            const __m128d fracLo = _mm_sub_pd (turnsLo, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (turnsLo)));
            const __m128d fracHi = _mm_sub_pd (turnsHi, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (turnsHi)));
            const __m128 num = lanes::sineOfPhase (pairs, _mm_movelh_ps (_mm_cvtpd_ps (fracLo), _mm_cvtpd_ps (fracHi)));
            const __m128 wide = _mm_cmpge_ps (_mm_andnot_ps (sign, den), tiny);
            const __m128 q = _mm_or_ps (_mm_and_ps (wide, _mm_div_ps (num, den)), _mm_andnot_ps (wide, terms4));
            const __m128 pulse = _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (q, one), half), _mm_load_ps (amp + base));

            const __m128 inOpen = _mm_cmplt_ps (p, open);
            const __m128 gate = _mm_or_ps (_mm_and_ps (inOpen, one), _mm_andnot_ps (inOpen, quarter));
            const __m128 breathNoise = _mm_mul_ps (_mm_mul_ps (_mm_load_ps (noiseNow + base), gate), breath6);
            const __m128 both = _mm_add_ps (pulse, breathNoise);
            const __m128 gl = _mm_load_ps (gainL + base), gr = _mm_load_ps (gainR + base);
            __m128 tl = _mm_mul_ps (gl, both), tr = _mm_mul_ps (gr, both);
            __m128 al = _mm_mul_ps (gl, breathNoise), ar = _mm_mul_ps (gr, breathNoise);
            // Each register now holds one sub-voice's (tone left, tone right, air left, air right);
            // they are added in sub-voice order, as the plain code adds them.
            _MM_TRANSPOSE4_PS (tl, tr, al, ar);
            sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sum, tl), tr), al), ar);
        }
        if (tail)
        {
            float tl = 0.0f, tr = 0.0f, al = 0.0f, ar = 0.0f;
            pulseStep (engine, v, n - 1, f.table, noiseNow[n - 1], breathScale, tl, tr, al, ar);
            sum = _mm_add_ps (sum, _mm_set_ps (ar, al, tr, tl));
        }
        alignas (16) float out[4];
        _mm_store_ps (out, sum);
        toneL[t] = out[0];
        toneR[t] = out[1];
        airL[t] = out[2];
        airR[t] = out[3];
    }
    v.noiseState = noiseState;

    for (int i = 0; i < laned; ++i)
    {
        auto& s = v.subVoices[i];
        s.phase = phase[i];
        s.cycleJitter = cycle[i];
        s.ampJitter = amp[i];
    }
}

// The same sources eight sub-voices at a time in 256-bit registers, where the processor has AVX2
// (checked at run time): VOICES 5 to 8 in one register instead of two, same arithmetic per lane,
// same draws in the same order, same sums to the last bit. No fused multiply-add is used, so each
// product is rounded as in the plain code.
__attribute__ ((target ("avx2"))) void sourcesWide (VoiceEngine& engine, Voice& v, const Frame& f, float* toneL,
                                                    float* toneR, float* airL, float* airR, int count) noexcept
{
    auto& cache = v.cache;
    const float* pairs = orlo::candel::sinePairTable();
    const int n = std::min (f.voices, 8);

    PulseLanes lanes;
    lanes.load (v, n);
    auto& phase = lanes.phase; auto& cycle = lanes.cycle; auto& amp = lanes.amp; auto& rate = lanes.rate;
    auto& gainL = lanes.gainL; auto& gainR = lanes.gainR; auto& terms = lanes.terms;

    alignas (32) float noiseNow[8] {};
    auto noiseState = v.noiseState;
    const __m256 one = _mm256_set1_ps (1.0f), half = _mm256_set1_ps (0.5f), quarter = _mm256_set1_ps (0.25f);
    const __m256 open = _mm256_set1_ps (0.6f), tiny = _mm256_set1_ps (0.0001f), sign = _mm256_set1_ps (-0.0f);
    const __m256 breath6 = _mm256_set1_ps (f.breath * 6.0f);
    const __m256d halfD = _mm256_set1_pd (0.5);
    const __m256 gl = _mm256_load_ps (gainL), gr = _mm256_load_ps (gainR), rates = _mm256_load_ps (rate);

    for (int t = 0; t < count; ++t)
    {
        for (int i = 0; i < n; ++i)
            noiseNow[i] = noise (noiseState);

        const __m256 terms8 = _mm256_load_ps (terms);
        __m256 p = _mm256_add_ps (_mm256_load_ps (phase), _mm256_mul_ps (rates, _mm256_load_ps (cycle)));
        _mm256_store_ps (phase, p);
        if (const int ended = _mm256_movemask_ps (_mm256_cmp_ps (p, one, _CMP_GE_OQ)); ended != 0)
        {
            for (int i = 0; i < 8; ++i)
                if ((ended >> i) & 1)
                {
                    phase[i] -= (float) (int) phase[i];
                    cycle[i] = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.0025f;
                    amp[i] = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.05f;
                    cache.pulseTerms[i] = pulseTerms (cache.subInc[i] * cycle[i]);
                    terms[i] = (float) cache.pulseTerms[i]; // from the next sample on
                }
            p = _mm256_load_ps (phase);
        }

        const __m256 den = lanes::sineOfPhaseWide (pairs, _mm256_mul_ps (half, p));
        const __m256d turnsLo = _mm256_mul_pd (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (terms8)),
                                                              _mm256_cvtps_pd (_mm256_castps256_ps128 (p))), halfD);
        const __m256d turnsHi = _mm256_mul_pd (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (terms8, 1)),
                                                              _mm256_cvtps_pd (_mm256_extractf128_ps (p, 1))), halfD);
        const __m256d fracLo = _mm256_sub_pd (turnsLo, _mm256_cvtepi32_pd (_mm256_cvttpd_epi32 (turnsLo)));
        const __m256d fracHi = _mm256_sub_pd (turnsHi, _mm256_cvtepi32_pd (_mm256_cvttpd_epi32 (turnsHi)));
        const __m256 num = lanes::sineOfPhaseWide (pairs, _mm256_set_m128 (_mm256_cvtpd_ps (fracHi), _mm256_cvtpd_ps (fracLo)));
        const __m256 wide = _mm256_cmp_ps (_mm256_andnot_ps (sign, den), tiny, _CMP_GE_OQ);
        const __m256 q = _mm256_blendv_ps (terms8, _mm256_div_ps (num, den), wide);
        const __m256 pulse = _mm256_mul_ps (_mm256_mul_ps (_mm256_sub_ps (q, one), half), _mm256_load_ps (amp));

        const __m256 gate = _mm256_blendv_ps (quarter, one, _mm256_cmp_ps (p, open, _CMP_LT_OQ));
        const __m256 breathNoise = _mm256_mul_ps (_mm256_mul_ps (_mm256_load_ps (noiseNow), gate), breath6);
        const __m256 both = _mm256_add_ps (pulse, breathNoise);
        const __m256 tl = _mm256_mul_ps (gl, both), tr = _mm256_mul_ps (gr, both);
        const __m256 al = _mm256_mul_ps (gl, breathNoise), ar = _mm256_mul_ps (gr, breathNoise);

        // One register per sub-voice of (tone left, tone right, air left, air right), added in
        // sub-voice order as the plain code adds them.
        __m128 sum = _mm_setzero_ps();
        for (int h = 0; h < 2; ++h)
        {
            __m128 a = h == 0 ? _mm256_castps256_ps128 (tl) : _mm256_extractf128_ps (tl, 1);
            __m128 b = h == 0 ? _mm256_castps256_ps128 (tr) : _mm256_extractf128_ps (tr, 1);
            __m128 c = h == 0 ? _mm256_castps256_ps128 (al) : _mm256_extractf128_ps (al, 1);
            __m128 d = h == 0 ? _mm256_castps256_ps128 (ar) : _mm256_extractf128_ps (ar, 1);
            _MM_TRANSPOSE4_PS (a, b, c, d);
            sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sum, a), b), c), d);
        }
        alignas (16) float out[4];
        _mm_store_ps (out, sum);
        toneL[t] = out[0];
        toneR[t] = out[1];
        airL[t] = out[2];
        airR[t] = out[3];
    }
    v.noiseState = noiseState;

    for (int i = 0; i < n; ++i)
    {
        auto& s = v.subVoices[i];
        s.phase = phase[i];
        s.cycleJitter = cycle[i];
        s.ampJitter = amp[i];
    }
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

// The same cascades as a wavefront in three registers: stages 1-4 of the left side, of the right
// side, then both fifth stages. At step k stage j works on sample k - j, fed by the output stage
// j - 1 made one step before, so the lanes of a step are independent; the first and last four
// steps run only the lanes that have a sample.
void formantsLanes (Voice& v, float* toneL, float* toneR, int count) noexcept
{
    TptLanes left, right, last;
    left.load (&v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3]);
    right.load (&v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3]);
    last.load (&v.formantL[4], &v.formantR[4], nullptr, nullptr);
    __m128 lowLeft = _mm_setzero_ps(), lowRight = _mm_setzero_ps(), lowLast = _mm_setzero_ps();
    const __m128 lastLive = lanes::liveBetween (0, 2);

    for (int k = 0; k < count + 4; ++k)
    {
        const float xl = k < count ? toneL[k] : 0.0f, xr = k < count ? toneR[k] : 0.0f;
        const __m128 inLeft = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (lowLeft), 4)), _mm_set_ss (xl));
        const __m128 inRight = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (lowRight), 4)), _mm_set_ss (xr));
        const __m128 inLast = _mm_movehl_ps (_mm_setzero_ps(), _mm_unpackhi_ps (lowLeft, lowRight));
        if (k >= 4 && k < count)
        {
            left.step (inLeft, lowLeft);
            right.step (inRight, lowRight);
            last.step (inLast, lowLast);
        }
        else
        {
            const __m128 live = lanes::liveBetween (k - count + 1, k + 1);
            left.step (inLeft, lowLeft, live);
            right.step (inRight, lowRight, live);
            last.step (inLast, lowLast, k >= 4 ? lastLive : _mm_setzero_ps());
        }
        if (k >= 4)
        {
            toneL[k - 4] = _mm_cvtss_f32 (lowLast);
            toneR[k - 4] = _mm_cvtss_f32 (_mm_shuffle_ps (lowLast, lowLast, 1));
        }
    }
    left.store (&v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3]);
    right.store (&v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3]);
    last.store (&v.formantL[4], &v.formantR[4], nullptr, nullptr);
}

// The same wavefront with both sides' first four stages in one 256-bit register (two steps per
// sample instead of three), where the processor has AVX2.
__attribute__ ((target ("avx2"))) void formantsWide (Voice& v, float* toneL, float* toneR, int count) noexcept
{
    const TptFilter* in[8] = { &v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3],
                               &v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3] };
    TptFilter* out[8] = { &v.formantL[0], &v.formantL[1], &v.formantL[2], &v.formantL[3],
                          &v.formantR[0], &v.formantR[1], &v.formantR[2], &v.formantR[3] };
    TptLanesWide sides;
    sides.load (in);
    TptLanes last;
    last.load (&v.formantL[4], &v.formantR[4], nullptr, nullptr);
    __m256 lowSides = _mm256_setzero_ps();
    __m128 lowLast = _mm_setzero_ps();
    const __m128 lastLive = lanes::liveBetween (0, 2);

    for (int k = 0; k < count + 4; ++k)
    {
        const float xl = k < count ? toneL[k] : 0.0f, xr = k < count ? toneR[k] : 0.0f;
        const __m256 shifted = _mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (lowSides), 4));
        const __m256 inSides = _mm256_blend_ps (shifted, _mm256_set_m128 (_mm_set_ss (xr), _mm_set_ss (xl)), 0x11);
        const __m128 lowLeft = _mm256_castps256_ps128 (lowSides), lowRight = _mm256_extractf128_ps (lowSides, 1);
        const __m128 inLast = _mm_movehl_ps (_mm_setzero_ps(), _mm_unpackhi_ps (lowLeft, lowRight));
        if (k >= 4 && k < count)
        {
            sides.step (inSides, lowSides);
            last.step (inLast, lowLast);
        }
        else
        {
            const __m128 live = lanes::liveBetween (k - count + 1, k + 1);
            sides.step (inSides, lowSides, _mm256_set_m128 (live, live));
            last.step (inLast, lowLast, k >= 4 ? lastLive : _mm_setzero_ps());
        }
        if (k >= 4)
        {
            toneL[k - 4] = _mm_cvtss_f32 (lowLast);
            toneR[k - 4] = _mm_cvtss_f32 (_mm_shuffle_ps (lowLast, lowLast, 1));
        }
    }
    sides.store (out);
    last.store (&v.formantL[4], &v.formantR[4], nullptr, nullptr);
}
} // namespace

void coroRender (VoiceEngine& engine, Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    float toneL[32], toneR[32], airL[32], airR[32];
    const bool plain = orlo::candel::scalarReference;
    if (plain)
        sourcesPlain (engine, v, f, toneL, toneR, airL, airR, count);
    else if (f.voices >= 5 && lanes::wide())
        sourcesWide (engine, v, f, toneL, toneR, airL, airR, count);
    else
        sourcesLanes (engine, v, f, toneL, toneR, airL, airR, count);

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

    if (plain)
        formantsPlain (v, toneL, toneR, count);
    else if (lanes::wide())
        formantsWide (v, toneL, toneR, count);
    else
        formantsLanes (v, toneL, toneR, count);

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
