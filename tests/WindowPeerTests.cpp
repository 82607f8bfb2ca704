// A real window on the test display: what JUCE's window peer costs while nothing repaints, and
// that a repaint still reaches the screen.
#include <gtest/gtest.h>
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <fstream>
#include <string>

namespace
{
// How often JUCE's timer thread has gone to sleep and woken since the process began.
long timerThreadWakeups()
{
    long total = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getChildFile ("comm").loadFileAsString().trim() != "JUCE Timer")
            continue;
        std::ifstream status (task.getChildFile ("status").getFullPathName().toStdString());
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol (line.substr (line.find (':') + 1));
    }
    return total;
}

struct Painted : juce::Component
{
    int paints = 0;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkblue);
    }
};
} // namespace

// The window's repaint timer runs only while a repaint waits: a window that repaints nothing leaves
// JUCE's timer thread asleep (it ran at 100 Hz for as long as the window lived), and a repaint
// after the rest is painted at once, again and again.
TEST (OnScreenPeer, AWindowThatRepaintsNothingLetsTheTimerSleepAndARepaintStillPaints)
{
    if (! orlo::test::hasTestDisplay())
        GTEST_SKIP() << "no X display";
    Painted window;
    window.setOpaque (true);
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    ASSERT_TRUE (orlo::test::waitFor ([&] { return window.paints > 0; }));
    orlo::test::pumpMessages (200);

    for (int round = 0; round < 2; ++round)
    {
        const long before = timerThreadWakeups();
        orlo::test::pumpMessages (1000);
        EXPECT_LT (timerThreadWakeups() - before, 20) << "the timer thread woke for a window with nothing to paint, round " << round;

        const int paints = window.paints;
        window.repaint();
        EXPECT_TRUE (orlo::test::waitFor ([&] { return window.paints > paints; }, 2000)) << "round " << round;
        orlo::test::pumpMessages (200);
    }
    window.removeFromDesktop();
}
