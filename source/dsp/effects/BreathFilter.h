#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// RESPIRO: the pad breathes. In for a while, out for longer, a pause at the bottom, each breath a
// little different in length; level and brightness swell together. Fades in fully when switched on.
class BreathFilter
{
public:
    // Nothing to size; kept for the chain's common shape.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the filter states and the amount; the breath keeps its place.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    // The breath curve over one breath t in 0..1: rising, falling, then a pause at 0.
    static float breathAt (double t) noexcept;

private:
    double phase = 0.0;
    float jitter = 1.0f;
    float lowpassL1 = 0.0f, lowpassL2 = 0.0f, lowpassR1 = 0.0f, lowpassR2 = 0.0f;
    float amount = 0.0f;
    float cutoffCoefficient = 0.0f;
};
