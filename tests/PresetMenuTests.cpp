/*
 * Drives the preset menu, its choices and steps, and the saving and loading of preset files
 * against a real processor and a real folder on disk. A typical test saves or writes files below
 * presetsFolder(), lists them with userPresetFiles(), builds the rows from that list and hands a
 * row's id back to applyPresetChoice with the same list, because the id is only an index into it.
 * Checks cover both the returned status line and the processor's state: parameter values, held
 * preset name, program index and undo label. Each PresetRig clears the one shared presets folder,
 * so two rigs must not be alive at once.
 */
#include "menus/PresetFile.h"
#include "menus/PresetMenu.h"
#include "menus/VoyageFile.h"
#include "menus/VoyageMenu.h"
#include "params/FactoryPresets.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "support/FailingSync.h"
#include "support/HangGuard.h"
#include "support/MenuWalk.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <set>

using namespace orlo::candel::ui;
using orlo::test::findRow;
using orlo::test::walkMenu;

namespace
{
// A processor and an empty presets folder, removed again afterwards.
struct PresetRig
{
    // Clearing first as well covers files left by a run that ended without destructors. The folder
    // itself is gone afterwards: a test that writes files directly has to create it, while
    // savePresetTo makes it on its own.
    PresetRig() { presetsFolder().deleteRecursively(); }
    // A fatal ASSERT returns from the test body, so this still runs and the next test starts
    // without these files.
    ~PresetRig() { presetsFolder().deleteRecursively(); }
    OrloCandelProcessor p;

    // Gives the value in the parameter's own unit, the same one set() takes, not the host's 0 to
    // 1.
    float plain (int i) const { return p.rawValues[(size_t) i]->load(); }
    // Goes the way a host change goes: the plain value is turned into 0 to 1 and back by the
    // parameter's range. Small rounding can result, which is why the value checks below use a
    // tolerance.
    void set (int i, float v)
    {
        auto* param = p.params[(size_t) i];
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    }
    // The extension is appended, not swapped in, so a dotted name such as "Choir 1.5" gives "Choir
    // 1.5.candel".
    juce::File file (const juce::String& name) const { return presetsFolder().getChildFile (name + ".candel"); }
    // Undo descriptions carry a stamp behind the label; without taking it off, no comparison with
    // a fixed label could match.
    juce::String undoLabel() { return unstampTransaction (p.undoManager.getUndoDescription()); }
};

// The position in this list is the program index, and that index plus 1 is the menu id.
const std::vector<FactoryPreset>& factory() { return factoryPresets(); }
} // namespace

TEST (PresetMenu, FactoryPresetsUnderTheirHeadersThenMyPresets)
{
    // The first category and its first preset are both called INIT, so the header flag and the id
    // are what tell rows 0 and 1 apart.
    const auto rows = walkMenu (buildPresetMenu (0, "INIT", {}));
    ASSERT_GE (rows.size(), 2u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "INIT");
    EXPECT_EQ (rows[1].text, "INIT");
    EXPECT_EQ (rows[1].id, 1);
    EXPECT_TRUE (rows[1].ticked);

    // Every preset in list order with id index + 1; each category's header once, before its first preset.
    juce::StringArray headers;
    // Index of the factory preset expected next. A header does not advance it, so a header is
    // compared with the category of the preset that follows it.
    int next = 0;
    for (const auto& row : rows)
    {
        ASSERT_TRUE (row.submenu.empty()); // no user files: no MY PRESETS
        if (row.header)
        {
            EXPECT_FALSE (headers.contains (row.text)) << row.text;
            headers.add (row.text);
            // A header after the last preset would otherwise index past the end of the list.
            ASSERT_LT (next, (int) factory().size());
            EXPECT_EQ (row.text, factory()[(size_t) next].category);
            continue;
        }
        // Ids begin at 1, which leaves 0 for no choice; applyPresetChoice answers 0 with an empty
        // line.
        EXPECT_EQ (row.id, next + 1);
        EXPECT_EQ (row.text, factory()[(size_t) next].name);
        EXPECT_TRUE (row.enabled);
        ++next;
    }
    EXPECT_EQ (next, (int) factory().size());
    EXPECT_GT (headers.size(), 2);
}

