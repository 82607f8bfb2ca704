#pragma once

#include <cstdint>

// Clocks the instrument reads. The audio thread's heartbeat and the status line's age use a
// millisecond counter that wraps at 32 bits; the pad engine uses a high-resolution counter.
namespace orlo::platform
{
// Milliseconds since an arbitrary start, wrapping at 2^32; cheap and safe on the audio thread.
std::uint32_t millisecondCounter() noexcept;

// Ticks of a monotonic high-resolution clock, and how many ticks make a second.
std::int64_t highResolutionTicks() noexcept;
std::int64_t highResolutionTicksPerSecond() noexcept;
} // namespace orlo::platform
