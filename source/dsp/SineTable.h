#pragma once

// One table of 4097 floats shared by every instance: entry k = sin(2 pi k / 4096). Built once,
// thread-safely, by the first caller.
namespace orlo::candel
{
const float* sineTable() noexcept;
// The same table as 4096 pairs (entry k, entry k + 1 - entry k), so that a vector look-up fetches
// both values of a lane with one load; the interpolation comes out the same to the last bit.
const float* sinePairTable() noexcept;

// The sine of x turns by linear interpolation in table t. Hot loops hold t themselves, so the
// look-up is a few instructions with no call; a non-finite x reads entry 0 instead of past the end.
inline float sineIn (const float* t, float x) noexcept
{
    float f = x - (float) (int) x;
    if (f < 0.0f)
        f += 1.0f;
    const float p = f * 4096.0f;
    int i = (int) p;
    if ((unsigned) i > 4095u)
        i = 0;
    return t[i] + (t[i + 1] - t[i]) * (p - (float) i);
}

// The same for a phase already in [0, 1): no wrapping needed.
inline float sineOfPhase (const float* t, float f) noexcept
{
    const float p = f * 4096.0f;
    int i = (int) p;
    if ((unsigned) i > 4095u)
        i = 0;
    return t[i] + (t[i + 1] - t[i]) * (p - (float) i);
}

inline float sineAt (float x) noexcept { return sineIn (sineTable(), x); }
}
