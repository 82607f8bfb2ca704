#include "views/SampleView.h"
#include "look/Skin.h"
#include "platform/Clock.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "support/EditorSupport.h"
#include "support/LookSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace orlo::candel;
using Slot = SkinPalette::Slot;
using orlo::test::colourDistance;
using orlo::test::pixel;

namespace
{
struct SampleViewTest : orlo::test::LookTest
{
    std::unique_ptr<OrloCandelProcessor> processor;
    std::unique_ptr<SampleView> view;

    void SetUp() override
    {
        LookTest::SetUp();
        processor = std::make_unique<OrloCandelProcessor>();
        view = std::make_unique<SampleView> (*processor);
        view->setSize (212, 60); // W2 = 198, H2 = 48
    }

    void TearDown() override
    {
        view.reset();
        processor.reset();
        LookTest::TearDown();
    }

    void loadSample (float seconds = 2.0f, const char* name = "CHOIR")
    {
        auto s = std::make_shared<Sample>();
        s->sampleRate = 44100.0;
        s->buffer.setSize (1, (int) (seconds * 44100.0f));
        s->buffer.clear();
        s->name = name;
        s->peaks.fill (0.1f);
        s->peaks[200] = 1.0f;
        processor->sample = s;
    }

    void set (int index, float value)
    {
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    float get (int index) const { return processor->rawValues[(size_t) index]->load(); }

    // The name of the step the drag writes into, once the tree has recorded its moves.
    juce::String openStep() const
    {
        processor->flushParametersIntoUndo();
        return unstampTransaction (processor->undoManager.getCurrentTransactionName());
    }

    juce::MouseEvent at (float x, int mods = juce::ModifierKeys::leftButtonModifier, float downX = -1.0f)
    {
        return orlo::test::mouseAt (*view, { x, 30.0f }, juce::ModifierKeys (mods), juce::Time::getCurrentTime(),
                                    { downX < 0 ? x : downX, 30.0f });
    }
};
} // namespace

TEST_F (SampleViewTest, WithoutARecordingShowsTheHintAndIgnoresPresses)
{
    const auto image = orlo::test::snapshot (*view);
    // Inside the frame only the unlit plate and the hint's letters: no loop region anywhere.
    EXPECT_EQ (pixel (image, 3, 30), currentPalette()[Slot::deep]);

    set (pid::start, 0.5f);
    view->mouseDown (at (30));
    view->mouseUp (at (30));
    EXPECT_FALSE (view->isDragging());
    EXPECT_FLOAT_EQ (get (pid::start), 0.5f);

    int loads = 0;
    view->onLoad = [&] { ++loads; };
    view->mouseDoubleClick (at (30));
    EXPECT_EQ (loads, 1);
}

TEST_F (SampleViewTest, LitRegionPeaksAndLoopEdges)
{
    for (int skin = 0; skin < 3; ++skin)
    {
        currentSkin = skin;
        const auto& p = skinPalette (skin);
        loadSample();
        set (pid::start, 0.3f);
        set (pid::length, 0.4f);
        const auto image = orlo::test::snapshot (*view);

        const auto region = p[Slot::deep].overlaidWith (p.at (Slot::cool, 0x1f));
        EXPECT_LE (colourDistance (pixel (image, 100, 8), region), 2) << skin;     // inside the loop, above the peaks
        EXPECT_EQ (pixel (image, 30, 8), p[Slot::deep]) << skin;                      // outside it
        EXPECT_EQ (pixel (image, 66, 8), p[Slot::cool]) << skin;                      // START edge at round (7 + 198 × 0.3)
        EXPECT_LE (colourDistance (pixel (image, 146, 8), p[Slot::deep].overlaidWith (p.at (Slot::cool, 0x80))), 2) << skin;

        // Peak bars: bin i sits at round ((i + 0.5) × 198 / 256 + 7); lit inside the loop, dim outside.
        // 256 bins share 198 columns, so a column may carry one bar or two.
        auto barX = [] (int i) { return (float) juce::roundToInt ((i + 0.5f) * 198.0f / 256.0f + 7.0f); };
        auto bars = [] (juce::Colour under, juce::Colour bar, juce::Colour seen)
        {
            const auto once = under.overlaidWith (bar);
            return juce::jmin (colourDistance (seen, once), colourDistance (seen, once.overlaidWith (bar)));
        };
        EXPECT_LE (bars (region, p.at (Slot::mainText, 0xcc), pixel (image, barX (128), 30)), 2) << skin;
        EXPECT_LE (bars (p[Slot::deep], p.at (Slot::dimText, 0x73), pixel (image, barX (20), 30)), 2) << skin;
        // The loudest bin fills the height; the others reach a tenth of it.
        EXPECT_NE (pixel (image, barX (200), 8), p[Slot::deep]);
        EXPECT_EQ (pixel (image, barX (20), 20), p[Slot::deep]) << skin;
    }
}

TEST_F (SampleViewTest, TheLoopEndIsClampedAndThePlayMarkerShows)
{
    loadSample();
    set (pid::start, 0.9f);
    set (pid::length, 0.5f);
    view->playPosition = 0.5f;
    const auto image = orlo::test::snapshot (*view);
    const auto& p = currentPalette();
    const auto region = p[Slot::deep].overlaidWith (p.at (Slot::cool, 0x1f));
    EXPECT_LE (colourDistance (pixel (image, 200, 8), region), 2); // lit to the right end
    auto barX = [] (int i) { return (float) juce::roundToInt ((i + 0.5f) * 198.0f / 256.0f + 7.0f); };
    const auto lit = region.overlaidWith (p.at (Slot::mainText, 0xcc));
    const auto seen = pixel (image, barX (250), 30);
    EXPECT_LE (juce::jmin (colourDistance (seen, lit), colourDistance (seen, lit.overlaidWith (p.at (Slot::mainText, 0xcc)))), 2);
    // The marker: a 5-pixel disc at (7 + 99 - 2.5, 6.5).
    EXPECT_GT (pixel (image, 106, 9).getBrightness(), 0.7f);
}

TEST_F (SampleViewTest, ARunningEngineShowsTheLoopItPlays)
{
    loadSample();
    set (pid::start, 0.3f);
    set (pid::length, 0.4f);
    processor->heardValues[pid::start].store (0.6f);
    processor->heardValues[pid::length].store (0.2f);
    processor->heartbeat.store (orlo::platform::millisecondCounter());
    EXPECT_FLOAT_EQ (view->shownLoop().first, 0.6f);
    const auto image = orlo::test::snapshot (*view);
    EXPECT_EQ (pixel (image, (float) juce::roundToInt (7.0f + 198.0f * 0.6f), 8), currentPalette()[Slot::cool]);

    processor->heartbeat.store (orlo::platform::millisecondCounter() - 400u);
    EXPECT_FLOAT_EQ (view->shownLoop().first, 0.3f);
}

TEST_F (SampleViewTest, DragsSetStartAndShiftDragsSetLength)
{
    loadSample();
    set (pid::length, 0.03f);

    view->mouseDown (at (6));
    EXPECT_TRUE (view->isDragging());
    EXPECT_FLOAT_EQ (get (pid::start), 0.0f);
    EXPECT_EQ (openStep(), "START  (THE WAVEFORM)");
    view->mouseDrag (at (106, juce::ModifierKeys::leftButtonModifier, 6));
    EXPECT_NEAR (get (pid::start), 0.5f, 1.0e-3f);
    view->mouseDrag (at (250, juce::ModifierKeys::leftButtonModifier, 6));
    EXPECT_NEAR (get (pid::start), 0.98f, 1.0e-3f);
    view->mouseUp (at (250));
    EXPECT_FALSE (view->isDragging());

    // Shift-drag 10 pixels left from LENGTH 0.03 stops at the floor 0.02.
    const int shift = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
    view->mouseDown (at (100, shift));
    view->mouseDrag (at (90, shift, 100));
    EXPECT_NEAR (get (pid::length), 0.02f, 1.0e-4f);
    EXPECT_EQ (openStep(), "LENGTH  (THE WAVEFORM)");
    view->mouseDrag (at (140, shift, 100));
    EXPECT_NEAR (get (pid::length), 0.03f + 40.0f / 200.0f, 1.0e-3f);

    // Letting go of Shift switches the drag to START; the step keeps its LENGTH name.
    view->mouseDrag (at (56, juce::ModifierKeys::leftButtonModifier, 100));
    EXPECT_NEAR (get (pid::start), 0.25f, 1.0e-3f);
    EXPECT_EQ (openStep(), "LENGTH  (THE WAVEFORM)");
    view->mouseUp (at (56));

    // A right-button press starts nothing.
    set (pid::start, 0.4f);
    view->mouseDown (at (30, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (view->isDragging());
    EXPECT_FLOAT_EQ (get (pid::start), 0.4f);
}

TEST_F (SampleViewTest, NarrowViewsCollapseButStillDrag)
{
    loadSample();
    view->setSize (14, 40);
    const auto image = orlo::test::snapshot (*view); // W2 = 0: everything lands on x = 7
    EXPECT_EQ (image.getWidth(), 14);
    view->mouseDown (at (7));
    EXPECT_FLOAT_EQ (get (pid::start), 0.5f); // (7 - 6) / max (14 - 12, 1)
    view->mouseUp (at (7));
}

TEST_F (SampleViewTest, CaptionNamesTheRecordingAndItsLength)
{
    loadSample (12.5f, "CHOIR");
    EXPECT_EQ (view->captionText(), "CHOIR   12.5 S");
    const auto image = orlo::test::snapshot (*view);
    // The caption sits in the bottom 11 pixels at the left.
    int inked = 0;
    const auto& p = currentPalette();
    for (int y = 43; y < 54; ++y)
        for (int x = 7; x < 60; ++x)
            inked += colourDistance (image.getPixelAt (x, y), p[Slot::deep]) > 40 ? 1 : 0;
    EXPECT_GT (inked, 10);
}

// A host restores on its own thread under the processor's host-call lock and may replace the
// recording there: while it holds the lock the view keeps showing what it last read.
TEST_F (SampleViewTest, ARestoreUnderWayLeavesTheLastRecordingShown)
{
    loadSample (12.5f, "CHOIR");
    EXPECT_EQ (view->captionText(), "CHOIR   12.5 S");

    std::atomic<int> stage { 0 };
    std::thread host ([&]
    {
        const juce::ScopedLock restoring (processor->hostCalls());
        loadSample (3.0f, "BELLS");
        stage.store (1);
        while (stage.load() != 2)
            std::this_thread::yield();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ (view->captionText(), "CHOIR   12.5 S");
    (void) orlo::test::snapshot (*view); // a paint meanwhile reads nothing either
    stage.store (2);
    host.join();
    EXPECT_EQ (view->captionText(), "BELLS   3.0 S");
}

//==============================================================================
namespace
{
class SampleViewInTheEditor : public orlo::test::EditorTest
{
protected:
    // The editor open with a second of silence as LA VOZ; its waveform view.
    juce::Component& openWithSilence()
    {
        open();
        auto s = std::make_shared<Sample>();
        s->sampleRate = 44100.0;
        s->buffer.setSize (1, 44100);
        s->buffer.clear();
        processor->sample = s;
        return control (orlo::candel::ui::control::sampleView);
    }
};
} // namespace

// A drag on the waveform is the view's own gesture: one undo step, which the editor's mouse
// handling neither splits nor opens a second time, and which takes in no change made before it.
TEST_F (SampleViewInTheEditor, OneDragIsOneStepAndOneUndoPutsStartBack)
{
    auto& view = openWithSilence();

    setFromHost (pid::start, 0.2f); // the host's move, not yet in the history
    const int steps = processor->undoManager.getUndoDescriptions().size();
    press (view); // the middle: START jumps to 0.5
    drag (view, { 60.0f, 0.0f });
    release (view);
    orlo::test::pumpMessages (400); // the editor's late report, if it had one
    EXPECT_GT (value (pid::start), 0.6f);
    EXPECT_EQ (lastStepName(), "START  (THE WAVEFORM)");
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps + 2); // the host's move, then the drag
    const auto drag = processor->undoManager.getUndoDescriptions().size();

    editor->undo();
    EXPECT_NEAR (value (pid::start), 0.2f, 1.0e-4f);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), drag - 1);
}

// A drag on the waveform back to where it began changed nothing: the history stays as it was, and a
// redo step that a newer step dropped stays dropped.
TEST_F (SampleViewInTheEditor, ADragBackToWhereItBeganLeavesTheHistoryAsItWas)
{
    auto& view = openWithSilence();
    press (view);
    drag (view, { 60.0f, 0.0f });
    release (view);
    editor->undo();
    setFromHost (pid::start, 0.2f);
    press (view); // a newer step drops that one: START under the pointer, the middle
    release (view);
    ASSERT_NEAR (value (pid::start), 0.5f, 1.0e-4f);
    const auto undoBefore = processor->undoManager.getUndoDescriptions();
    ASSERT_FALSE (processor->undoManager.canRedo());

    press (view);
    drag (view, { 80.0f, 0.0f });
    orlo::test::tickTreeTimer (*processor); // as the tree's own timer would midway
    drag (view, { 0.0f, 0.0f });
    release (view);
    orlo::test::pumpMessages (400);
    EXPECT_NEAR (value (pid::start), 0.5f, 1.0e-4f);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().joinIntoString ("|"), undoBefore.joinIntoString ("|"));
    EXPECT_FALSE (processor->undoManager.canRedo());
}
