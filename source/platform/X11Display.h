#pragma once

#include <X11/Xlib.h>

// The platform layer's own connection to the X server, for reading window properties and states
// (JUCE keeps its connection to itself). Opened at first use, kept until exit; null without a
// display. Message thread only: the connection is not shared between threads.
namespace orlo::platform
{
Display* queryDisplay();
} // namespace orlo::platform
