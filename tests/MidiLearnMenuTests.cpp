/*
 * Builds the MIDI learn menus without showing them, then feeds item ids back as if they had been
 * picked. The ids tie the two halves together: 1 learns, 2 forgets and 3 cancels for a single
 * target, while a list uses 100 + 2 * position to learn and the next number to forget. Applying an
 * id changes the map and returns the line of text to show, which is empty when nothing was done.
 * Links are written straight into the map's tables, and no audio block is played here.
 */
#include "menus/MidiLearnMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/TargetName.h"
#include "support/MenuWalk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;
using orlo::test::walkMenu;
using orlo::test::itemIds;

namespace
{
juce::File mapFile() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }

// A processor with no map file on disk before or after.
struct LearnRig
{
    LearnRig() { mapFile().deleteFile(); }
    ~LearnRig() { mapFile().deleteFile(); }
    OrloCandelProcessor p;
    MidiMap& m = *p.midiMap;

    // Sets the target alone and leaves the options word as it is, which is enough here because the
    // menu texts name only a link's controller number and channel.
    void link (MidiMap::LinkSet& set, int channel, int cc, int target)
    {
        storeAtomic (set.controllerTargets[MidiMap::slotOf (channel, cc)], target + 1);
    }
    void noteLink (int channel, int note, int target)
    {
        storeAtomic (m.userLinks.noteTargets[MidiMap::slotOf (channel, note)], target + 1);
    }
};

// Checks the rows on the way: whatever is not a header must be enabled and unticked. A failed
// check does not stop the loop, so the returned list is still complete.
std::vector<juce::String> texts (const std::vector<orlo::test::MenuRow>& rows)
{
    std::vector<juce::String> out;
    for (const auto& r : rows)
    {
        EXPECT_TRUE (r.header || (r.enabled && ! r.ticked)) << r.text;
        out.push_back (r.text);
    }
    return out;
}
} // namespace

TEST (MidiLearnMenu, SingleTargetItemsFollowTheLinkAndTheArmedLearn)
{
    LearnRig r;
    const auto form = targetName (pid::form);
    const juce::String learn = "MIDI LEARN  -  then move a knob or fader on your controller";

    auto rows = walkMenu (buildMidiMenu (r.m, pid::form));
    EXPECT_EQ (texts (rows), (std::vector<juce::String> { form + "  |  MIDI", learn }));
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (itemIds (rows), (std::vector<int> { 1 }));

    // A note link reads as a controller number, exactly as CC 60 would.
    r.noteLink (1, 60, pid::form);
    r.m.arm (pid::light); // a learn waits for another target
    rows = walkMenu (buildMidiMenu (r.m, pid::form));
    EXPECT_EQ (texts (rows), (std::vector<juce::String> { form + "  |  MIDI", learn, "FORGET MIDI  (CC 60, channel 1)",
                                                          "CANCEL MIDI LEARN" }));
    EXPECT_EQ (itemIds (rows), (std::vector<int> { 1, 2, 3 }));

    EXPECT_EQ (applyMidiMenuChoice (r.m, pid::form, 3), "MIDI LEARN  |  CANCELLED");
    EXPECT_EQ (r.m.learnTarget.load(), -1); // the other target's learn is let go
    EXPECT_EQ (applyMidiMenuChoice (r.m, pid::form, 0), "");
    EXPECT_EQ (r.m.listLinks().size(), 1u);

    // The first parameter, index 0, is a learn like any other: both menus offer to cancel it.
    r.m.arm (0);
    EXPECT_EQ (itemIds (walkMenu (buildMidiMenu (r.m, pid::form))), (std::vector<int> { 1, 2, 3 }));
    // Position 0 gives 100 to learn and 101 to forget, since the note link to form is still there.
    EXPECT_EQ (itemIds (walkMenu (buildMidiMenuFor (r.m, { pid::form }, "FORM"))), (std::vector<int> { 100, 101, 3 }));
    EXPECT_EQ (applyMidiMenuChoice (r.m, pid::form, 3), "MIDI LEARN  |  CANCELLED");
    EXPECT_EQ (r.m.learnTarget.load(), -1);
}

