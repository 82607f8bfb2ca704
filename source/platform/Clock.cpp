#include "platform/Clock.h"

#include <time.h>

namespace orlo::platform
{
std::uint32_t millisecondCounter() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (std::uint32_t) ((std::uint64_t) t.tv_sec * 1000u + (std::uint64_t) t.tv_nsec / 1000000u);
}

std::int64_t highResolutionTicks() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (std::int64_t) t.tv_sec * 1000000000LL + (std::int64_t) t.tv_nsec;
}

std::int64_t highResolutionTicksPerSecond() noexcept { return 1000000000LL; }
} // namespace orlo::platform
