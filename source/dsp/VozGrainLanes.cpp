#include "dsp/VozGrainLanes.h"
#include "dsp/SineTable.h"
#include "dsp/effects/EffectLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace voz
{
namespace
{
// The slots' state, one lane per slot; lanes past the used ones stay silent and never advance.
template <std::size_t lanes>
struct SlotLanes
{
    alignas (32) std::int32_t on[lanes], age[lanes], length[lanes];
    alignas (32) double pos[lanes], inc[lanes];
    alignas (32) float gainL[lanes], gainR[lanes], twoLength[lanes];

    SlotLanes (Grain* const* slots, int used) noexcept
    {
        for (int j = 0; j < (int) lanes; ++j)
        {
            const bool here = j < used;
            on[j] = here && slots[j]->active ? -1 : 0;
            age[j] = here ? slots[j]->age : 0;
            length[j] = here ? slots[j]->lengthSamples : 1;
            // An unused lane stands still on frame 1, where its (silent) read is inside the sample.
            pos[j] = here ? slots[j]->pos : 1.0;
            inc[j] = here ? slots[j]->inc : 0.0;
            gainL[j] = here ? slots[j]->gainL : 0.0f;
            gainR[j] = here ? slots[j]->gainR : 0.0f;
            twoLength[j] = 2.0f * (float) length[j];
        }
    }

    // Back into the slots: a grain that has played its length is freed, as the plain loop frees it.
    void store (Grain* const* slots, int used) const noexcept
    {
        for (int j = 0; j < used; ++j)
        {
            slots[j]->age = age[j];
            slots[j]->pos = pos[j];
            slots[j]->active = on[j] != 0 && age[j] < length[j];
        }
    }
};

// Catmull-Rom from the four frame registers, in the plain cubic's order of operations (the 128-bit
// form is fx::lanes::cubic, whose order is the same).
__attribute__ ((target ("avx2"))) inline __m256 cubicLanes (__m256 y0, __m256 y1, __m256 y2, __m256 y3, __m256 t) noexcept
{
    const __m256 half = _mm256_set1_ps (0.5f), oneHalf = _mm256_set1_ps (1.5f), twoHalf = _mm256_set1_ps (2.5f),
                 two = _mm256_set1_ps (2.0f);
    const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (y3, y0), half), _mm256_mul_ps (_mm256_sub_ps (y1, y2), oneHalf));
    const __m256 c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (y0, _mm256_mul_ps (twoHalf, y1)), _mm256_mul_ps (two, y2)),
                                     _mm256_mul_ps (half, y3));
    const __m256 c1 = _mm256_mul_ps (_mm256_sub_ps (y2, y0), half);
    return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, t), c2), t), c1), t), y1);
}

// Frames i - 1 .. i + 2 of each lane, clamped to the sample as the plain read clamps them; for the
// samples where some lane's frames run into either end.
template <std::size_t lanes>
struct EdgeFrames
{
    alignas (32) float y[4][lanes];

    EdgeFrames (const float* s, const std::int32_t* first, int last) noexcept
    {
        for (int j = 0; j < (int) lanes; ++j)
        {
            const int i = first[j] + 1;
            y[0][j] = s[std::max (i - 1, 0)];
            y[1][j] = s[i];
            y[2][j] = s[std::min (i + 1, last)];
            y[3][j] = s[std::min (i + 2, last)];
        }
    }
};

// Four lanes' frames where all of them lie inside the sample: one load per lane, one transpose.
inline __m128 readInside (const float* s, const std::int32_t* first, __m128 t) noexcept
{
    __m128 y0 = _mm_loadu_ps (s + first[0]), y1 = _mm_loadu_ps (s + first[1]);
    __m128 y2 = _mm_loadu_ps (s + first[2]), y3 = _mm_loadu_ps (s + first[3]);
    _MM_TRANSPOSE4_PS (y0, y1, y2, y3);
    return fx::lanes::cubic (y0, y1, y2, y3, t);
}