TEST (PresetMenu, TicksNeedTheIndexAndTheName)
{
    // The entry at index 5, whose row id is therefore 6.
    const auto& fifth = factory()[5];
    struct Case { int program; juce::String name; int tickedId; };
    // An expected id of 0 means that no row is ticked. The second case has a matching index with a
    // foreign name, the fourth a real preset's name at the wrong index; either half alone must not
    // tick.
    for (const auto& c : { Case { 5, fifth.name, 6 }, Case { 5, "My Own", 0 }, Case { 0, "INIT", 1 }, Case { 0, fifth.name, 0 } })
    {
        // Holds 0 for no tick, the row's id for one, and -1 from the second tick on, so two ticked
        // rows can never pass as one.
        int ticked = 0;
        for (const auto& row : walkMenu (buildPresetMenu (c.program, c.name, {})))
            if (row.ticked)
                ticked = ticked == 0 ? row.id : -1;
        EXPECT_EQ (ticked, c.tickedId) << c.program << " " << c.name;
    }
}

TEST (PresetMenu, MyPresetsListsTheFolderFromId1000InNaturalOrderIgnoringCase)
{
    PresetRig r;
    ASSERT_TRUE (presetsFolder().createDirectory());
    // Plain, plain without case and natural with case each put these in another order.
    for (auto name : { "Zenit", "Trip 10", "alba", "Trip 2", "trip 3" })
        ASSERT_TRUE (r.file (name).replaceWithText ("x"));
    // Neither this file, with its other extension, nor the preset one folder further down may
    // appear in the list.
    ASSERT_TRUE (presetsFolder().getChildFile ("notes.txt").replaceWithText ("x"));
    ASSERT_TRUE (presetsFolder().getChildFile ("inner").getChildFile ("Deep.candel").create());

    // The order of this array decides the ids: file j gets 1000 + j. The menu and the later choice
    // must therefore be given the same array.
    const auto files = userPresetFiles();
    const juce::StringArray sorted { "alba", "Trip 2", "trip 3", "Trip 10", "Zenit" };
    ASSERT_EQ (files.size(), sorted.size());
    const auto rows = walkMenu (buildPresetMenu (0, "INIT", files));
    // The user's files come as one submenu in the last row, below the factory presets.
    const auto& mine = rows.back();
    EXPECT_EQ (mine.text, "MY PRESETS");
    ASSERT_EQ (mine.submenu.size(), (size_t) sorted.size());
    for (int j = 0; j < sorted.size(); ++j)
    {
        EXPECT_EQ (files[j].getFileNameWithoutExtension(), sorted[j]);
        EXPECT_EQ (mine.submenu[(size_t) j].id, 1000 + j);
        EXPECT_EQ (mine.submenu[(size_t) j].text, sorted[j]);
        EXPECT_FALSE (mine.submenu[(size_t) j].ticked);
    }
}

TEST (PresetMenu, FifteenHundredPresetsEachPickThemselves)
{
    PresetRig r;
    // One real save, then plain copies. Each copy still holds "P 0" as the name inside its XML, so
    // the held name checked at the end can only come from the file name.
    ASSERT_EQ (savePresetTo (r.p, r.file ("P 0")), "SAVED  |  P 0  |  MY PRESETS");
    for (int j = 1; j < 1500; ++j)
        ASSERT_TRUE (r.file ("P 0").copyFileTo (r.file ("P " + juce::String (j))));

    const auto files = userPresetFiles();
    ASSERT_EQ (files.size(), 1500);
    const auto rows = walkMenu (buildPresetMenu (0, "INIT", files));
    // Starts with the factory ids, the rows that are neither header nor submenu. Each user id is
    // then inserted into the same set, which shows a clash with a factory id as well as one
    // between two files.
    std::set<int> ids;
    for (const auto& row : rows)
        if (! row.header && row.submenu.empty())
            ids.insert (row.id);
    ASSERT_EQ (rows.back().text, "MY PRESETS");
    for (const auto& row : rows.back().submenu)
        EXPECT_TRUE (ids.insert (row.id).second) << row.id << " is taken twice";
    EXPECT_EQ (ids.size(), factory().size() + 1500);

    // Natural order puts "P 2" before "P 10", so "P j" stands at index j. The picks surround index
    // 1000, where the ids pass from 1999 to 2000, and include both ends of the list.
    for (int j : { 0, 998, 999, 1000, 1001, 1499 })
    {
        const auto& row = rows.back().submenu[(size_t) j];
        EXPECT_EQ (row.text, "P " + juce::String (j));
        EXPECT_EQ (applyPresetChoice (r.p, row.id, files), "PRESET  |  P " + juce::String (j));
        EXPECT_EQ (r.p.held.presetName, "P " + juce::String (j));
    }
}

