#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of the message loop on this system.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orlo::test
{
void pumpMessages (int milliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    do
    {
        // Everything waiting is delivered before the pause, so a flood of messages never backs up.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() - start < (juce::uint32) milliseconds);
}

bool waitFor (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessages (50);
    }
    return true;
}
} // namespace orlo::test
