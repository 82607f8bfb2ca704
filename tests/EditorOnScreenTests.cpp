#include "editor/EditorSettings.h"
#include "support/EditorSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "editor/Overlays.h"
#include "platform/WindowVisibility.h"
#include "platform/X11Hold.h"
#include "views/LfoScope.h"
#include "views/WindowView.h"

#include <cstdlib>
#include <sys/ioctl.h>
// Xlib's macros last.
#include "platform/X11Display.h"

using namespace orlo::test;

namespace
{
class OnScreenEditor : public EditorTest
{
protected:
    void SetUp() override
    {
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        EditorTest::SetUp();
    }

    // The editor inside a top-level window of the test's own, as a host embeds it.
    void showInHostWindow (juce::Component& hostWindow)
    {
        hostWindow.setSize (1400, 864);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        editor->addToDesktop (0, hostWindow.getWindowHandle());
        editor->setVisible (true);
    }

    static ::Window windowOf (const juce::Component& c) { return (::Window) (juce::pointer_sized_uint) c.getWindowHandle(); }

    // Waits, without running the message loop, until the window is viewable as another client of the
    // server sees it (a window manager maps a top-level window in its own time).
    static bool viewableOn (::Display* display, ::Window window)
    {
        for (int i = 0; i < 500; ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (display, window, &a) != 0 && a.map_state == IsViewable)
                return true;
            juce::Thread::sleep (10);
        }
        return false;
    }
};

} // namespace

// JUCE's own pass over the message loop (what runs the loop, without waiting when nothing is ready).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// The bytes the server sent on a connection that nobody has read yet.
int unreadOn (::Display* display)
{
    int bytes = 0;
    ioctl (ConnectionNumber (display), FIONREAD, &bytes);
    return bytes;
}

// A host's handler, which counts the errors on JUCE's connection that reach it.
int errorsOnJuces = 0;
int countingHost (::Display* display, XErrorEvent*)
{
    if (display == orlo::platform::juceDisplay())
        ++errorsOnJuces;
    return 0;
}

// A window made on a connection of its own and destroyed at once: requests about it are answered
// with BadWindow.
struct VanishedWindow
{
    explicit VanishedWindow (::Display* like) : display (like != nullptr ? XOpenDisplay (DisplayString (like)) : nullptr)
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (display, window);
        XSync (display, False);
    }
    ~VanishedWindow()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    ::Display* display;
    ::Window window = 0;
};

// A host's handler counting the errors on JUCE's connection for as long as it lives, and a window on
// another connection that is gone already.
struct HostCountingErrors
{
    HostCountingErrors() { errorsOnJuces = 0; }
    ~HostCountingErrors() { XSetErrorHandler (hosts); }
    const XErrorHandler hosts = XSetErrorHandler (countingHost);
    ::Display* const juces = orlo::platform::juceDisplay();
    VanishedWindow vanishing { juces };
};

// Counts the gestures of a parameter that end, and runs something as each ends.
struct GestureEnds : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override
    {
        if (! starting && atEnd)
            atEnd();
    }
    std::function<void()> atEnd;
};
} // namespace

