#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// ESPACIO: the six spaces, reading the mix bus and writing the wet bus.
class SpaceReverb
{
public:
    void prepare (double sampleRate, int maxBlock);
    void reset();
    // Returns whether the space was active in this sub-block (the output stage needs to know).
    bool process (const float* values, const BlockControl& control, const float* mixL, const float* mixR,
                  float* wetL, float* wetR, int n) noexcept;

private:
    double rate = 44100.0;
};
