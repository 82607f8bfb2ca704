/*
 * Checks the voyage menu from its layout to the effect of picking an entry. buildVoyageMenu turns
 * the current name and a list of files into entries with ids, and applyVoyageChoice turns an id
 * back into a loaded voyage, an opened folder or a request for the save chooser. File ids are
 * positions in the list that userVoyageFiles returned, so both calls need the same list. The tests
 * read menus through probe helpers without showing them, and look for results in the processor,
 * its undo history and the returned choice.
 */
#include "menus/VoyageMenu.h"
#include "params/Voyages.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "support/MenuProbe.h"
#include "support/MenuWalk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <set>

using namespace orlo::candel::ui;
using orlo::candel::voyages::builtInVoyages;
using orlo::test::entriesOf;
using orlo::test::subMenuOf;

namespace
{
juce::String u8 (const char* s) { return juce::String::fromUTF8 (s); }

struct VoyageMenuTest : ::testing::Test
{
    OrloCandelProcessor processor;
    void TearDown() override { voyagesFolder().deleteRecursively(); }

    // The content is no voyage, which is enough where only names are listed. Creating the parent
    // folder also lets a name such as "Old/Deep.voyage" make its subfolder.
    juce::File touch (const juce::String& name)
    {
        auto f = voyagesFolder().getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        return f;
    }
};

// The voyages of one kind submenu, with the header each sits under.
std::vector<std::pair<juce::String, orlo::test::MenuEntry>> voyagesUnderHeaders (const juce::PopupMenu& menu)
{
    std::vector<std::pair<juce::String, orlo::test::MenuEntry>> out;
    juce::String header;
    for (const auto& e : entriesOf (menu))
    {
        // The last header seen applies to every entry after it, until the next one. Entries before
        // the first header get an empty text, and a separator would count as an entry.
        if (e.header)
            header = e.text;
        else
            out.push_back ({ header, e });
    }
    return out;
}
} // namespace

TEST_F (VoyageMenuTest, BuiltInVoyagesAreSplitByKindThenByLineAndPad)
{
    const auto& list = builtInVoyages();
    // Passing the name of voyage 14 as the current one means that this entry, and no other, must
    // be ticked below.
    const auto menu = buildVoyageMenu (list[14].name, {});
    const auto top = entriesOf (menu);
    // An ASSERT, because the lines below index up to top[6].
    ASSERT_EQ (top.size(), 7u);
    EXPECT_TRUE (top[0].header);
    EXPECT_EQ (top[0].text, u8 ("BITÁCORA: HOW VAIVÉN MOVES, WHAT IT CROSSES TO"));
    EXPECT_EQ (top[1].text, "TEMPLATES  (FIT ANY SOUND)");
    EXPECT_EQ (top[2].text, "PRESETS  (THE FACTORY SOUNDS)");
    EXPECT_EQ (top[3].text, "MY VOYAGES");
    EXPECT_TRUE (top[4].separator);
    EXPECT_EQ (top[5].text, "SAVE THIS VOYAGE ...");
    EXPECT_EQ (top[5].id, voyageMenuIds::save);
    EXPECT_EQ (top[6].text, "SHOW MY VOYAGES IN THE FILE MANAGER");
    EXPECT_EQ (top[6].id, voyageMenuIds::showFolder);

    // Counts the voyages found in both submenus. A voyage whose kind matched neither would appear
    // nowhere, and the total would fall short of the list.
    int seen = 0;
    for (const auto& [text, kind] : { std::pair<const char*, const char*> { "TEMPLATES  (FIT ANY SOUND)", "TEMPLATES" },
                                      { "PRESETS  (THE FACTORY SOUNDS)", "PRESETS" } })
    {
        SCOPED_TRACE (kind);
        const auto* sub = subMenuOf (menu, text);
        ASSERT_NE (sub, nullptr);
        const auto entries = entriesOf (*sub);

        // Headers only before a group that has voyages, line first; each group in list order.
        std::vector<int> expected;
        juce::StringArray headers;
        // false comes first, so line voyages are expected before pad voyages. Within each group
        // the order of the list is kept.
        for (bool pad : { false, true })
        {
            bool any = false;
            for (int i = 0; i < (int) list.size(); ++i)
                if (list[(size_t) i].kind == kind && list[(size_t) i].pad == pad)
                {
                    expected.push_back (i);
                    any = true;
                }
            if (any)
                headers.add (pad ? "THE PAD" : "THE LINE");
        }
        juce::StringArray seenHeaders;
        for (const auto& e : entries)
            if (e.header)
                seenHeaders.add (e.text);
        EXPECT_EQ (seenHeaders, headers);

        const auto items = voyagesUnderHeaders (*sub);
        ASSERT_EQ (items.size(), expected.size());
        for (size_t n = 0; n < items.size(); ++n)
        {
            const auto& v = list[(size_t) expected[n]];
            const auto& [header, item] = items[n];
            // Ids are the list index plus 1, because a popup menu returns 0 when it is dismissed.
            EXPECT_EQ (item.id, expected[n] + 1);
            EXPECT_EQ (item.text, orlo::toUpper (v.name) + "   " + v.description);
            EXPECT_EQ (header, v.pad ? "THE PAD" : "THE LINE");
            EXPECT_EQ (item.ticked, expected[n] == 14);
        }
        seen += (int) items.size();
    }
    EXPECT_EQ (seen, (int) list.size());

    // The player has no voyages yet.
    const auto mine = entriesOf (*subMenuOf (menu, "MY VOYAGES"));
    ASSERT_EQ (mine.size(), 1u);
    EXPECT_EQ (mine[0].text, "NONE YET: SAVE ONE");
    EXPECT_EQ (mine[0].id, voyageMenuIds::noneYet);
    // Disabled, so the placeholder cannot be picked. It is there only while the player has no
    // voyage files.
    EXPECT_FALSE (mine[0].enabled);
}

