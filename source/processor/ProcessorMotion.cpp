#include "processor/OrloCandelProcessor.h"
#include "platform/Clock.h"

// The block steps around the voices: VAIVEN, the LFOs and their clock, the audio input and REC IN,
// and what the engine publishes for the window.

void OrloCandelProcessor::morphVaiven() noexcept {}

void OrloCandelProcessor::captureInput (const juce::AudioBuffer<float>&) noexcept { inputCaptured = false; }

void OrloCandelProcessor::startLfoClock() noexcept { lfoBeatClock = blockTransport.ppq; }

void OrloCandelProcessor::stepLfos (int, int) noexcept {}

void OrloCandelProcessor::recordInputSlice (int, int) noexcept {}

void OrloCandelProcessor::advanceFreeClock (int) noexcept {}

void OrloCandelProcessor::publishVoiceMeters() noexcept
{
    int active = 0;
    for (const auto& v : engine.voicePool)
        active += v.active ? 1 : 0;
    engine.meters.activeVoices.store (active, std::memory_order_release);
    engine.meters.outputLevel.store (engine.output.outputPeak, std::memory_order_release);
}

void OrloCandelProcessor::stepLfoClock (int) noexcept {}

void OrloCandelProcessor::publishBlockValues() noexcept
{
    for (int i = 0; i < numParams; ++i)
        heardValues[i].store (blockValues[i], std::memory_order_release);
    heartbeat.store (orlo::platform::millisecondCounter(), std::memory_order_release);
}
