// The child host below reads its own X connection from JUCE's window system; gtest comes before
// Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include "vst3/HostedPlugin.h"

#include <cstdlib>
#include <iostream>

using namespace orlo::test;

namespace
{
// A real click through the X server: the plug-in's own message thread gets it as a user's click.
void clickOnScreen (juce::Point<int> p)
{
    juce::ChildProcess xdotool;
    ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (p.x), juce::String (p.y),
                                                    "click", "1" }));
    xdotool.waitForProcessToFinish (5000);
    EXPECT_EQ (xdotool.getExitCode(), 0u);
}

float rmsOf (const juce::AudioBuffer<float>& b, int from, int count)
{
    return std::max (b.getRMSLevel (0, from, count), b.getRMSLevel (1, from, count));
}
} // namespace

// The built VST3 in JUCE's host with its editor on a virtual display: a click on a petal of the
// rose window makes the instrument sound, and a click on the heart lets it go.
TEST (OnScreenVst3Window, APetalClickSoundsAndTheHeartSilences)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    if (juce::File ("/usr/bin/xdotool").existsAsFile() == false)
        GTEST_SKIP() << "no xdotool";
    juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Hollin Ravivaz/ORLO CANDEL.settings")
        .deleteFile();
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    // A quick attack and release, so that a short render hears both ends of the note.
    auto& params = plugin->getParameters();
    params[25]->setValueNotifyingHost (0.0f);
    params[28]->setValueNotifyingHost (0.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    ASSERT_TRUE (waitFor ([&] { return editor->isShowing(); }, 20000));
    pumpMessages (800); // the plug-in's own window is made and placed on its own thread
    ASSERT_EQ (editor->getWidth(), 1400) << "the window at its base size";

    // The window view sits at (36, 96) in the editor, 576 × 282; its rose is centred at
    // (0.4 w, 0.38 h) with radius 0.31 h, the top petal (C) halfway out.
    const auto origin = editor->getScreenPosition() + juce::Point<int> (36, 96);
    const juce::Point<float> heart (0.4f * 576.0f, 0.38f * 282.0f);
    const float R = 0.31f * 282.0f;
    const auto petal = origin + heart.translated (0.0f, -(0.36f + 0.5f * 0.57f) * R).roundToInt();

    const auto quiet = renderHosted (*plugin, 9600, 480);
    EXPECT_LT (rmsOf (quiet, 0, 9600), 1.0e-4f);

    // The plug-in's message thread takes the click when it comes to it: rendered until it sounds.
    clickOnScreen (petal);
    float level = 0.0f;
    EXPECT_TRUE (waitFor ([&]
    {
        level = rmsOf (renderHosted (*plugin, 24000, 480), 12000, 12000);
        return level > 1.0e-3f;
    }, 20000)) << "the petal's note sounds";

    clickOnScreen (origin + heart.roundToInt());
    float tail = 1.0f;
    EXPECT_TRUE (waitFor ([&]
    {
        tail = rmsOf (renderHosted (*plugin, 96000, 480), 72000, 24000);
        return tail < 0.05f * level;
    }, 20000)) << "the heart let it go: " << tail << " against " << level;

    editor.reset();
    pumpMessages (50);
}

namespace
{
// The closes the child host makes, and the one it is at, so a death names its close.
constexpr int closesToMake = 120;

// The host's own window holding the editor, as a host shows a plug-in's window.
struct HostWindow
{
    explicit HostWindow (juce::AudioProcessorEditor& editor)
    {
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (&editor, true);
        window.setTopLeftPosition (60, 60);
        window.setVisible (true);
    }
    ~HostWindow() { window.clearContentComponent(); }
    juce::DocumentWindow window { "host", juce::Colours::black, 0 };
};

// The child host's X error handler. JUCE's host code walks through dead frames as well, on the
// host's own connection: those the host survives, as a host copes with its own windows. Any error
// on another connection (the plug-in's) goes to Xlib's own handler, which ends the process.
XErrorHandler xlibsOwn = nullptr;
::Display* hostsConnection = nullptr;
int hostHandler (::Display* display, XErrorEvent* error)
{
    if (display == hostsConnection)
        return 0;
    return xlibsOwn != nullptr ? xlibsOwn (display, error) : 0;
}

// Whether the window manager has the window on the screen with the keyboard focus.
bool focusedOnScreen (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr && c.isShowing() && peer->isFocused();
}

// A host's X error trap, as GTK3's: it saves the handler in front, installs its own (which takes
// every error as trapped) and puts the saved one back when it ends.
int trapHandler (::Display*, XErrorEvent*) { return 0; }

// How the child host treats the plug-in's window, named by ORLO_CLOSE_CHILD.
enum class ChildHost
{
    closes, // closes it again and again as a host does
    trap,   // the same, with every other editor opened inside an error trap
    parent  // destroys its own window, the editor's parent, before it removes the editor
};

ChildHost childHost()
{
    const auto mode = juce::SystemStats::getEnvironmentVariable ("ORLO_CLOSE_CHILD", {});
    return mode == "trap" ? ChildHost::trap : mode == "parent" ? ChildHost::parent : ChildHost::closes;
}
} // namespace

