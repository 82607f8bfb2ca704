// JUCE keeps its X11 window system out of its public headers unless asked for it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/X11Display.h"

#include <algorithm>
#include <vector>

namespace orlo::platform
{
namespace
{
Display* shared = nullptr;
int holds = 0;
std::vector<QueryEventListener*> listeners;
} // namespace

void addQueryEventListener (QueryEventListener* l)
{
    if (std::find (listeners.begin(), listeners.end(), l) == listeners.end())
        listeners.push_back (l);
}

void removeQueryEventListener (QueryEventListener* l)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), l), listeners.end());
}

void dispatchQueryEvents()
{
    while (shared != nullptr && XEventsQueued (shared, QueuedAfterReading) > 0)
    {
        XEvent event {};
        XNextEvent (shared, &event);
        // A listener may come or go while it is told.
        const auto told = listeners;
        for (auto* l : told)
            if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
                l->queryEvent (event);
    }
}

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
    // The events come in on JUCE's loop (in a plug-in, the host's run loop), like JUCE's own.
    if (shared != nullptr)
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (shared), [] (int) { dispatchQueryEvents(); });
}

void releaseQueryDisplay()
{
    if (holds == 0 || --holds > 0)
        return;
    if (shared != nullptr)
    {
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (shared));
        XCloseDisplay (shared);
    }
    shared = nullptr;
}
} // namespace orlo::platform
