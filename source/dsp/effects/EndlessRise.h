#pragma once

#include "dsp/BlockControl.h"
#include "dsp/TptFilter.h"
#include "dsp/effects/EffectCommon.h"

// ASCENSIÓN: an endless rise. Four grain voices (two per side) transpose by a ratio that climbs
// through one octave and wraps, each fading in at the bottom and out at the top; a little of the
// darkened output is fed back. Its rings keep filling while it is off. A head reading at a ratio r
// would fold every partial above half the rate divided by r back into the band, so each grain voice
// reads a ring of its own, low-passed at 0.45 of the rate over its ratio (an eighth-order
// Butterworth that follows the ratio); below that limit the voices sound as before.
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
    fx::Ring ringL, ringR;      // the bus as it came, kept while off so that switching on has history
    fx::Ring voiceRing[4];      // each voice's band-limited copy (voices 0, 1 left; 2, 3 right)
    TptFilter guard[4][4];      // each voice's anti-alias low-pass, four sections
    double risePhase = 0.0;
    double headPosition[8] {}; // left heads A, B, C, D, then right heads A, B, C, D
    float feedbackL = 0.0f, feedbackR = 0.0f;
    float lowpassL = 0.0f, lowpassR = 0.0f;
    float mix = 0.0f;
    bool wasActive = false;

    // Sets voice v's low-pass for its ratio.
    void setGuard (int v, double ratio, double fs) noexcept;
    float guardStep (int v, float x) noexcept;
    // Rebuilds the voices' rings from the bus history when the module switches on.
    void primeVoiceRings (const double* ratio, double fs) noexcept;

    // All eight heads in vector lanes (head h moves by step[h]); the same samples as two readChannel calls.
    void readHeads (const double* step, const float* amp, double grain, float& outL, float& outR) noexcept;
    // One channel's four heads (the first two follow voice a, the last two voice b).
    float readChannel (const fx::Ring& ringA, const fx::Ring& ringB, double* heads, double ratioA, double ratioB, float ampA, float ampB,
                       double grain) noexcept;
};
