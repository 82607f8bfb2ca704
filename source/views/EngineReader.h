#pragma once

#include <cstdint>
#include <functional>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The engine is running while its heartbeat is under this many milliseconds old.
constexpr std::uint32_t engineFreshMs = 400;

// The heartbeat rule itself, by unsigned subtraction so that the 32-bit clock may wrap.
constexpr bool heartbeatIsFresh (std::uint32_t heartbeat, std::uint32_t now) noexcept
{
    return heartbeat != 0 && now - heartbeat < engineFreshMs;
}

// The one reader of what the audio thread publishes for the window: whether the engine runs, the
// values it really played, and the choice between those and the parameters' own. Every view and
// the editor's tick read through one of these. Message thread; lives as long as its owner.
class EngineReader
{
public:
    using Clock = std::function<std::uint32_t()>;

    explicit EngineReader (OrloCandelProcessor& p, Clock clockToUse = {}) : processor (p), clock (std::move (clockToUse)) {}

    std::uint32_t now() const;
    std::uint32_t heartbeatAge() const;
    bool engineRuns() const;

    // The plain value the engine used in its last block, and the parameter's own plain value.
    float heard (int index) const;
    float own (int index) const;
    // What a view shows: the heard value while the engine runs, else the parameter's own.
    float shown (int index) const;

    // Moves a parameter (plain value) as a whole gesture, so that the host and the undo history see it.
    void setAsGesture (int index, float plainValue) const;
    // Sets a parameter (plain value) inside a gesture the caller opened.
    void setInGesture (int index, float plainValue) const;

    OrloCandelProcessor& processor;
    Clock clock;
};
} // namespace orlo::candel::ui
