#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// VELADORA: the light flickers like a candle. A slow random lean and a quick random flutter (never
// a steady tremolo) move a tone control and the level; GLOW adds a soft saturation.
class CandleFlicker
{
public:
    // Nothing to size; kept for the chain's common shape.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the tone filter and the amount; the flame keeps its targets and timers.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

private:
    float slowValue = 0.0f, slowTarget = 0.0f;
    float fastValue = 0.0f, fastTarget = 0.0f;
    float slowTimer = 0.0f, fastTimer = 0.0f;
    float lowpassL = 0.0f, lowpassR = 0.0f;
    float amount = 0.0f;
    float cutoffCoefficient = 0.2f;
};