// A size the user or the host gives a shown editor is the scale it opens at next time; the
// editor's own first size stores nothing. A drag of the window's edge, a size per step, is stored
// once, when it rests: no step reads and writes the settings file.
TEST_F (OnScreenEditor, RemembersTheScaleOfASizeItWasGiven)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (editor->isShowing());
    // The window manager maps the window in its own time and answers with the size it gave; on a
    // loaded machine that answer could land after the sizes below and pass for one of them.
    ASSERT_TRUE (waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    pumpMessages (300);
    EXPECT_FALSE (editor->getSettings()->containsKey ("scale"));
    const auto stored = []
    {
        using namespace orlo::candel::ui;
        return SettingsFile (editorSettingsFile(), editorSettingsOptions()).getDoubleValue ("scale", -1.0);
    };

    editor->setSize (3000, 2000);
    EXPECT_FLOAT_EQ (editor->getContentScale(), 3000.0f / 1400.0f);
    EXPECT_TRUE (waitFor ([&] { return stored() == 1.75; }, 3000));

    for (int step = 0; step < 20; ++step)
        editor->setSize (1400 - 35 * step, 864 - 21 * step);
    EXPECT_EQ (stored(), 1.75) << "written at a step of the drag";
    editor->setSize (1050, 648);
    EXPECT_TRUE (waitFor ([&] { return stored() == 0.75; }, 3000));
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("scale"), 0.75);

    // A window closed right after its drag keeps the size it was given.
    editor->setSize (1225, 756);

    close();
    EXPECT_EQ (stored(), 0.875);
    open (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (editor->getWidth(), 1225);
    EXPECT_EQ (editor->getHeight(), 756);
}

// A host's zoom menu gives the window its new size in one step, long after the last: each such
// size is remembered, as the end of a drag is.
TEST_F (OnScreenEditor, RemembersTheScaleOfOneSizeAHostGivesAtATime)
{
    open();
    juce::Component hostWindow;
    showInHostWindow (hostWindow);
    ASSERT_TRUE (editor->isShowing());
    const auto stored = []
    {
        using namespace orlo::candel::ui;
        return SettingsFile (editorSettingsFile(), editorSettingsOptions()).getDoubleValue ("scale", -1.0);
    };
    for (const auto& [w, h, scale] : { std::tuple { 1750, 1080, 1.25 }, std::tuple { 1050, 648, 0.75 }, std::tuple { 1400, 864, 1.0 } })
    {
        SCOPED_TRACE (scale);
        pumpMessages (700); // nothing of an earlier size waits
        editor->setSize (w, h);
        EXPECT_TRUE (waitFor ([&, scale = scale] { return stored() == scale; }, 3000)) << stored();
    }
    editor->removeFromDesktop();
}

// A host that closes a plug-in's window may only unmap its own window and keep the editor: JUCE
// still takes the editor as showing, yet nobody can see it. Then no tick, frame or scene work runs.
TEST_F (OnScreenEditor, AnEditorInAnUnmappedHostWindowDoesNoWork)
{
    juce::StringPairArray dock;
    dock.set ("random", "20|VIDRIO|0");
    writeEditorSettings (dock);
    open();
    juce::Component hostWindow;
    showInHostWindow (hostWindow);
    auto& pane = control<WindowView> (orlo::candel::ui::control::windowView).pane;
    auto& scope = control<LfoScope> (orlo::candel::ui::control::lfoScope (1));
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));

    editor->runTimerTick();
    orlo::test::pumpMessages (100);
    ASSERT_GT (pane.paints, 0);
    struct Work
    {
        int frames, scene, paints, scopeHead;
        bool operator== (const Work& o) const
        {
            return frames == o.frames && scene == o.scene && paints == o.paints && scopeHead == o.scopeHead;
        }
    };
    auto work = [&] { return Work { pane.frameCount, pane.glass.frameCounter, pane.paints, scope.getHead() }; };
    const auto before = work();
    editor->runTimerTick();
    EXPECT_FALSE (work() == before) << "a shown window works at its tick";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto host = (::Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle();
    XUnmapWindow (display, host);
    XSync (display, False);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return ! orlo::platform::isViewable (editor->getPeer()); }));
    EXPECT_TRUE (editor->isShowing()) << "JUCE does not know the window went";
    orlo::test::pumpMessages (100);
    const auto hidden = work();
    for (int i = 0; i < 10; ++i)
        editor->runTimerTick();
    orlo::test::pumpMessages (300);
    EXPECT_TRUE (work() == hidden) << "no frame, no scene step, no paint, no scope step while unseen";
    EXPECT_EQ (editor->getTickInterval(), 250) << "an unseen window only looks now and then";

    // A MIDI-learned RANDOM is the player's: served at the next tick, seen or not.
    processor->randomRequest = true;
    editor->runTimerTick();
    EXPECT_FALSE (processor->randomRequest);
    EXPECT_TRUE (editor->getOverlays().isOpen (orlo::candel::ui::Overlay::random));
    EXPECT_EQ (lastStepName(), "RANDOM  VIDRIO  (SUBTLE)");

    XMapWindow (display, host);
    XSync (display, False);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    editor->runTimerTick();
    EXPECT_GT (pane.frameCount, hidden.frames) << "seen again, it works again";
    EXPECT_EQ (editor->getTickInterval(), 33);
    XCloseDisplay (display);
    editor->removeFromDesktop();
}

