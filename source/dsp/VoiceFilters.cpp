#include "dsp/VoiceFilters.h"
#include "dsp/FloatLanes.h"
#include "dsp/ScalarReference.h"
#include "dsp/TptLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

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

// The light filters lag the resonances by this many steps: mixing a sample's ring out of its
// resonances is a chain of shuffles and adds, and with the lag it overlaps the filter steps of the
// samples after it instead of holding up the very next step.
constexpr int lightLag = 3;
constexpr int maxStretch = 32;
constexpr int glassSteps = maxStretch + lightLag + 1;

// One stretch's samples as (left, right) pairs for the wavefront: the inputs, zero past the end
// for the steps that drain it; the light filters' inputs, where step k reads the pair mixed at
// step k - lightLag (zeros before the first); and the outputs, the low cuts' samples, which come
// lightLag + 1 steps after their inputs went in.
struct GlassPairs
{
    alignas (16) float in[2 * glassSteps];
    alignas (16) float mixed[2 * (glassSteps + lightLag)];
    alignas (16) float out[2 * glassSteps];

    void load (const float* l, const float* r, int count) noexcept
    {
        for (int t = 0; t < count; ++t)
        {
            in[2 * t] = l[t];
            in[2 * t + 1] = r[t];
        }
        std::fill (in + 2 * count, in + 2 * glassSteps, 0.0f);
        std::fill (mixed, mixed + 2 * lightLag, 0.0f);
    }

    // Step k's input (left, right, light left, light right).
    __m128 input (int k) const noexcept
    {
        return _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), (const __m64*) (in + 2 * k)), (const __m64*) (mixed + 2 * k));
    }

    // Writes the outputs to l and r when all of them are finite; otherwise leaves l and r alone.
    bool unload (float* l, float* r, int count) const noexcept
    {
        const float* o = out + 2 * (lightLag + 1);
        __m128 bad = _mm_setzero_ps();
        int t = 0;
        for (; t + 2 <= count; t += 2)
        {
            const __m128 v = _mm_loadu_ps (o + 2 * t);
            bad = _mm_or_ps (bad, _mm_cmpunord_ps (_mm_sub_ps (v, v), _mm_setzero_ps()));
        }
        if (t < count)
        {
            const __m128 v = _mm_loadl_pi (_mm_setzero_ps(), (const __m64*) (o + 2 * t));
            bad = _mm_or_ps (bad, _mm_cmpunord_ps (_mm_sub_ps (v, v), _mm_setzero_ps()));
        }
        if (_mm_movemask_ps (bad) != 0)
            return false;
        for (t = 0; t < count; ++t)
        {
            l[t] = o[2 * t];
            r[t] = o[2 * t + 1];
        }
        return true;
    }
};

// The light filters' input of one sample, dry plus ring, in lanes 0 (left) and 1 (right), from the
// band outputs of that sample's resonances (lanes 0..2 of each side) and its inputs in lanes 0, 1 of x.
inline __m128 mixRing (__m128 bandLeft, __m128 bandRight, __m128 x, __m128 dry, __m128 wet) noexcept
{
    const __m128 weights = _mm_set_ps (0.0f, 0.35f, 0.5f, 0.7f);
    const __m128 ml = _mm_mul_ps (bandLeft, weights), mr = _mm_mul_ps (bandRight, weights);
    const __m128 lo = _mm_unpacklo_ps (ml, mr), hi = _mm_unpackhi_ps (ml, mr);
    const __m128 ring = _mm_mul_ps (_mm_set1_ps (glassK), _mm_add_ps (_mm_add_ps (lo, _mm_movehl_ps (lo, lo)), hi));
    return _mm_add_ps (_mm_mul_ps (x, dry), _mm_mul_ps (ring, wet));
}

// The phases of a stretch's steps, for a stretch longer than lightLag samples. At step k the
// resonances take sample k, the light filters sample k - lightLag and the low cuts the sample
// before that. While the wavefront fills, the light filters hold still (filling) and the low cuts
// are not run (filling, priming); while it drains, the resonances run on on zeros and get their
// states back afterwards (draining), and in the very last step only the low cuts run (last).
enum class GlassPhase { filling, priming, steady, draining, last };

template <GlassPhase phase>
using Phase = std::integral_constant<GlassPhase, phase>;

