#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether anybody can see a component's native window. A host that closes a plug-in's window may
// only unmap it (or one of its ancestors) and keep the editor alive; JUCE's own visibility flags do
// not change then, the X server's map state does. Message thread.
namespace orlo::platform
{
// True while the peer's native window and all its ancestors are mapped (X11's viewable state; a
// minimised window is unmapped). A component without a peer is shown by nobody; one whose display
// cannot be asked is taken as viewable, as JUCE takes it. One round trip to the X server.
bool isViewable (const juce::ComponentPeer* peer);
} // namespace orlo::platform