inline __m128 readEdge (const float* s, const std::int32_t* first, int last, __m128 t) noexcept
{
    const EdgeFrames<4> f (s, first, last);
    return fx::lanes::cubic (_mm_load_ps (f.y[0]), _mm_load_ps (f.y[1]), _mm_load_ps (f.y[2]), _mm_load_ps (f.y[3]), t);
}

// Eight lanes' frames inside the sample: lanes j and j + 4 share a register, one per 128-bit half,
// and the four registers are transposed half by half.
__attribute__ ((target ("avx2"))) inline __m256 readInside (const float* s, const std::int32_t* first, __m256 t) noexcept
{
    __m256 q[4];
    for (int j = 0; j < 4; ++j)
        q[j] = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (s + first[j])), _mm_loadu_ps (s + first[j + 4]), 1);
    const __m256 t0 = _mm256_unpacklo_ps (q[0], q[1]), t1 = _mm256_unpackhi_ps (q[0], q[1]);
    const __m256 t2 = _mm256_unpacklo_ps (q[2], q[3]), t3 = _mm256_unpackhi_ps (q[2], q[3]);
    const __m256 y0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 y1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 y2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 y3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    return cubicLanes (y0, y1, y2, y3, t);
}

__attribute__ ((target ("avx2"))) inline __m256 readEdge (const float* s, const std::int32_t* first, int last, __m256 t) noexcept
{
    const EdgeFrames<8> f (s, first, last);
    return cubicLanes (_mm256_load_ps (f.y[0]), _mm256_load_ps (f.y[1]), _mm256_load_ps (f.y[2]), _mm256_load_ps (f.y[3]), t);
}
// The envelope's table look-up, lane by lane as sineOfPhase does it: each lane keeps the pair of
// table entries it read last and fetches a new pair only when its index moves on, which for a
// long grain is once in many samples. The phase is age / (2 length) with age <= length, so the
// index stays within 0 .. 2048 and needs no guard.
struct WindowLanes4
{
    __m128i index = _mm_set1_epi32 (-1);
    __m128 a = _mm_setzero_ps(), d = _mm_setzero_ps();

    __m128 sine (const float* pairs, __m128 f) noexcept
    {
        const __m128 p = _mm_mul_ps (f, _mm_set1_ps (4096.0f));
        const __m128i i = _mm_cvttps_epi32 (p);
        if (int moved = _mm_movemask_ps (_mm_castsi128_ps (_mm_xor_si128 (_mm_cmpeq_epi32 (i, index), _mm_set1_epi32 (-1)))))
        {
            alignas (16) std::int32_t k[4];
            _mm_store_si128 ((__m128i*) k, i);
            alignas (16) static constexpr std::int32_t lane[4][4] = { { -1, 0, 0, 0 }, { 0, -1, 0, 0 }, { 0, 0, -1, 0 }, { 0, 0, 0, -1 } };
            for (; moved != 0; moved &= moved - 1)
            {
                const int j = __builtin_ctz ((unsigned) moved);
                const __m128 m = _mm_castsi128_ps (_mm_load_si128 ((const __m128i*) lane[j]));
                a = _mm_or_ps (_mm_andnot_ps (m, a), _mm_and_ps (m, _mm_set1_ps (pairs[2 * k[j]])));
                d = _mm_or_ps (_mm_andnot_ps (m, d), _mm_and_ps (m, _mm_set1_ps (pairs[2 * k[j] + 1])));
            }
            index = i;
        }
        return _mm_add_ps (a, _mm_mul_ps (d, _mm_sub_ps (p, _mm_cvtepi32_ps (i))));
    }
};

struct WindowLanes8
{
    __m256i index;
    __m256 a, d;

    __attribute__ ((target ("avx2"))) WindowLanes8() noexcept
        : index (_mm256_set1_epi32 (-1)), a (_mm256_setzero_ps()), d (_mm256_setzero_ps())
    {
    }