// The host shows its window again: the X server's word of it brings the first frame at once, not
// the hidden window's next look. The look is made a minute long here, so a frame within the
// deadline can only come from that word, however slow the machine.
TEST_F (OnScreenEditor, AWindowShownAgainDrawsItsFirstFrameAtOnce)
{
    open();
    constexpr int look = 60000;
    editor->setHiddenLookInterval (look);
    juce::Component hostWindow;
    showInHostWindow (hostWindow);
    auto& pane = control<WindowView> (orlo::candel::ui::control::windowView).pane;
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto host = (::Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle();

    // Runs the loop until the condition holds; the time it took in ms, or -1.
    auto msUntil = [] (const std::function<bool()>& condition)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() - start > 20000.0)
                return -1.0;
            orlo::test::pumpMessages (1);
        }
        return juce::Time::getMillisecondCounterHiRes() - start;
    };
    for (int round = 0; round < 3; ++round)
    {
        XUnmapWindow (display, host);
        XSync (display, False);
        // The tick that finds it hidden starts the slow look: the window is shown again right then.
        ASSERT_GE (msUntil ([&] { return editor->getTickInterval() == look; }), 0.0);
        const int frames = pane.frameCount;
        XMapWindow (display, host);
        XSync (display, False);
        const double ms = msUntil ([&] { return pane.frameCount > frames; });
        ASSERT_GE (ms, 0.0) << "no frame once shown again: the map went unheard, round " << round;
        // The loop may sleep until the slow look is due and bring the frame then.
        ASSERT_LT (ms, look / 2.0) << "the frame waited for the slow look, round " << round;
        EXPECT_EQ (editor->getTickInterval(), 33) << "round " << round;
    }
    XCloseDisplay (display);
    editor->removeFromDesktop();
}

// A shown tick asks the X server one thing: whether the window is seen. JUCE's own showing test
// (a WM_STATE property read) stays out of it.
TEST_F (OnScreenEditor, AShownTickAsksTheServerOnlyWhetherTheWindowIsSeen)
{
    open();
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    editor->runTimerTick();
    orlo::test::pumpMessages (100);
    auto* juces = orlo::platform::juceDisplay();
    auto* query = orlo::platform::queryDisplay();
    ASSERT_NE (juces, nullptr);
    ASSERT_NE (query, nullptr);
    const auto beforeQuery = XNextRequest (query);
    ASSERT_TRUE (orlo::platform::isViewable (editor->getPeer()));
    const auto visibilityQuery = XNextRequest (query) - beforeQuery;
    for (int tick = 0; tick < 5; ++tick)
    {
        const auto juceBefore = XNextRequest (juces), queryBefore = XNextRequest (query);
        editor->runTimerTick();
        EXPECT_EQ (XNextRequest (juces) - juceBefore, 0u) << "on JUCE's connection";
        EXPECT_EQ (XNextRequest (query) - queryBefore, visibilityQuery) << "the visibility query alone";
    }
    editor->removeFromDesktop();
}

