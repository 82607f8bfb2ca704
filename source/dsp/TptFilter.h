#pragma once

#include "dsp/ScalarReference.h"

#include <cmath>
#include <cstddef>
#include <emmintrin.h>

namespace tpt
{
// tan (w) for 0 < w <= 0.45 pi, rounded to float: always the float that rounding std::tan (w) gives,
// at a fraction of its cost. The [9/8] Pade form of tan (Lambert's continued fraction, integer
// coefficients) is within about 1e-18 of tan over 0..pi/4, and the double it gives within 5e-16;
// above pi/4 it gives cot (pi/2 - w). Rounding can only differ from rounding std::tan where the
// two lie within their errors of a point halfway between two floats: there (about one call in
// ten million) std::tan decides.
inline float tanToFloat (double w) noexcept
{
    constexpr double quarterPi = 0.78539816339744830962, halfPiHigh = 1.5707963267948966, halfPiLow = 6.123233995736766e-17;
    const bool upper = w > quarterPi;
    const double a = upper ? (halfPiHigh - w) + halfPiLow : w;
    const double z = a * a;
    const double p = a * ((((z - 990.0) * z + 135135.0) * z - 4729725.0) * z + 34459425.0);
    const double q = (((45.0 * z - 13860.0) * z + 945945.0) * z - 16216200.0) * z + 34459425.0;
    const double t = upper ? q / p : p / q;

    // Half the spacing of floats in t's octave, 2^(e - 24) for t = m 2^e, is where the halfway
    // points lie from the float grid; the distance of t from the grid is exact in double.
    const float f = (float) t;
    const __m128i exponent = _mm_and_si128 (_mm_castpd_si128 (_mm_set_sd (t)), _mm_set_epi64x (0, 0x7ff0000000000000ll));
    const double half = _mm_cvtsd_f64 (_mm_castsi128_pd (_mm_sub_epi64 (exponent, _mm_set_epi64x (0, 24ll << 52))));
    const double fromGrid = std::fabs (t - (double) f);
    if (std::fabs (fromGrid - half) <= 1.0e-14 * t || ! (t > 1.0e-30))
        return (float) std::tan (w);
    return f;
}
} // namespace tpt

// The second-order state-variable filter every voice filter is built from (trapezoidal integrators,
// so sweeping the cutoff never blows up a resonance). A filter whose coefficients were never set
// gives 0 on its low and band outputs.
struct TptFilter
{
    float g = 0.1f;
    float k = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;

    // Cutoff in Hz (held between 10 Hz and 0.45 of the rate) and damping 1/Q. The states are kept.
    void set (double cutoff, float damping, double sampleRate) noexcept { setGain (gainFor (cutoff, sampleRate), damping); }

    // The integrator gain set gives a cutoff, for filters that share one cutoff and differ in damping.
    static float gainFor (double cutoff, double sampleRate) noexcept
    {
        const float ceiling = 0.45f * (float) sampleRate;
        const double fl = cutoff < 10.0 ? 10.0 : std::fmin (cutoff, (double) ceiling);
        const double w = 3.14159265358979323846 * fl / sampleRate;
        return orlo::candel::scalarReference ? (float) std::tan (w) : tpt::tanToFloat (w);
    }

    void setGain (float gain, float damping) noexcept
    {
        g = gain;
        k = damping;
        a1 = 1.0f / ((g + k) * g + 1.0f);
        a2 = a1 * g;
        a3 = a2 * g;
    }

    struct Out
    {
        float low, band;
    };

    Out step (float x) noexcept
    {
        const float e = x - ic2;
        const float b = a1 * ic1 + a2 * e;
        const float l = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0f * b - ic1;
        ic2 = 2.0f * l - ic2;
        return { l, b };
    }

    float low (float x) noexcept { return step (x).low; }
    float band (float x) noexcept { return step (x).band; }
    float high (float x) noexcept
    {
        const auto o = step (x);
        return x - k * o.band - o.low;
    }
    float notch (float x) noexcept { return x - k * step (x).band; }

    void clearState() noexcept { ic1 = ic2 = 0.0f; }
};

// Runs a left and a right filter over their inputs side by side, so the two chains overlap; use
// gets (index, left input, left low, left band, right input, right low, right band).
template <typename Use>
inline void runPair (TptFilter& fl, TptFilter& fr, const float* inL, const float* inR, int count, Use&& use) noexcept
{
    float l1 = fl.ic1, l2 = fl.ic2, r1 = fr.ic1, r2 = fr.ic2;
    for (int t = 0; t < count; ++t)
    {
        const float xl = inL[t], xr = inR[t];
        const float el = xl - l2, er = xr - r2;
        const float bl = fl.a1 * l1 + fl.a2 * el, br = fr.a1 * r1 + fr.a2 * er;
        const float ll = l2 + fl.a2 * l1 + fl.a3 * el, lr = r2 + fr.a2 * r1 + fr.a3 * er;
        l1 = 2.0f * bl - l1;
        l2 = 2.0f * ll - l2;
        r1 = 2.0f * br - r1;
        r2 = 2.0f * lr - r2;
        use (t, xl, ll, bl, xr, lr, br);
    }
    fl.ic1 = l1;
    fl.ic2 = l2;
    fr.ic1 = r1;
    fr.ic2 = r2;
}

// A left and a right row of up to N filters copied into local arrays for one stretch of samples,
// so that the compiler keeps them out of the voice record while they run; store() writes the
// states back.
template <int N>
struct TptBank
{
    static_assert (N > 0);
    static constexpr auto rows = static_cast<std::size_t> (N);
    float c1[2][rows], c2[2][rows], c3[2][rows], s1[2][rows], s2[2][rows];

    void load (const TptFilter* left, const TptFilter* right, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            for (int side = 0; side < 2; ++side)
            {
                const auto& f = side == 0 ? left[i] : right[i];
                c1[side][i] = f.a1;
                c2[side][i] = f.a2;
                c3[side][i] = f.a3;
                s1[side][i] = f.ic1;
                s2[side][i] = f.ic2;
            }
    }

    void store (TptFilter* left, TptFilter* right, int count) const noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            left[i].ic1 = s1[0][i];
            left[i].ic2 = s2[0][i];
            right[i].ic1 = s1[1][i];
            right[i].ic2 = s2[1][i];
        }
    }

    // One step of filter i of a side; returns the band output and leaves the low one in low.
    float step (int side, int i, float x, float& low) noexcept
    {
        const float e = x - s2[side][i];
        const float b = c1[side][i] * s1[side][i] + c2[side][i] * e;
        low = s2[side][i] + c2[side][i] * s1[side][i] + c3[side][i] * e;
        s1[side][i] = 2.0f * b - s1[side][i];
        s2[side][i] = 2.0f * low - s2[side][i];
        return b;
    }
};
