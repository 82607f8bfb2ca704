#include "platform/WindowVisibility.h"
#include "platform/X11Display.h"

#include <algorithm>
#include <vector>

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

namespace
{
// Every watch of the process: two editors in one host window share ancestors, and one's stop must
// not end the other's watch.
std::vector<const void*> everyWatch;
} // namespace

struct MapWatch::Listener : QueryEventListener
{
    explicit Listener (std::function<void()> c) : changed (std::move (c))
    {
        addQueryEventListener (this);
        everyWatch.push_back (this);
    }
    ~Listener() override
    {
        stop();
        everyWatch.erase (std::remove (everyWatch.begin(), everyWatch.end(), this), everyWatch.end());
        removeQueryEventListener (this);
    }

    bool watchedElsewhere (::Window w) const
    {
        for (const auto* other : everyWatch)
        {
            const auto& theirs = static_cast<const Listener*> (other)->windows;
            if (other != this && std::find (theirs.begin(), theirs.end(), w) != theirs.end())
                return true;
        }
        return false;
    }

    void queryEvent (const XEvent& e) override
    {
        const bool move = e.type == MapNotify || e.type == UnmapNotify || e.type == ReparentNotify || e.type == DestroyNotify;
        const auto it = std::find (windows.begin(), windows.end(), e.xany.window);
        if (! move || it == windows.end())
            return;
        if (e.type == DestroyNotify && it != windows.begin())
            windows.erase (it);
        // A new frame may have come between the window and the root: it is watched before anyone
        // looks again, and nothing watched so far is let go, so no word is missed in between.
        walk (windows.front());
        if (changed)
            changed();
    }

    void start (::Window window)
    {
        stop();
        walk (window);
    }

    void walk (::Window window)
    {
        auto* display = queryDisplay();
        if (display == nullptr)
            return;
        // The window manager's frame and the host's windows are ancestors too: the walk ends at the root.
        while (window != 0)
        {
            if (std::find (windows.begin(), windows.end(), window) == windows.end())
            {
                XSelectInput (display, window, StructureNotifyMask);
                windows.push_back (window);
            }
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                XFree (children);
            if (parent == root)
                break;
            window = parent;
        }
        XFlush (display);
    }

    void stop()
    {
        if (auto* display = queryDisplay())
        {
            for (auto w : windows)
                if (! watchedElsewhere (w))
                    XSelectInput (display, w, NoEventMask);
            if (! windows.empty())
                XFlush (display);
        }
        windows.clear();
    }

    std::function<void()> changed;
    std::vector<::Window> windows;
};

MapWatch::MapWatch (std::function<void()> changed) : listener (std::make_unique<Listener> (std::move (changed))) {}
MapWatch::~MapWatch() = default;

namespace
{
::Window windowOf (const juce::ComponentPeer* peer)
{
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : ::Window {};
}
} // namespace

void MapWatch::watch (const juce::ComponentPeer* peer)
{
    if (const auto window = windowOf (peer); window != 0)
        listener->start (window);
    else
        listener->stop();
}

bool MapWatch::isWatching (const juce::ComponentPeer* peer) const noexcept
{
    return ! listener->windows.empty() && listener->windows.front() == windowOf (peer);
}
} // namespace orlo::platform
