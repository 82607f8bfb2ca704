#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the window system says of a top-level window. Message thread.
namespace orlo::platform
{
// True when the window is maximised (both ways), full screen or in kiosk mode. On X11 a maximised
// window does not report itself full screen to JUCE, so the window manager's state is asked too.
bool isMaximisedFullScreenOrKiosk (const juce::ComponentPeer* peer);
} // namespace orlo::platform
