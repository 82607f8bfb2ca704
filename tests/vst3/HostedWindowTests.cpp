#include "vst3/HostedPlugin.h"

#include <gtest/gtest.h>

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
    pumpMessages (800);
    ASSERT_TRUE (editor->isShowing());
    ASSERT_EQ (editor->getWidth(), 1400) << "the window at its base size";

    // The window view sits at (36, 96) in the editor, 576 × 282; its rose is centred at
    // (0.4 w, 0.38 h) with radius 0.31 h, the top petal (C) halfway out.
    const auto origin = editor->getScreenPosition() + juce::Point<int> (36, 96);
    const juce::Point<float> heart (0.4f * 576.0f, 0.38f * 282.0f);
    const float R = 0.31f * 282.0f;
    const auto petal = origin + heart.translated (0.0f, -(0.36f + 0.5f * 0.57f) * R).roundToInt();

    const auto quiet = renderHosted (*plugin, 9600, 480);
    EXPECT_LT (rmsOf (quiet, 0, 9600), 1.0e-4f);

    clickOnScreen (petal);
    pumpMessages (300);
    const auto playing = renderHosted (*plugin, 24000, 480);
    const float level = rmsOf (playing, 12000, 12000);
    EXPECT_GT (level, 1.0e-3f) << "the petal's note sounds";

    clickOnScreen (origin + heart.roundToInt());
    pumpMessages (300);
    const auto after = renderHosted (*plugin, 96000, 480);
    EXPECT_LT (rmsOf (after, 72000, 24000), 0.05f * level) << "the heart let it go";

    editor.reset();
    pumpMessages (50);
}
