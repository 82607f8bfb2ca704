#pragma once

#include "dsp/BlockControl.h"
#include "dsp/TptFilter.h"
#include "dsp/effects/EffectCommon.h"

// BOCA: three band-pass formants per channel sweep between the vowels U, O, A, E and I, while a slow
// random wander moves the mouth around the chosen vowel.
class VowelMouth
{
public:
    void prepare (ClaustroContext& context, int maxBlock);
    // Restores the reset state: mouth at A, filters silent, first active sample recomputes the formants.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    float position() const noexcept { return vowelPosition; }
    float formantFrequency (int f) const noexcept { return frequency[f]; }
    float formantLevel (int f) const noexcept { return formantGain[f]; }

private:
    void controlTick (const float* values, float move, float hold, float glide, ClaustroContext& context) noexcept;
    void clearFilters() noexcept;

    TptFilter filters[6]; // F1, F2, F3 left, then right; both sides of a formant share coefficients
    float wander = 0.0f;
    float wanderTarget = 0.0f;
    float holdTimer = 0.0f;
    float vowelPosition = 0.5f;
    int tickCounter = 0;
    float formantGain[3] {};
    float frequency[3] {};
    float mix = 0.0f;
    bool wasActive = false;
};
