/*
 * Checks the menu that fills one shore and the function that carries out what was picked in it.
 * The first tests fill a ShoreMenuState by hand, build the menu and read its entries back; the
 * later ones pass an item id and a file list to a processor and compare its shores, its undo
 * history and the status line. Ids tie the two halves together: a preset's id is a base plus its
 * position in the list, so building and applying must use the same list in the same order. The
 * presets are real files in the presets folder, which is deleted after each test.
 */
#include "menus/PresetFile.h"
#include "menus/ShoreMenu.h"
#include "params/FactoryPresets.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "support/MenuProbe.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;
using orlo::test::entriesOf;
using orlo::test::subMenuOf;

namespace
{
struct ShoreMenuTest : ::testing::Test
{
    // gtest builds the fixture anew for each test, so knobs, shores and undo history carry nothing
    // over.
    OrloCandelProcessor processor;

    void TearDown() override { presetsFolder().deleteRecursively(); }

    // The file is a snapshot of the live processor taken while tint stands at the wanted value, so
    // it differs from the present state only there. copyState brings the knob values into the tree
    // first, so the snapshot must come before the knob is put back.
    juce::File writePreset (const juce::String& fileName, float tint)
    {
        auto* p = processor.params[(size_t) pid::tint];
        const float before = p->getValue();
        p->setValueNotifyingHost (p->convertTo0to1 (tint));
        const auto file = presetsFolder().getChildFile (fileName);
        // An earlier teardown may have removed the folder, so it is made again before writing.
        file.getParentDirectory().createDirectory();
        processor.apvts.copyState().createXml()->writeTo (file);
        p->setValueNotifyingHost (before);
        return file;
    }

    // Copies the whole set and replaces one slot, so the other shores stay. The values are plain
    // defaults; the name is what tells this shore apart later.
    void storeShore (int index, const juce::String& name)
    {
        auto next = processor.getShores();
        next[(size_t) index] = OrloCandelProcessor::Shore { name, paramDefaults() };
        processor.applyShores (next);
    }

    // Takes off what stampTransaction adds to a name, so that tests can compare with the plain
    // label.
    juce::String lastStep() const { return unstampTransaction (processor.undoManager.getUndoDescription()); }
    int steps() const { return processor.undoManager.getUndoDescriptions().size(); }
};
} // namespace

TEST_F (ShoreMenuTest, AnEmptyShoreOffersTheKnobsAndTheFactoryByCategoryButNotEmpty)
{
    ShoreMenuState state;
    state.index = 1;
    state.presetName = juce::String::fromUTF8 ("Serafín");
    const auto menu = buildShoreMenu (state);
    const auto top = entriesOf (menu);

    ASSERT_EQ (top.size(), 5u); // header, knobs, factory, separator, EMPTY: no MY PRESETS without files
    EXPECT_TRUE (top[0].header);
    EXPECT_EQ (top[0].text, "SHORE B");
    EXPECT_EQ (top[1].id, shoreMenuIds::theKnobs);
    // The í must become Í as well, which upper-casing of ASCII letters alone would miss.
    EXPECT_EQ (top[1].text, juce::String::fromUTF8 ("THE KNOBS NOW  (SERAFÍN)"));
    EXPECT_EQ (top[2].text, "A FACTORY PRESET");
    EXPECT_TRUE (top[3].separator);
    EXPECT_EQ (top[4].text, "EMPTY");
    EXPECT_EQ (top[4].id, shoreMenuIds::empty);
    EXPECT_FALSE (top[4].enabled);

    // Every factory preset once, under its category, in list order; INIT first.
    const auto& presets = factoryPresets();
    const auto categories = entriesOf (*top[2].subMenu);
    ASSERT_FALSE (categories.empty());
    EXPECT_EQ (categories.front().text, "INIT");
    // Runs on across the categories: an id counts the position in the whole factory list, not
    // within its submenu.
    int next = 0;
    for (const auto& category : categories)
        for (const auto& item : entriesOf (*category.subMenu))
        {
            ASSERT_LT (next, (int) presets.size());
            EXPECT_EQ (item.id, shoreMenuIds::firstFactory + next);
            EXPECT_EQ (item.text, presets[(size_t) next].name);
            EXPECT_EQ (category.text, presets[(size_t) next].category);
            ++next;
        }
    // The loop proves that what is offered is right; this proves that nothing is missing at the
    // end.
    EXPECT_EQ (next, (int) presets.size());
}

TEST_F (ShoreMenuTest, AStoredShoreOnThePadNamesItsCornerAndOffersEmptyAndMyPresets)
{
    // Plain, plain without case and natural with case each put these in another order.
    writePreset ("Trip 10.candel", 1234.0f);
    writePreset ("Zenit.candel", 1234.0f);
    writePreset ("alba.candel", 300.0f);
    writePreset ("Trip 2.candel", 300.0f);
    presetsFolder().getChildFile ("Old").createDirectory();
    // Has the right extension, so only its subfolder can rule it out.
    presetsFolder().getChildFile ("Old/Deep.candel").replaceWithText ("<x/>");
    presetsFolder().getChildFile ("notes.txt").replaceWithText ("x");

    ShoreMenuState state;
    state.index = 2;
    state.padLayout = true;
    state.stored = true;
    state.userPresets = userPresetFiles();
    ASSERT_EQ (state.userPresets.size(), 4); // files in subfolders and other files are not offered

    const auto menu = buildShoreMenu (state);
    const auto top = entriesOf (menu);
    EXPECT_EQ (top[0].text, "CORNER Y  (SHORE C)");
    EXPECT_TRUE (top.back().enabled);
    const auto* mine = subMenuOf (menu, "MY PRESETS");
    ASSERT_NE (mine, nullptr);
    const auto items = entriesOf (*mine);
    // Numbers compare as numbers and case is ignored. Plain order would give Trip 10, Trip 2,
    // Zenit, alba; ignoring case alone still puts Trip 10 before Trip 2; natural order with case
    // puts alba last.
    const juce::StringArray sorted { "alba", "Trip 2", "Trip 10", "Zenit" };
    ASSERT_EQ (items.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (items[(size_t) i].id, shoreMenuIds::firstUserPreset + i);
        EXPECT_EQ (items[(size_t) i].text, sorted[i]);
    }
}

