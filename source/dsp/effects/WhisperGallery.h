#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// SUSURRO: whispers of the pad around a turning dome. Six taps of one long line sit at equal angles
// on a circle; a tap in front is clear and loud, one behind darker and softer, each panned by its
// angle; the farthest tap feeds back.
class WhisperGallery
{
public:
    // Sizes every ring from the module rate; called from prepareToPlay only.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the module's rings and states.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    static constexpr int taps = 6;

private:
    // One sample's steps of the mix, of the dome's turn and of what the line takes in (the input
    // less its lows, and the feedback); the front of both per-sample loops.
    void writeFront (float target, float mixCoefficient, double step, float k260, float inL, float inR) noexcept;
    // The per-sample loop with the six taps side by side in vector lanes.
    void processLanes (float target, double step, double spacing, float k260, float kFront, float kBack, float* left,
                       float* right, int n, ClaustroContext& context) noexcept;

    fx::LazyLine ring; // 2.6 s long: forgotten in constant time when the module stops
    float tapState[taps] {};
    float lowpass260 = 0.0f;
    float feedback = 0.0f;
    double phase = 0.0;
    float mix = 0.0f;
    bool wasActive = false;
};
