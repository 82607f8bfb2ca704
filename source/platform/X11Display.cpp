// JUCE keeps its X11 window system out of its public headers unless asked for it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/X11Display.h"

namespace orlo::platform
{
namespace
{
Display* shared = nullptr;
int holds = 0;
} // namespace

Display* queryDisplay() { return shared; }

Display* juceDisplay()
{
    auto* windows = juce::XWindowSystem::getInstance();
    return windows != nullptr ? windows->getDisplay() : nullptr;
}

void holdQueryDisplay()
{
    if (holds++ > 0)
        return;
    // Only where JUCE found a display: a headless run opens none of its own.
    if (auto* own = juceDisplay())
        shared = XOpenDisplay (DisplayString (own));
}

void releaseQueryDisplay()
{
    if (holds == 0 || --holds > 0)
        return;
    if (shared != nullptr)
        XCloseDisplay (shared);
    shared = nullptr;
}
} // namespace orlo::platform