    __attribute__ ((target ("avx2"))) __m256 sine (const float* pairs, __m256 f) noexcept
    {
        const __m256 p = _mm256_mul_ps (f, _mm256_set1_ps (4096.0f));
        const __m256i i = _mm256_cvttps_epi32 (p);
        if (int moved = _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_xor_si256 (_mm256_cmpeq_epi32 (i, index), _mm256_set1_epi32 (-1)))))
        {
            alignas (32) std::int32_t k[8];
            _mm256_store_si256 ((__m256i*) k, i);
            for (; moved != 0; moved &= moved - 1)
            {
                const int j = __builtin_ctz ((unsigned) moved);
                const __m256 m = _mm256_castsi256_ps (_mm256_cmpeq_epi32 (_mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32 (j)));
                a = _mm256_blendv_ps (a, _mm256_set1_ps (pairs[2 * k[j]]), m);
                d = _mm256_blendv_ps (d, _mm256_set1_ps (pairs[2 * k[j] + 1]), m);
            }
            index = i;
        }
        return _mm256_add_ps (a, _mm256_mul_ps (d, _mm256_sub_ps (p, _mm256_cvtepi32_ps (i))));
    }
};

// A run in two passes, so that each pass is short enough per sample for the processor to overlap
// many samples: the first works out, lane by lane, where each grain reads, its envelope and
// whether it sounds, and moves the grains on; the second reads the sample and weighs the reads.
template <std::size_t lanes>
struct RunPlan
{
    alignas (32) std::int32_t first[runLength][lanes]; // frame i - 1 of each lane's read
    alignas (32) std::int32_t sounding[runLength][lanes];
    alignas (32) float frac[runLength][lanes], window[runLength][lanes];
    bool edge[runLength]; // some lane's frames run into an end of the sample
    int live = 0;           // samples before every lane's grain has ended
};

// First pass over four lanes; checked is false when every read of the run is known to lie inside
// the sample, so that the range tests can be left out.
template <bool checked>
void planNarrow (SlotLanes<4>& s, const Region& g, int n, RunPlan<4>& plan) noexcept
{
    const float* pairs = orlo::candel::sinePairTable();
    const int last = g.frames - 1;
    const __m128i beforeLast = _mm_set1_epi32 (last - 1), one = _mm_set1_epi32 (1), zero = _mm_setzero_si128();
    const __m128d lastD = _mm_set1_pd ((double) last), zeroD = _mm_setzero_pd();
    const __m128i on = _mm_load_si128 ((const __m128i*) s.on), length = _mm_load_si128 ((const __m128i*) s.length);
    const __m128 twoLength = _mm_load_ps (s.twoLength);
    const __m128d incLo = _mm_load_pd (s.inc), incHi = _mm_load_pd (s.inc + 2);
    __m128i age = _mm_load_si128 ((const __m128i*) s.age);
    __m128d posLo = _mm_load_pd (s.pos), posHi = _mm_load_pd (s.pos + 2);
    WindowLanes4 window;

    int k = 0;
    for (; k < n; ++k)
    {
        const __m128i live = _mm_and_si128 (on, _mm_cmplt_epi32 (age, length));
        if (_mm_movemask_ps (_mm_castsi128_ps (live)) == 0)
            break;

        // Envelope: sin1 (age / (2 length)) squared; the argument lies in [0, 0.5), where sin1's
        // wrap leaves it as it is.
        const __m128 e = window.sine (pairs, _mm_div_ps (_mm_cvtepi32_ps (age), twoLength));
        _mm_store_ps (plan.window[k], _mm_mul_ps (e, e));

        const __m128i iLo = _mm_cvttpd_epi32 (posLo), iHi = _mm_cvttpd_epi32 (posHi);
        _mm_store_ps (plan.frac[k], _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (posLo, _mm_cvtepi32_pd (iLo))),
                                                   _mm_cvtpd_ps (_mm_sub_pd (posHi, _mm_cvtepi32_pd (iHi)))));
        __m128i i = _mm_unpacklo_epi64 (iLo, iHi), sounding = live;
        plan.edge[k] = false;
        if (checked)
        {
            // Silence outside the sample; lanes that do not sound read frames 0 to 3, so every
            // read stays inside it.
            const __m128d okLo = _mm_and_pd (_mm_cmpge_pd (posLo, zeroD), _mm_cmple_pd (posLo, lastD));
            const __m128d okHi = _mm_and_pd (_mm_cmpge_pd (posHi, zeroD), _mm_cmple_pd (posHi, lastD));
            sounding = _mm_and_si128 (_mm_castps_si128 (_mm_shuffle_ps (_mm_castpd_ps (okLo), _mm_castpd_ps (okHi), _MM_SHUFFLE (2, 0, 2, 0))),
                                      sounding);
            i = _mm_or_si128 (_mm_and_si128 (sounding, i), _mm_andnot_si128 (sounding, one));
            const __m128i inside = _mm_and_si128 (_mm_cmpgt_epi32 (i, zero), _mm_cmplt_epi32 (i, beforeLast));
            plan.edge[k] = _mm_movemask_ps (_mm_castsi128_ps (inside)) != 0xf;
        }
        _mm_store_si128 ((__m128i*) plan.first[k], _mm_sub_epi32 (i, one));
        _mm_store_si128 ((__m128i*) plan.sounding[k], sounding);

        // Only the live lanes move on.
        posLo = _mm_add_pd (posLo, _mm_and_pd (incLo, _mm_castsi128_pd (_mm_unpacklo_epi32 (live, live))));
        posHi = _mm_add_pd (posHi, _mm_and_pd (incHi, _mm_castsi128_pd (_mm_unpackhi_epi32 (live, live))));
        age = _mm_sub_epi32 (age, live);
    }
    plan.live = k;

    _mm_store_si128 ((__m128i*) s.age, age);
    _mm_store_pd (s.pos, posLo);
    _mm_store_pd (s.pos + 2, posHi);
}

