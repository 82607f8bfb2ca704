#pragma once

#include "dsp/TptFilter.h"
#include <cstdint>

// One unison sub-voice of the ZOV layer.
struct SubVoice
{
    float phase = 0.0f;          // CORO pulse phase, cycles
    float spreadPos = 0.0f;      // unison position, about -1..1
    float pan = 0.0f;            // -1 left .. 1 right
    float driftCents = 0.0f;
    float driftTarget = 0.0f;
    float driftTimer = 0.0f;     // seconds
    float cycleJitter = 1.0f;    // CORO per-cycle pitch factor
    float ampJitter = 1.0f;      // CORO per-cycle level factor
    float partialPhase[12] {};
    float partialOffset[12] {};
    float partialAmp[12] {};
    float partialAmpTarget[12] {};
};

// One LA VOZ grain slot.
struct Grain
{
    bool active = false;
    bool reverse = false;
    double pos = 0.0;
    double inc = 1.0;
    std::int32_t age = 0;
    std::int32_t lengthSamples = 1;
    float gainL = 0.0f;
    float gainR = 0.0f;
};

// Per-voice values that only change at a control tick or when the block's values change. The
// oscillators read them per sample instead of recomputing powers, square roots and exponentials.
struct ZovCache
{
    float f0 = 440.0f;                 // fundamental in Hz
    // The last pitch worked out for the voice (semitones from A4, and its Hz): a control tick asks
    // for it twice, once for the filters and once for this cache.
    double pitchSemis = 1.0e300, pitchHz = 0.0;
    float subInc[8] {};                // sub-voice tuning ratio x f0 / sampleRate
    float subGainL[8] {}, subGainR[8] {};
    float partialInc[8][12] {};        // ORGANO drawbars, CRISTAL beat pairs, HALO harmonics
    float partialGainL[3][12] {}, partialGainR[3][12] {};
    int partialCount[8] {};            // HALO harmonics below the aliasing limit
    float level[12] {};                // ORGANO drawbar levels, ALIENTO band amplitudes
    int pulseTerms[8] {};              // CORO: 2M + 1 for the pulse of M harmonics, per sub-voice

    // CORO's vowel as last worked out, and what it gives before the voice's drift is applied.
    float vowelForm = -1.0f, vowelRegister = -1.0f;
    float formantHz[5] {}, formantK[5] {}, vowelGain = 1.0f;

    // CORO's air filters as it last set them, at this rate: a tick that finds them still so skips
    // their tangents.
    TptFilter coroAir[2];
    double coroAirRate = 0.0;

    // The cutoffs VIDRIO's filters were last set to, at this rate: a tick that finds them unchanged
    // skips their tangents.
    double glassTint = -1.0, lightHz = -1.0, lowCutHz = -1.0, filterRate = 0.0;
};

// A voice: one MIDI note through the ZOV and LA VOZ layers, the voice filters and the envelope.
struct Voice
{
    bool active = false;
    std::int32_t note = 60;
    float noteVelocity = 1.0f;
    bool keyDown = false;
    bool sustained = false;
    bool released = false;
    float envLevel = 0.0f;
    std::int32_t envStage = 0;         // 0 attack, 1 decay and sustain, 2 release
    std::int32_t stealCountdown = 0;
    std::int32_t pendingNote = -1;
    float pendingVelocity = 0.0f;
    float driftCents = 0.0f;
    float driftTarget = 0.0f;
    float wobble = 1.0f;
    float wobbleTarget = 1.0f;
    float panDrift = 0.0f;
    float panDriftTarget = 0.0f;
    float driftTimer = 0.0f;
    SubVoice subVoices[8];
    TptFilter formantL[5], formantR[5];
    float toneLowpass[2] {};
    float toneLowpassCoef = 0.05f;
    float vowelGain = 1.0f;
    TptFilter modelFilter[2];
    TptFilter harmonicL[8], harmonicR[8];
    float clickEnv = 0.0f;
    std::uint32_t noiseState = 1;
    Grain grains[8];
    double playPos = 0.0;
    bool looped = false;
    std::int32_t grainCountdown = 0;
    TptFilter glassFilter[6];
    TptFilter lightFilter[2];
    TptFilter lowCutFilter[2];
    TptFilter latticeFilter[2][2];
    float filterEnv = 0.0f;
    float zovMeter = 0.0f;
    float vozMeter = 0.0f;
    std::int32_t controlCountdown = 0;

    ZovCache cache;
};
