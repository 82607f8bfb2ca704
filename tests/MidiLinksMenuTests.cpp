/*
 * Checks the MIDI links menu without showing it on a screen. A state is taken from the processor,
 * built into a menu and flattened into rows by walkMenu, and the rows are compared by text, id,
 * tick and enabled flag. Item ids then go straight to applyMidiLinksChoice, as a click would send
 * them, and the test reads the status line it returns and the processor's own fields. A built menu
 * is a snapshot, so it must be built again after a choice to show the change. The tests share one
 * map file on disk, which LinksRig deletes at both ends.
 */
#include "menus/MidiLinksMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/TargetName.h"
#include "support/MenuWalk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;
using orlo::test::findRow;
using orlo::test::walkMenu;

namespace
{
juce::File mapFile() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }

struct LinksRig
{
    LinksRig() { mapFile().deleteFile(); }
    ~LinksRig() { mapFile().deleteFile(); }
    OrloCandelProcessor p;
    // Refers into the map that p holds, so p must stay declared above it: members are built in
    // order of declaration.
    MidiMap& m = *p.midiMap;
    std::vector<juce::String> statuses;
    StatusFn status = [this] (const juce::String& s) { statuses.push_back (s); };

    // Writes straight into the table of learned links, with no learning and no save, so the map
    // file is untouched.
    void links (int count)
    {
        // Each channel takes 128 controllers: link 130 lands on channel 2, CC 2. A cell holds the
        // target plus one, so parameter 0 is stored as 1, and targets wrap round after numParams.
        for (int i = 0; i < count; ++i)
            storeAtomic (m.userLinks.controllerTargets[MidiMap::slotOf (1 + i / 128, i % 128)], i % numParams + 1);
    }
};

// The rows between the first header and the first separator: the learned links.
std::vector<orlo::test::MenuRow> linkRows (const std::vector<orlo::test::MenuRow>& rows)
{
    std::vector<orlo::test::MenuRow> out;
    for (size_t i = 1; i < rows.size() && ! rows[i].separator; ++i)
        out.push_back (rows[i]);
    return out;
}
} // namespace

// The list is cut at 48 links and one more row counts the remainder: 50 links give 48 + 1 = 49
// rows, the last saying 50 - 48 = 2.
TEST (MidiLinksMenu, FiftyLinksListFortyEightRowsAndTheRest)
{
    LinksRig r;
    r.links (50);
    const auto rows = walkMenu (buildMidiLinksMenu (midiLinksStateOf (r.p)));
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "Right-click any knob, switch or fader > MIDI LEARN");

    const auto listed = linkRows (rows);
    ASSERT_EQ (listed.size(), 49u);
    EXPECT_EQ (listed[0].text, "CC 0  ch 1   >   " + targetName (0));
    EXPECT_EQ (listed[47].text, "CC 47  ch 1   >   " + targetName (47));
    EXPECT_EQ (listed[48].text, "... and 2 more");
    for (const auto& row : listed)
        EXPECT_FALSE (row.enabled);

    const auto* forgetAll = findRow (rows, forgetAllItem);
    ASSERT_NE (forgetAll, nullptr);
    EXPECT_TRUE (forgetAll->enabled);
}

TEST (MidiLinksMenu, NoLinksSaysSoAndForgetAllIsDisabled)
{
    LinksRig r;
    const auto rows = walkMenu (buildMidiLinksMenu (midiLinksStateOf (r.p)));
    const auto listed = linkRows (rows);
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].text, "Nothing learned yet");
    EXPECT_FALSE (listed[0].enabled);
    ASSERT_NE (findRow (rows, forgetAllItem), nullptr);
    EXPECT_EQ (findRow (rows, forgetAllItem)->text, "Forget all MIDI learn");
    EXPECT_FALSE (findRow (rows, forgetAllItem)->enabled);
    ASSERT_NE (findRow (rows, "PROGRAM CHANGE picks a factory preset"), nullptr);
    ASSERT_NE (findRow (rows, "MIDI SETTINGS  (kept with the project)"), nullptr);
    EXPECT_TRUE (findRow (rows, "MIDI SETTINGS  (kept with the project)")->header);
}

