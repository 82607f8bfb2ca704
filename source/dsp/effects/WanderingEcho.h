#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// PEREGRINO: a tempo-synced ping-pong echo. The input enters the left line, each echo crosses to the
// other side, and WALK adds diffusion, darkening and a slow wobble so the repeats melt into the pad.
class WanderingEcho
{
public:
    // Sizes every ring from the module rate; called from prepareToPlay only.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the module's rings and states.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    // Echo length in beats for an ECHO TIME choice and a bar numerator.
    static double beatsFor (float choice, int numerator) noexcept;

private:
    struct Allpass
    {
        fx::Ring ring;
        std::int64_t delay = 1;

        float step (float x, float g) noexcept
        {
            const float d = ring.at (delay);
            const float v = x + g * d;
            ring.write (v);
            return d - g * v;
        }
    };

    fx::LazyLine ringA, ringB; // seconds long: forgotten in constant time when the module stops
    Allpass allpassA1, allpassA2, allpassB1, allpassB2;
    double delaySmoothed = 0.0;
    double wobblePhase = 0.0;
    float lowpassL = 0.0f, lowpassR = 0.0f;
    float mix = 0.0f;
    bool wasActive = false;

    void clearAllpasses() noexcept;
};