// Second pass over four lanes: the reads, weighed by envelope and pan, into columns column0 ..
// column0 + 3 of the rows; silence once every grain has ended.
void weighNarrow (const SlotLanes<4>& s, const RunPlan<4>& plan, const Region& g, float* partL, float* partR, int n,
                  int column0) noexcept
{
    const bool mono = g.right == g.left;
    const int last = g.frames - 1;
    const __m128 gainL = _mm_load_ps (s.gainL), gainR = _mm_load_ps (s.gainR);
    for (int k = 0; k < plan.live; ++k)
    {
        const __m128 frac = _mm_load_ps (plan.frac[k]), w = _mm_load_ps (plan.window[k]);
        const __m128 sounding = _mm_castsi128_ps (_mm_load_si128 ((const __m128i*) plan.sounding[k]));
        const std::int32_t* first = plan.first[k];
        const __m128 atL = plan.edge[k] ? readEdge (g.left, first, last, frac) : readInside (g.left, first, frac);
        const __m128 atR = mono ? atL : plan.edge[k] ? readEdge (g.right, first, last, frac) : readInside (g.right, first, frac);
        _mm_storeu_ps (partL + partColumns * k + column0, _mm_and_ps (sounding, _mm_mul_ps (_mm_mul_ps (atL, w), gainL)));
        _mm_storeu_ps (partR + partColumns * k + column0, _mm_and_ps (sounding, _mm_mul_ps (_mm_mul_ps (atR, w), gainR)));
    }
    for (int k = plan.live; k < n; ++k)
    {
        _mm_storeu_ps (partL + partColumns * k + column0, _mm_setzero_ps());
        _mm_storeu_ps (partR + partColumns * k + column0, _mm_setzero_ps());
    }
}