TEST (PresetMenu, FactoryChoicesAndStepsWrapAroundTheList)
{
    PresetRig r;
    const int n = (int) factory().size();
    // Valid factory ids run from 1 to n. The neighbours on both sides, 0 and n + 1, return an
    // empty line and leave the program where it was.
    EXPECT_EQ (applyPresetChoice (r.p, 0, {}), "");
    EXPECT_EQ (applyPresetChoice (r.p, n + 1, {}), "");
    EXPECT_EQ (r.p.getCurrentProgram(), 0);

    // From index 0 one step back lands on n - 1, and the step forward from there returns to 0.
    const auto status = applyPresetStep (r.p, -1);
    EXPECT_EQ (r.p.getCurrentProgram(), n - 1);
    EXPECT_EQ (status, "PRESET  |  " + orlo::toUpper (factory().back().name) + "  |  UNDO BRINGS BACK WHAT YOU HAD");
    applyPresetStep (r.p, +1);
    EXPECT_EQ (r.p.getCurrentProgram(), 0);
    EXPECT_EQ (r.p.held.presetName, "INIT");

    // Id 6 is index 5. The status line shows the name in capitals, while the undo label keeps it
    // as the factory list spells it.
    EXPECT_EQ (applyPresetChoice (r.p, 6, {}), "PRESET  |  " + orlo::toUpper (factory()[5].name) + "  |  UNDO BRINGS BACK WHAT YOU HAD");
    EXPECT_EQ (r.p.getCurrentProgram(), 5);
    EXPECT_EQ (r.undoLabel(), "PRESET  " + factory()[5].name);
}

TEST (PresetFile, WrittenFormHoldsTheParametersAndThePadOnly)
{
    PresetRig r;
    // An index other than 0, so that the factory attribute read back below shows a real value.
    r.p.loadProgram (5);
    // A restored state's extra children never reach a preset.
    r.p.apvts.state.appendChild (juce::ValueTree ("MIDI_MAP"), nullptr);
    // Added without an undo manager, so these children leave no step in the undo history.
    r.p.apvts.state.appendChild (juce::ValueTree ("VAIVEN"), nullptr);

    // The chosen file has no extension here; finding it through r.file() shows that the save added
    // it.
    EXPECT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Dusk")), "SAVED  |  DUSK  |  MY PRESETS");
    const auto file = r.file ("Dusk");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (r.p.held.presetName, "Dusk");
    EXPECT_EQ (r.p.getCurrentProgram(), 5); // renaming is no program change

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ORLO_CANDEL");
    // Exactly these three attributes, with the name first; a further attribute on the root element
    // fails here.
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "presetName");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Dusk");
    EXPECT_EQ (xml->getIntAttribute ("factory"), 5);
    EXPECT_EQ (xml->getStringAttribute ("version"), "0.4.7");

    // A PARAM counts only if it has both id and value, so one lacking either leaves the sum short
    // of numHostParams.
    int params = 0, pads = 0, others = 0;
    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            params += child->hasAttribute ("id") && child->hasAttribute ("value") ? 1 : 0;
        else if (child->hasTagName ("PAD"))
            ++pads;
        else
            ++others;
    }
    EXPECT_EQ (params, numHostParams);
    EXPECT_EQ (pads, 1);
    EXPECT_EQ (others, 0);
}

