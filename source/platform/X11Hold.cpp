// JUCE keeps its X11 window system out of its public headers unless asked for it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/X11Hold.h"
#include "platform/X11Display.h"
#include "platform/X11Errors.h"

namespace orlo::platform
{
namespace
{
// JUCE asks whether its connection holds an event before it reads each one: the shield goes in
// front again first, so an editor whose opening a host wrapped in an error trap is shielded again
// before JUCE handles the events that can answer with an error (a focus change walking up to a
// frame the window manager destroyed), whatever the clock says. Once set, the hook stays: it only
// looks while a shield is up.
juce::X11Symbols::XPending pendingBeforeShield = nullptr;

int pendingWithShield (::Display* display)
{
    keepErrorShieldInFront();
    return pendingBeforeShield (display);
}

void hookJucesEventReads()
{
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xPending == pendingWithShield)
        return;
    pendingBeforeShield = symbols->xPending;
    symbols->xPending = pendingWithShield;
}

void take()
{
    hookJucesEventReads();
    holdQueryDisplay();
    raiseErrorShield ({ juceDisplay(), queryDisplay() });
    // A host may open the editor inside an error trap that puts back the handler it saved when it
    // ends, dropping ours: once the host's call is over, ours goes in front again. (A plug-in's
    // message thread may not be the host's, so "over" is a short while later, and later again for
    // a slow host; the hook on JUCE's reads covers what comes before.)
    for (int ms : { 100, 1000 })
        juce::Timer::callAfterDelay (ms, [] { keepErrorShieldInFront(); });
}

void letGo()
{
    // Errors come back late, when a connection next reads: what the editor's windows and watches
    // asked for last is answered while the shield is still up (closing the query connection waits
    // for its answers too).
    if (auto* own = juceDisplay())
        XSync (own, False);
    releaseQueryDisplay();
    lowerErrorShield();
}

// The hold of an editor already gone, let go once the window it sat in is gone as well (JUCE
// destroys a window and syncs in the same call, so nothing of it is left to answer then). JUCE's
// shutdown, when the host deletes the last instance, lets go of it too.
class Lingering : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    explicit Lingering (const juce::ComponentPeer* w) : window (w) { startTimer (20); }
    ~Lingering() override
    {
        stopTimer();
        letGo();
    }

private:
    void timerCallback() override
    {
        if (! juce::ComponentPeer::isValidPeer (window))
            delete this;
    }

    const juce::ComponentPeer* window;
};
} // namespace

X11Hold::X11Hold() { take(); }

void X11Hold::keepUntilGone (const juce::ComponentPeer* w)
{
    window = w;
    keepErrorShieldInFront(); // for the errors of destroying it
}

void X11Hold::keepInFront() { keepErrorShieldInFront(); }

X11Hold::~X11Hold()
{
    if (window != nullptr && juce::ComponentPeer::isValidPeer (window))
        new Lingering (window);
    else
        letGo();
}
} // namespace orlo::platform
