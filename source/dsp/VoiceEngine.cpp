/*
 * Resets the engine for a rate and block size, silencing every voice, and installs the sample
 * pointer.
 */
#include "dsp/VoiceEngine.h"

#include <algorithm>

void VoiceEngine::prepare (double rate, int blockSize)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    maxBlock = std::max (64, blockSize);
    for (auto* bus : { &mixBusL, &mixBusR, &wetBusL, &wetBusR })
        bus->assign ((size_t) maxBlock, 0.0f);

    space.prepare (sampleRate, maxBlock);
    space.reset();
    claustro.prepare (sampleRate, maxBlock);
    claustro.reset();

    for (auto& v : voicePool)
        v = Voice();

    space.reset();
    claustro.reset();

    output.reset();
    sustainPedal = false;
    pitchBend = 0.0f;
    pitchBendTarget = 0.0f;
    sampleClock = 0;
    inputPeak = 0.0f;
    voiceLevelHold[0] = voiceLevelHold[1] = 0.0f;
}

void setEngineSample (VoiceEngine& engine, const orlo::candel::Sample* s) noexcept
{
    // Pairs with the acquire load in currentSample: a reader that sees the new pointer also sees
    // what was written to the sample before this store.
    engine.sample.store (s, std::memory_order_release);
}
