#include "processor/OrloCandelProcessor.h"

// The processor's 100 ms message-thread tick.
void OrloCandelProcessor::timerCallback()
{
    releaseRetiredSamples();
}
