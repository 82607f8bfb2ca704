#pragma once

#include "dsp/effects/EffectCommon.h"

#include <emmintrin.h>

// Four-lane (SSE2, the x86-64 baseline) forms of the effects' shared per-sample steps, for the
// modules' vector paths on the audio thread. Each lane computes exactly what the one-lane helper in
// EffectCommon.h computes for its value, so a module run in lanes gives the same samples.
namespace fx::lanes
{
// std::max (a, b) lane by lane: b where a < b, else a (a NaN b gives a, as the one-lane form does).
inline __m128 maxOf (__m128 a, __m128 b) noexcept { return _mm_max_ps (b, a); }

inline __m128 absOf (__m128 v) noexcept { return _mm_and_ps (v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))); }

// fx::cubicInterpolate of four points in four lanes.
inline __m128 cubic (__m128 ym1, __m128 y0, __m128 y1, __m128 y2, __m128 t) noexcept
{
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (y1, ym1));
    const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)), _mm_mul_ps (_mm_set1_ps (2.0f), y1)),
                                  _mm_mul_ps (half, y2));
    const __m128 c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (y2, ym1)), _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)));
    return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), y0);
}

// fx::safeWrite of four values. The small values a feedback line mostly carries take tanhOf's series
// in all four lanes at once; a lane outside it (large, infinite or NaN) sends the four through the
// one-lane helper instead.
inline __m128 safeWrite (__m128 v) noexcept
{
    const __m128 a = absOf (v);
    if (_mm_movemask_ps (_mm_cmplt_ps (a, _mm_set1_ps (0.25f))) != 15) // NaN compares false as well
    {
        alignas (16) float x[4];
        _mm_store_ps (x, v);
        for (auto& e : x)
            e = fx::safeWrite (e);
        return _mm_load_ps (x);
    }
    const __m128 s = _mm_mul_ps (a, a);
    __m128 q = _mm_add_ps (_mm_set1_ps (62.0f / 2835.0f), _mm_mul_ps (s, _mm_set1_ps (-1382.0f / 155925.0f)));
    q = _mm_add_ps (_mm_set1_ps (-17.0f / 315.0f), _mm_mul_ps (s, q));
    q = _mm_add_ps (_mm_set1_ps (2.0f / 15.0f), _mm_mul_ps (s, q));
    q = _mm_add_ps (_mm_set1_ps (-1.0f / 3.0f), _mm_mul_ps (s, q));
    const __m128 t = _mm_add_ps (a, _mm_mul_ps (_mm_mul_ps (a, s), q));
    return _mm_or_ps (t, _mm_and_ps (v, _mm_set1_ps (-0.0f))); // copysign (t, v), t >= 0
}
} // namespace fx::lanes

namespace fx
{
// Sine and cosine of x radians for 0 <= x < 8 (an LFO's 2 pi x phase), in double precision: x is
// brought within pi/4 by a two-part pi/2 and the series run to the 17th and 18th powers in pairs of terms, which
// keeps them within about an ulp of the library's. No call, so a loop that needs one pair per
// sample keeps it in registers.
inline void sinCosSmall (double x, double& sine, double& cosine) noexcept
{
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double piOver2Hi = 1.57079632673412561417e+00; // 33 bits: k x hi is exact for small k
    constexpr double piOver2Lo = 6.07710050650619224932e-11;
    const int k = (int) (x * twoOverPi + 0.5);
    const double r = (x - k * piOver2Hi) - k * piOver2Lo;
    const double z = r * r, z2 = z * z, z4 = z2 * z2;
    // The series in pairs of terms (Estrin), so the pair of polynomials is a short chain.
    const double sp = r + r * z * ((-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880))
                                   + z4 * ((-1.0 / 39916800 + z * (1.0 / 6227020800.0))
                                           + z2 * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0))));
    const double cp = 1.0 + z * ((-0.5 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320))
                                 + z4 * ((-1.0 / 3628800 + z * (1.0 / 479001600.0))
                                         + z2 * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0))));
    switch (k & 3)
    {
        case 0: sine = sp; cosine = cp; break;
        case 1: sine = cp; cosine = -sp; break;
        case 2: sine = -sp; cosine = -cp; break;
        default: sine = -cp; cosine = sp; break;
    }
}
} // namespace fx
