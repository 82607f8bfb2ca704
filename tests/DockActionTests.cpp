/*
 * Drives the random dock and the reset panel against a live processor and checks what each action
 * leaves behind: parameter values, undo steps and their names, preset name, button face and
 * message. A fixture gives each test a fresh processor with an empty undo history, so step counts
 * start at 0. Tests tick chips and call apply or move the amount slider, then read the outcome
 * through the fixture's helpers. The last test renders both docks to images in three skins and
 * looks for drawn pixels.
 */
#include "editor/ContentLayout.h"
#include "editor/Docks.h"
#include "look/Skin.h"
#include "params/ParamSpec.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

using namespace orlo::candel;
using orlo::candel::ui::RandomDock;

namespace
{
// The docks take the processor by reference. Each test holds its docks as locals, which are
// destroyed before TearDown releases the processor.
struct DockActionTest : orlo::test::LookTest
{
    std::unique_ptr<OrloCandelProcessor> processor;

    void SetUp() override
    {
        LookTest::SetUp();
        processor = std::make_unique<OrloCandelProcessor>();
        (void) processor->apvts.copyState();
        // Cleared after copyState, which flushes parameter values into the tree, so nothing that
        // flush may have recorded counts as a step.
        processor->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        // Reverse of SetUp: the processor goes while the base fixture is still up.
        processor.reset();
        LookTest::TearDown();
    }

    // Transaction names carry a stamp, removed here so that tests can compare the plain wording.
    juce::String lastStep() { return unstampTransaction (processor->undoManager.getUndoDescription()); }
    int steps() { return processor->undoManager.getUndoDescriptions().size(); }
    float raw (int i) { return processor->rawValues[(size_t) i]->load(); }
};
} // namespace

TEST_F (DockActionTest, ARollIsOneStepNamedAfterTheTicksAndTheAmount)
{
    auto dock = ui::makeRandomDock (*processor);
    ASSERT_EQ (dock->getNumChips(), 10);
    EXPECT_FALSE (dock->getOriginalButton().isVisible());
    EXPECT_EQ (dock->getChipButton ("CELOSIA")->getTooltip(), ui::chipTip ("CELOSIA"));
    EXPECT_TRUE (ui::chipTip ("CELOSIA").startsWith (juce::String::fromUTF8 ("CELOSÍA: ")));
    EXPECT_EQ (ui::chipTip ("NOPE"), "NOPE");

    // Ticked as LFO then ZOV, yet the step reads ZOV LFO: the name follows the dock's order, not
    // the order of ticking. The amount is left at its initial setting, which is named BOLD in the
    // step but not in the message.
    dock->tick ({ "LFO", "ZOV" });
    dock->apply();
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (lastStep(), "RANDOM  ZOV LFO  (BOLD)");
    EXPECT_EQ (dock->message, "RANDOM  ZOV LFO");
    EXPECT_TRUE (dock->getOriginalButton().isVisible());
    EXPECT_EQ (dock->getOriginalButton().getButtonText(), "ORIGINAL");
}

