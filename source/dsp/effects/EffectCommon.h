#pragma once

#include "dsp/ScalarReference.h"
#include "dsp/VoicingRate.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Conventions every effect module shares: the common noise source, the module rate and mix
// smoothing, the published module values, ring reads and the guarded feedback write.
struct ClaustroContext
{
    double sampleRate = 48000.0;
    std::uint32_t claustroNoise = 19088743u;
    float mixCoefficient = 0.0f;     // 1 - exp(-1 / (0.03 * sampleRate))
    float moduleLevels[20] {};

    // One step of the shared xorshift; uniform in [-1, 1).
    float noise() noexcept
    {
        auto x = claustroNoise;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        claustroNoise = x;
        return (float) (x >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

namespace fx
{
constexpr float halfPi = 1.5707964f;

inline bool isFiniteBits (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return (bits & 0x7f800000u) != 0x7f800000u;
}

// tanh within a few parts in ten million of the library's, for the clips that run on every sample:
// a series near 0 and one exponential elsewhere (the library's tanhf goes through expm1f, which
// costs several times more). The plain code the sound tests compare against keeps the library's.
inline float tanhOf (float v) noexcept
{
    if (orlo::candel::scalarReference)
        return std::tanh (v);
    const float a = std::abs (v);
    float t = 1.0f;
    if (a < 0.25f)
    {
        const float s = a * a;
        t = a + a * s * (-1.0f / 3.0f + s * (2.0f / 15.0f + s * (-17.0f / 315.0f + s * (62.0f / 2835.0f + s * (-1382.0f / 155925.0f)))));
    }
    else if (a < 9.0f)
    {
        t = 1.0f - 2.0f / (std::exp (2.0f * a) + 1.0f);
    }
    return std::copysign (t, v);
}

// A value bound for a feedback line or the wet output: non-finite becomes 0, the rest goes through tanh.
inline float safeWrite (float v) noexcept { return isFiniteBits (v) ? tanhOf (v) : 0.0f; }

// Non-finite becomes 0, nothing else changes.
inline float finiteOrZero (float v) noexcept { return isFiniteBits (v) ? v : 0.0f; }

inline float clamp (float v, float a, float b) noexcept { return v < a ? a : (v > b ? b : v); }

// Fractional part that wraps negative phases up to just below 1.
inline double frac (double p) noexcept { return p - std::floor (p); }

// The rational soft clip v (27 + v^2) / (27 + 9 v^2) for v already limited to -3..3; it meets +-1 at +-3.
inline float rationalClip (float v) noexcept { return v * (27.0f + v * v) / (27.0f + 9.0f * v * v); }

// A feedback write limited by the rational clip instead of tanh: non-finite becomes 0, the rest is
// held inside +-2 with unity slope through 0.
inline float safeFeedback (float v) noexcept
{
    return isFiniteBits (v) ? 2.0f * rationalClip (clamp (0.5f * v, -3.0f, 3.0f)) : 0.0f;
}

// Equal-power mix of the dry sample and the wet signal at smoother position s.
inline float equalPowerMix (float dry, float wet, float s) noexcept
{
    return dry * std::cos (s * halfPi) + wet * std::sin (s * halfPi);
}

// The equal-power gains of a mix smoother position, worked out again only when the position moves
// (a settled smoother costs no cos and sin per sample).
struct MixGains
{
    float dry = 1.0f, wet = 0.0f, at = 0.0f;

    void update (float s) noexcept
    {
        if (s != at)
        {
            at = s;
            dry = std::cos (s * halfPi);
            wet = std::sin (s * halfPi);
        }
    }
};

// Mix gate: the smoother's target is MIX while the module is on, else 0.
inline float mixTarget (const float* values, int onIndex, int mixIndex) noexcept
{
    return values[onIndex] >= 0.5f ? values[mixIndex] : 0.0f;
}

// A mix-gated module runs while its target is above 0 or its smoother has not yet fallen silent.
inline bool mixGateOpen (float target, float smoother) noexcept { return target > 0.0f || smoother > 1.0e-4f; }

inline float onePoleCoefficient (float hz, double fs) noexcept
{
    return 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * hz / fs);
}

// The smallest power of two of at least n (ring sizes).
inline int powerOfTwoAtLeast (std::size_t n) noexcept
{
    int len = 1;
    while ((std::size_t) len < n)
        len <<= 1;
    return len;
}

// Four-point (Catmull-Rom) interpolation between y0 and y1 at fraction t.
inline float cubicInterpolate (float ym1, float y0, float y1, float y2, float t) noexcept
{
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

// A power-of-two delay ring addressed with a mask.
struct Ring
{
    std::vector<float> data;
    std::uint32_t mask = 0;
    std::uint32_t w = 0;

    // Sizes to the next power of two of at least minLength (message or prepare time only).
    void allocate (std::size_t minLength)
    {
        std::size_t len = 1;
        while (len < minLength)
            len <<= 1;
        data.assign (len, 0.0f);
        mask = (std::uint32_t) (len - 1);
        w = 0;
    }

    void clear() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        w = 0;
    }

    void write (float v) noexcept
    {
        data[w] = v;
        w = (w + 1) & mask;
    }

    // Reads at delay d, with w the write index after the newest sample was stored.
    float at (std::int64_t back) const noexcept { return data[(std::uint32_t) ((std::int64_t) w - back) & mask]; }

    float readLinear (float d) const noexcept
    {
        const auto i = (std::int64_t) d;
        const float t = d - (float) i;
        const float y0 = at (i), y1 = at (i + 1);
        return y0 + (y1 - y0) * t;
    }

    float readCubic (float d) const noexcept
    {
        const auto i = (std::int64_t) d;
        const float t = d - (float) i;
        return cubicInterpolate (at (i - 1), at (i), at (i + 1), at (i + 2), t);
    }
};

// A module that is off keeps its input rings filled, so it starts with history when switched on.
inline void keepFilling (Ring& l, Ring& r, const float* left, const float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        l.write (finiteOrZero (left[i]));
        r.write (finiteOrZero (right[i]));
    }
}

// A delay line of exact length that forgets its content in constant time: after forget(), every
// sample written before reads as 0. A module that stops therefore never clears its whole memory in
// one block; the old content is simply overwritten as the line fills again.
struct LazyLine
{
    std::vector<float> data;
    int length = 0;
    int index = 0;  // next write position
    int filled = 0; // writes since the last forget, at most length

    // Message or prepare time only.
    void allocate (int len)
    {
        length = len > 1 ? len : 1;
        data.assign ((std::size_t) length, 0.0f);
        index = 0;
        filled = 0;
    }

    bool isAllocated() const noexcept { return ! data.empty(); }

    void forget() noexcept
    {
        index = 0;
        filled = 0;
    }

    void write (float v) noexcept
    {
        data[(std::size_t) index] = v;
        if (++index == length)
            index = 0;
        if (filled < length)
            ++filled;
    }

    // The value at a position 0..length-1, or 0 when that position was not written since forget().
    float at (int position) const noexcept
    {
        if (filled < length)
        {
            int age = index - 1 - position;
            if (age < 0)
                age += length;
            if (age >= filled)
                return 0.0f;
        }
        return data[(std::size_t) position];
    }

    // The value written `age` writes before the newest one (age 0 is the newest).
    float back (int age) const noexcept
    {
        if (age >= filled)
            return 0.0f;
        int p = index - 1 - age;
        if (p < 0)
            p += length;
        return data[(std::size_t) p];
    }

    // Cubic read at a fractional delay in the ring convention (delay 1 is the newest sample); double,
    // because echo delays reach millions of samples.
    float readCubic (double d) const noexcept
    {
        const int i = d < 2.0 ? 2 : (int) d; // nothing nearer than the newest sample
        const float t = d < 2.0 ? 0.0f : (float) (d - (double) i);
        return cubicInterpolate (back (i - 2), back (i - 1), back (i), back (i + 1), t);
    }
};
} // namespace fx