TEST (MidiLearnMenu, ArmingTwiceLeavesTheSecondArmedAndKeepsExistingLinks)
{
    LearnRig r;
    r.link (r.m.userLinks, 2, 7, pid::form);
    r.m.midiBlockCount.store (5);
    EXPECT_EQ (applyMidiMenuChoice (r.m, pid::form, 1),
               "MIDI LEARN  |  " + targetName (pid::form) + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
    EXPECT_EQ (r.m.learnTarget.load(), pid::form);
    EXPECT_EQ (r.m.midiBlocksAtArm, 5);

    // Only one learn can wait at a time: learnTarget is a single number, so the second choice
    // replaces the first.
    EXPECT_EQ (applyMidiMenuChoice (r.m, pid::padX, 1),
               "MIDI LEARN  |  WXYZ X  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
    EXPECT_EQ (r.m.learnTarget.load(), pid::padX);
    EXPECT_EQ (r.m.listLinks().size(), 1u);
    EXPECT_FALSE (mapFile().exists()); // arming writes nothing
}

TEST (MidiLearnMenu, ForgettingClearsBothLinkSetsAndRewritesTheMapFile)
{
    LearnRig r;
    r.link (r.m.userLinks, 1, 20, pid::depth);
    r.link (r.m.controllerMapLinks, 3, 21, pid::depth);
    r.link (r.m.userLinks, 1, 22, pid::light);
    // An NRPN link of another target stays counted.
    storeAtomic (r.m.userLinks.nrpnEntries[1], pid::light + 1);
    // An NRPN entry takes three numbers: key, target + 1 and options. The key goes in last, once
    // the entry has its target.
    storeAtomic (r.m.userLinks.nrpnEntries[0], MidiMap::nrpnKeyOf (1, 300));
    ASSERT_EQ (r.m.listLinks().size(), 4u);

    EXPECT_EQ (applyMidiMenuChoice (r.m, pid::depth, 2), "MIDI  |  " + targetName (pid::depth) + "  |  FORGOTTEN");
    for (const auto& l : r.m.listLinks())
        EXPECT_EQ (l.target, pid::light);
    EXPECT_EQ (r.m.listLinks().size(), 2u);
    // The test never sets this count itself, so the 1 comes from the recount that forgetting
    // makes.
    EXPECT_EQ (r.m.nrpnLinkCount.load(), 1);

    ASSERT_TRUE (mapFile().existsAsFile());
    const auto written = mapFile().loadFileAsString();
    EXPECT_TRUE (written.contains ("param=\"light\""));
    EXPECT_FALSE (written.contains ("param=\"depth\""));

    // Forgetting again finds nothing and still rewrites the file.
    ASSERT_TRUE (mapFile().deleteFile());
    applyMidiMenuChoice (r.m, pid::depth, 2);
    EXPECT_TRUE (mapFile().existsAsFile());

    // A disk with no room: the link is gone for now but back at the next start, and the line says so.
    const auto before = mapFile().loadFileAsString();
    {
        orlo::test::ScopedFileSizeLimit full (16);
        EXPECT_EQ (applyMidiMenuChoice (r.m, pid::light, 2),
                   "MIDI  |  " + targetName (pid::light) + "  |  FORGOTTEN  |  THE MIDI MAP COULD NOT BE SAVED");
    }
    // The old map has to survive a failed save whole; emptying the file before writing would lose
    // the links it still holds.
    EXPECT_EQ (mapFile().loadFileAsString(), before);
}

TEST (MidiLearnMenu, ListOfTargetsNumbersItsItemsByPosition)
{
    LearnRig r;
    const juce::Array<int> targets { pid::padX + 0, pid::padX + 3, pid::light };
    r.link (r.m.userLinks, 4, 9, targets[1]);

    auto rows = walkMenu (buildMidiMenuFor (r.m, targets, "THE PAD"));
    ASSERT_FALSE (rows.empty());
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "THE PAD  |  MIDI");
    // Only position 1 has a link, so only it gets a forget item, 103 beside its 102. Positions 0
    // and 2 show 100 and 104, and 101 and 105 are left out.
    EXPECT_EQ (itemIds (rows), (std::vector<int> { 100, 102, 103, 104 }));
    EXPECT_EQ (rows[1].text, "MIDI LEARN WXYZ X  -  then move a knob or fader on your controller");
    EXPECT_EQ (rows[3].text, "FORGET MIDI WXYZ W  (CC 9, channel 4)");

    r.m.arm (pid::form);
    EXPECT_EQ (itemIds (walkMenu (buildMidiMenuFor (r.m, targets, "THE PAD"))), (std::vector<int> { 100, 102, 103, 104, 3 }));

    EXPECT_EQ (applyMidiMenuForChoice (r.m, targets, 103), "MIDI  |  WXYZ W  |  FORGOTTEN");
    EXPECT_TRUE (r.m.listLinks().empty());
    EXPECT_EQ (applyMidiMenuForChoice (r.m, targets, 104),
               "MIDI LEARN  |  " + targetName (pid::light) + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
    EXPECT_EQ (r.m.learnTarget.load(), pid::light);

    // Beyond the list, below the items, or dismissed: nothing.
    for (int ignored : { 106, 107, 99, 2, 0 })
        EXPECT_EQ (applyMidiMenuForChoice (r.m, targets, ignored), "") << ignored;
    EXPECT_EQ (r.m.learnTarget.load(), pid::light);
    EXPECT_EQ (applyMidiMenuForChoice (r.m, targets, 3), "MIDI LEARN  |  CANCELLED");
    EXPECT_EQ (r.m.learnTarget.load(), -1);
}

TEST (MidiLearnMenu, AResultAfterTheAnchorHasGoneDoesNothing)
{
    std::vector<int> handled;
    auto record = [&handled] (int id) { handled.push_back (id); };

    auto anchor = std::make_unique<juce::Component>();
    auto kept = guardedResult (anchor.get(), record);
    kept (1);
    // Wrapped while the anchor lives but called after it is gone, so the wrapper has to check the
    // anchor at the moment of the call, not when it is made.
    auto late = guardedResult (anchor.get(), record);
    anchor.reset();
    late (1);
    guardedResult (nullptr, record) (2); // opened at the mouse: nothing to lose
    // The missing second 1 is the late call; the 2 got through because a null anchor is not taken
    // for a deleted one.
    EXPECT_EQ (handled, (std::vector<int> { 1, 2 }));
}
