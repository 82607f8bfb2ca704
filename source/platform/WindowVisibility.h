#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

// Whether anybody can see a component's native window. A host that closes a plug-in's window may
// only unmap it (or one of its ancestors) and keep the editor alive; JUCE's own visibility flags do
// not change then, the X server's map state does. Message thread.
namespace orlo::platform
{
// True while the peer's native window and all its ancestors are mapped (X11's viewable state; a
// minimised window is unmapped). A component without a peer is shown by nobody; one whose display
// cannot be asked is taken as viewable, as JUCE takes it. One round trip to the X server.
bool isViewable (const juce::ComponentPeer* peer);

// Calls back as soon as the server maps, unmaps or reparents the watched window or one of its
// ancestors (a host showing a closed window again), so that a hidden window need not look often.
// The ancestors are those of the moment the watch began: watch again after each call.
class MapWatch
{
public:
    explicit MapWatch (std::function<void()> changed);
    ~MapWatch();

    // Watches the peer's native window and its ancestors; null stops watching.
    void watch (const juce::ComponentPeer* peer);
    // Whether this peer's window is being watched now.
    bool isWatching (const juce::ComponentPeer* peer) const noexcept;

private:
    struct Listener;
    std::unique_ptr<Listener> listener;
};
} // namespace orlo::platform
