#pragma once

#include <array>

class OrloCandelProcessor;

// The editor's copy of what the audio thread last published: meters, the sample's play position,
// HOLD, whether a sample plays, the REC IN state and the module levels. The editor's tick refreshes
// it in one read; the painter and the views (the rose window takes a copy at every step) read the
// copy, never the atomics. Message thread; a member of the editor and of the window's pane.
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
    bool hasSample = false;
    std::array<float, 20> moduleLevels {};
    int takeState = 0;          // 0 idle, 1 waiting, 2 recording, 3 done
    int takeWritePosition = 0;
    float takeSeconds = 0.0f;   // what REC IN has recorded so far

    // Reads what the processor published, now.
    static MeterSnapshot read (const OrloCandelProcessor&);
};
} // namespace orlo::candel::ui
