#pragma once

#include <array>

class OrloCandelProcessor;

// One plain copy of what the engine published for the window: the editor's timer reads it once per
// tick and hands it to the views, which then read no atomics of their own for it. Message thread.
struct MeterSnapshot
{
    std::array<float, 12> pitchLevels {};
    int activeVoices = 0;
    std::array<float, 2> voicePeaks {};
    float outputPeak = 0.0f;
    float inputPeak = 0.0f;
    float samplePosition = -1.0f;
    bool hold = false;
    bool hasSample = false;
    int recState = 0;
    float recSeconds = 0.0f;
    std::array<float, 20> moduleLevels {};

    // Reads the processor's published meters now.
    static MeterSnapshot read (const OrloCandelProcessor&);
};
