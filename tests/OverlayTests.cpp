/*
 * Exercises the editor's four overlays against a real processor, with plain components standing in
 * for the editor, its content area and the keys. A test toggles an overlay, and openOnes reports
 * what is open while checking that keys and component tree agree. The overlays reach the outside
 * through a Host of callbacks, which the fixture uses to record status lines, resets and pad panel
 * builds. Closes requested from inside a panel are posted, so those tests must pump messages
 * before the result shows.
 */
#include "editor/Overlays.h"
#include "look/Skin.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace orlo::candel;
using orlo::candel::ui::Overlay;

namespace
{
const char* nameOf (Overlay k)
{
    switch (k)
    {
        case Overlay::pad: return "pad";
        case Overlay::history: return "history";
        case Overlay::random: return "random";
        case Overlay::reset: return "reset";
    }
    return "?";
}

// Builds fresh overlays and an empty settings file for each test. Tests may destroy and remake the
// overlays or the settings half way, which the callbacks allow for.
struct OverlayTest : orlo::test::LookTest
{
    std::unique_ptr<OrloCandelProcessor> processor;
    juce::Component editor, content;
    // Indexed by the integer value of Overlay, so the four kinds have to stay within 0 to 3.
    juce::TextButton keys[4];
    juce::File settingsFile;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<ui::Overlays> overlays;
    juce::StringArray statuses;
    bool thanksVisible = false;
    std::vector<int> padSkins; // the skin each built pad panel was made in
    int resets = 0;

    void SetUp() override
    {
        LookTest::SetUp();
        processor = std::make_unique<OrloCandelProcessor>();
        editor.setSize (1400, 864);
        content.setBounds (0, 0, 1400, 864);
        editor.addAndMakeVisible (content);
        settingsFile = orlo::test::testHome().getChildFile ("overlays.settings");
        // Has to go before openSettings, since a PropertiesFile loads its file when constructed
        // and would bring in ticks stored by an earlier test.
        settingsFile.deleteFile();
        openSettings();
        makeOverlays();
    }

    void TearDown() override
    {
        // Goes first because the overlays hold references to the processor and call back for the
        // settings; the look is torn down last.
        overlays.reset();
        settings.reset();
        processor.reset();
        LookTest::TearDown();
    }

    void openSettings()
    {
        juce::PropertiesFile::Options o;
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        // Changes that are not saved explicitly wait for this timer or for the PropertiesFile to
        // be destroyed.
        o.millisecondsBeforeSaving = 3000;
        settings = std::make_unique<juce::PropertiesFile> (settingsFile, o);
    }

    void makeOverlays()
    {
        ui::Overlays::Host h;
        // Looked up at call time, so a test can reopen the file, or move it away to give null,
        // after the overlays are built.
        h.settings = [this] { return settings.get(); };
        h.setStatus = [this] (const juce::String& s) { statuses.add (s); };
        // Uses the overlays pointer, which is set only once the constructor has returned, so
        // layout must not be called during construction.
        h.layout = [this] { overlays->place(); };
        h.key = [this] (Overlay k) { return &keys[(int) k]; };
        h.hideThanks = [this] { thanksVisible = false; };
        h.makePadPanel = [this] (std::function<void()>)
        {
            padSkins.push_back (currentSkin);
            // The name carries the build count, so a rebuilt panel can be told from the one it
            // replaced.
            return std::make_unique<juce::Component> ("pad " + juce::String ((int) padSkins.size()));
        };
        h.afterReset = [this] { ++resets; };
        overlays = std::make_unique<ui::Overlays> (*processor, editor, content, h);
    }

    // Returns the open kinds in a fixed order, or an empty string for none. It also asserts that
    // an open overlay has its key lit and its panel inside content, and a closed one neither.
    juce::String openOnes()
    {
        juce::StringArray s;
        for (auto k : { Overlay::pad, Overlay::history, Overlay::random, Overlay::reset })
        {
            EXPECT_EQ (overlays->isOpen (k), keys[(int) k].getToggleState()) << nameOf (k) << ": the key follows";
            EXPECT_EQ (overlays->isOpen (k), overlays->get (k) != nullptr && overlays->get (k)->getParentComponent() == &content);
            if (overlays->isOpen (k))
                s.add (nameOf (k));
        }
        return s.joinIntoString (" ");
    }
};
} // namespace