template <bool checked>
__attribute__ ((target ("avx2"))) void planWide (SlotLanes<8>& s, const Region& g, int n, RunPlan<8>& plan) noexcept
{
    const float* pairs = orlo::candel::sinePairTable();
    const int last = g.frames - 1;
    const __m256i beforeLast = _mm256_set1_epi32 (last - 1), one = _mm256_set1_epi32 (1), zero = _mm256_setzero_si256();
    const __m256d lastD = _mm256_set1_pd ((double) last), zeroD = _mm256_setzero_pd();
    const __m256i on = _mm256_load_si256 ((const __m256i*) s.on), length = _mm256_load_si256 ((const __m256i*) s.length);
    const __m256 twoLength = _mm256_load_ps (s.twoLength);
    const __m256d incLo = _mm256_load_pd (s.inc), incHi = _mm256_load_pd (s.inc + 4);
    __m256i age = _mm256_load_si256 ((const __m256i*) s.age);
    __m256d posLo = _mm256_load_pd (s.pos), posHi = _mm256_load_pd (s.pos + 4);
    WindowLanes8 window;

    int k = 0;
    for (; k < n; ++k)
    {
        const __m256i live = _mm256_and_si256 (on, _mm256_cmpgt_epi32 (length, age));
        if (_mm256_movemask_ps (_mm256_castsi256_ps (live)) == 0)
            break;

        const __m256 e = window.sine (pairs, _mm256_div_ps (_mm256_cvtepi32_ps (age), twoLength));
        _mm256_store_ps (plan.window[k], _mm256_mul_ps (e, e));

        const __m128i iLo = _mm256_cvttpd_epi32 (posLo), iHi = _mm256_cvttpd_epi32 (posHi);
        _mm256_store_ps (plan.frac[k], _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (posHi, _mm256_cvtepi32_pd (iHi))),
                                                        _mm256_cvtpd_ps (_mm256_sub_pd (posLo, _mm256_cvtepi32_pd (iLo)))));
        __m256i i = _mm256_set_m128i (iHi, iLo), sounding = live;
        plan.edge[k] = false;
        if (checked)
        {
            const __m256d okLo = _mm256_and_pd (_mm256_cmp_pd (posLo, zeroD, _CMP_GE_OQ), _mm256_cmp_pd (posLo, lastD, _CMP_LE_OQ));
            const __m256d okHi = _mm256_and_pd (_mm256_cmp_pd (posHi, zeroD, _CMP_GE_OQ), _mm256_cmp_pd (posHi, lastD, _CMP_LE_OQ));
            // The two double masks narrowed to one float mask, lane for lane.
            const __m256 okLoF = _mm256_castpd_ps (okLo), okHiF = _mm256_castpd_ps (okHi);
            const __m128 okLo4 = _mm_shuffle_ps (_mm256_castps256_ps128 (okLoF), _mm256_extractf128_ps (okLoF, 1), _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 okHi4 = _mm_shuffle_ps (_mm256_castps256_ps128 (okHiF), _mm256_extractf128_ps (okHiF, 1), _MM_SHUFFLE (2, 0, 2, 0));
            sounding = _mm256_and_si256 (_mm256_castps_si256 (_mm256_set_m128 (okHi4, okLo4)), sounding);
            i = _mm256_blendv_epi8 (one, i, sounding);
            const __m256i inside = _mm256_and_si256 (_mm256_cmpgt_epi32 (i, zero), _mm256_cmpgt_epi32 (beforeLast, i));
            plan.edge[k] = _mm256_movemask_ps (_mm256_castsi256_ps (inside)) != 0xff;
        }
        _mm256_store_si256 ((__m256i*) plan.first[k], _mm256_sub_epi32 (i, one));
        _mm256_store_si256 ((__m256i*) plan.sounding[k], sounding);

        posLo = _mm256_add_pd (posLo, _mm256_and_pd (incLo, _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (live)))));
        posHi = _mm256_add_pd (posHi, _mm256_and_pd (incHi, _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (live, 1)))));
        age = _mm256_sub_epi32 (age, live);
    }
    plan.live = k;

    _mm256_store_si256 ((__m256i*) s.age, age);
    _mm256_store_pd (s.pos, posLo);
    _mm256_store_pd (s.pos + 4, posHi);
}

