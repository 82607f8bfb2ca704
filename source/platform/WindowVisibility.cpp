#include "platform/WindowVisibility.h"
#include "platform/X11Display.h"

namespace orlo::platform
{
bool isViewable (const juce::ComponentPeer* peer)
{
    // A minimised window is unmapped too, so the map state alone tells.
    if (peer == nullptr)
        return false;
    auto* display = queryDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    if (display == nullptr || window == 0)
        return true;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return true;
    return attributes.map_state == IsViewable;
}
} // namespace orlo::platform
