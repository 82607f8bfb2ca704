#pragma once

#include <cstdint>

// Marsaglia's 32-bit xorshift: the one random step of the audio thread. Advances the state and
// returns it.
constexpr std::uint32_t xorshift32 (std::uint32_t& x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}
