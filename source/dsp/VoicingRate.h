#pragma once

#include <cmath>

// Sounds drawn or filtered once a sample, made to sound at any host rate as they do at the rate the
// factory sounds were voiced at.
namespace fx
{
// The rate the factory sounds were voiced at.
constexpr double voicingRate = 48000.0;

// White noise drawn once a sample spreads the same power over a band that widens with the rate; this
// gain keeps its power per hertz, and so what a filter in hertz takes from it, as at the voicing rate.
inline float bandNoiseGain (double rate) noexcept { return (float) std::sqrt (rate / voicingRate); }

// The step of a one-pole low-pass (y += (x - y) * a) voiced at the voicing rate, its pole moved so
// that it cuts at the same frequency at this rate: a step fixed per sample opens the filter as the
// rate rises. At the voicing rate it is the voiced step to the bit.
inline float voicedOnePoleStep (float voiced, double rate) noexcept
{
    return (float) (1.0 - std::pow (1.0 - (double) voiced, voicingRate / rate));
}
} // namespace fx
