#pragma once

#include "dsp/ScalarReference.h"
#include "dsp/TptFilter.h"

#include <emmintrin.h>

// Four TptFilter steps side by side in one SSE2 register (SSE2 is the x86-64 baseline): the
// arithmetic of each lane is exactly that of TptFilter::step, so a filter run in a lane gives the
// same samples as the same filter run alone. Used inside voice renders on the audio thread.
struct TptLanes
{
    __m128 a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
    __m128 s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps();

    // Lane i takes filter f[i]; a null filter leaves its lane with zero coefficients and states,
    // where it stays at zero whatever its input.
    void load (const TptFilter* f0, const TptFilter* f1, const TptFilter* f2, const TptFilter* f3) noexcept
    {
        const TptFilter* f[4] = { f0, f1, f2, f3 };
        alignas (16) float c1[4], c2[4], c3[4], i1[4], i2[4];
        for (int i = 0; i < 4; ++i)
        {
            c1[i] = f[i] != nullptr ? f[i]->a1 : 0.0f;
            c2[i] = f[i] != nullptr ? f[i]->a2 : 0.0f;
            c3[i] = f[i] != nullptr ? f[i]->a3 : 0.0f;
            i1[i] = f[i] != nullptr ? f[i]->ic1 : 0.0f;
            i2[i] = f[i] != nullptr ? f[i]->ic2 : 0.0f;
        }
        a1 = _mm_load_ps (c1);
        a2 = _mm_load_ps (c2);
        a3 = _mm_load_ps (c3);
        s1 = _mm_load_ps (i1);
        s2 = _mm_load_ps (i2);
    }

    void store (TptFilter* f0, TptFilter* f1, TptFilter* f2, TptFilter* f3) const noexcept
    {
        TptFilter* f[4] = { f0, f1, f2, f3 };
        alignas (16) float i1[4], i2[4];
        _mm_store_ps (i1, s1);
        _mm_store_ps (i2, s2);
        for (int i = 0; i < 4; ++i)
            if (f[i] != nullptr)
            {
                f[i]->ic1 = i1[i];
                f[i]->ic2 = i2[i];
            }
    }

    // One step of every lane; returns the band outputs and leaves the low ones in low.
    __m128 step (__m128 x, __m128& low) noexcept
    {
        const __m128 e = _mm_sub_ps (x, s2);
        const __m128 b = _mm_add_ps (_mm_mul_ps (a1, s1), _mm_mul_ps (a2, e));
        low = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (a2, s1)), _mm_mul_ps (a3, e));
        s1 = _mm_sub_ps (_mm_add_ps (b, b), s1);
        s2 = _mm_sub_ps (_mm_add_ps (low, low), s2);
        return b;
    }

    // The same, but only the lanes set in live advance; the others keep their states.
    __m128 step (__m128 x, __m128& low, __m128 live) noexcept
    {
        const __m128 o1 = s1, o2 = s2;
        const __m128 b = step (x, low);
        s1 = _mm_or_ps (_mm_and_ps (live, s1), _mm_andnot_ps (live, o1));
        s2 = _mm_or_ps (_mm_and_ps (live, s2), _mm_andnot_ps (live, o2));
        return b;
    }
};

namespace lanes
{
// Whether the 256-bit code may run: the processor has AVX2 and no test asked for the 128-bit code.
inline bool wide() noexcept
{
    static const bool avx2 = __builtin_cpu_supports ("avx2");
    return avx2 && ! orlo::candel::narrowLanesOnly;
}

// The lanes i with first <= i < end set, lane i standing for index i.
inline __m128 liveBetween (int first, int end) noexcept
{
    const __m128i index = _mm_set_epi32 (3, 2, 1, 0);
    const __m128i above = _mm_cmpgt_epi32 (index, _mm_set1_epi32 (first - 1));
    const __m128i below = _mm_cmplt_epi32 (index, _mm_set1_epi32 (end));
    return _mm_castsi128_ps (_mm_and_si128 (above, below));
}

// The two table pairs at the byte offsets in the low and high half of k.
inline __m128 pairAt (const float* pairs, unsigned long long k) noexcept
{
    const char* base = (const char*) pairs;
    const __m128 lo = _mm_loadl_pi (_mm_setzero_ps(), (const __m64*) (base + (unsigned) k));
    return _mm_loadh_pi (lo, (const __m64*) (base + (k >> 32)));
}

// The sine of four phases in [0, 1) by linear interpolation in the shared table, given as its
// pairs (sinePairTable), lane by lane exactly as sineOfPhase does it; the table offsets are taken
// out of the register two at a time.
inline __m128 sineOfPhase (const float* pairs, __m128 f) noexcept
{
    const __m128 p = _mm_mul_ps (f, _mm_set1_ps (4096.0f));
    __m128i i = _mm_cvttps_epi32 (p);
    const __m128i outside = _mm_or_si128 (_mm_cmpgt_epi32 (i, _mm_set1_epi32 (4095)), _mm_cmplt_epi32 (i, _mm_setzero_si128()));
    i = _mm_andnot_si128 (outside, i);
    const __m128i bytes = _mm_slli_epi32 (i, 3);
    const auto k01 = (unsigned long long) _mm_cvtsi128_si64 (bytes);
    const auto k23 = (unsigned long long) _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (bytes, bytes));
    const __m128 lo = pairAt (pairs, k01), hi = pairAt (pairs, k23);
    const __m128 a = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
    const __m128 d = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));
    return _mm_add_ps (a, _mm_mul_ps (d, _mm_sub_ps (p, _mm_cvtepi32_ps (i))));
}

