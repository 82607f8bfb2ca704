#include <gtest/gtest.h>
#include <algorithm>
#include <dlfcn.h>
#include <vector>

// Xlib's macros (None, Bool) after gtest, which uses those names.
#include "platform/X11Errors.h"
#include <X11/Xproto.h>

using namespace orlo::platform;

// Every handler put in front, by anyone in this program: Xlib's own call is wrapped, so that a
// handler put in front for a moment only is seen too.
// (Kept for the whole run: code of the program may call it while static objects are destroyed.)
std::vector<XErrorHandler>& putInFront()
{
    static auto* handlers = new std::vector<XErrorHandler>();
    return *handlers;
}
extern "C" XErrorHandler XSetErrorHandler (XErrorHandler handler)
{
    using Set = XErrorHandler (*) (XErrorHandler);
    static const auto xlibs = reinterpret_cast<Set> (dlsym (RTLD_NEXT, "XSetErrorHandler"));
    putInFront().push_back (handler);
    return xlibs (handler);
}

// The shield in Xlib's chain of error handlers, with handlers standing in for a host's and another
// plug-in's. No display is needed: errors are handed to whatever handler Xlib holds in front, as
// Xlib hands them, with connections that are only told apart by their address.
namespace
{
struct Seen
{
    Display* display;
    XErrorEvent* error;
};
std::vector<Seen> reachedHost;
XErrorHandler behindOther = nullptr;
int reachedOther = 0;

int hostHandler (Display* d, XErrorEvent* e)
{
    reachedHost.push_back ({ d, e });
    return 0;
}

// A host's error trap (GTK3's saves the handler in front, installs its own and puts the saved one
// back when the trap ends).
int trapped = 0;
int trapHandler (Display*, XErrorEvent*)
{
    ++trapped;
    return 0;
}

// Another plug-in's handler, installed after ours, that passes every error on.
int otherHandler (Display* d, XErrorEvent* e)
{
    ++reachedOther;
    return behindOther != nullptr ? behindOther (d, e) : 0;
}

XErrorHandler inFront()
{
    auto current = XSetErrorHandler (hostHandler);
    XSetErrorHandler (current);
    return current;
}

class ErrorShield : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reachedHost.clear();
        reachedOther = 0;
        trapped = 0;
        saved = XSetErrorHandler (hostHandler);
    }
    void TearDown() override { XSetErrorHandler (saved); }

    // Hands an error to the handler in front; true when it reached the host's.
    bool reachesHost (Display* on, unsigned char code, unsigned char request)
    {
        XErrorEvent e {};
        e.type = 0;
        e.display = on;
        e.error_code = code;
        e.request_code = request;
        const auto before = reachedHost.size();
        inFront() (on, &e);
        if (reachedHost.size() == before)
            return false;
        EXPECT_EQ (reachedHost.back().display, on);
        EXPECT_EQ (reachedHost.back().error, &e) << "passed on untouched";
        return true;
    }

    int plugInsConnection = 0, othersConnection = 0, hostsConnection = 0;
    Display* ours = reinterpret_cast<Display*> (&plugInsConnection);
    Display* alsoOurs = reinterpret_cast<Display*> (&othersConnection);
    Display* hosts = reinterpret_cast<Display*> (&hostsConnection);
    XErrorHandler saved = nullptr;
};
} // namespace