TEST (PresetFile, SaveThenLoadGivesTheSameValuesAsOneUndoStep)
{
    PresetRig r;
    // Program 7 with two values moved: the snapshot then belongs to no factory preset, and loading
    // program 3 afterwards cannot restore it by chance.
    r.p.loadProgram (7);
    r.set (pid::form, 0.123f);
    r.set (pid::tint, 3210.0f);
    const auto saved = r.p.currentValues();
    ASSERT_EQ (savePresetTo (r.p, r.file ("Mine")), "SAVED  |  MINE  |  MY PRESETS");

    r.p.loadProgram (3);
    const auto before = r.p.currentValues();
    EXPECT_EQ (loadUserPreset (r.p, r.file ("Mine")), "PRESET  |  MINE");
    const auto loaded = r.p.currentValues();
    // The slack grows with the value, since the numbers pass through text and the parameter's
    // range: about 0.32 for a tint of 3210, about 0.00011 for a form of 0.123.
    for (int i = 0; i < numParams; ++i)
        EXPECT_NEAR (loaded[(size_t) i], saved[(size_t) i], 1e-4f * (1.0f + std::abs (saved[(size_t) i]))) << paramSpecs()[(size_t) i].id;
    EXPECT_EQ (r.p.held.presetName, "Mine");
    // A user preset sets the index to 0, not back to the 7 it was saved under.
    EXPECT_EQ (r.p.getCurrentProgram(), 0);
    EXPECT_EQ (r.undoLabel(), "PRESET  Mine");

    // A named pipe under a preset's name reads as no preset, at once, and changes nothing.
    ASSERT_TRUE (orlo::test::makeNamedPipe (r.file ("Pipe")));
    {
        // Opening a named pipe for reading waits until somebody opens it for writing, and nobody
        // does here. The guard puts a limit of 20 seconds on that wait.
        const orlo::test::HangGuard guard ("loading a named pipe as a preset", std::chrono::seconds (20));
        EXPECT_EQ (loadUserPreset (r.p, r.file ("Pipe")), "PRESET  |  PIPE.CANDEL IS NOT A PRESET CANDEL CAN READ");
        EXPECT_EQ (r.p.held.presetName, "Mine");
    }
    r.file ("Pipe").deleteFile();

    // After a user preset ">" goes to factory preset 1.
    applyPresetStep (r.p, +1);
    EXPECT_EQ (r.p.getCurrentProgram(), 1);
    // The first undo takes back the step to factory preset 1, the second the loading of "Mine".
    // The refused pipe in between must have added no step, or this count would be off.
    ASSERT_TRUE (r.p.undoManager.undo());
    EXPECT_EQ (r.p.held.presetName, "Mine");

    // One undo brings back the values, the name and the index together.
    ASSERT_TRUE (r.p.undoManager.undo());
    EXPECT_EQ (r.p.held.presetName, factory()[3].name);
    EXPECT_EQ (r.p.getCurrentProgram(), 3);
    EXPECT_NEAR (r.p.currentValues()[pid::form], before[pid::form], 1e-6f);
}

TEST (PresetFile, LoadingKeepsWhatAPresetChangeKeeps)
{
    PresetRig r;
    // Saved from a fresh processor, so the file holds the defaults. That is why the values not
    // kept are compared with paramDefaults() below.
    ASSERT_EQ (savePresetTo (r.p, r.file ("Plain")), "SAVED  |  PLAIN  |  MY PRESETS");

    struct Kept { int index; float value; };
    // The entry for mixLock matters to output: with the lock at 1 the load leaves it alone, and
    // the second load below, with the lock at 0, takes it from the file.
    const Kept kept[] = { { pid::hold, 1.0f }, { pid::root, 48.0f }, { pid::tempo, 93.0f }, { pid::mixLock, 1.0f },
                          { pid::vaivenOn, 1.0f }, { pid::vaivenRoute, 3.0f }, { pid::vaivenPadY, 0.7f },
                          { pid::zovLevel, 0.31f }, { pid::output, 0.42f } };
    for (const auto& k : kept)
        r.set (k.index, k.value);
    r.set (pid::form, 0.9f); // not kept: back to the file's value

    const juce::Array<juce::File> files { r.file ("Plain") };
    // userPresetBase is the id of the first file; the index in the list is added to it.
    EXPECT_EQ (applyPresetChoice (r.p, userPresetBase, files), "PRESET  |  PLAIN");
    for (const auto& k : kept)
        EXPECT_NEAR (r.plain (k.index), k.value, 1e-4f) << paramSpecs()[(size_t) k.index].id;
    EXPECT_NEAR (r.plain (pid::form), paramDefaults()[pid::form], 1e-6f);

    // Without mix lock the levels come from the file.
    r.set (pid::mixLock, 0.0f);
    r.set (pid::output, 0.1f);
    applyPresetChoice (r.p, userPresetBase, files);
    EXPECT_NEAR (r.plain (pid::output), paramDefaults()[pid::output], 1e-6f);
}