// Runs step (k, phase) over a stretch's count + lightLag + 1 steps; holdRings () comes between
// the last step that takes a sample into the resonances and the first that does not. Always
// inlined, so that an AVX2 caller's step is inlined into it as well.
template <typename Step, typename Hold>
__attribute__ ((always_inline)) inline void runGlassSteps (int count, Step&& step, Hold&& holdRings) noexcept
{
    int k = 0;
    for (; k < lightLag; ++k)
        step (k, Phase<GlassPhase::filling>());
    step (k++, Phase<GlassPhase::priming>());
    for (; k < count; ++k)
        step (k, Phase<GlassPhase::steady>());
    holdRings();
    for (; k < count + lightLag; ++k)
        step (k, Phase<GlassPhase::draining>());
    step (k, Phase<GlassPhase::last>());
}

template <GlassPhase phase>
constexpr bool runsSides (Phase<phase>) noexcept { return phase != GlassPhase::last; }
template <GlassPhase phase>
constexpr bool runsCuts (Phase<phase>) noexcept { return phase != GlassPhase::filling && phase != GlassPhase::priming; }
template <GlassPhase phase>
constexpr bool holdsLights (Phase<phase>) noexcept { return phase == GlassPhase::filling; }

// The same filters as a wavefront in three registers: the three resonances and the light filter
// of the left side, of the right side, then both low cuts, so the lanes of a step are
// independent. Each lane does the arithmetic of the plain code. Returns false, with the filters
// untouched, when a sample came out not finite.
bool glassLanes (Voice& v, const float* values, GlassPairs& p, float* l, float* r, int count) noexcept
{
    const float depth = values[pid::depth];
    const __m128 dry = _mm_set1_ps (1.0f - 0.55f * depth);
    const __m128 wet = _mm_set1_ps (depth * 1.5f);
    const __m128 cutK = _mm_set_ps (0.0f, 0.0f, v.lowCutFilter[1].k, v.lowCutFilter[0].k);
    const __m128 rings = _mm_castsi128_ps (_mm_set_epi32 (0, -1, -1, -1));
    TptLanes left, right, cut;
    left.load (&v.glassFilter[0], &v.glassFilter[1], &v.glassFilter[2], &v.lightFilter[0]);
    right.load (&v.glassFilter[3], &v.glassFilter[4], &v.glassFilter[5], &v.lightFilter[1]);
    cut.load (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);

    TptLanes heldLeft, heldRight;
    __m128 lowLeft = _mm_setzero_ps(), lowRight = _mm_setzero_ps(), lowCut = _mm_setzero_ps();
    auto step = [&] (int k, auto phase)
    {
        // The light filters' lows of the step before.
        const __m128 inCut = _mm_movehl_ps (_mm_setzero_ps(), _mm_unpackhi_ps (lowLeft, lowRight));
        if constexpr (runsSides (phase))
        {
            const __m128 xy = p.input (k);
            // (x, x, x, light input) for each side.
            const __m128 inLeft = _mm_shuffle_ps (xy, xy, _MM_SHUFFLE (2, 0, 0, 0));
            const __m128 inRight = _mm_shuffle_ps (xy, xy, _MM_SHUFFLE (3, 1, 1, 1));
            __m128 bandLeft, bandRight;
            if constexpr (holdsLights (phase))
            {
                bandLeft = left.step (inLeft, lowLeft, rings);
                bandRight = right.step (inRight, lowRight, rings);
            }
            else
            {
                bandLeft = left.step (inLeft, lowLeft);
                bandRight = right.step (inRight, lowRight);
            }
            _mm_storel_pi ((__m64*) (p.mixed + 2 * (k + lightLag)), mixRing (bandLeft, bandRight, xy, dry, wet));
        }
        if constexpr (runsCuts (phase))
        {
            const __m128 bandCut = cut.step (inCut, lowCut);
            _mm_storel_pi ((__m64*) (p.out + 2 * k), _mm_sub_ps (_mm_sub_ps (inCut, _mm_mul_ps (cutK, bandCut)), lowCut));
        }
    };
    runGlassSteps (count, step, [&]
    {
        heldLeft = left;
        heldRight = right;
    });
    if (! p.unload (l, r, count))
        return false;
    left.s1 = FloatLanes::select (rings, heldLeft.s1, left.s1);
    left.s2 = FloatLanes::select (rings, heldLeft.s2, left.s2);
    right.s1 = FloatLanes::select (rings, heldRight.s1, right.s1);
    right.s2 = FloatLanes::select (rings, heldRight.s2, right.s2);
    left.store (&v.glassFilter[0], &v.glassFilter[1], &v.glassFilter[2], &v.lightFilter[0]);
    right.store (&v.glassFilter[3], &v.glassFilter[4], &v.glassFilter[5], &v.lightFilter[1]);
    cut.store (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);
    return true;
}

