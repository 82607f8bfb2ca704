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

    // What the network needs of one sub-block's values, worked out once.
    struct NetworkFrame
    {
        float sizeBase, sizeSpan, dampCoef, g, sizeCoef, grain, hpCoef, sizeTarget, decayPerSample, msToSamples;
        int pd;
        double rate;
        bool isShimmer, cloud, plain;
        const float* table;
        float modGain[numLines] {};
    };

    void runNetwork (const float* values, int row, int type, const float* mixL, const float* mixR, float* wetL,
                     float* wetR, int n) noexcept;
    // One sample's diffused input y, delay scale and two modulators, and whether the lines'
    // resting losses were worked out anew for it.
    struct NetworkSample
    {
        float y, scale, mu, mz;
        bool lossMoved;
    };
    // Size smoothing, shimmer, pre-delay, diffusers and modulators for one sample.
    NetworkSample networkInput (const NetworkFrame&, float left, float right) noexcept;
    void networkOutput (const NetworkFrame&, const float* e, float& wetL, float& wetR) noexcept;
    // The eight lines one after the other (the plain code, and any line not yet filled since the
    // last clearing), or side by side in vector registers, with the same arithmetic per line.
    void runLinesOneByOne (const NetworkFrame&, const float* mixL, const float* mixR, float* wetL, float* wetR,
                           int n) noexcept;
    void runLinesSideBySide (const NetworkFrame&, const float* mixL, const float* mixR, float* wetL, float* wetR,
                             int n) noexcept;
    int preDelaySamples (const float* values) const noexcept;

    double fs = 44100.0;
    fx::LazyLine preDelay;
    std::vector<float> diffuser[numDiffusers];
    int diffuserIndex[numDiffusers] {};
    fx::LazyLine line[numLines];
    alignas (16) float damping[numLines] {};
    // Each line's loss at its unmodulated delay, for the size, decay and rate it was worked out at.
    alignas (16) float restingLoss[numLines] {};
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
