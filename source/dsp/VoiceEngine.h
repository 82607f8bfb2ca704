#pragma once

#include "processor/Sample.h"
#include <atomic>
#include <cstdint>
#include <vector>

// The synthesis state the processor owns: rate, block capacity, work buses and the sample the
// voices read. The engine knows nothing of the plug-in wrappers or the editor.
struct EngineMeters
{
    std::atomic<float> samplePosition { -1.0f };
    std::atomic<float> outputPeak { 0.0f };
};

struct TakeRecorder
{
    std::atomic<int> state { 0 };     // 0 idle, 1 waiting, 2 recording, 3 done
    std::atomic<int> writePosition { 0 };
    std::atomic<bool> stopRequest { false };
    juce::AudioBuffer<float> take;
};

struct VoiceEngine
{
    double sampleRate = 48000.0;
    int maxBlock = 512;
    std::uint32_t voiceRng = 0x9e3779b9u;
    std::uint64_t sampleClock = 0;

    std::vector<float> mixBusL, mixBusR, wetBusL, wetBusR;

    std::atomic<const orlo::candel::Sample*> sample { nullptr };

    EngineMeters meters;
    TakeRecorder recorder;

    void prepare (double rate, int blockSize);
};
