/*
 * Asks the JUCE peer first and, if it reports neither full screen nor kiosk mode, reads the window
 * manager's _NET_WM_STATE list through Xlib. A failed step there counts as not maximised.
 */
#include "platform/WindowState.h"
#include "platform/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orlo::platform
{
namespace
{
bool windowManagerSaysMaximised (::Window window)
{
    auto* display = queryDisplay();
    if (display == nullptr || window == 0)
        return false;
    // True looks the atom up without creating it; None means no client has named it yet, so no
    // window can carry it.
    const Atom state = XInternAtom (display, "_NET_WM_STATE", True);
    if (state == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) != Success
        || data == nullptr)
        return false;
    const Atom vertical = XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", True);
    const Atom horizontal = XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", True);
    const Atom fullScreen = XInternAtom (display, "_NET_WM_STATE_FULLSCREEN", True);
    bool v = false, h = false, f = false;
    const auto* atoms = reinterpret_cast<const Atom*> (data);
    // Xlib hands over format 32 items as longs, the size of Atom; any other format leaves all
    // three flags false.
    for (unsigned long i = 0; format == 32 && i < count; ++i)
    {
        // A failed lookup gives None, which must not match a zero entry in the list.
        v = v || (atoms[i] == vertical && vertical != None);
        h = h || (atoms[i] == horizontal && horizontal != None);
        f = f || (atoms[i] == fullScreen && fullScreen != None);
    }
    XFree (data);
    // Maximised in one direction only, such as full height, does not count.
    return (v && h) || f;
}
} // namespace

bool isMaximisedFullScreenOrKiosk (const juce::ComponentPeer* peer)
{
    if (peer == nullptr)
        return false;
    if (peer->isFullScreen() || peer->isKioskMode())
        return true;
    return windowManagerSaysMaximised ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
}
} // namespace orlo::platform