TEST_F (VoyageMenuTest, MyVoyagesAreInNaturalOrderIgnoringCase)
{
    // Plain, plain without case and natural with case each put these in another order.
    for (auto name : { "name10", "Zenit", "Name2", "alba", "name 3" })
        touch (juce::String (name) + ".voyage");
    // This file, the one in a subfolder and the folder named like a voyage must all be missing
    // from the list: only files directly in the voyages folder with the voyage extension count.
    touch ("notes.txt");
    touch ("Old/Deep.voyage");
    voyagesFolder().getChildFile ("Folder.voyage").createDirectory();

    const auto files = userVoyageFiles();
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileNameWithoutExtension());
    // "Name2" comes before "name10" because 2 is less than 10, although plain text order would put
    // the '1' first.
    EXPECT_EQ (names, juce::StringArray ({ "alba", "name 3", "Name2", "name10", "Zenit" }));

    const auto menu = buildVoyageMenu ("Name2", files);
    const auto mine = entriesOf (*subMenuOf (menu, "MY VOYAGES"));
    ASSERT_EQ (mine.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        // The id is firstFile plus the position in files, so the menu must keep the order it was
        // given.
        EXPECT_EQ (mine[(size_t) i].id, voyageMenuIds::firstFile + i);
        EXPECT_EQ (mine[(size_t) i].text, names[i].toUpperCase());
        EXPECT_EQ (mine[(size_t) i].ticked, i == 2); // ticks compare exactly: "name10" is not "Name2"
    }
}

TEST_F (VoyageMenuTest, FifteenHundredVoyagesEachPickThemselvesAndTheCommandsStay)
{
    ASSERT_TRUE (voyagesFolder().createDirectory());
    // An empty BITACORA element is enough for a voyage that loads, which the picks further down
    // need.
    for (int j = 0; j < 1500; ++j)
        ASSERT_TRUE (voyagesFolder().getChildFile ("V " + juce::String (j) + ".voyage").replaceWithText ("<BITACORA/>"));
    const auto files = userVoyageFiles();
    ASSERT_EQ (files.size(), 1500);

    // Every selectable id in the whole menu is used once.
    const auto rows = orlo::test::walkMenu (buildVoyageMenu ({}, files));
    std::set<int> ids;
    // A std::function and not auto, because the lambda has to call itself by name for the
    // submenus.
    std::function<void (const std::vector<orlo::test::MenuRow>&)> collect = [&] (const auto& list)
    {
        for (const auto& row : list)
        {
            // A row that opens a submenu cannot be picked, so only its children are collected.
            // insert reports false for an id already present, which is how a clash shows.
            if (! row.submenu.empty())
                collect (row.submenu);
            else if (! row.header && ! row.separator)
                EXPECT_TRUE (ids.insert (row.id).second) << row.text << " shares id " << row.id;
        }
    };
    collect (rows);
    // The 2 are the save and show-folder commands. The "none yet" placeholder is absent because
    // there are files.
    EXPECT_EQ (ids.size(), builtInVoyages().size() + 1500 + 2);

    const auto* mine = orlo::test::findRow (rows, "MY VOYAGES");
    ASSERT_NE (mine, nullptr);
    // The first and last entries, and those on both sides of the thousandth, where a range of ids
    // that was too small would run into other ids.
    for (int j : { 0, 999, 1000, 1001, 1499 })
    {
        // Natural order puts "V 999" at position 999. Plain text order would place "V 10" straight
        // after "V 1", and row and number would no longer match.
        const auto& row = mine->submenu[(size_t) j];
        EXPECT_EQ (row.text, "V " + juce::String (j));
        EXPECT_EQ (applyVoyageChoice (processor, row.id, files).status, u8 ("BITÁCORA  |  V ") + juce::String (j) + "  |  MY VOYAGES");
        EXPECT_EQ (processor.currentVoyageName(), "V " + juce::String (j));
    }
    // Even with 1500 file ids in use, the save id must still mean save and must leave the current
    // voyage alone.
    EXPECT_EQ (applyVoyageChoice (processor, voyageMenuIds::save, files).command, VoyageChoice::openSaveChooser);
    EXPECT_EQ (processor.currentVoyageName(), "V 1499");
}