__attribute__ ((target ("avx2"))) void weighWide (const SlotLanes<8>& s, const RunPlan<8>& plan, const Region& g,
                                                  float* partL, float* partR, int n) noexcept
{
    const bool mono = g.right == g.left;
    const int last = g.frames - 1;
    const __m256 gainL = _mm256_load_ps (s.gainL), gainR = _mm256_load_ps (s.gainR);
    for (int k = 0; k < plan.live; ++k)
    {
        const __m256 frac = _mm256_load_ps (plan.frac[k]), w = _mm256_load_ps (plan.window[k]);
        const __m256 sounding = _mm256_castsi256_ps (_mm256_load_si256 ((const __m256i*) plan.sounding[k]));
        const std::int32_t* first = plan.first[k];
        const __m256 atL = plan.edge[k] ? readEdge (g.left, first, last, frac) : readInside (g.left, first, frac);
        const __m256 atR = mono ? atL : plan.edge[k] ? readEdge (g.right, first, last, frac) : readInside (g.right, first, frac);
        _mm256_store_ps (partL + partColumns * k, _mm256_and_ps (sounding, _mm256_mul_ps (_mm256_mul_ps (atL, w), gainL)));
        _mm256_store_ps (partR + partColumns * k, _mm256_and_ps (sounding, _mm256_mul_ps (_mm256_mul_ps (atR, w), gainR)));
    }
    for (int k = plan.live; k < n; ++k)
    {
        _mm256_store_ps (partL + partColumns * k, _mm256_setzero_ps());
        _mm256_store_ps (partR + partColumns * k, _mm256_setzero_ps());
    }
}

// Plays four lanes, checking every read against the ends of the sample only where needed.
void narrowLanes (Grain* const* slots, int used, bool inside, const Region& g, float* partL, float* partR, int n,
                  int column0) noexcept
{
    SlotLanes<4> s (slots, used);
    RunPlan<4> plan;
    if (inside)
        planNarrow<false> (s, g, n, plan);
    else
        planNarrow<true> (s, g, n, plan);
    weighNarrow (s, plan, g, partL, partR, n, column0);
    s.store (slots, used);
}

__attribute__ ((target ("avx2"))) void wideLanes (Grain* const* slots, int used, bool inside, const Region& g,
                                                  float* partL, float* partR, int n) noexcept
{
    SlotLanes<8> s (slots, used);
    RunPlan<8> plan;
    if (inside)
        planWide<false> (s, g, n, plan);
    else
        planWide<true> (s, g, n, plan);
    weighWide (s, plan, g, partL, partR, n);
    s.store (slots, used);
}

// Where a grain's reads fall over a run: a grain moves in a straight line, so its first and last
// positions bound the run. The margins of a frame or more cover the rounding of the steps.
enum class Reach { inside, outside, across };

Reach reach (const Grain& grain, int n, int frames) noexcept
{
    const int steps = std::min (n, grain.lengthSamples - grain.age);
    const double end = grain.pos + grain.inc * steps;
    const double lo = std::min (grain.pos, end), hi = std::max (grain.pos, end);
    if (lo >= 1.5 && hi <= frames - 3.5)
        return Reach::inside;
    if (hi < -1.0 || lo > frames + 1.0)
        return Reach::outside;
    return Reach::across;
}

// A grain that reads only silence over the run adds nothing to it: it only moves on, as the plain
// loop moves it, step by step.
void skipRun (Grain& grain, int n) noexcept
{
    const int steps = std::min (n, grain.lengthSamples - grain.age);
    double pos = grain.pos;
    for (int k = 0; k < steps; ++k)
        pos += grain.inc;
    grain.pos = pos;
    grain.age += steps;
    grain.active = grain.age < grain.lengthSamples;
}
} // namespace

