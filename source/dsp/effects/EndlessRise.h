#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// ASCENSIÓN: an endless rise. Four grain voices (two per side) transpose by a ratio that climbs
// through one octave and wraps, each fading in at the bottom and out at the top; a little of the
// darkened output is fed back. Its rings keep filling while it is off.
class EndlessRise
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
    double risePhase = 0.0;
    double headPosition[8] {}; // left heads A, B, C, D, then right heads A, B, C, D
    float feedbackL = 0.0f, feedbackR = 0.0f;
    float lowpassL = 0.0f, lowpassR = 0.0f;
    float mix = 0.0f;
    bool wasActive = false;

    // One channel's four heads (the first two follow voice a, the last two voice b).
    float readChannel (const fx::Ring& ring, double* heads, double ratioA, double ratioB, float ampA, float ampB,
                       double grain) noexcept;
};
