#include "processor/OrloCandelProcessor.h"

// The processor's 100 ms message-thread tick.
void OrloCandelProcessor::timerCallback()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // A finished take is written before any MIDI action of this tick, so that a REC IN from MIDI
    // re-arming the recorder can never throw away the take that waits here.
    finishTake();
    releaseRetiredSamples();
}
