#pragma once

#include <cstdint>

namespace orlo::candel
{
// The audio thread stamps the millisecond counter into the processor's heartbeat at the end of each
// block; the engine is running while the stamp is under engineFreshMs old. Pure.
constexpr std::uint32_t engineFreshMs = 400;

// The rule itself, by unsigned subtraction so that the 32-bit clock may wrap.
constexpr bool heartbeatIsFresh (std::uint32_t heartbeat, std::uint32_t now) noexcept
{
    return heartbeat != 0 && now - heartbeat < engineFreshMs;
}
} // namespace orlo::candel
