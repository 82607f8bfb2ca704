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

    // Runs the filter over count inputs, handing each sample's (index, input, low, band) to use;
    // the state stays in registers over the run.
    template <typename Use>
    void run (const float* in, int count, Use&& use) noexcept
    {
        float s1 = ic1, s2 = ic2;
        const float c1 = a1, c2 = a2, c3 = a3;
        for (int t = 0; t < count; ++t)
        {
            const float x = in[t];
            const float e = x - s2;
            const float b = c1 * s1 + c2 * e;
            const float l = s2 + c2 * s1 + c3 * e;
            s1 = 2.0f * b - s1;
            s2 = 2.0f * l - s2;
            use (t, x, l, b);
        }
        ic1 = s1;
        ic2 = s2;
    }
};
