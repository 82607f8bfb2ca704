/*
 * Puts two questions to JUCE in order: a plug-in gets none before the focus is asked about.
 */
#include "platform/Foreground.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo::platform
{
Foreground foregroundOwner()
{
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        return Foreground::none;

    return juce::Process::isForegroundProcess() ? Foreground::thisProcess : Foreground::otherProcess;
}
} // namespace orlo::platform
