#include "dsp/VoiceEngine.h"

void VoiceEngine::prepare (double rate, int blockSize)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    maxBlock = std::max (64, blockSize);
    for (auto* bus : { &mixBusL, &mixBusR, &wetBusL, &wetBusR })
        bus->assign ((size_t) maxBlock, 0.0f);
    sampleClock = 0;
}
