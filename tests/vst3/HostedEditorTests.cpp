#include "vst3/HostedPlugin.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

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

namespace
{
// A host transport that plays at 120 BPM from the start, moving on with every block.
struct PlayingHost : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setTimeInSamples ((juce::int64) samples.load());
        info.setPpqPosition ((double) samples.load() / 48000.0 * 2.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        return info;
    }
    std::atomic<juce::int64> samples { 0 };
};

// The whole screen as an image (xwd is safe while the hosted editor is open; ImageMagick's own
// capture is not).
juce::Image screen (const juce::File& png)
{
    juce::ChildProcess grab;
    const juce::StringArray command { "sh", "-c", "xwd -root -silent | convert xwd:- 'png:" + png.getFullPathName() + "'" };
    if (! grab.start (command) || ! grab.waitForProcessToFinish (20000))
        return {};
    return juce::ImageFileFormat::loadFrom (png);
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

// While a chord plays with an LFO on TINT, the hosted editor shows the engine moving: the LFO's
// scope trace moves from one look to the next, and TINT carries its heard mark, which goes when the
// audio stops. Saves the screen for a person to look at.
TEST (OnScreenVst3Editor, ShowsTheEngineMovingWhileAChordPlays)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Hollin Ravivaz/ORLO CANDEL.settings")
        .deleteFile();
    auto plugin = loadBuiltVst3 (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    PlayingHost host;
    plugin->setPlayHead (&host);
    auto& params = plugin->getParameters();
    params[59]->setValueNotifyingHost (1.0f); // LFO 2 on, SINE, TINT
    params[63]->setValueNotifyingHost (1.0f); // its depth all the way

    std::atomic<bool> playing { true };
    std::thread audio ([&]
    {
        juce::MidiBuffer chord;
        for (int note : { 60, 64, 67 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        juce::AudioBuffer<float> block (juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
        bool first = true;
        while (playing.load())
        {
            block.clear();
            juce::MidiBuffer midi;
            if (first)
                midi = chord;
            first = false;
            plugin->processBlock (block, midi);
            host.samples += 512;
            std::this_thread::sleep_for (std::chrono::microseconds (10667));
        }
    });

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages (1500);
    const auto origin = editor->getScreenPosition();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const juce::Rectangle<int> scope2 = juce::Rectangle<int> (512, 794, 76, 24) + origin;
    const juce::Rectangle<int> tint = juce::Rectangle<int> (734, 255, 34, 34) + origin;
    const auto first = screen (folder.getChildFile ("orlo-hosted-1.png"));
    ASSERT_TRUE (first.isValid());
    // Pictures are taken until the window shows what is looked for, however slow a loaded machine.
    juce::Image second, stopped;
    waitFor ([&]
    {
        second = screen (folder.getChildFile ("orlo-hosted-2.png"));
        return second.isValid() && differingPixels (first, second, scope2) > 30;
    }, 15000);
    playing = false;
    audio.join();
    waitFor ([&] // the heartbeat goes stale
    {
        stopped = screen (folder.getChildFile ("orlo-hosted-3.png"));
        return stopped.isValid() && differingPixels (first, stopped, tint) > 10;
    }, 15000);
    editor.reset();
    plugin->setPlayHead (nullptr);

    ASSERT_TRUE (second.isValid() && stopped.isValid());
    EXPECT_GT (differingPixels (first, second, scope2), 30);
    EXPECT_GT (differingPixels (first, stopped, tint), 10);
    juce::File (ORLO_LOOK_DIR).createDirectory();
    folder.getChildFile ("orlo-hosted-1.png").copyFileTo (juce::File (ORLO_LOOK_DIR).getChildFile ("hosted-vst3-chord.png"));
}
