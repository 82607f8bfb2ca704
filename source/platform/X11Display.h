#pragma once

#include <X11/Xlib.h>

// The platform layer's own connection to the X server, for reading window properties and states
// (JUCE keeps its connection to itself). One per process, shared by every editor: the first hold
// opens it to the server JUCE's windows live on, the last one closes it. Message thread only: the
// connection is not shared between threads.
namespace orlo::platform
{
// The shared connection while a hold lives and JUCE has a display; null otherwise.
Display* queryDisplay();

// JUCE's own connection (the one its windows and its event loop use), or null without one.
Display* juceDisplay();

// Events the server sends on the shared connection, for windows someone selected input on there;
// handed out on the message thread as they come in.
struct QueryEventListener
{
    virtual ~QueryEventListener() = default;
    virtual void queryEvent (const XEvent&) = 0;
};
void addQueryEventListener (QueryEventListener*);
void removeQueryEventListener (QueryEventListener*);

// Hands out the events that have come in, without asking the server anything.
void dispatchQueryEvents();

// The first hold opens the shared connection to the server JUCE's connection reached (whatever
// DISPLAY says now: JUCE falls back to ":0.0" when it is unset), the last one closes it.
void holdQueryDisplay();
void releaseQueryDisplay();
} // namespace orlo::platform
