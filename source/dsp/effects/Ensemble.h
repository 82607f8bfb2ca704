#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// CORTEJO: an ensemble of three copies of the pad, each about 11 ms late and moved by a slow walk and
// a fast shiver, summed and darkened. Its rings keep filling while it is off, so it starts with history.
class Ensemble
{
public:
    // Sizes every ring from the module rate; called from prepareToPlay only.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the module's rings and states.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

private:
    fx::Ring ringL, ringR;
    double slowPhase = 0.0, fastPhase = 0.0;
    float lowpassL = 0.0f, lowpassR = 0.0f;
    float mix = 0.0f;
    bool wasActive = false;
};
