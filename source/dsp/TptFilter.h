#pragma once

#include <cmath>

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
    void set (double cutoff, float damping, double sampleRate) noexcept
    {
        const float ceiling = 0.45f * (float) sampleRate;
        const double fl = cutoff < 10.0 ? 10.0 : std::fmin (cutoff, (double) ceiling);
        g = (float) std::tan (3.14159265358979323846 * fl / sampleRate);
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
    float c1[2][N], c2[2][N], c3[2][N], s1[2][N], s2[2][N];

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
