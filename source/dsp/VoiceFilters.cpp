#include "dsp/VoiceFilters.h"
#include "dsp/ScalarReference.h"
#include "dsp/TptLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>

namespace voicefilter
{
namespace
{
constexpr float glassK = 0.22222222f;   // Q 4.5
constexpr float lightK = 1.6129032f;    // Q 0.62
constexpr float lowCutK = 1.6666666f;   // Q 0.6
constexpr double glassRatio[3] = { 1.0, 1.68, 2.73 };
constexpr double rightSide = 1.02;      // the right resonances sit 2 % higher

inline bool finite (float x) noexcept { return std::isfinite (x); }
} // namespace

void setGlass (const VoiceEngine& engine, Voice& v, const float* values) noexcept
{
    const double sr = engine.sampleRate;
    auto& cache = v.cache;
    if (cache.filterRate != sr)
    {
        cache.filterRate = sr;
        cache.glassTint = cache.lightHz = cache.lowCutHz = -1.0;
    }
    const double tint = values[pid::tint];
    if (tint != cache.glassTint)
    {
        cache.glassTint = tint;
        for (int i = 0; i < 3; ++i)
        {
            v.glassFilter[i].set (tint * glassRatio[i], glassK, sr);
            v.glassFilter[3 + i].set (tint * glassRatio[i] * rightSide, glassK, sr);
        }
    }

    // At full envelope the light stands at LIGHT; as the note fades it closes by up to three
    // octaves of BLOOM, never below 120 Hz.
    const double light = std::max (120.0, values[pid::light] * std::exp2 (-3.0 * values[pid::bloom] * (1.0 - v.envLevel)));
    if (light != cache.lightHz)
    {
        cache.lightHz = light;
        for (auto& f : v.lightFilter)
            f.set (light, lightK, sr);
    }
    const double lowCut = values[pid::lowCut];
    if (lowCut != cache.lowCutHz)
    {
        cache.lowCutHz = lowCut;
        for (auto& f : v.lowCutFilter)
            f.set (lowCut, lowCutK, sr);
    }
}

namespace
{
// One sample at a time, both sides: the plain form of the vector code below, kept as its reference.
void glassPlain (Voice& v, const float* values, float* l, float* r, int count) noexcept
{
    const float depth = values[pid::depth];
    const float dry = 1.0f - 0.55f * depth;
    const float wet = depth * 1.5f;
    for (int t = 0; t < count; ++t)
    {
        float out[2];
        float* io[2] = { l, r };
        for (int side = 0; side < 2; ++side)
        {
            const float x = io[side][t];
            TptFilter* g = v.glassFilter + 3 * side;
            const float ring = glassK * (0.7f * g[0].band (x) + 0.5f * g[1].band (x) + 0.35f * g[2].band (x));
            const float y = x * dry + ring * wet;
            out[side] = v.lowCutFilter[side].high (v.lightFilter[side].low (y));
        }
        if (! finite (out[0]) || ! finite (out[1]))
        {
            for (auto& f : v.glassFilter)
                f.clearState();
            for (int side = 0; side < 2; ++side)
            {
                v.lightFilter[side].clearState();
                v.lowCutFilter[side].clearState();
            }
            out[0] = out[1] = 0.0f;
        }
        l[t] = out[0];
        r[t] = out[1];
    }
}

// The same filters as a wavefront in three registers: the three resonances and the light filter
// of the left side, of the right side, then both low cuts. At step k the resonances take sample
// k, the light filters sample k - 1 (mixed from the resonances of the step before) and the low
// cuts sample k - 2, so the lanes of a step are independent. Each lane does the arithmetic of the
// plain code. Returns false, with the filters untouched, when a sample came out not finite.
bool glassLanes (Voice& v, const float* values, float* l, float* r, int count) noexcept
{
    const float depth = values[pid::depth];
    const __m128 dry = _mm_set1_ps (1.0f - 0.55f * depth);
    const __m128 wet = _mm_set1_ps (depth * 1.5f);
    const __m128 weights = _mm_set_ps (0.0f, 0.35f, 0.5f, 0.7f);
    const __m128 ringScale = _mm_set1_ps (glassK);
    const __m128 cutK = _mm_set_ps (0.0f, 0.0f, v.lowCutFilter[1].k, v.lowCutFilter[0].k);
    TptLanes left, right, cut;
    left.load (&v.glassFilter[0], &v.glassFilter[1], &v.glassFilter[2], &v.lightFilter[0]);
    right.load (&v.glassFilter[3], &v.glassFilter[4], &v.glassFilter[5], &v.lightFilter[1]);
    cut.load (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);

    __m128 bandLeft = _mm_setzero_ps(), bandRight = _mm_setzero_ps(), lowLeft = _mm_setzero_ps(),
           lowRight = _mm_setzero_ps(), lowCut = _mm_setzero_ps();
    __m128 before = _mm_setzero_ps(); // the inputs of the step before, left and right
    __m128 bad = _mm_setzero_ps();
    for (int k = 0; k < count + 2; ++k)
    {
        // The light filters' input for sample k - 1: dry plus the ring of the step before.
        const __m128 ml = _mm_mul_ps (bandLeft, weights), mr = _mm_mul_ps (bandRight, weights);
        const __m128 lo = _mm_unpacklo_ps (ml, mr), hi = _mm_unpackhi_ps (ml, mr);
        const __m128 ring = _mm_mul_ps (ringScale, _mm_add_ps (_mm_add_ps (lo, _mm_movehl_ps (lo, lo)), hi));
        const __m128 y = _mm_add_ps (_mm_mul_ps (before, dry), _mm_mul_ps (ring, wet));

        const float xl = k < count ? l[k] : 0.0f, xr = k < count ? r[k] : 0.0f;
        const __m128 x = _mm_unpacklo_ps (_mm_set_ss (xl), _mm_set_ss (xr));
        // (x, x, x, y) for each side.
        const __m128 inLeft = _mm_shuffle_ps (_mm_shuffle_ps (x, x, 0), _mm_shuffle_ps (y, x, 0), _MM_SHUFFLE (0, 2, 0, 0));
        const __m128 inRight = _mm_shuffle_ps (_mm_shuffle_ps (x, x, 0x55), _mm_shuffle_ps (y, x, 0x55), _MM_SHUFFLE (0, 2, 0, 0));
        const __m128 inCut = _mm_movehl_ps (_mm_setzero_ps(), _mm_unpackhi_ps (lowLeft, lowRight));
        __m128 bandCut;
        if (k >= 2 && k < count)
        {
            bandLeft = left.step (inLeft, lowLeft);
            bandRight = right.step (inRight, lowRight);
            bandCut = cut.step (inCut, lowCut);
        }
        else
        {
            const bool rings = k < count, lit = k >= 1 && k <= count, cuts = k >= 2;
            const __m128 live = _mm_castsi128_ps (_mm_set_epi32 (lit ? -1 : 0, rings ? -1 : 0, rings ? -1 : 0, rings ? -1 : 0));
            bandLeft = left.step (inLeft, lowLeft, live);
            bandRight = right.step (inRight, lowRight, live);
            bandCut = cut.step (inCut, lowCut, cuts ? lanes::liveBetween (0, 2) : _mm_setzero_ps());
        }
        if (k >= 2)
        {
            const __m128 out = _mm_sub_ps (_mm_sub_ps (inCut, _mm_mul_ps (cutK, bandCut)), lowCut);
            bad = _mm_or_ps (bad, _mm_cmpunord_ps (_mm_sub_ps (out, out), _mm_setzero_ps()));
            l[k - 2] = _mm_cvtss_f32 (out);
            r[k - 2] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
        }
        before = x;
    }
    if ((_mm_movemask_ps (bad) & 3) != 0)
        return false;
    left.store (&v.glassFilter[0], &v.glassFilter[1], &v.glassFilter[2], &v.lightFilter[0]);
    right.store (&v.glassFilter[3], &v.glassFilter[4], &v.glassFilter[5], &v.lightFilter[1]);
    cut.store (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);
    return true;
}

// The same wavefront with both sides' resonances and light filters in one 256-bit register (two
// steps per sample instead of three), where the processor has AVX2.
__attribute__ ((target ("avx2"))) bool glassWide (Voice& v, const float* values, float* l, float* r, int count) noexcept
{
    const float depth = values[pid::depth];
    const __m128 dry = _mm_set1_ps (1.0f - 0.55f * depth);
    const __m128 wet = _mm_set1_ps (depth * 1.5f);
    const __m128 weights = _mm_set_ps (0.0f, 0.35f, 0.5f, 0.7f);
    const __m128 ringScale = _mm_set1_ps (glassK);
    const __m128 cutK = _mm_set_ps (0.0f, 0.0f, v.lowCutFilter[1].k, v.lowCutFilter[0].k);
    TptFilter* filters[8] = { &v.glassFilter[0], &v.glassFilter[1], &v.glassFilter[2], &v.lightFilter[0],
                              &v.glassFilter[3], &v.glassFilter[4], &v.glassFilter[5], &v.lightFilter[1] };
    TptLanesWide sides;
    sides.load (filters);
    TptLanes cut;
    cut.load (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);

    __m256 bandSides = _mm256_setzero_ps(), lowSides = _mm256_setzero_ps();
    __m128 lowCut = _mm_setzero_ps();
    __m128 before = _mm_setzero_ps();
    __m128 bad = _mm_setzero_ps();
    for (int k = 0; k < count + 2; ++k)
    {
        const __m128 bandLeft = _mm256_castps256_ps128 (bandSides), bandRight = _mm256_extractf128_ps (bandSides, 1);
        const __m128 ml = _mm_mul_ps (bandLeft, weights), mr = _mm_mul_ps (bandRight, weights);
        const __m128 lo = _mm_unpacklo_ps (ml, mr), hi = _mm_unpackhi_ps (ml, mr);
        const __m128 ring = _mm_mul_ps (ringScale, _mm_add_ps (_mm_add_ps (lo, _mm_movehl_ps (lo, lo)), hi));
        const __m128 y = _mm_add_ps (_mm_mul_ps (before, dry), _mm_mul_ps (ring, wet));

        const float xl = k < count ? l[k] : 0.0f, xr = k < count ? r[k] : 0.0f;
        const __m128 x = _mm_unpacklo_ps (_mm_set_ss (xl), _mm_set_ss (xr));
        const __m128 inLeft = _mm_shuffle_ps (_mm_shuffle_ps (x, x, 0), _mm_shuffle_ps (y, x, 0), _MM_SHUFFLE (0, 2, 0, 0));
        const __m128 inRight = _mm_shuffle_ps (_mm_shuffle_ps (x, x, 0x55), _mm_shuffle_ps (y, x, 0x55), _MM_SHUFFLE (0, 2, 0, 0));
        const __m128 lowLeft = _mm256_castps256_ps128 (lowSides), lowRight = _mm256_extractf128_ps (lowSides, 1);
        const __m128 inCut = _mm_movehl_ps (_mm_setzero_ps(), _mm_unpackhi_ps (lowLeft, lowRight));
        const __m256 inSides = _mm256_set_m128 (inRight, inLeft);
        __m128 bandCut;
        if (k >= 2 && k < count)
        {
            bandSides = sides.step (inSides, lowSides);
            bandCut = cut.step (inCut, lowCut);
        }
        else
        {
            const bool rings = k < count, lit = k >= 1 && k <= count, cuts = k >= 2;
            const __m128 live = _mm_castsi128_ps (_mm_set_epi32 (lit ? -1 : 0, rings ? -1 : 0, rings ? -1 : 0, rings ? -1 : 0));
            bandSides = sides.step (inSides, lowSides, _mm256_set_m128 (live, live));
            bandCut = cut.step (inCut, lowCut, cuts ? lanes::liveBetween (0, 2) : _mm_setzero_ps());
        }
        if (k >= 2)
        {
            const __m128 out = _mm_sub_ps (_mm_sub_ps (inCut, _mm_mul_ps (cutK, bandCut)), lowCut);
            bad = _mm_or_ps (bad, _mm_cmpunord_ps (_mm_sub_ps (out, out), _mm_setzero_ps()));
            l[k - 2] = _mm_cvtss_f32 (out);
            r[k - 2] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
        }
        before = x;
    }
    if ((_mm_movemask_ps (bad) & 3) != 0)
        return false;
    sides.store (filters);
    cut.store (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);
    return true;
}
} // namespace

void glass (Voice& v, const float* values, float* l, float* r, int count) noexcept
{
    if (orlo::candel::scalarReference)
        return glassPlain (v, values, l, r, count);
    // A sample that is not finite is rare and needs the plain code's clearing at that very sample:
    // the stretch is run again from its start the plain way.
    float inL[32], inR[32];
    std::copy (l, l + count, inL);
    std::copy (r, r + count, inR);
    if (! (lanes::wide() ? glassWide (v, values, l, r, count) : glassLanes (v, values, l, r, count)))
    {
        std::copy (inL, inL + count, l);
        std::copy (inR, inR + count, r);
        glassPlain (v, values, l, r, count);
    }
}

void makeLatticeFrame (const VoiceEngine& engine, const float* values, LatticeFrame& frame) noexcept
{
    const double sr = engine.sampleRate;
    auto step = [sr] (double seconds, double floor, double divisor)
    { return (float) -std::expm1 (-1.0 / ((std::max (seconds, floor) / divisor) * sr)); };
    frame.attackStep = step (values[pid::celosiaAttack], 0.001, 2.3);
    frame.releaseStep = step (values[pid::celosiaRelease], 0.01, 4.6);
    frame.type = std::clamp ((int) values[pid::celosiaType], 0, 4);
}

void setLattice (const VoiceEngine& engine, Voice& v, const float* values) noexcept
{
    const double sr = engine.sampleRate;
    // FILTER ENV moves the cutoff by up to six octaves; KEY TRACK 1 follows the keyboard around
    // middle C one to one.
    const double octaves = values[pid::celosiaEnv] * 6.0 * v.filterEnv + (v.note - 60) * values[pid::celosiaKey] / 12.0;
    const double fc = std::clamp (values[pid::celosiaCutoff] * std::exp2 (octaves), 20.0, (double) (0.45f * (float) sr));

    const float rs = std::clamp (values[pid::celosiaRes], 0.0f, 1.0f);
    const bool low24 = (int) values[pid::celosiaType] < 1;
    const float q1 = rs * rs * (low24 ? 11.0f : 16.0f) + 0.5f;
    const float q2 = low24 ? rs * 0.3f + 0.54f : q1;
    const float k1 = 1.0f / std::max (q1, 0.05f);
    const float k2 = 1.0f / std::max (q2, 0.05f);
    for (int side = 0; side < 2; ++side)
    {
        v.latticeFilter[side][0].set (fc, k1, sr);
        v.latticeFilter[side][1].set (fc, k2, sr);
    }
}

void lattice (Voice& v, const LatticeFrame& frame, float* l, float* r, int count) noexcept
{
    // A plain attack-release envelope: it rises while the note sounds and falls in its release,
    // whatever the amplitude envelope's decay and sustain do.
    const float target = v.envStage <= 1 ? 1.0f : 0.0f;
    const float envStep = v.envStage <= 1 ? frame.attackStep : frame.releaseStep;
    float env = v.filterEnv;
    for (int t = 0; t < count; ++t)
    {
        env += (target - env) * envStep;

        float out[2];
        float* io[2] = { l, r };
        for (int side = 0; side < 2; ++side)
        {
            auto& stage1 = v.latticeFilter[side][0];
            const float x = io[side][t];
            const auto o = stage1.step (x);
            const float k1 = stage1.k;
            switch (frame.type)
            {
                case 0:  out[side] = v.latticeFilter[side][1].low (o.low); break;
                case 1:  out[side] = o.low; break;
                case 2:  out[side] = 1.4f * k1 * o.band; break;
                case 3:  out[side] = x - k1 * o.band - o.low; break;
                default: out[side] = x - k1 * o.band; break;
            }
        }
        if (! finite (out[0]) || ! finite (out[1]))
        {
            for (auto& side : v.latticeFilter)
                for (auto& f : side)
                    f.clearState();
            out[0] = out[1] = 0.0f;
        }
        l[t] = out[0];
        r[t] = out[1];
    }
    v.filterEnv = env;
}
} // namespace voicefilter