TEST_F (ErrorShield, SurvivesVanishedWindowsOnItsOwnConnectionsAndPassesOnTheRest)
{
    raiseErrorShield ({ ours, alsoOurs, nullptr });
    struct Case
    {
        const char* what;
        Display* on;
        unsigned char code, request;
        bool reachesHost;
    };
    const Case cases[] = {
        { "BadWindow from a tree walk through a dead frame", ours, BadWindow, X_QueryTree, false },
        { "BadWindow on the second connection", alsoOurs, BadWindow, X_GetWindowAttributes, false },
        { "BadDrawable", ours, BadDrawable, X_GetGeometry, false },
        { "BadPixmap", ours, BadPixmap, X_FreePixmap, false },
        { "BadMatch of a focus given to an unmapped window", ours, BadMatch, X_SetInputFocus, false },
        { "BadMatch of anything else", ours, BadMatch, X_CreateWindow, true },
        { "BadGC freeing a context made for a window already gone", ours, BadGC, X_FreeGC, false },
        { "BadGC of a drawing request", ours, BadGC, X_PolyFillRectangle, true },
        { "BadAtom", ours, BadAtom, X_ChangeProperty, true },
        { "BadAlloc", ours, BadAlloc, X_CreatePixmap, true },
        { "BadWindow on the host's connection", hosts, BadWindow, X_QueryTree, true },
        { "BadValue on the host's connection", hosts, BadValue, X_ConfigureWindow, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (reachesHost (c.on, c.code, c.request), c.reachesHost) << c.what;

    // A second editor raises it again; the first one's going leaves it up.
    raiseErrorShield ({ ours });
    lowerErrorShield();
    EXPECT_FALSE (reachesHost (ours, BadWindow, X_QueryTree));

    lowerErrorShield();
    EXPECT_EQ (inFront(), hostHandler) << "the host's handler is back in front";
    EXPECT_TRUE (reachesHost (ours, BadWindow, X_QueryTree));
}

TEST_F (ErrorShield, AHandlerInstalledMeanwhileKeepsItsPlaceAndOursPassesOnBehindIt)
{
    raiseErrorShield ({ ours });
    behindOther = XSetErrorHandler (otherHandler); // another plug-in comes after ours
    EXPECT_FALSE (reachesHost (ours, BadWindow, X_QueryTree));
    EXPECT_EQ (reachedOther, 1);

    lowerErrorShield();
    EXPECT_EQ (inFront(), otherHandler) << "the later handler is not taken out of the chain";
    EXPECT_TRUE (reachesHost (ours, BadWindow, X_QueryTree)) << "ours passes everything on now";
    EXPECT_TRUE (reachesHost (ours, BadAtom, X_ChangeProperty));
    EXPECT_EQ (reachedOther, 3);

    // Shown again while it still sits behind the other one: it survives again, with no loop.
    raiseErrorShield ({ ours });
    EXPECT_FALSE (reachesHost (ours, BadWindow, X_QueryTree));
    lowerErrorShield();

    // The other plug-in goes and puts ours back in front; the next editor's close restores the host's.
    XSetErrorHandler (behindOther);
    raiseErrorShield ({ ours });
    EXPECT_FALSE (reachesHost (ours, BadWindow, X_QueryTree));
    lowerErrorShield();
    EXPECT_EQ (inFront(), hostHandler);
    EXPECT_TRUE (reachesHost (ours, BadWindow, X_QueryTree));
}

TEST_F (ErrorShield, AnEditorOpenedInsideAHostsErrorTrapLeavesTheShieldWhole)
{
    struct Case
    {
        const char* what;
        bool keptInFront; // the editor's first tick after its opening puts ours in front again
    };
    for (const auto& c : { Case { "ours put in front again once the opening is over", true },
                           Case { "ours left out of the chain by the trap", false } })
    {
        SCOPED_TRACE (c.what);
        // The host opens the editor inside its trap; the trap's end drops ours from the chain.
        const auto beforeTrap = XSetErrorHandler (trapHandler);
        raiseErrorShield ({ ours });
        XSetErrorHandler (beforeTrap);
        const auto trapEnded = putInFront().size();
        if (c.keptInFront)
        {
            keepErrorShieldInFront();
            EXPECT_FALSE (reachesHost (ours, BadWindow, X_QueryTree)) << "the editor is shielded after the trap";
            EXPECT_TRUE (reachesHost (ours, BadAtom, X_ChangeProperty));
        }
        lowerErrorShield();
        EXPECT_EQ (inFront(), hostHandler);
        EXPECT_TRUE (std::find (putInFront().begin() + (long) trapEnded, putInFront().end(), trapHandler) == putInFront().end())
            << "the trap's handler, gone with its trap, is never put in front again";

        // The next editor, opened with no trap, is shielded and gives the host's handler back.
        raiseErrorShield ({ ours });
        EXPECT_FALSE (reachesHost (ours, BadWindow, X_QueryTree)) << "the next editor is shielded";
        EXPECT_TRUE (reachesHost (ours, BadValue, X_ConfigureWindow));
        lowerErrorShield();
        EXPECT_EQ (inFront(), hostHandler);
        EXPECT_TRUE (reachesHost (ours, BadWindow, X_QueryTree));
        EXPECT_EQ (trapped, 0);
    }
}

TEST_F (ErrorShield, LoweringBehindAnotherHandlerPutsNothingButOursInFrontForAMoment)
{
    raiseErrorShield ({ ours });
    behindOther = XSetErrorHandler (otherHandler); // ours, as the other plug-in found it
    putInFront().clear();
    lowerErrorShield();
    const auto seen = putInFront();
    EXPECT_EQ (inFront(), otherHandler);
    EXPECT_FALSE (seen.empty());
    for (auto h : seen)
        EXPECT_TRUE (h == behindOther || h == otherHandler)
            << "the handler ours once found may be gone with its module: it is not put in front while another's is there";
    XSetErrorHandler (behindOther);
    raiseErrorShield ({ ours });
    lowerErrorShield();
}
