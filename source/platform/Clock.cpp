#include "platform/Clock.h"

#include <juce_core/juce_core.h>
#include <time.h>

namespace orlo::platform
{
// JUCE's own counter, so the heartbeat the audio thread stamps and every reader on the message
// thread use one clock (it is lock-free: a monotonic read and an atomic).
std::uint32_t millisecondCounter() noexcept
{
    return juce::Time::getMillisecondCounter();
}

std::int64_t highResolutionTicks() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (std::int64_t) t.tv_sec * 1000000000LL + (std::int64_t) t.tv_nsec;
}

std::int64_t highResolutionTicksPerSecond() noexcept { return 1000000000LL; }
} // namespace orlo::platform