TEST_F (DockActionTest, OriginalThenBackToRandomAreTwoStepsThatUndoInOrder)
{
    processor->loadProgram (5);
    const auto presetName = processor->held.presetName;
    const auto before = processor->currentValues();
    auto dock = ui::makeRandomDock (*processor);
    dock->tick ({ "ZOV", "VIDRIO", "ESPACIO" });
    // A fixed seed makes the roll repeatable, so the check that it changed something cannot fail
    // by chance.
    processor->rng.setSeed (11);
    // Set silently, so the amount is in place for the coming roll without the slider's change
    // handler running.
    dock->getAmountSlider().setValue (100.0, juce::dontSendNotification);
    dock->apply();
    const auto rolled = processor->currentValues();
    ASSERT_NE (rolled, before);
    processor->held.presetName = "ROLLED"; // stands for a name the roll left; the swap must carry it

    orlo::test::click (dock->getOriginalButton());
    EXPECT_EQ (lastStep(), "ORIGINAL");
    EXPECT_EQ (processor->currentValues(), before);
    EXPECT_EQ (processor->held.presetName, presetName);
    EXPECT_EQ (dock->getOriginalButton().getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (dock->getOriginalButton().getToggleState());
    EXPECT_EQ (dock->message, "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED");

    orlo::test::click (dock->getOriginalButton());
    EXPECT_EQ (lastStep(), "BACK TO RANDOM");
    EXPECT_EQ (processor->currentValues(), rolled);
    EXPECT_EQ (processor->held.presetName, "ROLLED");
    EXPECT_EQ (dock->message, "BACK TO THE ROLL");
    EXPECT_EQ (dock->getOriginalButton().getButtonText(), "ORIGINAL");

    processor->undoManager.undo(); // BACK TO RANDOM undone: the sound from before the roll
    EXPECT_EQ (processor->currentValues(), before);
    EXPECT_EQ (processor->held.presetName, presetName);
    processor->undoManager.undo(); // ORIGINAL undone: the roll
    EXPECT_EQ (processor->currentValues(), rolled);
    EXPECT_EQ (processor->held.presetName, "ROLLED");
    EXPECT_FALSE (processor->showingOriginal) << "undo leaves the button's face alone";
}

TEST_F (DockActionTest, APresetLoadHidesOriginalAtTheNextFollow)
{
    auto dock = ui::makeRandomDock (*processor);
    dock->tick ({ "ZOV" });
    dock->apply();
    // The first follow shows that following alone does not hide the button; only the program load
    // in between makes the second one hide it.
    ui::followRandomMemory (*dock, *processor);
    EXPECT_TRUE (dock->getOriginalButton().isVisible());
    processor->loadProgram (3);
    ui::followRandomMemory (*dock, *processor);
    EXPECT_FALSE (dock->getOriginalButton().isVisible());
}

TEST_F (DockActionTest, AmountReblendsTheLastRollAsOneStepPerDrag)
{
    auto dock = ui::makeRandomDock (*processor);
    dock->tick ({ "ZOV", "VIDRIO", "ALIENTO" });
    processor->rng.setSeed (3);
    const auto before = processor->currentValues();
    dock->getAmountSlider().setValue (100.0, juce::dontSendNotification);
    dock->apply();
    const auto full = processor->currentValues();
    const int afterRoll = steps();

    // A drag: start, changes, end - one step, named after the amount it ends at.
    auto& slider = dock->getAmountSlider();
    {
        // Sends drag start when built and drag end when destroyed, so the inner braces must close
        // before the steps are counted. Three changes inside then give one step, named for the
        // final 0 (SUBTLE).
        juce::Slider::ScopedDragNotification drag (slider);
        slider.setValue (70.0, juce::sendNotificationSync);
        slider.setValue (40.0, juce::sendNotificationSync);
        slider.setValue (0.0, juce::sendNotificationSync);
    }
    EXPECT_EQ (steps(), afterRoll + 1);
    EXPECT_EQ (lastStep(), "RANDOM  ZOV VIDRIO ALIENTO  (SUBTLE)");
    // The tolerance grows with the value: 0.0001 around 0, about 0.1 around 1000.
    for (int i = 0; i < numParams; ++i)
        EXPECT_NEAR (raw (i), before[(size_t) i], 1e-4f * (1.0f + std::abs (before[(size_t) i]))) << "all the way left: yours back, " << i;

    // A change that is not a drag is a step of its own; the whole roll comes back at 100.
    slider.setValue (100.0, juce::sendNotificationSync);
    EXPECT_EQ (steps(), afterRoll + 2);
    EXPECT_EQ (processor->currentValues(), full);
    EXPECT_EQ (processor->rolledValues, full);

    // The first undo takes back the jump to 100, the second the drag down to 0. What remains is
    // the roll itself, made at 100, hence equal to full.
    processor->undoManager.undo();
    processor->undoManager.undo();
    EXPECT_EQ (processor->currentValues(), full) << "undo walks the drags back to the roll";

    // After ORIGINAL the roll is stale: AMOUNT only sets the next roll's amount.
    orlo::test::click (dock->getOriginalButton());
    const int afterSwap = steps();
    slider.setValue (30.0, juce::sendNotificationSync);
    EXPECT_EQ (steps(), afterSwap);
    EXPECT_EQ (processor->currentValues(), before);
}

TEST_F (DockActionTest, ResetPanelNamesWhatItResetAndLeavesVaivenAlone)
{
    auto panel = ui::makeResetPanel (*processor, {});
    EXPECT_FALSE (panel->getMainButton().isEnabled()) << "nothing ticked at first";
    EXPECT_FALSE (panel->getAmountSlider().isVisible());

    // No shore is set yet, so applying must report that and add no step. The tick stays for the
    // second apply below.
    panel->tick ({ "SHORES" });
    panel->apply();
    EXPECT_EQ (panel->message, "NOTHING TO RESET");
    EXPECT_EQ (steps(), 0);

    OrloCandelProcessor::Shores shores;
    shores[3] = OrloCandelProcessor::Shore { "D", paramDefaults() };
    processor->changeShores (shores, "SHORE D");
    processor->voyageName = "Norte";
    // Counted after changeShores, so any step that call adds is not mistaken for the reset's.
    const int before = steps();
    panel->apply();
    EXPECT_EQ (steps(), before + 1);
    EXPECT_EQ (panel->message, "RESET  SHORES  (UNDO takes it back)");
    EXPECT_EQ (lastStep(), "RESET  SHORES");
    EXPECT_FALSE (processor->getShores()[3].has_value());
    EXPECT_TRUE (processor->voyageName.isEmpty());
    processor->undoManager.undo();
    EXPECT_TRUE (processor->getShores()[3].has_value());

    // EVERYTHING: every module back to its default, VAIVÉN, tempo and mix lock untouched.
    ValueArray moved = paramDefaults();
    for (int i = 0; i < numParams; ++i)
    {
        const auto& s = paramSpecs()[(size_t) i];
        // Moves each parameter at least 0.3 of its normalised range from its default: one at 0.5
        // goes to 0.8, one at 0.9 to 0.2. A reset that skipped one would then show.
        moved[(size_t) i] = s.denormalise (s.normalise (moved[(size_t) i]) > 0.5f ? 0.2f : 0.8f);
    }
    processor->applyValues (moved, stampTransaction ("MOVED"));
    // Read back instead of reusing moved, so untouched parameters are compared with what the
    // processor actually holds.
    const auto movedNow = processor->currentValues();
    int afterReset = 0;
    auto everything = ui::makeResetPanel (*processor, [&] { ++afterReset; });
    orlo::test::click (*everything->getQuickButton (1));
    everything->apply();
    EXPECT_EQ (afterReset, 1);
    // SHORES has something to clear again, because the undo above brought shore D back.
    EXPECT_EQ (everything->message, "RESET  ZOV VOZ VIDRIO ALIENTO ESPACIO CLAUSTRO CELOSIA MIXER LFO SHORES  (UNDO takes it back)");
    const auto defaults = paramDefaults();
    for (int i = 0; i < numParams; ++i)
    {
        // Indices 42 to 53, both included, are the twelve parameters the reset must leave at their
        // moved values.
        const bool untouched = i >= 42 && i <= 53;
        EXPECT_NEAR (raw (i), untouched ? movedNow[(size_t) i] : defaults[(size_t) i], 1e-3f * (1.0f + std::abs (defaults[(size_t) i]))) << i;
    }
}

TEST_F (DockActionTest, DocksInEverySkin)
{
    auto random = ui::makeRandomDock (*processor);
    random->setBounds (ui::randomDockBounds (random->getNumChips(), false).withPosition (0, 0));
    random->tick ({ "ZOV", "VOZ", "LFO" });
    random->apply();
    auto reset = ui::makeResetPanel (*processor, {});
    reset->setBounds (random->getLocalBounds());
    for (int skin : { 0, 1, 2 })
    {
        currentSkin = skin;
        for (auto* dock : { random.get(), reset.get() })
        {
            const auto image = orlo::test::snapshot (*dock);
            // The bottom line is drawn: some pixel of its area differs from the plate under it.
            const auto area = dock->bottomLineArea();
            // The reference colour is taken 8 pixels left of the area, on the same row that is
            // scanned, so each skin is measured against its own plate.
            const auto plate = image.getPixelAt (area.getX() - 8, area.getCentreY());
            int ink = 0;
            for (int x = area.getX(); x < area.getX() + 120; ++x)
                ink += orlo::test::colourDistance (image.getPixelAt (x, area.getCentreY()), plate) > 60 ? 1 : 0;
            // At least 4 of the 120 pixels scanned must differ from the plate by more than 60.
            EXPECT_GT (ink, 3) << dock->getWords().title << " skin " << skin;
            orlo::test::savePng (image, "dock-" + dock->getWords().title.toLowerCase() + "-skin-" + juce::String (skin));
        }
    }
}