// The same wavefront with both sides' resonances and light filters in one 256-bit register (two
// steps per sample instead of three), where the processor has AVX2.
__attribute__ ((target ("avx2"))) bool glassWide (Voice& v, const float* values, GlassPairs& p, float* l, float* r,
                                                  int count) noexcept
{
    const float depth = values[pid::depth];
    const __m128 dry = _mm_set1_ps (1.0f - 0.55f * depth);
    const __m128 wet = _mm_set1_ps (depth * 1.5f);
    const __m128 cutK = _mm_set_ps (0.0f, 0.0f, v.lowCutFilter[1].k, v.lowCutFilter[0].k);
    const __m256 rings = _mm256_castsi256_ps (_mm256_set_epi32 (0, -1, -1, -1, 0, -1, -1, -1));
    TptFilter* filters[8] = { &v.glassFilter[0], &v.glassFilter[1], &v.glassFilter[2], &v.lightFilter[0],
                              &v.glassFilter[3], &v.glassFilter[4], &v.glassFilter[5], &v.lightFilter[1] };
    TptLanesWide sides;
    sides.load (filters);
    TptLanes cut;
    cut.load (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);
    // (x, x, x, light input) of the left side, then of the right, out of (left, right, light
    // left, light right); and the light filters' lows to the low cuts' lanes 0 and 1.
    const __m256i spread = _mm256_set_epi32 (3, 1, 1, 1, 2, 0, 0, 0);
    const __m256i lights = _mm256_set_epi32 (7, 3, 7, 3, 7, 3, 7, 3);

    __m256 held1 = _mm256_setzero_ps(), held2 = _mm256_setzero_ps();
    __m256 lowSides = _mm256_setzero_ps();
    __m128 lowCut = _mm_setzero_ps();
    auto step = [&] (int k, auto phase) __attribute__ ((target ("avx2")))
    {
        // The light filters' lows of the step before.
        const __m128 inCut = _mm256_castps256_ps128 (_mm256_permutevar8x32_ps (lowSides, lights));
        if constexpr (runsSides (phase))
        {
            const __m128 xy = p.input (k);
            const __m256 inSides = _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (xy), spread);
            __m256 bandSides;
            if constexpr (holdsLights (phase))
                bandSides = sides.step (inSides, lowSides, rings);
            else
                bandSides = sides.step (inSides, lowSides);
            const __m128 y = mixRing (_mm256_castps256_ps128 (bandSides), _mm256_extractf128_ps (bandSides, 1), xy, dry, wet);
            _mm_storel_pi ((__m64*) (p.mixed + 2 * (k + lightLag)), y);
        }
        if constexpr (runsCuts (phase))
        {
            const __m128 bandCut = cut.step (inCut, lowCut);
            _mm_storel_pi ((__m64*) (p.out + 2 * k), _mm_sub_ps (_mm_sub_ps (inCut, _mm_mul_ps (cutK, bandCut)), lowCut));
        }
    };
    runGlassSteps (count, step, [&]
    {
        held1 = sides.s1;
        held2 = sides.s2;
    });
    if (! p.unload (l, r, count))
        return false;
    sides.s1 = _mm256_blendv_ps (sides.s1, held1, rings);
    sides.s2 = _mm256_blendv_ps (sides.s2, held2, rings);
    sides.store (filters);
    cut.store (&v.lowCutFilter[0], &v.lowCutFilter[1], nullptr, nullptr);
    return true;
}
} // namespace

void glass (Voice& v, const float* values, float* l, float* r, int count) noexcept
{
    // A stretch too short to fill the wavefront runs the plain way, as does one in which a sample
    // came out not finite, which needs the plain code's clearing at that very sample: the lanes
    // then leave the stretch and the filters untouched.
    if (orlo::candel::scalarReference || count <= lightLag)
        return glassPlain (v, values, l, r, count);
    GlassPairs pairs;
    pairs.load (l, r, count);
    if (! (lanes::wide() ? glassWide (v, values, pairs, l, r, count) : glassLanes (v, values, pairs, l, r, count)))
        glassPlain (v, values, l, r, count);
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
