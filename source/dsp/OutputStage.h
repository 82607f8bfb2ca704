#pragma once

// The last step of every sub-block: dry and ESPACIO crossfade, OUT level, DC blocker, soft clip and
// the output peak the meters show.
struct OutputStage
{
    float wetSmoothed = 0.0f;
    float gainSmoothed = 1.0f;
    float dcX1[2] {};
    float dcY1[2] {};
    int lastType = -1;
    float outputPeak = 0.0f;

    // Clears what a new rate or block size invalidates; the output gain glides on.
    void reset() noexcept;

    void process (const float* values, int n, bool spaceActive, const float* mixL, const float* mixR,
                  const float* wetL, const float* wetR, float* outL, float* outR, int offset,
                  double sampleRate) noexcept;

    // Above 0.8 the signal bends smoothly toward 1.0 and never passes it; a non-finite value is 0.
    static float softClip (float y) noexcept;
};
