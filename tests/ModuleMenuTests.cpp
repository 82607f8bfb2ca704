#include "editor/ContentLayout.h"
#include "editor/ControlTable.h"
#include "editor/ModuleZones.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;

namespace
{
struct Item
{
    int id;
    juce::String text;
    bool header, separator, enabled, ticked;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The iterator stands before the first item, so next has to succeed before getItem may be
    // called. Submenus are not entered by default.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text, i.isSectionHeader, i.isSeparator, i.isEnabled, i.isTicked });
    }
    return items;
}

// A content component holding one child per control shown on the line, at its place, carrying its
// MIDI target the way the editor's controls do (knobs inside a wrapper, as the editor nests them).
struct ModuleMenuTest : ::testing::Test
{
    OrloCandelProcessor processor;
    juce::Component content;
    // Owns the components, since adding a child to a JUCE component by reference passes no
    // ownership. Declared after content, so the children go first and take themselves out of a
    // parent that still exists.
    std::vector<std::unique_ptr<juce::Component>> children;
    std::vector<ModuleZone> zones = moduleZones (contentPlates());

    void SetUp() override
    {
        content.setBounds (0, 0, 1400, 864);
        for (const auto& placement : placementsShown (false, 300, false))
        {
            const auto* row = findControlRow (placement.name);
            // Placements with no row in the control table have no MIDI target to carry, so they
            // get no component.
            if (row == nullptr)
                continue;
            auto outer = std::make_unique<juce::Component>();
            outer->setBounds (placement.bounds);
            if (row->kind == ControlKind::knob)
            {
                // The inner component stays hidden and without bounds: the target sits one level
                // down while the place is known only from the outer one. A search of direct
                // children alone would miss every knob.
                auto inner = std::make_unique<juce::Component>();
                inner->getProperties().set ("midiTarget", row->midiTarget);
                outer->addChildComponent (*inner);
                children.push_back (std::move (inner));
            }
            else
            {
                outer->getProperties().set ("midiTarget", row->midiTarget);
            }
            content.addAndMakeVisible (*outer);
            children.push_back (std::move (outer));
        }
        (void) processor.apvts.copyState();
        // Copying the state first writes pending parameter values into the tree, so clearing
        // afterwards leaves no setup step for lastStep or undo to find.
        processor.undoManager.clearUndoHistory();
    }

    // An unknown title fails the test but still returns the first zone, so the reference is valid
    // and the test can run on.
    const ModuleZone& zone (const juce::String& title)
    {
        for (const auto& z : zones)
            if (z.title == title)
                return z;
        ADD_FAILURE() << title;
        return zones.front();
    }

    // The value in the parameter's own units, not the 0 to 1 form used by the host.
    float raw (int i) { return processor.rawValues[(size_t) i]->load(); }
    juce::String lastStep() { return unstampTransaction (processor.undoManager.getUndoDescription()); }
};
} // namespace

TEST_F (ModuleMenuTest, ASingleOnKeyFoundAmongTheControlsTurnsTheModuleOff)
{
    const auto& zov = zone ("02  LA ZOV");
    const auto m = collectModule (content, zov);
    // The only key is parameter 0, and its position in this list, also 0, gives the menu id 100.
    EXPECT_EQ (m.onKeys, std::vector<int> { 0 });
    EXPECT_GE (m.members.size(), 8u);

    const auto items = itemsOf (buildModuleMenu (zov, m, processor.currentValues()));
    ASSERT_EQ (items.size(), 5u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "02  LA ZOV");
    EXPECT_EQ (items[1].id, 100);
    EXPECT_EQ (items[1].text, "TURN OFF  (EVERY SETTING STAYS)");
    EXPECT_EQ (items[2].id, 1);
    EXPECT_EQ (items[2].text, "RESET 02  LA ZOV  (back to the start; UNDO takes it back)");
    EXPECT_TRUE (items[3].separator);
    EXPECT_EQ (items[4].text, "MIDI LEARN ...  (its ON key)");
    for (const auto& i : items)
        EXPECT_FALSE (i.ticked);

    const auto choice = applyModuleChoice (processor, 100, zov.title, m);
    EXPECT_EQ (raw (0), 0.0f);
    EXPECT_EQ (lastStep(), "02  LA ZOV  OFF");
    EXPECT_EQ (choice.status, "02  LA ZOV  OFF   (EVERY SETTING STAYS)");

    // The same collected module with fresh values: the key is now off, so the item offers the
    // opposite.
    EXPECT_EQ (itemsOf (buildModuleMenu (zov, m, processor.currentValues()))[1].text, "TURN ON");
    EXPECT_TRUE (applyModuleChoice (processor, 2, zov.title, m).learn);
    // 77 belongs to no item, so it must yield an empty status.
    EXPECT_TRUE (applyModuleChoice (processor, 77, zov.title, m).status.isEmpty());
}

TEST_F (ModuleMenuTest, ExplicitKeysAreNamedAfterThemselves)
{
    const auto& vaiven = zone (juce::String::fromUTF8 ("08  VAIVÉN"));
    const auto m = collectModule (content, vaiven);
    const auto items = itemsOf (buildModuleMenu (vaiven, m, processor.currentValues()));
    EXPECT_EQ (items[1].text, juce::String::fromUTF8 ("TURN ON VAIVÉN"));
    EXPECT_EQ (items[2].text, "TURN ON TIDE");
    EXPECT_EQ (items.back().text, "MIDI LEARN ...  (its ON keys)");

    // 101 - 100 = 1 picks the second key, TIDE, which is parameter 45. The id follows the position
    // in the list, not the parameter number.
    const auto choice = applyModuleChoice (processor, 101, vaiven.title, m);
    EXPECT_EQ (raw (45), 1.0f);
    EXPECT_EQ (lastStep(), "TIDE  ON");
    EXPECT_EQ (choice.status, "TIDE  ON   (UNDO TAKES IT BACK)");

    const auto& claustro = zone ("09  EL CLAUSTRO");
    const auto c = collectModule (content, claustro);
    int turns = 0;
    // The prefix leaves out the title, RESET and learn items. The ten keys must then have the ids
    // 100 to 109 without a gap.
    for (const auto& i : itemsOf (buildModuleMenu (claustro, c, processor.currentValues())))
        if (i.text.startsWith ("TURN "))
        {
            EXPECT_EQ (i.id, 100 + turns);
            ++turns;
        }
    EXPECT_EQ (turns, 10);
}

