// The test binaries open windows only on the display the test script made for them: a developer's
// own display (or a small one left by another run, or a desktop's X server on :0) would open the
// editor at another scale and let the headless tests open real menus.
#include <gtest/gtest.h>
#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

TEST (TestDisplay, OnlyTheDisplayTheTestScriptMadeIsSeen)
{
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    const auto own = juce::SystemStats::getEnvironmentVariable ("ORLO_TEST_DISPLAY", {});
    if (own.isEmpty())
        EXPECT_EQ (display, orlo::test::noDisplay) << "a display the caller had, or :0, is still visible";
    else
        EXPECT_EQ (display, own);
    EXPECT_EQ (orlo::test::hasTestDisplay(), own.isNotEmpty());
    EXPECT_EQ (juce::Desktop::getInstance().getDisplays().displays.isEmpty(), own.isEmpty());
}
