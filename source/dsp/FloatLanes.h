#pragma once

#include "dsp/TptLanes.h"

#include <immintrin.h>

// Four (SSE2) or eight (AVX2) float lanes behind one set of names, so that one loop body written as
// a template serves both widths. Every operation is the plain arithmetic lane by lane (no fused
// multiply-add), so a lane gives the plain code's result to the last bit. Used inside voice renders
// on the audio thread; nothing here holds state.
//
// The AVX2 functions carry the AVX2 target: every function that passes FloatLanesWide registers
// must carry it too (a template body is compiled once more under "#pragma GCC target", or clang's
// attribute push, as CoroVoice.cpp does), and only code reached after the run-time check calls it
// (see lanes::wide()). That target has no FMA,
// so the compiler cannot fuse a multiply and an add of the scalar code inlined with it either; keep
// it so.
struct FloatLanes
{
    static constexpr int width = 4;
    using V = __m128;
    using I = __m128i;

    static V set (float x) noexcept { return _mm_set1_ps (x); }
    static V zero() noexcept { return _mm_setzero_ps(); }
    static V load (const float* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, V x) noexcept { _mm_store_ps (p, x); }
    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static V div (V a, V b) noexcept { return _mm_div_ps (a, b); }
    static V abs (V a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
    static V greaterEqual (V a, V b) noexcept { return _mm_cmpge_ps (a, b); }
    static V less (V a, V b) noexcept { return _mm_cmplt_ps (a, b); }
    // Where mask is set a, elsewhere b.
    static V select (V mask, V a, V b) noexcept { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); }
    static int signs (V a) noexcept { return _mm_movemask_ps (a); }

    // 32-bit integer lanes.
    static I loadInts (const void* p) noexcept { return _mm_loadu_si128 ((const __m128i*) p); }
    static I setInt (unsigned x) noexcept { return _mm_set1_epi32 ((int) x); }
    static I zeroInts() noexcept { return _mm_setzero_si128(); }
    static I bitXor (I a, I b) noexcept { return _mm_xor_si128 (a, b); }
    static I bitAnd (I a, I b) noexcept { return _mm_and_si128 (a, b); }
    static I shiftUp (I a, int s) noexcept { return _mm_sll_epi32 (a, _mm_cvtsi32_si128 (s)); }
    static I shiftDown (I a, int s) noexcept { return _mm_srl_epi32 (a, _mm_cvtsi32_si128 (s)); }
    // All ones where the top bit is set, zero elsewhere.
    static I spreadTop (I a) noexcept { return _mm_srai_epi32 (a, 31); }
    static V toFloat (I a) noexcept { return _mm_cvtepi32_ps (a); }
    static void storeInts (void* p, I a) noexcept { _mm_storeu_si128 ((__m128i*) p, a); }
    static V sineOfPhase (const float* pairs, V f) noexcept { return lanes::sineOfPhase (pairs, f); }
    // Rows become columns.
    static void transpose (V (&r)[4]) noexcept { _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]); }

    // (float) frac (a · b · 0.5) with the product and the fraction worked in double, for a · b ≥ 0
    // below 2^31: what (float) (x − (double) (long long) x) gives for x = (double) a · (double) b · 0.5.
    static V halfProductFraction (V a, V b) noexcept
    {
        const __m128d half = _mm_set1_pd (0.5);
        const __m128d lo = _mm_mul_pd (_mm_mul_pd (_mm_cvtps_pd (a), _mm_cvtps_pd (b)), half);
        const __m128d hi = _mm_mul_pd (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (a, a)), _mm_cvtps_pd (_mm_movehl_ps (b, b))), half);
        const __m128d fracLo = _mm_sub_pd (lo, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (lo)));
        const __m128d fracHi = _mm_sub_pd (hi, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (hi)));
        return _mm_movelh_ps (_mm_cvtpd_ps (fracLo), _mm_cvtpd_ps (fracHi));
    }
};

struct FloatLanesWide
{
    static constexpr int width = 8;
    using V = __m256;
    using I = __m256i;