// sineIn of four values (any phase, wrapped into [0, 1) first), lane by lane as the one-lane form does it.
inline __m128 sineIn (const float* pairs, __m128 x) noexcept
{
    __m128 f = _mm_sub_ps (x, _mm_cvtepi32_ps (_mm_cvttps_epi32 (x)));
    f = _mm_add_ps (f, _mm_and_ps (_mm_cmplt_ps (f, _mm_setzero_ps()), _mm_set1_ps (1.0f)));
    return sineOfPhase (pairs, f);
}
} // namespace lanes

// Eight TptFilter steps side by side in one 256-bit register, for processors with AVX2 (the
// callers check at run time and carry the same target); no fused multiply-add, so each lane gives
// exactly TptFilter::step's samples.
#include <immintrin.h>

struct TptLanesWide
{
    __m256 a1, a2, a3, s1, s2;

    __attribute__ ((target ("avx2"))) void load (const TptFilter* const* f) noexcept
    {
        alignas (32) float c1[8], c2[8], c3[8], i1[8], i2[8];
        for (int i = 0; i < 8; ++i)
        {
            c1[i] = f[i]->a1;
            c2[i] = f[i]->a2;
            c3[i] = f[i]->a3;
            i1[i] = f[i]->ic1;
            i2[i] = f[i]->ic2;
        }
        a1 = _mm256_load_ps (c1);
        a2 = _mm256_load_ps (c2);
        a3 = _mm256_load_ps (c3);
        s1 = _mm256_load_ps (i1);
        s2 = _mm256_load_ps (i2);
    }

    __attribute__ ((target ("avx2"))) void store (TptFilter* const* f) const noexcept
    {
        alignas (32) float i1[8], i2[8];
        _mm256_store_ps (i1, s1);
        _mm256_store_ps (i2, s2);
        for (int i = 0; i < 8; ++i)
        {
            f[i]->ic1 = i1[i];
            f[i]->ic2 = i2[i];
        }
    }

    __attribute__ ((target ("avx2"))) __m256 step (__m256 x, __m256& low) noexcept
    {
        const __m256 e = _mm256_sub_ps (x, s2);
        const __m256 b = _mm256_add_ps (_mm256_mul_ps (a1, s1), _mm256_mul_ps (a2, e));
        low = _mm256_add_ps (_mm256_add_ps (s2, _mm256_mul_ps (a2, s1)), _mm256_mul_ps (a3, e));
        s1 = _mm256_sub_ps (_mm256_add_ps (b, b), s1);
        s2 = _mm256_sub_ps (_mm256_add_ps (low, low), s2);
        return b;
    }

    __attribute__ ((target ("avx2"))) __m256 step (__m256 x, __m256& low, __m256 live) noexcept
    {
        const __m256 o1 = s1, o2 = s2;
        const __m256 b = step (x, low);
        s1 = _mm256_blendv_ps (o1, s1, live);
        s2 = _mm256_blendv_ps (o2, s2, live);
        return b;
    }
};

namespace lanes
{
// The sine of eight phases in [0, 1) as sineOfPhase gives it, from the table's pairs, for callers
// that carry the AVX2 target.
__attribute__ ((target ("avx2"))) inline __m256 sineOfPhaseWide (const float* pairs, __m256 f) noexcept
{
    const __m256 p = _mm256_mul_ps (f, _mm256_set1_ps (4096.0f));
    const __m256i raw = _mm256_cvttps_epi32 (p);
    // An index past the table, as unsigned (negative ones too), reads entry 0.
    const __m256i i = _mm256_and_si256 (raw, _mm256_cmpeq_epi32 (_mm256_min_epu32 (raw, _mm256_set1_epi32 (4095)), raw));
    const __m256i bytes = _mm256_slli_epi32 (i, 3);
    const __m128i low = _mm256_castsi256_si128 (bytes), high = _mm256_extracti128_si256 (bytes, 1);
    const __m128 q0 = pairAt (pairs, (unsigned long long) _mm_cvtsi128_si64 (low));
    const __m128 q1 = pairAt (pairs, (unsigned long long) _mm_extract_epi64 (low, 1));
    const __m128 q2 = pairAt (pairs, (unsigned long long) _mm_cvtsi128_si64 (high));
    const __m128 q3 = pairAt (pairs, (unsigned long long) _mm_extract_epi64 (high, 1));
    const __m256 lo = _mm256_set_m128 (q2, q0), hi = _mm256_set_m128 (q3, q1);
    const __m256 a = _mm256_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
    const __m256 d = _mm256_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));
    return _mm256_add_ps (a, _mm256_mul_ps (d, _mm256_sub_ps (p, _mm256_cvtepi32_ps (i))));
}
} // namespace lanes