TEST_F (OverlayTest, AtMostOneIsOpenAndTheKeysFollow)
{
    const Overlay all[] = { Overlay::pad, Overlay::history, Overlay::random, Overlay::reset };
    for (auto first : all)
        for (auto second : all)
        {
            overlays->toggle (first);
            EXPECT_EQ (openOnes(), nameOf (first));
            overlays->toggle (second);
            EXPECT_EQ (openOnes(), first == second ? "" : nameOf (second)) << nameOf (first) << " then " << nameOf (second);
            // A pair of the same kind has already closed itself; a different second is still open
            // and must go before the next pair starts.
            if (overlays->isOpen (second))
                overlays->toggle (second);
            EXPECT_EQ (openOnes(), "");
        }
    EXPECT_TRUE (statuses.isEmpty()) << "without a MIDI learn armed the status line is left alone";
}

TEST_F (OverlayTest, EveryToggleCancelsAnArmedLearnAndOpeningHidesTheThanks)
{
    processor->midiMap->learnTarget = 12;
    overlays->toggle (Overlay::history);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (statuses.joinIntoString ("/"), "MIDI LEARN  |  CANCELLED");

    processor->midiMap->learnTarget = 100000;
    // Closing goes through the same cancel, so a second status line is added.
    overlays->toggle (Overlay::history); // closing cancels too
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (statuses.size(), 2);

    thanksVisible = true;
    overlays->toggle (Overlay::random);
    EXPECT_FALSE (thanksVisible);
    thanksVisible = true;
    overlays->toggle (Overlay::random);
    EXPECT_TRUE (thanksVisible) << "closing leaves the thanks page alone";
}

TEST_F (OverlayTest, TheDocksStoreTheirSettingsOnCloseAndRestoreThemOnOpen)
{
    overlays->toggle (Overlay::reset);
    overlays->resetPanel()->tick ({ "VIDRIO", "SHORES" });
    overlays->toggle (Overlay::random); // closes RESET first, which stores "reset"
    EXPECT_EQ (settings->getValue ("reset"), "60|VIDRIO SHORES|0");
    EXPECT_EQ (openOnes(), "random");

    auto* dock = overlays->randomDock();
    dock->tick ({ "ZOV", "LFO" });
    // No listener hears this change, so the 35 stored below has to be read from the slider when
    // the dock closes.
    dock->getAmountSlider().setValue (35.0, juce::dontSendNotification);
    overlays->toggle (Overlay::random);
    EXPECT_EQ (settings->getValue ("random"), "35|ZOV LFO|0");

    // Written at once, so the next editor (of any deliverable) reads them.
    settings.reset();
    // Loads the values from disk again, so the docks below cannot be reading the old object's
    // memory.
    openSettings();
    overlays->toggle (Overlay::random);
    EXPECT_EQ (overlays->randomDock()->getState(), "35|ZOV LFO|0");
    overlays->toggle (Overlay::reset);
    EXPECT_EQ (overlays->resetPanel()->getState(), "60|VIDRIO SHORES|0");

    // Deleting the overlays (the editor closing) stores nothing.
    overlays->resetPanel()->tick ({ "ZOV" });
    overlays.reset();
    EXPECT_EQ (settings->getValue ("reset"), "60|VIDRIO SHORES|0");

    // Without a settings file the docks open with nothing ticked and store nothing.
    makeOverlays();
    // Leaves settings null, so the host hands the overlays no file until it is moved back below.
    auto kept = std::move (settings);
    overlays->toggle (Overlay::random);
    EXPECT_EQ (overlays->randomDock()->getState(), "60||0");
    overlays->toggle (Overlay::random);
    settings = std::move (kept);
}