// Every editor of the process shares one query connection, to the server JUCE's windows are on
// (JUCE opens ":0.0" when DISPLAY is unset), and the last one to close closes it.
TEST_F (OnScreenEditor, EditorsShareOneQueryConnectionThatTheLastOneCloses)
{
    ASSERT_EQ (orlo::platform::queryDisplay(), nullptr) << "no editor, no connection";
    const juce::String display = std::getenv ("DISPLAY");
    unsetenv ("DISPLAY");
    open();
    setenv ("DISPLAY", display.toRawUTF8(), 1);
    auto* shared = orlo::platform::queryDisplay();
    ASSERT_NE (shared, nullptr) << "opened where JUCE's connection went, whatever DISPLAY says";
    EXPECT_STREQ (DisplayString (shared), DisplayString (orlo::platform::juceDisplay()));

    auto second = orlo::test::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto secondEditor = std::unique_ptr<juce::AudioProcessorEditor> (second->createEditor());
    EXPECT_EQ (orlo::platform::queryDisplay(), shared);
    close();
    EXPECT_EQ (orlo::platform::queryDisplay(), shared) << "kept for the editor still open";
    secondEditor.reset();
    EXPECT_EQ (orlo::platform::queryDisplay(), nullptr) << "closed with the last editor";
}

// What was asked of JUCE's connection while an editor's hold lasted is answered before the shield
// comes down with it: an error about a window that vanished meanwhile (one a host destroyed under
// the closing editor) never reaches the host. The hold is let go of here as a closing editor with
// no window left lets go of it, at once.
TEST_F (OnScreenEditor, TheHoldOfAClosingEditorTakesItsLateErrorsWithIt)
{
    HostCountingErrors host;
    auto* juces = host.juces;
    ASSERT_NE (juces, nullptr);
    ASSERT_NE (host.vanishing.display, nullptr);
    const auto vanished = host.vanishing.window;

    auto hold = std::make_unique<orlo::platform::X11Hold>();
    XUnmapWindow (juces, vanished); // asked for last, not answered yet
    hold.reset();
    XSync (juces, False);
    EXPECT_EQ (errorsOnJuces, 0) << "the late BadWindow reached the host";

    // The shield is down now: the same error is the host's.
    XUnmapWindow (juces, vanished);
    XSync (juces, False);
    EXPECT_EQ (errorsOnJuces, 1);
}

// A host that opened the editor inside an error trap of its own (as GTK's: it saves the handler in
// front and puts it back when the trap ends) drops the shield from Xlib's chain. JUCE's next read of
// its connection puts the shield in front again before it handles what it reads, so a BadWindow
// answered then is survived without waiting for a later look.
TEST_F (OnScreenEditor, AShieldATrapDroppedIsBackBeforeJuceReadsItsConnection)
{
    HostCountingErrors host;
    auto* juces = host.juces;
    ASSERT_NE (juces, nullptr);
    ASSERT_NE (host.vanishing.display, nullptr);
    const auto vanished = host.vanishing.window;

    // The editor's hold is taken inside the trap, and the trap ends only once the hold's own later
    // looks are over, so that nothing but JUCE's read can bring the shield back.
    const auto saved = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    auto hold = std::make_unique<orlo::platform::X11Hold>();
    orlo::test::pumpMessages (1300);
    XSetErrorHandler (saved);

    XUnmapWindow (juces, vanished);
    XFlush (juces);
    bool arrived = false;
    for (int i = 0; i < 500 && ! arrived; ++i, juce::Thread::sleep (10))
        arrived = unreadOn (juces) > 0;
    ASSERT_TRUE (arrived);
    for (int pass = 0; pass < 20 && unreadOn (juces) > 0; ++pass)
        juce::dispatchNextMessageOnSystemQueue (true);
    EXPECT_EQ (unreadOn (juces), 0) << "JUCE's loop never read its connection";
    EXPECT_EQ (errorsOnJuces, 0) << "the BadWindow reached the host";

    hold.reset();
    XSync (juces, False);
}

