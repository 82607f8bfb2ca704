#pragma once

#include <array>

// The editor's copy of what the audio thread last published: meters, the sample's play position,
// the HOLD state and the take state. The editor's tick refreshes it in one read; the painter and
// the views read the copy, never the atomics. Message thread; a member of the editor.
namespace orlo::candel::ui
{
struct MeterSnapshot
{
    std::array<float, 12> pitchClassLevels {};
    int activeVoices = 0;
    float voiceZovLevel = 0.0f, voiceVozLevel = 0.0f;
    float outputLevel = 0.0f, inputLevel = 0.0f;
    float samplePosition = -1.0f;
    bool holdState = false;
    std::array<float, 20> moduleLevels {};
    int takeState = 0;
    int takeWritePosition = 0;
};
} // namespace orlo::candel::ui