TEST (MidiLinksMenu, ChannelAndProgramChangeSettingsWithTheirTicksAndStatuses)
{
    LinksRig r;
    // Builds the menu afresh at each call and returns a copy of the first row that has a submenu,
    // or an empty row if there is none. A copy taken earlier keeps its old ticks.
    auto submenu = [&r]
    {
        const auto rows = walkMenu (buildMidiLinksMenu (midiLinksStateOf (r.p)));
        for (const auto& row : rows)
            if (! row.submenu.empty())
                return row;
        return orlo::test::MenuRow {};
    };

    auto listens = submenu();
    EXPECT_EQ (listens.text, "LISTENS ON:  OMNI");
    // OMNI and 16 channels, so the index is the channel number, and the id is 1000 plus that: 1003
    // selects channel 3.
    ASSERT_EQ (listens.submenu.size(), 17u);
    EXPECT_EQ (listens.submenu[0].text, "OMNI  (every channel)");
    EXPECT_TRUE (listens.submenu[0].ticked);
    EXPECT_EQ (listens.submenu[16].text, "CHANNEL 16");
    EXPECT_EQ (listens.submenu[16].id, 1016);

    EXPECT_EQ (applyMidiLinksChoice (r.p, 1003, {}), "MIDI  |  CHANNEL 3  |  PROGRAM CHANGE ON");
    EXPECT_EQ (r.p.channel.load(), 3);
    EXPECT_TRUE (r.p.programChange.load());
    listens = submenu();
    EXPECT_EQ (listens.text, "LISTENS ON:  3");
    EXPECT_FALSE (listens.submenu[0].ticked);
    EXPECT_TRUE (listens.submenu[3].ticked);

    // The list of rows is a temporary, so ticked is read in the same expression, before the row is
    // destroyed.
    auto programTick = [&r] { return findRow (walkMenu (buildMidiLinksMenu (midiLinksStateOf (r.p))), programChangeItem)->ticked; };
    EXPECT_TRUE (programTick());
    EXPECT_EQ (applyMidiLinksChoice (r.p, programChangeItem, {}), "MIDI  |  CHANNEL 3  |  PROGRAM CHANGE OFF");
    EXPECT_FALSE (programTick());
    // Neither setting resets the other: program change stays off while the channel moves back to
    // OMNI.
    EXPECT_EQ (applyMidiLinksChoice (r.p, 1000, {}), "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE OFF");
    EXPECT_EQ (applyMidiLinksChoice (r.p, programChangeItem, {}), "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE ON");
    EXPECT_TRUE (programTick());

    // Every channel, the last one too, is heard and ticked alone.
    for (int n = 16; n >= 0; --n)
    {
        EXPECT_EQ (applyMidiLinksChoice (r.p, omniItem + n, {}),
                   "MIDI  |  CHANNEL " + (n == 0 ? juce::String ("OMNI") : juce::String (n)) + "  |  PROGRAM CHANGE ON") << n;
        EXPECT_EQ (r.p.channel.load(), n);
        listens = submenu();
        for (int k = 0; k <= 16; ++k)
            EXPECT_EQ (listens.submenu[(size_t) k].ticked, k == n) << n << " " << k;
    }

    // Ids the menu does not hold, and a dismissed menu, change nothing.
    for (int ignored : { 0, -1, 999, 1017, 1063 })
        EXPECT_EQ (applyMidiLinksChoice (r.p, ignored, {}), "") << ignored;
    EXPECT_EQ (r.p.channel.load(), 0);
}