// Two editors in one host window share its ancestors in their watches: the one that closes while
// both are hidden leaves the other one's watch whole, so it hears at once that it is shown again.
TEST_F (OnScreenEditor, TheOtherEditorInAHostWindowStillHearsItIsShownAgain)
{
    open();
    constexpr int look = 60000;
    juce::Component hostWindow;
    showInHostWindow (hostWindow);
    auto second = orlo::test::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto other = std::make_unique<OrloCandelEditor> (*second);
    other->setHiddenLookInterval (look);
    other->addToDesktop (0, hostWindow.getWindowHandle());
    other->setVisible (true);
    auto& pane = dynamic_cast<WindowView&> (*other->controlNamed (orlo::candel::ui::control::windowView)).pane;
    ASSERT_TRUE (waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()) && orlo::platform::isViewable (other->getPeer()); }));
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    XUnmapWindow (display, windowOf (hostWindow));
    XSync (display, False);
    ASSERT_TRUE (waitFor ([&] { return ! orlo::platform::isViewable (other->getPeer()); }));
    editor->runTimerTick();
    other->runTimerTick();
    ASSERT_EQ (other->getTickInterval(), look) << "both watch";
    editor->removeFromDesktop();
    close();

    const int frames = pane.frameCount;
    const auto mapped = juce::Time::getMillisecondCounterHiRes();
    XMapWindow (display, windowOf (hostWindow));
    XSync (display, False);
    // The loop may sleep until the slow look is due: the time taken tells the look from the word.
    EXPECT_TRUE (waitFor ([&] { return pane.frameCount > frames; }, 20000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - mapped, look / 2.0) << "the map went unheard";
    EXPECT_EQ (other->getTickInterval(), 33);
    XCloseDisplay (display);
    other->removeFromDesktop();
    other.reset();
}