TEST_F (OverlayTest, PostedClosesActOnlyWhileTheirKindIsOpenAndTheOverlaysLive)
{
    overlays->toggle (Overlay::random);
    auto* dock = overlays->randomDock();
    ASSERT_NE (dock, nullptr);
    EXPECT_TRUE (dock->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The key press only posts the close, so the dock is still up when its own handler returns.
    EXPECT_EQ (openOnes(), "random") << "closed only when the posted call is handled";
    orlo::test::pumpMessages (30);
    EXPECT_EQ (openOnes(), "");

    // A click on the close button, then on the key before the posted call runs: the key closes it,
    // and the late call does not open it again.
    overlays->toggle (Overlay::history);
    orlo::test::click (overlays->historyPanel()->getCloseButton());
    // This closes the panel while a close is still queued. If the queued call were a plain toggle
    // it would open the panel again.
    overlays->toggle (Overlay::history);
    orlo::test::pumpMessages (30);
    EXPECT_EQ (openOnes(), "");

    // A posted close that arrives after the editor (and its overlays) are gone does nothing.
    overlays->toggle (Overlay::reset);
    overlays->resetPanel()->getCloseButton().onClick();
    overlays.reset();
    orlo::test::pumpMessages (30);
    makeOverlays();
}

TEST_F (OverlayTest, ASkinChangeRebuildsAnOpenPadPanelOnly)
{
    currentSkin = 1;
    overlays->rebuildPadPanel();
    EXPECT_TRUE (padSkins.empty()) << "no panel open, none built";

    overlays->toggle (Overlay::pad);
    // Centred in the 1400 wide content, (1400 - 700) / 2 = 350, and ending at 840, 24 above the
    // bottom edge.
    EXPECT_EQ (overlays->padPanel()->getBounds(), juce::Rectangle<int> (350, 540, 700, 300));
    currentSkin = 2;
    overlays->rebuildPadPanel();
    // One build for opening in skin 1 and one for the rebuild in skin 2; the early call with
    // nothing open added none.
    EXPECT_EQ (padSkins, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (openOnes(), "pad");
    EXPECT_EQ (overlays->padPanel()->getName(), "pad 2");
}

TEST_F (OverlayTest, PlacesAndTheMidiRandomRequest)
{
    overlays->toggle (Overlay::history);
    // The right edge is 1056 + 320 = 1376, which leaves the same margin of 24.
    EXPECT_EQ (overlays->historyPanel()->getBounds(), juce::Rectangle<int> (1056, 64, 320, 400));
    overlays->toggle (Overlay::reset);
    EXPECT_EQ (overlays->resetPanel()->getBounds(), juce::Rectangle<int> (24, 664, 600, 176));
    overlays->toggle (Overlay::reset);

    // With nothing ticked a request opens the dock and rolls nothing.
    (void) processor->apvts.copyState();
    // copyState first flushes pending parameter changes into the tree, which can add undo steps.
    // Clearing afterwards means that a step found below could only come from a roll.
    processor->undoManager.clearUndoHistory();
    processor->randomRequest = true;
    overlays->tick();
    EXPECT_EQ (openOnes(), "random");
    EXPECT_FALSE (processor->randomRequest);
    EXPECT_FALSE (processor->undoManager.canUndo());

    // With stored ticks it opens and rolls at once.
    overlays->randomDock()->tick ({ "ZOV" });
    // Closing stores the ZOV tick; the request then reopens the dock, which restores the tick and
    // so has something to roll.
    overlays->toggle (Overlay::random);
    processor->randomRequest = true;
    overlays->tick();
    EXPECT_EQ (openOnes(), "random");
    // The roll is recorded as a named undo step; its stamp is stripped before the text is
    // compared.
    EXPECT_EQ (unstampTransaction (processor->undoManager.getUndoDescription()), "RANDOM  ZOV  (BOLD)");
    EXPECT_TRUE (overlays->randomDock()->getOriginalButton().isVisible());

    // The tick hides ORIGINAL once a preset load has cleared the memory.
    processor->loadProgram (2);
    overlays->tick();
    EXPECT_FALSE (overlays->randomDock()->getOriginalButton().isVisible());
}