TEST_F (VoyageMenuTest, ABuiltInVoyageIsOneStepWithItsStatusLine)
{
    const auto& list = builtInVoyages();
    const int index = 11;
    const auto& v = list[(size_t) index];
    juce::StringArray statuses;
    // For a built-in voyage the test expects the status through this callback, while a voyage from
    // a file returns its line in the choice.
    processor.onStatus = [&] (const juce::String& s) { statuses.add (s); };

    auto* pos = processor.params[(size_t) pid::vaivenPos];
    pos->setValueNotifyingHost (0.7f);
    // A copy, so the other slots go back unchanged and only slot 5 is new.
    auto before = processor.getShores();
    before[5] = OrloCandelProcessor::Shore { "MINE", paramDefaults() };
    processor.applyShores (before);
    // Settles the knob change before counting. Otherwise it could merge into the voyage's step,
    // and the undo below would not return to 0.7.
    processor.flushParametersIntoUndo();
    const int steps = processor.undoManager.getUndoDescriptions().size();

    const auto choice = applyVoyageChoice (processor, index + 1, {});
    EXPECT_EQ (choice.command, VoyageChoice::nothing);
    EXPECT_EQ (statuses, juce::StringArray (u8 ("BITÁCORA  |  ") + v.kind + "  |  " + orlo::toUpper (v.name) + "  |  "
                                            + orlo::toUpper (v.description)));
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps + 1);
    EXPECT_EQ (unstampTransaction (processor.undoManager.getUndoDescription()), u8 ("BITÁCORA  ") + orlo::toUpper (v.name));
    EXPECT_EQ (processor.currentVoyageName(), v.name);
    EXPECT_EQ ((int) processor.rawValues[(size_t) pid::vaivenRoute]->load(), v.route);
    // The voyage may fill slot 5 with a shore of its own, so the check is only that the player's
    // "MINE" is gone.
    EXPECT_FALSE (processor.getShores()[5].has_value() && processor.getShores()[5]->name == "MINE");

    processor.undoManager.undo();
    EXPECT_NEAR (processor.rawValues[(size_t) pid::vaivenPos]->load(), 0.7f, 1e-6f);
    EXPECT_EQ (processor.rawValues[(size_t) pid::vaivenOn]->load(), 0.0f);
    ASSERT_TRUE (processor.getShores()[5].has_value());
    EXPECT_EQ (processor.getShores()[5]->name, "MINE");
}

TEST_F (VoyageMenuTest, EveryBuiltInVoyageSetsItsTenVaivenKnobs)
{
    // The built-in pad voyages all sit on the diagonal; one of our own tells X from Y.
    orlo::bitacora::Voyage own ("Own", "every knob its own value", 5, true, 6, 2, 3, {});
    own.pad = true;
    own.position = 0.35f;
    own.padPointX = 0.2f;
    own.padPointY = 0.9f;

    const auto& list = builtInVoyages();
    // Runs one turn past the end of the list. That last turn uses own, which has no menu id and so
    // goes straight to loadVoyage.
    for (int i = 0; i <= (int) list.size(); ++i)
    {
        const auto& v = i < (int) list.size() ? list[(size_t) i] : own;
        SCOPED_TRACE (v.name);
        // Start from the far end of every knob, so a value the voyage does not set shows.
        for (int id : { pid::vaivenOn, pid::vaivenPad, pid::vaivenRoute, pid::vaivenTide, pid::vaivenTideRate,
                        pid::vaivenTideShape, pid::vaivenCrossing, pid::vaivenPos, pid::vaivenPadX, pid::vaivenPadY })
        {
            auto* p = processor.params[(size_t) id];
            // Sends each knob to the end farther from its present value. With a middle of 0.5, a
            // value of 0.35 goes to 1 and 0.8 goes to 0, so a knob the voyage forgets stays at an
            // end and is noticed where the voyage wants something else.
            p->setValueNotifyingHost (processor.rawValues[(size_t) id]->load() > p->convertFrom0to1 (0.5f) ? 0.0f : 1.0f);
        }
        if (i < (int) list.size())
            applyVoyageChoice (processor, voyageMenuIds::firstBuiltIn + i, {});
        else
            processor.loadVoyage (own);
        const auto value = [&] (int id) { return processor.rawValues[(size_t) id]->load(); };
        EXPECT_EQ (value (pid::vaivenOn), 1.0f);
        EXPECT_EQ (value (pid::vaivenPad), v.pad ? 1.0f : 0.0f);
        // The expectation is limited the way the knob is: a route of 7 in the list would have to
        // read 6.
        EXPECT_EQ (value (pid::vaivenRoute), (float) juce::jlimit (0, 6, v.route));
        EXPECT_EQ (value (pid::vaivenTide), v.tide ? 1.0f : 0.0f);
        EXPECT_EQ (value (pid::vaivenTideRate), (float) v.tideRate);
        EXPECT_EQ (value (pid::vaivenTideShape), (float) v.tideShape);
        EXPECT_EQ (value (pid::vaivenCrossing), (float) v.crossing);
        EXPECT_NEAR (value (pid::vaivenPos), v.position, 1e-6f);
        EXPECT_NEAR (value (pid::vaivenPadX), v.padPointX, 1e-6f);
        EXPECT_NEAR (value (pid::vaivenPadY), v.padPointY, 1e-6f);
    }
}