// The window is shown again just as the hidden tick starts its watch (here while the knob the hand
// held lets go): no word of that map will come, so the tick looks once more and works at once.
TEST_F (OnScreenEditor, AWindowShownAsItsWatchBeginsWorksAtOnce)
{
    open();
    constexpr int look = 60000;
    editor->setHiddenLookInterval (look);
    juce::Component hostWindow;
    showInHostWindow (hostWindow);
    ASSERT_TRUE (waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    editor->runTimerTick();
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    auto& knob = controlFor<juce::Slider> (pid::spaceMix);
    GestureEnds ends;
    processor->params[pid::spaceMix]->addListener (&ends);
    press (knob);
    drag (knob, { 0.0f, -20.0f });

    XUnmapWindow (display, windowOf (hostWindow));
    XSync (display, False);
    ASSERT_TRUE (waitFor ([&] { return ! orlo::platform::isViewable (editor->getPeer()); }));
    bool shown = false;
    ends.atEnd = [&]
    {
        XMapWindow (display, windowOf (hostWindow));
        XSync (display, False);
        shown = viewableOn (display, windowOf (*editor));
    };
    editor->runTimerTick();
    processor->params[pid::spaceMix]->removeListener (&ends);
    ASSERT_TRUE (shown) << "shown again while the hidden tick let go of the knob";
    EXPECT_EQ (editor->getTickInterval(), 33) << "the tick works again, not waiting on the slow look";
    XCloseDisplay (display);
    editor->removeFromDesktop();
}

// The query connection's events are read from its socket and handed out as they come (an event
// left in the socket, or in the library's own buffer, would wake the loop again and again, or wait
// for the next round trip of someone else's).
TEST_F (OnScreenEditor, TheQueryConnectionHandsOutEachEventAsItComes)
{
    open();
    editor->setHiddenLookInterval (60000);
    juce::Component hostWindow;
    showInHostWindow (hostWindow);
    ASSERT_TRUE (waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    XUnmapWindow (display, windowOf (hostWindow));
    XSync (display, False);
    ASSERT_TRUE (waitFor ([&] { return ! orlo::platform::isViewable (editor->getPeer()); }));
    editor->runTimerTick(); // the watch begins
    pumpMessages (100);
    auto* query = orlo::platform::queryDisplay();
    ASSERT_NE (query, nullptr);

    struct Moves : orlo::platform::QueryEventListener
    {
        void queryEvent (const XEvent& e) override { configures += e.type == ConfigureNotify && e.xany.window == window; }
        ::Window window = 0;
        int configures = 0;
    } moves;
    moves.window = windowOf (*editor);
    orlo::platform::addQueryEventListener (&moves);

    // A watched window moves: the server's word of it comes in on the query connection.
    XMoveWindow (display, windowOf (*editor), 3, 2);
    XSync (display, False);
    bool arrived = false;
    for (int i = 0; i < 500 && ! arrived; ++i, juce::Thread::sleep (10))
        arrived = unreadOn (query) > 0;
    ASSERT_TRUE (arrived);
    // Passes of the loop over what is ready now, none waiting: the first that finds the socket
    // readable hands the event out.
    for (int pass = 0; pass < 20 && moves.configures == 0; ++pass)
        juce::dispatchNextMessageOnSystemQueue (true);
    EXPECT_EQ (moves.configures, 1) << "the event was never handed out";
    EXPECT_EQ (unreadOn (query), 0) << "left unread in the socket";
    orlo::platform::removeQueryEventListener (&moves);
    XCloseDisplay (display);
    editor->removeFromDesktop();
}

// The tooltips' window lives only while the pointer is over the editor, since JUCE's polls the
// mouse (and makes the desktop poll it) as long as it lives; a tip still shows where it belongs.
TEST_F (OnScreenEditor, KeepsATooltipWindowOnlyWhileThePointerIsOverIt)
{
    open();
    editor->addToDesktop (0);
    editor->setTopLeftPosition (200, 100);
    editor->setVisible (true);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return orlo::platform::isViewable (editor->getPeer()); }));
    // JUCE shows tips only while its program is the active one.
    editor->toFront (true);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return juce::Process::isForegroundProcess(); }));
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    auto pointTo = [&] (juce::Point<int> screen)
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screen.x, screen.y);
        XSync (display, False);
    };
    auto tooltipWindow = [&]() -> juce::TooltipWindow*
    {
        for (auto* c : editor->getChildren())
            if (auto* t = dynamic_cast<juce::TooltipWindow*> (c))
                return t;
        return nullptr;
    };
    // A shown control with a tip of its own.
    juce::Component* tipped = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& parent)
    {
        for (auto* c : parent.getChildren())
        {
            if (tipped != nullptr)
                return;
            auto* client = dynamic_cast<juce::SettableTooltipClient*> (c);
            if (client != nullptr && client->getTooltip().isNotEmpty() && c->isShowing() && c->getWidth() > 8)
                tipped = c;
            else
                find (*c);
        }
    };
    find (*editor);
    ASSERT_NE (tipped, nullptr);

    pointTo ({ 5, 1075 });
    EXPECT_TRUE (orlo::test::waitFor ([&] { return tooltipWindow() == nullptr; }, 3000)) << "the pointer is elsewhere";
    for (int round = 0; round < 2; ++round)
    {
        pointTo (tipped->getScreenBounds().getCentre());
        ASSERT_TRUE (orlo::test::waitFor ([&] { return tooltipWindow() != nullptr; }, 3000)) << "round " << round;
        EXPECT_TRUE (orlo::test::waitFor ([&] { return tooltipWindow() != nullptr && tooltipWindow()->isVisible(); }, 5000))
            << "the tip shows, round " << round;
        pointTo ({ 5, 1075 });
        EXPECT_TRUE (orlo::test::waitFor ([&] { return tooltipWindow() == nullptr; }, 3000)) << "round " << round;
    }
    XCloseDisplay (display);
    editor->removeFromDesktop();
}
