#include "platform/X11Errors.h"

#include <X11/Xproto.h>
#include <array>
#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace orlo::platform
{
namespace
{
std::mutex raising;
int raised = 0;
bool inChain = false; // our handler is somewhere in Xlib's chain, in front or behind another
std::atomic<XErrorHandler> previous { nullptr };
std::atomic<bool> shielding { false };
std::array<std::atomic<Display*>, 4> own {};

bool isOwn (Display* display) noexcept
{
    for (const auto& d : own)
        if (display != nullptr && d.load() == display)
            return true;
    return false;
}

int handleError (Display* display, XErrorEvent* error)
{
    if (shielding.load() && error != nullptr && isOwn (display) && isVanishedWindowError (*error))
        return 0;
    if (auto* before = previous.load())
        return before (display, error);
    return 0;
}

// A handler installed after ours may call ours for as long as it lives: the host must not unload
// the code it points into.
void stayLoaded()
{
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (&handleError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
} // namespace

bool isVanishedWindowError (const XErrorEvent& e) noexcept
{
    switch (e.error_code)
    {
        case BadWindow:
        case BadDrawable:
        case BadPixmap:
            return true;
        case BadMatch:
            return e.request_code == X_SetInputFocus;
        default:
            return false;
    }
}

void raiseErrorShield (std::initializer_list<Display*> ownConnections)
{
    const std::scoped_lock hold (raising);
    for (auto* display : ownConnections)
    {
        if (display == nullptr || isOwn (display))
            continue;
        for (auto& slot : own)
        {
            Display* empty = nullptr;
            if (slot.compare_exchange_strong (empty, display))
                break;
        }
    }
    if (raised++ > 0)
        return;
    if (! inChain)
    {
        previous = XSetErrorHandler (handleError);
        inChain = true;
    }
    shielding = true;
}

void lowerErrorShield()
{
    const std::scoped_lock hold (raising);
    if (raised == 0 || --raised > 0)
        return;
    shielding = false;
    for (auto& slot : own)
        slot = nullptr;
    const auto inFront = XSetErrorHandler (previous.load());
    if (inFront == handleError)
    {
        inChain = false;
        return;
    }
    // Someone installed a handler since: theirs goes back in front, ours stays behind it.
    XSetErrorHandler (inFront);
    stayLoaded();
}
} // namespace orlo::platform