TEST (MidiLinksMenu, PortsLeadToTheDevicesOnlyInTheStandaloneProgram)
{
    LinksRig r;
    auto state = midiLinksStateOf (r.p);
    EXPECT_FALSE (state.standalone); // a test binary is no standalone program
    auto rows = walkMenu (buildMidiLinksMenu (state));
    ASSERT_NE (findRow (rows, hostPortsItem), nullptr);
    EXPECT_EQ (findRow (rows, hostPortsItem)->text, "PORTS: the host's (in a DAW or any host, the host routes MIDI)");
    EXPECT_FALSE (findRow (rows, hostPortsItem)->enabled);
    EXPECT_EQ (findRow (rows, standalonePortsItem), nullptr);

    // The flag is set on the copied state alone, which is enough to get the standalone's rows in a
    // test binary.
    state.standalone = true;
    rows = walkMenu (buildMidiLinksMenu (state));
    ASSERT_NE (findRow (rows, standalonePortsItem), nullptr);
    EXPECT_EQ (findRow (rows, standalonePortsItem)->text, "PORTS ...  (the standalone's audio and MIDI devices)");
    EXPECT_TRUE (findRow (rows, standalonePortsItem)->enabled);
    EXPECT_EQ (findRow (rows, hostPortsItem), nullptr);

    // The choice calls the opener once, and an empty opener must be tolerated with the same status
    // line.
    int opened = 0;
    EXPECT_EQ (applyMidiLinksChoice (r.p, standalonePortsItem, [&opened] { ++opened; }), "MIDI  |  PORTS");
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (applyMidiLinksChoice (r.p, standalonePortsItem, {}), "MIDI  |  PORTS");
}

TEST (MidiLinksMenu, ForgetAllEmptiesTheMapAndItsFile)
{
    LinksRig r;
    r.links (3);
    // A link in the second table, the controller map's, since forgetting must clear both tables
    // and the map's name.
    storeAtomic (r.m.controllerMapLinks.controllerTargets[MidiMap::slotOf (9, 1)], pid::tint + 1);
    r.m.controllerMapName = "DESK";
    EXPECT_EQ (applyMidiLinksChoice (r.p, forgetAllItem, {}), "MIDI LEARN  |  ALL LINKS FORGOTTEN");
    EXPECT_TRUE (r.m.listLinks().empty());
    EXPECT_TRUE (r.m.controllerMapName.isEmpty());
    ASSERT_TRUE (mapFile().existsAsFile());
    EXPECT_FALSE (mapFile().loadFileAsString().contains ("<LINK"));

    // A disk with no room: the links come back at the next start, and the line says so.
    r.links (3);
    // Written by hand because links() does not save: the file needs a link in it to show that the
    // failed save left it alone.
    ASSERT_TRUE (mapFile().replaceWithText ("<MIDI_MAP><LINK cc=\"1\" param=\"form\"/></MIDI_MAP>"));
    {
        // Even an empty map's root element is longer than 16 bytes, so the save must fail. The
        // limit ends with this block, before the file is read back.
        orlo::test::ScopedFileSizeLimit full (16);
        EXPECT_EQ (applyMidiLinksChoice (r.p, forgetAllItem, {}),
                   "MIDI LEARN  |  ALL LINKS FORGOTTEN  |  THE MIDI MAP COULD NOT BE SAVED");
    }
    EXPECT_TRUE (r.m.listLinks().empty());
    EXPECT_TRUE (mapFile().loadFileAsString().contains ("<LINK"));
}

TEST (MidiLinksMenu, AClickWhileALearnIsArmedCancelsItAndOpensNothing)
{
    LinksRig r;
    r.m.arm (pid::form);
    // No display and no anchor: had the click tried to open a menu, there would be one to dismiss.
    showMidiLinks (r.p, nullptr, r.status);
    // -1 means that no learn is armed.
    EXPECT_EQ (r.m.learnTarget.load(), -1);
    EXPECT_EQ (r.statuses, (std::vector<juce::String> { "MIDI LEARN  |  CANCELLED" }));
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}