    __attribute__ ((target ("avx2"))) static V set (float x) noexcept { return _mm256_set1_ps (x); }
    __attribute__ ((target ("avx2"))) static V zero() noexcept { return _mm256_setzero_ps(); }
    __attribute__ ((target ("avx2"))) static V load (const float* p) noexcept { return _mm256_load_ps (p); }
    __attribute__ ((target ("avx2"))) static void store (float* p, V x) noexcept { _mm256_store_ps (p, x); }
    __attribute__ ((target ("avx2"))) static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    __attribute__ ((target ("avx2"))) static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    __attribute__ ((target ("avx2"))) static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    __attribute__ ((target ("avx2"))) static V div (V a, V b) noexcept { return _mm256_div_ps (a, b); }
    __attribute__ ((target ("avx2"))) static V abs (V a) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }
    __attribute__ ((target ("avx2"))) static V greaterEqual (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
    __attribute__ ((target ("avx2"))) static V less (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    __attribute__ ((target ("avx2"))) static V select (V mask, V a, V b) noexcept { return _mm256_blendv_ps (b, a, mask); }
    __attribute__ ((target ("avx2"))) static int signs (V a) noexcept { return _mm256_movemask_ps (a); }

    __attribute__ ((target ("avx2"))) static I loadInts (const void* p) noexcept { return _mm256_loadu_si256 ((const __m256i*) p); }
    __attribute__ ((target ("avx2"))) static I setInt (unsigned x) noexcept { return _mm256_set1_epi32 ((int) x); }
    __attribute__ ((target ("avx2"))) static I zeroInts() noexcept { return _mm256_setzero_si256(); }
    __attribute__ ((target ("avx2"))) static I bitXor (I a, I b) noexcept { return _mm256_xor_si256 (a, b); }
    __attribute__ ((target ("avx2"))) static I bitAnd (I a, I b) noexcept { return _mm256_and_si256 (a, b); }
    __attribute__ ((target ("avx2"))) static I shiftUp (I a, int s) noexcept { return _mm256_sll_epi32 (a, _mm_cvtsi32_si128 (s)); }
    __attribute__ ((target ("avx2"))) static I shiftDown (I a, int s) noexcept { return _mm256_srl_epi32 (a, _mm_cvtsi32_si128 (s)); }
    __attribute__ ((target ("avx2"))) static I spreadTop (I a) noexcept { return _mm256_srai_epi32 (a, 31); }
    __attribute__ ((target ("avx2"))) static V toFloat (I a) noexcept { return _mm256_cvtepi32_ps (a); }
    __attribute__ ((target ("avx2"))) static void storeInts (void* p, I a) noexcept { _mm256_storeu_si256 ((__m256i*) p, a); }
    __attribute__ ((target ("avx2"))) static V sineOfPhase (const float* pairs, V f) noexcept
    {
        return lanes::sineOfPhaseWide (pairs, f);
    }
    __attribute__ ((target ("avx2"))) static void transpose (V (&r)[8]) noexcept
    {
        __m256 u[8], w[8];
        for (int j = 0; j < 8; j += 2)
        {
            u[j] = _mm256_unpacklo_ps (r[j], r[j + 1]);
            u[j + 1] = _mm256_unpackhi_ps (r[j], r[j + 1]);
        }
        for (int j = 0; j < 8; j += 4)
        {
            w[j] = _mm256_shuffle_ps (u[j], u[j + 2], _MM_SHUFFLE (1, 0, 1, 0));
            w[j + 1] = _mm256_shuffle_ps (u[j], u[j + 2], _MM_SHUFFLE (3, 2, 3, 2));
            w[j + 2] = _mm256_shuffle_ps (u[j + 1], u[j + 3], _MM_SHUFFLE (1, 0, 1, 0));
            w[j + 3] = _mm256_shuffle_ps (u[j + 1], u[j + 3], _MM_SHUFFLE (3, 2, 3, 2));
        }
        for (int j = 0; j < 4; ++j)
        {
            r[j] = _mm256_permute2f128_ps (w[j], w[j + 4], 0x20);
            r[j + 4] = _mm256_permute2f128_ps (w[j], w[j + 4], 0x31);
        }
    }

    __attribute__ ((target ("avx2"))) static V halfProductFraction (V a, V b) noexcept
    {
        const __m256d half = _mm256_set1_pd (0.5);
        const __m256d lo = _mm256_mul_pd (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (a)),
                                                         _mm256_cvtps_pd (_mm256_castps256_ps128 (b))), half);
        const __m256d hi = _mm256_mul_pd (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (a, 1)),
                                                         _mm256_cvtps_pd (_mm256_extractf128_ps (b, 1))), half);
        const __m256d fracLo = _mm256_sub_pd (lo, _mm256_cvtepi32_pd (_mm256_cvttpd_epi32 (lo)));
        const __m256d fracHi = _mm256_sub_pd (hi, _mm256_cvtepi32_pd (_mm256_cvttpd_epi32 (hi)));
        return _mm256_set_m128 (_mm256_cvtpd_ps (fracHi), _mm256_cvtpd_ps (fracLo));
    }
};
