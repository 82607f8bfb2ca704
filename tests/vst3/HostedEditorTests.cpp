#include "vst3/HostedPlugin.h"

#include <gtest/gtest.h>

using namespace orlo::test;

// The host opens the plug-in's editor in a window of its own, resizes it and closes it, twenty
// times over: nothing may crash, leak or keep a window. Needs an X display (the test script runs it
// under Xvfb with a window manager).
TEST (OnScreenVst3Editor, OpensResizesAndClosesTwentyTimes)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    forgetEditorSettings();
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // Each opening comes back at the size the last one was given.
    int expectedWidth = 1400;
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpMessages (i == 0 ? 400 : 60);
        EXPECT_TRUE (editor->isShowing());
        EXPECT_EQ (editor->getWidth(), expectedWidth);
        EXPECT_EQ (editor->getHeight(), expectedWidth * 864 / 1400);

        const int width = i % 2 == 0 ? 1050 : 1225;
        editor->setSize (width, width * 864 / 1400);
        pumpMessages (60);
        EXPECT_EQ (editor->getWidth(), width);
        expectedWidth = width;

        editor.reset();
        pumpMessages (20);
    }
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}