TEST (PresetFile, LoadingStartsFromTheDefaultsAndAnUnreadableFileChangesNothing)
{
    PresetRig r;
    ASSERT_TRUE (presetsFolder().createDirectory());
    // Well formed, but with a single parameter: a preset need not list them all.
    ASSERT_TRUE (r.file ("Odd").replaceWithText ("<ORLO_CANDEL><PARAM id=\"form\" value=\"0.8\"/></ORLO_CANDEL>"));
    // Moved away first, so that a load which merely left unlisted parameters alone would be seen.
    r.set (pid::tint, 5000.0f);
    EXPECT_EQ (loadUserPreset (r.p, r.file ("Odd")), "PRESET  |  ODD");
    EXPECT_NEAR (r.plain (pid::form), 0.8f, 1e-6f);
    EXPECT_NEAR (r.plain (pid::tint), paramDefaults()[pid::tint], 1e-3f); // not listed: the default, not the knob

    // Another root, no XML at all, or no file: nothing changes, and the line says it cannot be read.
    ASSERT_TRUE (r.file ("Other").replaceWithText ("<VOYAGE><PARAM id=\"form\" value=\"0.1\"/></VOYAGE>"));
    ASSERT_TRUE (r.file ("Broken").replaceWithText ("not xml at all"));
    // Compared again at the end. The description carries a time stamp, so even a further step with
    // the same label would show.
    const auto lastStep = r.p.undoManager.getUndoDescription();
    // "Gone" is never created; it stands for a file deleted after the menu was built.
    const juce::Array<juce::File> files { r.file ("Other"), r.file ("Broken"), r.file ("Gone") };
    for (int j = 0; j < files.size(); ++j)
        EXPECT_EQ (applyPresetChoice (r.p, userPresetBase + j, files),
                   "PRESET  |  " + files[j].getFileName().toUpperCase() + " IS NOT A PRESET CANDEL CAN READ") << j;
    // Index 3 is one past the three files. An id without a file gives an empty line, unlike a file
    // that is there in the list but cannot be read.
    EXPECT_EQ (applyPresetChoice (r.p, userPresetBase + 3, files), "");
    EXPECT_NEAR (r.plain (pid::form), 0.8f, 1e-6f);
    EXPECT_EQ (r.p.held.presetName, "Odd");
    EXPECT_EQ (r.p.undoManager.getUndoDescription(), lastStep);
}

TEST (PresetFile, AUserFileNamedInitTicksTheInitItem)
{
    PresetRig r;
    // Index 4 with the name INIT matches no row: the preset at 4 has another name, and INIT stands
    // at index 0.
    r.p.loadProgram (4);
    ASSERT_EQ (savePresetTo (r.p, r.file ("INIT")), "SAVED  |  INIT  |  MY PRESETS");
    // Saved under another name than the factory preset's: nothing is ticked, though the index is still 4.
    for (const auto& row : walkMenu (buildPresetMenu (r.p.getCurrentProgram(), r.p.held.presetName, {})))
        EXPECT_FALSE (row.ticked) << row.text;

    // Loading, unlike saving, sets the index to 0. Index and name now both match the first factory
    // row, id 1.
    loadUserPreset (r.p, r.file ("INIT"));
    EXPECT_TRUE (findRow (walkMenu (buildPresetMenu (r.p.getCurrentProgram(), r.p.held.presetName, {})), 1)->ticked);
}

TEST (PresetFile, AFailedSaveKeepsTheNameAndSaysSo)
{
    PresetRig r;
    r.p.loadProgram (2);
    const auto name = r.p.held.presetName;

    // A file where the presets folder should be: the folder cannot be made.
    ASSERT_TRUE (presetsFolder().getParentDirectory().createDirectory());
    // A plain file now holds the folder's path, so creating the folder must fail.
    ASSERT_TRUE (presetsFolder().replaceWithText ("x"));
    EXPECT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Lost")), "PRESET  |  COULD NOT SAVE  |  LOST");
    EXPECT_EQ (r.p.held.presetName, name);
    ASSERT_TRUE (presetsFolder().deleteFile());
    ASSERT_TRUE (presetsFolder().createDirectory());

    // The target is a folder: the written copy cannot replace it, and is not left beside it.
    ASSERT_TRUE (r.file ("Taken").getChildFile ("inside").create());
    // The held name changes only when a save succeeds; after each failure it must still be that of
    // program 2.
    EXPECT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Taken")), "PRESET  |  COULD NOT SAVE  |  TAKEN");
    EXPECT_EQ (r.p.held.presetName, name);
    EXPECT_TRUE (r.file ("Taken").isDirectory());
    // Not recursive: the one entry is the folder "Taken.candel" itself, not what lies inside it.
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // hidden copies too

    // Cancelled: nothing at all.
    EXPECT_EQ (savePresetTo (r.p, juce::File()), "");
    EXPECT_EQ (r.p.held.presetName, name);
}

