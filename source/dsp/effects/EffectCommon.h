#pragma once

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

// A value bound for a feedback line or the wet output: non-finite becomes 0, the rest goes through tanh.
inline float safeWrite (float v) noexcept { return isFiniteBits (v) ? std::tanh (v) : 0.0f; }

// Non-finite becomes 0, nothing else changes.
inline float finiteOrZero (float v) noexcept { return isFiniteBits (v) ? v : 0.0f; }

inline float clamp (float v, float a, float b) noexcept { return v < a ? a : (v > b ? b : v); }

// Equal-power mix of the dry sample and the wet signal at smoother position s.
inline float equalPowerMix (float dry, float wet, float s) noexcept
{
    return dry * std::cos (s * halfPi) + wet * std::sin (s * halfPi);
}

inline float onePoleCoefficient (float hz, double fs) noexcept
{
    return 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * hz / fs);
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
        const float ym1 = at (i - 1), y0 = at (i), y1 = at (i + 1), y2 = at (i + 2);
        const float c1 = 0.5f * (y1 - ym1);
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        return ((c3 * t + c2) * t + c1) * t + y0;
    }
};
} // namespace fx
