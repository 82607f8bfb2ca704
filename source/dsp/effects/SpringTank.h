#pragma once

#include "dsp/effects/EffectCommon.h"

#include <cstdint>

// The SPRING space: four wandering springs, each smeared by an 80-stage allpass dispersion (the chirp)
// and fed back through a low-pass and a soft saturation, plus a short drip tank of sixteen allpasses.
class SpringTank
{
public:
    static constexpr int numSprings = 4;
    static constexpr int numStages = 80;
    static constexpr int numSlots = 32;

    void prepare (double sampleRate);
    // Forgets every line and state in constant time; the wander noise keeps running.
    void reset() noexcept;
    bool isPrepared() const noexcept { return springs[0].line.isAllocated(); }

    struct Settings
    {
        float decay = 2.0f;    // spaceDecay, seconds
        float size = 0.5f;     // spaceSize target, 0..1
        int preDelay = 0;      // samples
        float sizeCoef = 0.0f; // 2 Hz size glide
    };

    // Adds n samples of spring into the wet buses. The pre-delay line and the size smoother are the
    // reverb's own, shared with the other spaces.
    void process (const Settings& settings, const float* mixL, const float* mixR, float* wetL, float* wetR,
                  int n, fx::LazyLine& preDelay, float& sizeSmoothed) noexcept;

private:
    struct Spring
    {
        fx::LazyLine line;
        float lowpass = 0.0f;
        float wander = 0.0f;
        float wanderStep = 0.0f;
        int wanderCountdown = 0;
    };

    // Butterworth state-variable stage.
    struct Svf
    {
        float ic1 = 0.0f, ic2 = 0.0f;
    };

    float draw() noexcept;

    Spring springs[numSprings];
    alignas (16) float dispersionX[numStages * numSlots * numSprings] {};
    alignas (16) float dispersionY[numStages * numSlots * numSprings] {};
    int dispersionSlot = 0;
    fx::LazyLine tank;
    float tankX[16] {};
    float tankY[16] {};
    float tankLowpass2k = 0.0f;
    float tankLowpass7k = 0.0f;
    Svf inputFilter[3];
    Svf outputFilter[3][2];
    std::uint64_t noise48 = 11;
    double fs = 44100.0;
};