TEST (PresetFile, ASaveThatCannotCompleteLeavesTheOldFileWhole)
{
    PresetRig r;
    ASSERT_EQ (savePresetTo (r.p, r.file ("Whole")), "SAVED  |  WHOLE  |  MY PRESETS");
    juce::MemoryBlock before;
    ASSERT_TRUE (r.file ("Whole").loadFileAsData (before));
    // The limit below is 1000 bytes. The file has to be clearly larger, or the save would fit and
    // nothing would be cut off.
    ASSERT_GT (before.getSize(), 2000u);

    // Changes the state, so that a save which did get through would write other bytes than those
    // in before.
    r.p.loadProgram (3);
    r.set (pid::form, 0.77f);
    juce::String status;
    {
        // The block ends right after the save, so the file is read back and checked without the
        // limit.
        orlo::test::ScopedFileSizeLimit limit (1000); // the disk fills up halfway through the save
        status = savePresetTo (r.p, r.file ("Whole"));
    }
    EXPECT_EQ (status, "PRESET  |  COULD NOT SAVE  |  WHOLE");
    // Still the name of program 3, loaded after the first save: the failed save did not rename it
    // to "Whole".
    EXPECT_EQ (r.p.held.presetName, factory()[3].name);
    juce::MemoryBlock after;
    ASSERT_TRUE (r.file ("Whole").loadFileAsData (after));
    EXPECT_TRUE (after == before);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no copy left behind

    // A disk that takes every byte but cannot flush them: the same.
    {
        const orlo::test::ScopedFailingSync failing;
        const int failedBefore = orlo::test::failedSyncs();
        status = savePresetTo (r.p, r.file ("Whole"));
        // Shows that the save really asked for a flush and was refused, and did not fail for some
        // other reason.
        EXPECT_GT (orlo::test::failedSyncs(), failedBefore);
    }
    EXPECT_EQ (status, "PRESET  |  COULD NOT SAVE  |  WHOLE");
    juce::MemoryBlock afterFlush;
    ASSERT_TRUE (r.file ("Whole").loadFileAsData (afterFlush));
    EXPECT_TRUE (afterFlush == before);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// A save that died halfway (the program crashed) left its hidden copy: the next save in that folder
// removes it, and only it: not a copy another program is writing now, nor a file of the player's.
TEST (PresetFile, TheNextSaveRemovesACopyADeadSaveLeft)
{
    PresetRig r;
    ASSERT_TRUE (presetsFolder().createDirectory());
    // Only this one meets both conditions, a name of hexadecimal digits and an old time. The
    // second has such a name but is fresh; the third is as old, but "notes" is no such number.
    const auto dead = presetsFolder().getChildFile (".orlo-1a2b3c4d.part");
    const auto writing = presetsFolder().getChildFile (".orlo-5e6f.part");
    const auto players = presetsFolder().getChildFile (".orlo-notes.part");
    for (const auto& f : { dead, writing, players })
        ASSERT_TRUE (f.replaceWithText ("<ORLO_CANDEL"));
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // Set after the writing, because writing would make the file new again.
    ASSERT_TRUE (dead.setLastModificationTime (anHourAgo));
    ASSERT_TRUE (players.setLastModificationTime (anHourAgo));

    ASSERT_EQ (savePresetTo (r.p, r.file ("Next")), "SAVED  |  NEXT  |  MY PRESETS");
    EXPECT_FALSE (dead.exists());
    EXPECT_TRUE (writing.exists());
    EXPECT_TRUE (players.exists());
    // The fresh copy, the player's file and the new "Next.candel".
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

// A preset or a voyage saved outside the folder its menu lists (the chooser browsed away, or the
// name held a folder) is written where it was asked to go, and the line says where that is; a name
// ending in the extension in capitals keeps it once.
TEST (PresetFile, ASaveElsewhereGoesThereAndSaysWhere)
{
    PresetRig r;
    // What differs between presets and voyages, gathered so that the same cases run through both.
    struct Kind
    {
        juce::File folder;
        const char* extension;
        juce::String saved, list;
        std::function<juce::String (const juce::File&)> save;
        std::function<juce::Array<juce::File>()> listed;
    };
    // The lambdas hold the rig by reference, so this table must not outlive r.
    const Kind kinds[] {
        { presetsFolder(), ".candel", "SAVED  |  ", "MY PRESETS", [&r] (const juce::File& f) { return savePresetTo (r.p, f); }, userPresetFiles },
        { voyagesFolder(), ".voyage", juce::String::fromUTF8 ("BITÁCORA  |  SAVED  |  "), "MY VOYAGES",
          [&r] (const juce::File& f) { return saveVoyageFile (r.p, f); }, userVoyageFiles },
    };
    const auto away = orlo::test::testHome().getChildFile ("Away");
    ASSERT_TRUE (away.createDirectory());
    for (const auto& k : kinds)
    {
        const juce::String ext (k.extension);
        ASSERT_TRUE (k.folder.getChildFile ("Sub").createDirectory());
        const auto link = away.getChildFile ("Link");
        // Away/Link leads back into the listed folder. A file saved through it has another path
        // but lands among the listed ones.
        ASSERT_TRUE (k.folder.createSymbolicLink (link, true));
        struct Case { juce::File chosen; juce::File written; juce::String status; };
        // In order: a subfolder, the folder above, a folder elsewhere, the link, and the listed
        // folder itself. Only the last two count as listed, so their lines name no other folder.
        const Case cases[] {
            { k.folder.getChildFile ("Sub/Low"), k.folder.getChildFile ("Sub/Low" + ext), "LOW  |  IN SUB  |  NOT LISTED IN " + k.list },
            { k.folder.getChildFile ("../Up"), k.folder.getSiblingFile ("Up" + ext), "UP  |  IN ORLO CANDEL  |  NOT LISTED IN " + k.list },
            { away.getChildFile ("Far" + ext.toUpperCase()), away.getChildFile ("Far" + ext), "FAR  |  IN AWAY  |  NOT LISTED IN " + k.list },
            { link.getChildFile ("Linked"), k.folder.getChildFile ("Linked" + ext), "LINKED  |  " + k.list },
            { k.folder.getChildFile ("Choir" + ext.toUpperCase()), k.folder.getChildFile ("Choir" + ext), "CHOIR  |  " + k.list },
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ (k.save (c.chosen), k.saved + c.status) << c.chosen.getFullPathName();
            EXPECT_TRUE (c.written.existsAsFile()) << c.written.getFullPathName();
        }
        juce::StringArray listed;
        for (const auto& f : k.listed())
            listed.add (f.getFileName());
        // One string checks both the order and that Low, Up and Far are absent.
        EXPECT_EQ (listed.joinIntoString (" "), "Choir" + ext + " Linked" + ext);
        // This one lies above the folder and would survive its removal. The link goes too, since
        // the next round makes its own to the other folder.
        k.folder.getSiblingFile ("Up" + ext).deleteFile();
        link.deleteFile();
        k.folder.deleteRecursively();
    }
    // Choir is the last case of each round, so both held names end on it, without the extension.
    EXPECT_EQ (r.p.held.presetName, "Choir");
    EXPECT_EQ (r.p.currentVoyageName(), "Choir");
    away.deleteRecursively();
}

TEST (PresetFile, ADottedNameKeepsItsWholeNameAndReplacesNoOtherPreset)
{
    PresetRig r;
    r.set (pid::form, 0.2f);
    ASSERT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Choir 1")), "SAVED  |  CHOIR 1  |  MY PRESETS");
    r.set (pid::form, 0.7f);
    // Taking ".5" for an extension and replacing it would give "Choir 1.candel" and overwrite the
    // preset saved just before.
    ASSERT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Choir 1.5")), "SAVED  |  CHOIR 1.5  |  MY PRESETS");
    EXPECT_EQ (r.p.held.presetName, "Choir 1.5");
    // Another extension stays part of the name; the preset extension is not doubled.
    EXPECT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Dusk.xml")), "SAVED  |  DUSK.XML  |  MY PRESETS");
    EXPECT_EQ (savePresetTo (r.p, presetsFolder().getChildFile ("Vesper.candel")), "SAVED  |  VESPER  |  MY PRESETS");

    juce::StringArray names;
    for (const auto& f : presetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    names.sort (false);
    // The sort is by character code, so "1.5" comes before "1.candel": the digit 5 ranks below the
    // letter c.
    EXPECT_EQ (names, juce::StringArray ({ "Choir 1.5.candel", "Choir 1.candel", "Dusk.xml.candel", "Vesper.candel" }));

    for (const auto& [name, form] : { std::pair<const char*, float> { "Choir 1", 0.2f }, { "Choir 1.5", 0.7f } })
    {
        // Neither file holds 0.5, so the value found afterwards has to come from the load.
        r.set (pid::form, 0.5f);
        EXPECT_EQ (loadUserPreset (r.p, r.file (name)), "PRESET  |  " + orlo::toUpper (name));
        EXPECT_NEAR (r.plain (pid::form), form, 1e-5f) << name;
        EXPECT_EQ (r.p.held.presetName, name);
    }
}

TEST (PresetFile, NamesAFileSystemRefusesWriteNothing)
{
    PresetRig r;
    ASSERT_EQ (savePresetTo (r.p, r.file ("Existing")), "SAVED  |  EXISTING  |  MY PRESETS");
    // Lists the whole test home, not just the presets folder, so a file or folder made anywhere in
    // it by a refused save shows up.
    const auto before = orlo::test::filesBelowHome();
    const auto folder = presetsFolder();

    struct Case { juce::File chosen; const char* why; };
    // The slash is refused here because there is no folder "a"; "Sub/Low" above goes through
    // because Sub exists. Length counts in bytes: 125 times "é" is 250 bytes, and with the 7 of
    // ".candel" it makes 257, although that is only 132 characters.
    const Case cases[] {
        { folder.getChildFile ("a/b"), "A NAME CANNOT HOLD \"/\"" },
        { folder.getChildFile (".."), "TYPE A NAME FOR THE FILE" },  // the chooser hands back the folder above
        { folder, "TYPE A NAME FOR THE FILE" },                      // nothing typed: the folder itself
        { folder.getChildFile ("..."), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile ("   "), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile (" . ."), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile (".candel"), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile (juce::String::repeatedString ("x", 249)), "THAT NAME IS TOO LONG" }, // 256 bytes with ".candel"
        { folder.getChildFile (juce::String::repeatedString (juce::String::fromUTF8 ("é"), 125)), "THAT NAME IS TOO LONG" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (savePresetTo (r.p, c.chosen), juce::String ("PRESET  |  NOT SAVED  |  ") + c.why) << c.chosen.getFullPathName();
        EXPECT_EQ (r.p.held.presetName, "Existing");
    }
    EXPECT_EQ (orlo::test::filesBelowHome(), before);

    // The longest name the file system takes, extension included, is saved.
    const auto longest = juce::String::repeatedString ("x", 255 - 7);
    EXPECT_EQ (savePresetTo (r.p, folder.getChildFile (longest)), "SAVED  |  " + longest.toUpperCase() + "  |  MY PRESETS");
    EXPECT_TRUE (r.file (longest).existsAsFile());
}

TEST (PresetFile, SuggestedNameIsALegalChildOfThePresetsFolder)
{
    struct Case { const char* name; const char* file; };
    // Characters a file name cannot carry and leading dots are dropped, the rest is joined up. If
    // nothing usable remains, the name becomes "My Preset".
    const Case cases[] = {
        { "Lux Aeterna", "Lux Aeterna.candel" },
        { "../../etc/passwd", "etcpasswd.candel" },
        { "..", "My Preset.candel" },
        { "  ", "My Preset.candel" },
        { "", "My Preset.candel" },
        { "a/b\\c:d*e?", "abcde.candel" },
        { ".hidden", "hidden.candel" },
    };
    for (const auto& c : cases)
    {
        const auto f = suggestedPresetFile (c.name);
        // A slash or ".." left in the name would move the file out of this folder.
        EXPECT_EQ (f.getParentDirectory(), presetsFolder()) << c.name;
        EXPECT_EQ (f.getFileName(), c.file) << c.name;
    }
}