TEST_F (VoyageMenuTest, SaveAsksForAChooserAndTheFolderIsShown)
{
    EXPECT_EQ (applyVoyageChoice (processor, voyageMenuIds::save, {}).command, VoyageChoice::openSaveChooser);

    juce::Array<juce::File> opened;
    // The folder must not exist yet, so that finding it afterwards shows that the choice created
    // it before opening it.
    ASSERT_FALSE (voyagesFolder().exists());
    // The function passed last takes the place of the desktop's opener, so the test sees which
    // folder was asked for and no window opens.
    const auto choice = applyVoyageChoice (processor, voyageMenuIds::showFolder, {},
                                           [&] (const juce::File& f) { opened.add (f); });
    EXPECT_EQ (choice.command, VoyageChoice::nothing);
    EXPECT_TRUE (choice.status.isEmpty());
    EXPECT_EQ (opened, juce::Array<juce::File> (voyagesFolder()));
    EXPECT_TRUE (voyagesFolder().isDirectory());

    // Dismissed, the disabled placeholder, a file that is no longer listed: nothing.
    const int steps = processor.undoManager.getUndoDescriptions().size();
    // With an empty list, firstFile has no file behind it, as when a menu outlives its files. None
    // of these ids may open a folder, report a status or add an undo step.
    for (int id : { 0, -1, (int) voyageMenuIds::noneYet, (int) voyageMenuIds::firstFile, 26, 1999 })
    {
        const auto c = applyVoyageChoice (processor, id, {}, [&] (const juce::File& f) { opened.add (f); });
        EXPECT_EQ (c.command, VoyageChoice::nothing) << id;
        EXPECT_TRUE (c.status.isEmpty()) << id;
    }
    // Still the one folder from the first call.
    EXPECT_EQ (opened.size(), 1);
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps);
}

TEST_F (VoyageMenuTest, TheFolderGoesToTheDesktopsOpener)
{
    // A stand-in opener first on the PATH writes down what it was asked to open.
    const auto bin = orlo::test::testHome().getChildFile ("fake-bin");
    bin.createDirectory();
    const auto record = bin.getChildFile ("opened.txt");
    const auto opener = bin.getChildFile ("xdg-open");
    // The last argument keeps plain line feeds. JUCE writes CR LF by default, and the system would
    // then look for an interpreter whose name ends in a carriage return. printf adds no newline,
    // so the record holds exactly the path.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.getFullPathName() + "\"\n", false, false, "\n");
    opener.setExecutePermission (true);
    const juce::String oldPath (std::getenv ("PATH"));
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    applyVoyageChoice (processor, voyageMenuIds::showFolder, {});
    // The opener runs as its own process, so the test waits up to 300 times 10 ms, about 3
    // seconds. It waits for text and not for the file, because the shell creates the file before
    // printf fills it.
    for (int i = 0; i < 300 && record.loadFileAsString().isEmpty(); ++i)
        juce::Thread::sleep (10);
    // PATH belongs to the whole process, so it is put back before the check and later tests are
    // not affected.
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    EXPECT_EQ (record.loadFileAsString(), voyagesFolder().getFullPathName());
    // This folder is not the voyages folder, so TearDown would leave it behind.
    bin.deleteRecursively();
}
