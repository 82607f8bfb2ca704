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
std::atomic<bool> shielding { false };
std::array<std::atomic<Display*>, 4> own {};

// What each install of ours put behind it, the newest last. Ours may sit in Xlib's chain more than
// once (installed again in front of a handler that still calls an older install of ours): the
// handler reached a second time on the same thread is the older install, and passes on to what
// that one found. An install whose place someone else took over (a trap that put back the handler
// it saved) is only known to be gone once ours is found in front again.
constexpr int maxInstalls = 8;
std::array<std::atomic<XErrorHandler>, maxInstalls> behind {};
std::atomic<int> installs { 0 };
thread_local int depth = 0;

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
    const int index = installs.load() - 1 - depth;
    auto* next = index >= 0 ? behind[(size_t) index].load() : nullptr;
    if (next == nullptr || next == handleError)
        return 0;
    ++depth;
    const int result = next (display, error);
    --depth;
    return result;
}

// A handler installed after ours may call ours for as long as it lives: the host must not unload
// the code it points into.
void stayLoaded()
{
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (&handleError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Puts ours in front and tells what was there. Every look at the front goes through ours, so no
// other handler is ever put in front, not even for a moment.
XErrorHandler frontBeforeOurs() { return XSetErrorHandler (handleError); }

void install()
{
    const auto front = frontBeforeOurs();
    if (front == handleError)
        return; // ours is in front already: what it passes on to stays
    int n = installs.load();
    if (n == maxInstalls)
    {
        // The oldest install is the one least likely to be in the chain still.
        for (int i = 1; i < maxInstalls; ++i)
            behind[(size_t) i - 1] = behind[(size_t) i].load();
        --n;
    }
    behind[(size_t) n] = front;
    installs = n + 1;
}

void uninstall()
{
    const auto front = frontBeforeOurs();
    const int n = installs.load();
    if (front == handleError && n > 0)
    {
        // Ours was in front: what its newest install found goes back.
        XSetErrorHandler (behind[(size_t) n - 1].load());
        installs = n - 1;
        if (n - 1 > 0)
            stayLoaded();
        return;
    }
    // Someone installed a handler since (which may call ours as its previous one): theirs goes back
    // in front, and ours stays loaded for it, passing everything on.
    XSetErrorHandler (front);
    stayLoaded();
}

// The plug-in unloaded while an editor still held the shield (a host that shuts down without
// closing it): what ours found goes back, if ours is in front.
struct LowerAtUnload
{
    ~LowerAtUnload()
    {
        const std::scoped_lock hold (raising);
        if (raised == 0)
            return;
        raised = 0;
        shielding = false;
        uninstall();
    }
} lowerAtUnload;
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
        case BadGC:
            // A graphics context made for a window that was gone by then was never made.
            return e.request_code == X_FreeGC;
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
    install();
    shielding = true;
}

void keepErrorShieldInFront()
{
    const std::scoped_lock hold (raising);
    if (raised > 0)
        install();
}

void lowerErrorShield()
{
    const std::scoped_lock hold (raising);
    if (raised == 0 || --raised > 0)
        return;
    shielding = false;
    for (auto& slot : own)
        slot = nullptr;
    uninstall();
}
} // namespace orlo::platform