TEST_F (ShoreMenuTest, EachChoiceIsOneNamedStepWithItsStatusLine)
{
    const auto warm = writePreset ("Warm.candel", 1234.0f);
    const juce::Array<juce::File> files { warm };
    const auto& presets = factoryPresets();
    const int factoryIndex = 5;

    struct Case
    {
        int id;
        juce::String label, status;
    };
    // The step label keeps the preset's own spelling (Warm) while the status line is in capitals
    // (WARM). The knobs go by the name of the current preset, here still INIT.
    const Case cases[] {
        { shoreMenuIds::theKnobs, "SHORE B  INIT (THE KNOBS)", "SHORE B  |  INIT  |  UNDO TAKES IT BACK" },
        { shoreMenuIds::firstFactory + factoryIndex, "SHORE B  " + presets[factoryIndex].name,
          "SHORE B  |  " + orlo::toUpper (presets[factoryIndex].name) + "  |  UNDO TAKES IT BACK" },
        { shoreMenuIds::firstUserPreset, "SHORE B  Warm", "SHORE B  |  WARM  |  UNDO TAKES IT BACK" },
        { shoreMenuIds::empty, "SHORE B  EMPTY", "SHORE B  |  EMPTY  |  UNDO TAKES IT BACK" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Filled again on each turn, so that EMPTY has something to clear and the undo a known
        // name to bring back. Steps are counted only after this.
        storeShore (1, "BEFORE");
        const int before = steps();
        const auto status = applyShoreChoice (processor, 1, c.id, files);
        ASSERT_TRUE (status.has_value());
        EXPECT_EQ (*status, c.status);
        EXPECT_EQ (steps(), before + 1);
        EXPECT_EQ (lastStep(), c.label);

        processor.undoManager.undo();
        ASSERT_TRUE (processor.getShores()[1].has_value());
        EXPECT_EQ (processor.getShores()[1]->name, "BEFORE");
    }

    // The values come from where the menu says: THE KNOBS NOW are the knobs as they are, not the
    // preset they came from.
    auto* tint = processor.params[(size_t) pid::tint];
    // Unlike both the INIT default and the 1234 in the file, so the checks below can tell which
    // source was read.
    tint->setValueNotifyingHost (tint->convertTo0to1 (2345.0f));
    applyShoreChoice (processor, 1, shoreMenuIds::theKnobs, files);
    EXPECT_NEAR (processor.getShores()[1]->values[pid::tint], 2345.0f, 0.5f);
    EXPECT_EQ (processor.getShores()[1]->values, processor.currentValues());
    applyShoreChoice (processor, 1, shoreMenuIds::firstUserPreset, files);
    // The knob still stands at 2345, so 1234 can only have come from the file.
    EXPECT_NEAR (processor.getShores()[1]->values[pid::tint], 1234.0f, 1e-3f);
    applyShoreChoice (processor, 1, shoreMenuIds::firstFactory + factoryIndex, files);
    EXPECT_EQ (processor.getShores()[1]->values, presets[factoryIndex].values);
}

TEST_F (ShoreMenuTest, ChoicesThatCannotHoldChangeNothing)
{
    const auto junk = presetsFolder().getChildFile ("Junk.candel");
    junk.getParentDirectory().createDirectory();
    junk.replaceWithText ("not xml at all");
    const auto voyage = presetsFolder().getChildFile ("Trip.candel");
    voyage.replaceWithText ("<?xml version=\"1.0\"?>\r\n<BITACORA version=\"1\"/>\r\n");
    const juce::Array<juce::File> files { junk, voyage, presetsFolder().getChildFile ("Gone.candel") };

    storeShore (3, "KEEP");
    const int before = steps();
    // In turn: a file that is not XML, XML with another root element, a file that does not exist,
    // and one past the end of the list. A JUCE menu reports 0 when it is dismissed. The cast gives
    // the braced list a single element type.
    for (int id : { (int) shoreMenuIds::firstUserPreset, shoreMenuIds::firstUserPreset + 1, shoreMenuIds::firstUserPreset + 2,
                    shoreMenuIds::firstUserPreset + 3, 0, 99, 500 })
        EXPECT_FALSE (applyShoreChoice (processor, 3, id, files).has_value()) << id;
    EXPECT_FALSE (applyShoreChoice (processor, 2, shoreMenuIds::empty, files).has_value()); // already empty

    // A refused choice must not leave even an empty step behind.
    EXPECT_EQ (steps(), before);
    EXPECT_EQ (processor.getShores()[3]->name, "KEEP");
    EXPECT_FALSE (processor.getShores()[2].has_value());
}