// Runs as the child host of the test below (it skips in any other run): the editor shown in a
// top-level host window, the focus moved onto it and away, then the window unmapped as a host closes
// it; every third close the editor and the window are deleted too and made again. The window
// manager destroys its frame around each window it withdraws, so the plug-in meets dead windows
// in the focus events that follow. A host that destroys the parent first deletes its own window
// under the editor at every close, then the editor.
TEST (OnScreenVst3WindowChild, ClosesTheEditorsWindowAgainAndAgain)
{
    if (juce::SystemStats::getEnvironmentVariable ("ORLO_CLOSE_CHILD", {}).isEmpty())
        GTEST_SKIP() << "only as the child of OnScreenVst3Window.TheHostLivesThroughEveryCloseOfTheEditorsWindow";
    const auto mode = childHost();
    hostsConnection = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (hostsConnection, nullptr);
    xlibsOwn = juce::X11Symbols::getInstance()->xSetErrorHandler (hostHandler);
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    juce::Component other;
    other.setBounds (900, 600, 200, 120);
    other.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    other.setVisible (true);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> host;
    int opened = 0;
    const int closes = mode == ChildHost::parent ? closesToMake / 10 : closesToMake;
    for (int close = 1; close <= closes; ++close)
    {
        if (editor == nullptr)
        {
            const bool trapped = mode == ChildHost::trap && opened++ % 2 == 0;
            auto* saved = trapped ? juce::X11Symbols::getInstance()->xSetErrorHandler (trapHandler) : nullptr;
            editor.reset (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            host = std::make_unique<HostWindow> (*editor);
            if (trapped)
                juce::X11Symbols::getInstance()->xSetErrorHandler (saved);
        }
        host->window.setVisible (true);
        host->window.toFront (true);
        waitFor ([&] { return focusedOnScreen (host->window); }, 10000);
        if (mode == ChildHost::parent)
        {
            pumpMessages (200);
            // The host's own window goes first, and the plug-in's window with it.
            juce::X11Symbols::getInstance()->xDestroyWindow (hostsConnection, (::Window) (juce::pointer_sized_uint) host->window.getWindowHandle());
            juce::X11Symbols::getInstance()->xSync (hostsConnection, False);
            editor.reset();
            pumpMessages (200);
            host.reset();
            pumpMessages (100);
            std::cout << "lived through close " << close << std::endl;
            continue;
        }
        // The focus moves away and back, and the window closes while the plug-in still has the
        // focus events to read.
        for (int moves = 0; moves < 4; ++moves)
        {
            other.toFront (true);
            host->window.toFront (true);
        }
        host->window.setVisible (false); // the host closes the plug-in's window
        other.toFront (true);
        waitFor ([&] { return focusedOnScreen (other); }, 2000);
        if (close % 3 == 0)
        {
            host.reset();
            editor.reset();
        }
        pumpMessages (100);
        std::cout << "lived through close " << close << std::endl;
    }
    host.reset();
    editor.reset();
    pumpMessages (200);
}

// A plug-in must never take its host down for a window that someone else destroyed. The host
// here is a child process whose X error handler ends it on any error on the plug-in's connections,
// as a host's does (GDK's aborts, Xlib's own exits): one that closes the window as hosts do, one
// that opens editors inside an error trap of its own, and one that destroys its window under the
// editor before it removes the editor.
TEST (OnScreenVst3Window, TheHostLivesThroughEveryCloseOfTheEditorsWindow)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    for (const auto* mode : { "closes", "trap", "parent" })
    {
        SCOPED_TRACE (mode);
        juce::ChildProcess child;
        setenv ("ORLO_CLOSE_CHILD", mode, 1);
        const bool started = child.start (juce::StringArray { self, "--gtest_filter=OnScreenVst3WindowChild.*" },
                                          juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        unsetenv ("ORLO_CLOSE_CHILD");
        ASSERT_TRUE (started);
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (60000)) << output;
        const int lived = output.fromLastOccurrenceOf ("lived through close ", false, false).getIntValue();
        const int closes = juce::String (mode) == "parent" ? closesToMake / 10 : closesToMake;
        EXPECT_EQ (lived, closes) << "the host died after " << lived << " closes:\n" << output;
        EXPECT_EQ (child.getExitCode(), 0u) << output;
    }
}
