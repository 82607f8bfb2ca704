#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// CAMPANARIO: one module of the CLAUSTRO chain, working in place on the mix bus.
class BellTower
{
public:
    // Sizes every ring from the module rate; called from prepareToPlay only.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the module's rings and states.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

private:
    float mix = 0.0f;
    bool wasActive = false;
};
