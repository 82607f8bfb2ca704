#pragma once

#include "dsp/ClaustroState.h"
#include "dsp/OutputStage.h"
#include "dsp/Voice.h"
#include "dsp/Xorshift.h"
#include "dsp/effects/SpaceReverb.h"
#include "dsp/Sample.h"

#include <atomic>
#include <cstdint>
#include <vector>

// What the audio thread publishes for the window after every slice.
struct EngineMeters
{
    std::atomic<float> heardModuleLevels[20] {};
    std::atomic<float> pitchClassLevels[12] {};
    std::atomic<int> activeVoices { 0 };
    std::atomic<float> voiceZovLevel { 0.0f };
    std::atomic<float> voiceVozLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> samplePosition { -1.0f };
    std::atomic<bool> holdState { false };
};

struct TakeRecorder
{
    std::atomic<int> state { 0 };     // 0 idle, 1 waiting, 2 recording, 3 done
    std::atomic<int> writePosition { 0 };
    std::atomic<bool> stopRequest { false };
    juce::AudioBuffer<float> take;
};

// The synthesis state the processor owns: twelve voices, the work buses, the effect chain and the
// sample the voices read. It knows nothing of the plug-in wrappers or the editor.
struct VoiceEngine
{
    static constexpr int numVoices = 12;

    double sampleRate = 48000.0;
    int maxBlock = 64;
    Voice voicePool[numVoices];
    std::uint32_t voiceRng = 0x9e3779b9u;   // never reseeded
    std::uint64_t sampleClock = 0;
    bool sustainPedal = false;
    float pitchBend = 0.0f;                 // semitones, as the voices hear it
    float pitchBendTarget = 0.0f;           // semitones, -2 .. +2

    std::atomic<const orlo::candel::Sample*> sample { nullptr };

    std::vector<float> mixBusL, mixBusR, wetBusL, wetBusR;

    SpaceReverb space;
    ClaustroState claustro;
    OutputStage output;
    float smoothedZovLevel = 0.8f;
    float smoothedVozLevel = 0.8f;

    int noteOnCount = 0;
    float lastVelocity = 0.8f;

    // Audio-thread holds behind the published meters.
    float inputPeak = 0.0f;
    float voiceLevelHold[2] {};

    EngineMeters meters;
    TakeRecorder recorder;

    // Sizes and clears everything for one rate and block size; the musical state that outlives a
    // preparation (the note-level random generator) is kept.
    void prepare (double rate, int blockSize);

    // One uniform draw in [0, 1) from the note-level generator.
    float draw() noexcept
    {
        return (float) (xorshift32 (voiceRng) >> 8) * (1.0f / 16777216.0f);
    }

    const orlo::candel::Sample* currentSample() const noexcept { return sample.load (std::memory_order_acquire); }
};

// Installs the sample the voices read (null for none).
void setEngineSample (VoiceEngine& engine, const orlo::candel::Sample* sample) noexcept;

// The voice lifecycle.
void startVoice (VoiceEngine& engine, Voice& voice, const float* values, int note, float velocity) noexcept;
void releaseVoices (VoiceEngine& engine, bool all) noexcept;
void renderVoice (VoiceEngine& engine, Voice& voice, const float* values, int n, float* busL, float* busR) noexcept;
// The control tick: drifts, the fundamental and every filter coefficient of the voice.
void updateVoice (VoiceEngine& engine, Voice& voice, const float* values) noexcept;

// Note events: the HOLD release check once per slice, then each MIDI message of the slice.
void holdReleaseCheck (VoiceEngine& engine, const float* values) noexcept;
void handleNoteEvent (VoiceEngine& engine, const float* values, const std::uint8_t* data, int numBytes) noexcept;