TEST_F (ModuleMenuTest, ResetPutsEveryControlBackAndSwitchesTheModuleOn)
{
    const auto& celosia = zone (juce::String::fromUTF8 ("11  LA CELOSÍA"));
    const auto m = collectModule (content, celosia);
    ASSERT_EQ (m.onKeys, std::vector<int> { 110 });
    auto values = processor.currentValues();
    for (int i : m.members)
    {
        // Moves each control well away from where it stands: a normalised 0.7 goes to 0.1, and 0.5
        // or less goes to 0.9. A control that RESET forgets cannot pass by already being at its
        // start.
        const auto& s = paramSpecs()[(size_t) i];
        values[(size_t) i] = s.denormalise (s.normalise (values[(size_t) i]) > 0.5f ? 0.1f : 0.9f);
    }
    values[110] = 0.0f;
    processor.applyValues (values, stampTransaction ("MOVED"));

    const auto choice = applyModuleChoice (processor, 1, celosia.title, m);
    EXPECT_EQ (choice.status, juce::String::fromUTF8 ("RESET  11  LA CELOSÍA   (UNDO TAKES IT BACK)"));
    const auto defaults = paramDefaults();
    // The tolerance grows with the default: 0.001 at 0, about 1 at 1000. The key is left out
    // because RESET turns it on whatever its default is.
    for (int i : m.members)
        if (i != 110)
            EXPECT_NEAR (raw (i), defaults[(size_t) i], 1e-3f * (1.0f + std::abs (defaults[(size_t) i]))) << i;
    EXPECT_EQ (raw (110), 1.0f);
    // One undo brings the key back to off, so the reset is a step separate from the move before
    // it.
    processor.undoManager.undo();
    EXPECT_EQ (raw (110), 0.0f);
}

// With several switches, RESET switches the first on and puts every other back to its start (or
// leaves it, when it is no control of the plate), in every module that has switches.
TEST_F (ModuleMenuTest, ResetOfEveryModuleSwitchesItsFirstKeyOn)
{
    const auto defaults = paramDefaults();
    int withSeveral = 0;
    for (const auto& z : zones)
    {
        SCOPED_TRACE (z.title);
        const auto m = collectModule (content, z);
        if (m.onKeys.empty())
            continue;
        withSeveral += m.onKeys.size() >= 2 ? 1 : 0;
        auto values = processor.currentValues();
        for (int i : m.members)
        {
            const auto& s = paramSpecs()[(size_t) i];
            values[(size_t) i] = s.denormalise (s.normalise (values[(size_t) i]) > 0.5f ? 0.1f : 0.9f);
        }
        // Set after the members, since a key may be one of them, and also for keys that are no
        // control of the plate.
        for (int key : m.onKeys)
            values[(size_t) key] = 0.0f;
        processor.applyValues (values, stampTransaction ("MOVED"));

        applyModuleChoice (processor, moduleReset, z.title, m);
        for (size_t k = 0; k < m.onKeys.size(); ++k)
        {
            const int key = m.onKeys[k];
            const bool member = std::find (m.members.begin(), m.members.end(), key) != m.members.end();
            // The first key must be on. A later one returns to its default if the plate holds it,
            // and otherwise keeps the 0 set above.
            EXPECT_EQ (raw (key), k == 0 ? 1.0f : member ? defaults[(size_t) key] : 0.0f) << paramSpecs()[(size_t) key].id;
        }
        processor.undoManager.undo();
        for (int key : m.onKeys)
            EXPECT_EQ (raw (key), 0.0f) << paramSpecs()[(size_t) key].id;
    }
    // Makes sure the case of several keys was really met, because the loop would also pass if no
    // module had more than one.
    EXPECT_GE (withSeveral, 2);
}

TEST_F (ModuleMenuTest, ZonesWithoutParametersOrKeys)
{
    const auto& mixer = zone ("07  THE MIXER");
    const auto m = collectModule (content, mixer);
    EXPECT_FALSE (m.members.empty());
    // Without ON keys there is nothing to switch or learn, so those items and the separator drop
    // out.
    EXPECT_TRUE (m.onKeys.empty());
    const auto items = itemsOf (buildModuleMenu (mixer, m, processor.currentValues()));
    ASSERT_EQ (items.size(), 2u) << "the title and RESET only";
    EXPECT_EQ (items[1].id, 1);

    // The same size but no children, so no parameter is found on the plate and the function
    // returns false instead of opening a menu.
    juce::Component bare;
    bare.setBounds (0, 0, 1400, 864);
    EXPECT_FALSE (showModuleMenu (processor, mixer, bare, nullptr, {}, {})) << "no parameter, no menu";

    // A zone includes its left edge but not its right one, as JUCE rectangles do, so x = 976
    // already lies outside.
    EXPECT_EQ (moduleZoneAt (zones, { 636, 64 })->title, "02  LA ZOV");
    EXPECT_EQ (moduleZoneAt (zones, { 976, 64 }), nullptr) << "right edge outside";
}
