// The test binaries open windows only on the display the test script made for them: a developer's
// own display (or a small one left by another run) would open the editor at another scale and let
// the headless tests open real menus.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (TestDisplay, OnlyTheDisplayTheTestScriptMadeIsSeen)
{
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    const auto own = juce::SystemStats::getEnvironmentVariable ("ORLO_TEST_DISPLAY", {});
    if (own.isEmpty())
        EXPECT_TRUE (display.isEmpty()) << "a display the caller had is still visible: " << display;
    else
        EXPECT_EQ (display, own);
}