void playRun (Grain* const* busy, int used, const Region& g, float* partL, float* partR, int n, bool wide) noexcept
{
    Grain* heard[8];
    int count = 0;
    bool inside = true;
    for (int j = 0; j < used; ++j)
    {
        const Reach where = reach (*busy[j], n, g.frames);
        if (where == Reach::outside)
        {
            skipRun (*busy[j], n);
            continue;
        }
        inside = inside && where == Reach::inside;
        heard[count++] = busy[j];
    }

    if (wide && count > 4)
    {
        wideLanes (heard, count, inside, g, partL, partR, n);
        return;
    }
    narrowLanes (heard, std::min (count, 4), inside, g, partL, partR, n, 0);
    if (count > 4)
    {
        narrowLanes (heard + 4, count - 4, inside, g, partL, partR, n, 4);
        return;
    }
    for (int k = 0; k < n; ++k)
    {
        std::fill (partL + partColumns * k + 4, partL + partColumns * (k + 1), 0.0f);
        std::fill (partR + partColumns * k + 4, partR + partColumns * (k + 1), 0.0f);
    }
}

namespace
{
// Four rows' sums, column after column.
inline __m128 sumFour (const float* row) noexcept
{
    __m128 sum = _mm_setzero_ps();
    for (int half = 0; half < 2; ++half)
    {
        __m128 c0 = _mm_loadu_ps (row + 4 * half), c1 = _mm_loadu_ps (row + partColumns + 4 * half);
        __m128 c2 = _mm_loadu_ps (row + 2 * partColumns + 4 * half), c3 = _mm_loadu_ps (row + 3 * partColumns + 4 * half);
        _MM_TRANSPOSE4_PS (c0, c1, c2, c3);
        sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sum, c0), c1), c2), c3);
    }
    return sum;
}

// Sums of n rows, eight at a time: each 8 x 8 block transposed, then its columns added in order.
// Returns how many rows it took.
__attribute__ ((target ("avx2"))) int sumEights (const float* part, float scale, float* out, int n) noexcept
{
    const __m256 gain = _mm256_set1_ps (scale);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const float* row = part + partColumns * k;
        const __m256 r0 = _mm256_load_ps (row), r1 = _mm256_load_ps (row + partColumns);
        const __m256 r2 = _mm256_load_ps (row + 2 * partColumns), r3 = _mm256_load_ps (row + 3 * partColumns);
        const __m256 r4 = _mm256_load_ps (row + 4 * partColumns), r5 = _mm256_load_ps (row + 5 * partColumns);
        const __m256 r6 = _mm256_load_ps (row + 6 * partColumns), r7 = _mm256_load_ps (row + 7 * partColumns);
        const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpackhi_ps (r0, r1);
        const __m256 t2 = _mm256_unpacklo_ps (r2, r3), t3 = _mm256_unpackhi_ps (r2, r3);
        const __m256 t4 = _mm256_unpacklo_ps (r4, r5), t5 = _mm256_unpackhi_ps (r4, r5);
        const __m256 t6 = _mm256_unpacklo_ps (r6, r7), t7 = _mm256_unpackhi_ps (r6, r7);
        // u0 holds column 0 of rows 0..3 in its low half and column 4 in its high half, u1 columns
        // 1 and 5, and so on; v0..v3 the same for rows 4..7.
        const __m256 u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 v0 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), v1 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 v2 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), v3 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        __m256 sum = _mm256_add_ps (_mm256_setzero_ps(), _mm256_permute2f128_ps (u0, v0, 0x20));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u1, v1, 0x20));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u2, v2, 0x20));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u3, v3, 0x20));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u0, v0, 0x31));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u1, v1, 0x31));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u2, v2, 0x31));
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (u3, v3, 0x31));
        _mm256_storeu_ps (out + k, _mm256_mul_ps (sum, gain));
    }
    return k;
}
} // namespace

void sumRows (const float* part, float scale, float* out, int n, bool wide) noexcept
{
    int k = wide ? sumEights (part, scale, out, n) : 0;
    const __m128 gain = _mm_set1_ps (scale);
    for (; k + 4 <= n; k += 4)
        _mm_storeu_ps (out + k, _mm_mul_ps (sumFour (part + partColumns * k), gain));
    if (k < n)
    {
        alignas (16) float tail[4];
        _mm_store_ps (tail, _mm_mul_ps (sumFour (part + partColumns * k), gain));
        std::copy (tail, tail + (n - k), out + k);
    }
}
} // namespace voz
