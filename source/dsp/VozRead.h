#pragma once

#include <algorithm>

// What LA VOZ's players share: the region and rate of one render call, and the four-point read of
// the sample. Used on the audio thread; a Region lives for one call.
namespace voz
{
// What every sample of a call shares: the sample's channels, the region and the playback rate.
struct Region
{
    const float* left;
    const float* right;
    int frames;
    double len, s0, end, regionLen;
    double srcRate, rate;
};

// Four-point Catmull-Rom read of both sides at one fractional frame; silence outside the sample,
// so a region or grain running past either end never reads out of bounds. The position work is
// shared; a mono sample reads its one channel once.
struct Pair
{
    float l, r;
};

inline float cubic (const float* s, int i, int last, float t) noexcept
{
    const float y0 = s[std::max (i - 1, 0)];
    const float y1 = s[i];
    const float y2 = s[std::min (i + 1, last)];
    const float y3 = s[std::min (i + 2, last)];
    return ((((y3 - y0) * 0.5f + (y1 - y2) * 1.5f) * t + (y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3)) * t
            + (y2 - y0) * 0.5f) * t + y1;
}

inline Pair read (const float* left, const float* right, int frames, double x) noexcept
{
    if (frames < 4 || ! (x >= 0.0) || x > (double) (frames - 1))
        return { 0.0f, 0.0f };
    const int i = (int) x;
    const float t = (float) (x - (double) i);
    const float l = cubic (left, i, frames - 1, t);
    return { l, right == left ? l : cubic (right, i, frames - 1, t) };
}
} // namespace voz
