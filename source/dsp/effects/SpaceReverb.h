#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"
#include "dsp/effects/SpringTank.h"

#include <vector>

// ESPACIO: the six spaces after the CLAUSTRO chain. HALL, ROOM, PLATE, SHIMMER and CLOUD share an
// eight-line feedback delay network behind a pre-delay and four diffusers; SHIMMER adds an octave-up
// shifter in the input's feedback; SPRING runs its own tank. Reads the mix bus, writes the wet bus.
class SpaceReverb
{
public:
    enum Type { hall = 0, room, plate, spring, shimmer, cloud };

    void prepare (double sampleRate, int maxBlock);
    // Forgets every line in constant time; the size smoother and the current type are kept.
    void reset();
    // Returns whether the space was active in this sub-block (the output stage needs to know).
    bool process (const float* values, const BlockControl& control, const float* mixL, const float* mixR,
                  float* wetL, float* wetR, int n) noexcept;

    int stateType() const noexcept { return currentType; }

private:
    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;

    void runNetwork (const float* values, int row, int type, const float* mixL, const float* mixR, float* wetL,
                     float* wetR, int n) noexcept;
    int preDelaySamples (const float* values) const noexcept;

    double fs = 44100.0;
    fx::LazyLine preDelay;
    std::vector<float> diffuser[numDiffusers];
    int diffuserIndex[numDiffusers] {};
    fx::LazyLine line[numLines];
    float damping[numLines] {};
    // Each line's loss at its unmodulated delay, for the size, decay and rate it was worked out at.
    float restingLoss[numLines] {};
    float lossScale = -1.0f, lossDecay = 0.0f, lossRate = 0.0f;
    double lfoPhase = 0.0;
    // The second modulator runs 1.53 times faster on a phase of its own: read off lfoPhase it
    // would jump each time lfoPhase wraps, a tick in the tail every period.
    double lfoPhaseFast = 0.0;
    float sizeSmoothed = 0.5f;
    SpringTank springTank;
    fx::LazyLine shimmerRing;
    double shimmerPhase = 0.0;
    float reverbMono = 0.0f;
    float shimmerLowpass = 0.0f;
    float shimmerOut = 0.0f;
    int currentType = 0;

    // The output stage's 30 ms wet smoother, followed sample for sample: the space runs while it is
    // audible and is cleared once it has faded.
    float wetLevel = 0.0f;
    float wetCoefficient = 0.0f;
    int lastType = -1; // -2 once the space has stopped and been cleared
};
