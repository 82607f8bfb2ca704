#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// EOLICA: twelve sympathetic strings, one per pitch class between G3 and F#4, excited while their
// pitch class is held and left to ring out after release.
class StringBank
{
public:
    static constexpr int numStrings = 12;

    void prepare (ClaustroContext& context, int maxBlock);
    // Retunes every string to the module rate and silences it.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    double stringFrequency (int k) const noexcept { return stringHz[k]; }
    float stringPan (int k) const noexcept { return strings[k].pan; }

private:
    struct SympatheticString
    {
        fx::Ring ring;
        float loopState = 0.0f;
        float envelope = 0.0f;
        float peak = 0.0f;
        double delayLength = 100.0;
        float pan = 0.0f;
    };

    void clearStrings (ClaustroContext& context) noexcept;
    // The per-sample loop with the strings side by side in vector lanes.
    void processLanes (float target, float a, float breath, float envCoef, const float* feedback, const float* excite, const float* delay,
                       const float* gate, const float* pl, const float* pr, float* left, float* right, int n,
                       ClaustroContext& context) noexcept;

    SympatheticString strings[numStrings];
    double stringHz[numStrings] {};
    float mix = 0.0f;
    bool wasActive = false;
};
