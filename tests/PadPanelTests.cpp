/*
 * Puts the pad's panel over a real processor's engine and works it as a player would, by calling
 * its mouse, key, button and menu handlers directly. A gesture sets axis parameters or PAD
 * properties, the engine's tick carries axis moves to the targets, and the panel reports through a
 * status and a learn callback that the fixture records. Engine and panel have separate ticks, and
 * a test runs whichever it needs. Menus are mostly not opened: one function builds them, the tests
 * flatten and read the result, and a handler receives the chosen id. Templates are kept in a file
 * below the test home, which is removed before and after a test.
 */
#include "pad/PadDrive.h"
#include "pad/PadEngine.h"
#include "views/pad/PadPanel.h"
#include "views/pad/PadPanelLayout.h"
#include "views/pad/PadPanelMenus.h"
#include "pad/PadTemplateFile.h"
#include "processor/OrloCandelProcessor.h"
#include "support/LookSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "views/PadStyle.h"

#include "support/GestureCount.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using orlo::pad::Engine;
using orlo::pad::Panel;
using orlo::pad::PadTemplate;
using orlo::test::mouseAt;
using orlo::test::pixel;

using orlo::test::GestureCount;

namespace
{
// One item of a built menu, flattened: submenus are walked into, headers and separators kept.
struct Item
{
    juce::String text;
    int id = 0;
    bool ticked = false, header = false, separator = false, submenu = false;
    // 0 for the menu itself, 1 for the items of its submenus.
    int depth = 0;
};

// Walks depth first, so the items of a submenu follow directly after the item that opens it. The
// results are copies and outlive the menu.
std::vector<Item> itemsOf (const juce::PopupMenu& menu, int depth = 0)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& m = it.getItem();
        out.push_back ({ m.text, m.itemID, m.isTicked, m.isSectionHeader, m.isSeparator, m.subMenu != nullptr, depth });
        if (m.subMenu != nullptr)
            for (auto& sub : itemsOf (*m.subMenu, depth + 1))
                out.push_back (sub);
    }
    return out;
}

// The first item with exactly this text, or null. The pointer leads into items, so it is lost when
// that vector is assigned again.
const Item* findItem (const std::vector<Item>& items, const juce::String& text)
{
    for (auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

// A button's click action, run now (a real click posts it to the message loop).
void click (juce::Button& b)
{
    if (b.onClick)
        b.onClick();
}

// The fixture deletes the whole pad-panel folder, so nothing else may be kept there.
juce::File templatesFile() { return orlo::test::testHome().getChildFile ("pad-panel").getChildFile ("Pad Templates.xml"); }

// A real processor's pad engine (its timer stopped, the test ticks it), under a 900 x 560 panel with
// the program's look and a status and learn recorder.
class PadPanelTest : public orlo::test::LookTest
{
protected:
    void SetUp() override
    {
        LookTest::SetUp();
        engine.stopTimer();
        engine.clock = [this] { return nowMs; };
        engine.foreground = [] { return orlo::platform::Foreground::none; };
        // A test starts with no templates file and no folder for it; one that places a file there
        // by hand has to make the folder first.
        templatesFile().getParentDirectory().deleteRecursively();
        // Set before a panel exists, so the panel never works with the processor's own templates
        // file.
        engine.padTemplateFile = templatesFile();
    }

    void TearDown() override
    {
        // The panel goes first, while the engine and the look it uses are still there. If a drag
        // is open, its destructor still writes to the engine.
        panel.reset();
        templatesFile().getParentDirectory().deleteRecursively();
        LookTest::TearDown();
    }

    // Builds the panel from the pad as it stands now, so a test that wants another starting state
    // sets it before calling this.
    Panel& open()
    {
        panel = std::make_unique<Panel> (engine, orlo::pad::Style {},
                                         [this] (std::vector<int> axes, const juce::String& title, juce::Component* anchor)
                                         {
                                             learnAxes = axes;
                                             learnTitle = title;
                                             learnAnchor = anchor;
                                         },
                                         [this] (const juce::String& s) { statuses.add (s); });
        // Setting the size runs the layout; the areas and button positions the tests use are empty
        // before it.
        panel->setSize (900, 560);
        return *panel;
    }

    // Moves the engine alone. The panel's trail needs runTimerTick as well.
    void tick (double ms = 16.0) { nowMs += ms; engine.tick(); }
    juce::ValueTree pad() { return engine.padState(); }
    float axis (int a) { return engine.axes[(size_t) a]->getValue(); }
    void setAxis (int a, float v) { engine.axes[(size_t) a]->setValueNotifyingHost (v); }
    // Throws for an unknown id, so a misspelt one fails the test with its name instead of crashing
    // on a null reference.
    juce::RangedAudioParameter& target (const juce::String& id)
    {
        auto* param = p.apvts.getParameter (id);
        if (param == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *param;
    }
    // The index into engine.targets, or -1. Target menus use this index plus one as the item id.
    int targetIndex (const juce::String& id)
    {
        for (size_t i = 0; i < engine.targets.size(); ++i)
            if (engine.targets[i]->paramID == id)
                return (int) i;
        return -1;
    }

    // An AXES setup with four different targets, given ids.
    void axesOn (const juce::String& x, const juce::String& y, const juce::String& z, const juce::String& w)
    {
        // An empty id leaves its slot without a target.
        PadTemplate t;
        t.name = "TEST";
        t.t[0] = x; t.t[1] = y; t.t[2] = z; t.t[3] = w;
        engine.applyTemplate (t, false);
        // May be called before or after open(); a panel that already exists has to read the pad
        // again.
        if (panel != nullptr)
            panel->refresh();
    }

    // Turns axis values into a point of the panel, which must be open. Y counts upwards, hence
    // bottom minus y: (0, 1) gives the inner area's top left corner.
    juce::Point<float> screenOf (float x, float y)
    {
        const auto inner = orlo::pad::innerPadArea (panel->padArea);
        return { (float) inner.getX() + x * (float) inner.getWidth(), (float) inner.getBottom() - y * (float) inner.getHeight() };
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        // Calls the panel's handler itself, so no window is needed and no child component can take
        // the click. The count of 2 makes it a double-click.
        panel->mouseDown (mouseAt (*panel, at, mods, juce::Time::getCurrentTime(), at, clicks));
    }
    // Carries the plain left button unless told otherwise, even when the press had Alt or Shift.
    void drag (juce::Point<float> to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        panel->mouseDrag (mouseAt (*panel, to, mods));
    }
    void release (juce::Point<float> at) { panel->mouseUp (mouseAt (*panel, at)); }

    OrloCandelProcessor p;
    Engine& engine { *p.padEngine };
    double nowMs = 1000.0;
    // Declared after the processor, so it is destroyed before it in any case.
    std::unique_ptr<Panel> panel;
    juce::StringArray statuses;
    std::vector<int> learnAxes;
    juce::String learnTitle;
    // Compared with expected components and never followed, since the panel may be gone by then.
    juce::Component* learnAnchor = nullptr;
};

// A processor of our own with a few parameters, for the target lists the instrument does not have:
// no groups at all, and too few finely stepped targets for RANDOM.
struct TinyProcessor : juce::AudioProcessor
{
    TinyProcessor()
        : apvts (*this, &undo, "TINY", [] {
              juce::AudioProcessorValueTreeState::ParameterLayout l;
              // The four axes, which targets() leaves out.
              for (auto* a : { "padX", "padY", "padZ", "padW" })
                  l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { a, 1 }, a, 0.0f, 1.0f, 0.5f));
              l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "fine", 1 }, "Fine", 0.0f, 1.0f, 0.5f));
              l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "smooth", 1 }, "Smooth", 0.0f, 1.0f, 0.2f));
              // 0 to 15 in whole steps makes 16 values, one too few for RANDOM, which takes
              // targets with more than 16.
              l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "steps", 1 }, "Steps",
                                                                  juce::NormalisableRange<float> (0.0f, 15.0f, 1.0f), 3.0f));
              l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "switch", 1 }, "Switch", false));
              return l;
          }())
    {
    }
    // The order matters: the plain target menu is expected to list its items in just this
    // sequence.
    std::vector<juce::RangedAudioParameter*> targets()
    {
        std::vector<juce::RangedAudioParameter*> out;
        for (auto* id : { "fine", "smooth", "steps", "switch" })
            out.push_back (apvts.getParameter (id));
        return out;
    }
    const juce::String getName() const override { return "TINY"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Declared before apvts, which is given its address in the constructor.
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState apvts;
};
} // namespace

//==============================================================================
TEST (PadPanelLayout, NineHundredPixelsInBothModes)
{
    const juce::Rectangle<int> bounds (0, 0, 900, 560);
    // The two flags are CORNERS mode and whether RANDOM is offered.
    const auto axes = orlo::pad::panelLayout (bounds, false, true);
    EXPECT_EQ (axes.targets[0].getX(), 12);
    EXPECT_EQ (axes.targets[0].getRight(), 208);
    EXPECT_EQ (axes.reset.getRight(), 207);
    // The left bar begins 10 after the target column and the pad 6 after the bar: 218 + 24 + 6 =
    // 248. On the right, the DRIVE column of 128 ends 12 short of the edge.
    EXPECT_EQ (axes.wBar.getX(), 218);
    EXPECT_EQ (axes.wBar.getWidth(), 24);
    EXPECT_EQ (axes.padArea.getX(), 248);
    EXPECT_EQ (axes.zBar.getRight() + 10, 760);
    EXPECT_EQ (axes.drive.getX(), 760);
    EXPECT_EQ (axes.drive.getRight(), 888);
    EXPECT_EQ (axes.size.getWidth(), 128);
    EXPECT_EQ (axes.close, juce::Rectangle<int> (824, 13, 64, 22));
    EXPECT_TRUE (axes.signs[0].isEmpty());

    const auto corners = orlo::pad::panelLayout (bounds, true, true);
    EXPECT_TRUE (corners.zBar.isEmpty());
    EXPECT_TRUE (corners.wBar.isEmpty());
    // Each bar takes 24 and a gap of 6, so without the two bars the pad gains 60, half of it on
    // its left side.
    EXPECT_EQ (corners.padArea.getWidth(), axes.padArea.getWidth() + 60);
    EXPECT_EQ (corners.padArea.getX(), 218);
    for (int i = 0; i < 4; ++i)
    {
        // 28 less, of which 25 go to the sign button and 3 to the gap before it. The sign ends
        // where the target button ended.
        EXPECT_EQ (corners.targets[i].getWidth(), axes.targets[i].getWidth() - 28);
        EXPECT_EQ (corners.signs[i].getRight(), 208);
        EXPECT_EQ (corners.signs[i].getWidth(), 25);
        EXPECT_EQ (corners.signs[i].getY(), corners.targets[i].getY());
    }

    const auto noRandom = orlo::pad::panelLayout (bounds, false, false);
    EXPECT_EQ (noRandom.templates.getWidth(), 194);
    EXPECT_TRUE (noRandom.random.isEmpty());

    // Too small for its cuts: everything stays at zero size or more.
    const auto tiny = orlo::pad::panelLayout ({ 0, 0, 40, 30 }, false, true);
    // 40 x 30 is smaller than the fixed columns alone, so plain subtraction would give negative
    // sizes.
    EXPECT_GE (tiny.padArea.getWidth(), 0);
    EXPECT_GE (tiny.padArea.getHeight(), 0);
}

//==============================================================================
TEST_F (PadPanelTest, TemplatesMenuOfAnEmptyFileAndOfYours)
{
    open();
    auto items = itemsOf (orlo::pad::buildTemplatesMenu (engine, orlo::pad::loadUserTemplates (engine)));
    // A header, ten factory templates, a separator and SAVE. With no templates of the player's
    // there is no YOURS and no DELETE part.
    ASSERT_EQ (items.size(), 13u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "PAD TEMPLATES");
    for (int i = 0; i < 10; ++i)
    {
        const auto& t = engine.factoryTemplates[(size_t) i];
        // Ids begin at 1 because JUCE reports 0 for a menu closed without a choice.
        EXPECT_EQ (items[(size_t) i + 1].id, i + 1);
        EXPECT_EQ (items[(size_t) i + 1].text, t.name + (t.corners ? "   (CORNERS)" : ""));
        EXPECT_EQ (items[(size_t) i + 1].ticked, i == 0) << "the seeded template is the first";
    }
    EXPECT_TRUE (items[11].separator);
    EXPECT_EQ (items[12].id, orlo::pad::saveTemplate);
    EXPECT_EQ (items[12].text, "SAVE THIS PAD AS A TEMPLATE...");

    // " my pad " is saved trimmed and in capitals, once, at the end; the pad now counts as it.
    ASSERT_TRUE (orlo::pad::writePadTemplates (templatesFile(), { { "MY PAD" }, { "OTHER" } }));
    // The handler takes what the prompt would deliver: 1 for SAVE or 0 for CANCEL, and the text as
    // typed.
    auto typed = panel->namePromptHandler();
    typed (1, " my pad ");
    EXPECT_EQ (statuses.joinIntoString ("\n"), "PAD  |  SAVED AS MY PAD");
    auto list = orlo::pad::loadUserTemplates (engine);
    // Two, not three: the older MY PAD was replaced, and its successor stands behind OTHER.
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].name, "OTHER");
    EXPECT_EQ (list[1].name, "MY PAD");
    EXPECT_EQ (list[1].t[0], pad()["t0"].toString());
    EXPECT_EQ (engine.templateName(), "MY PAD");

    items = itemsOf (orlo::pad::buildTemplatesMenu (engine, list));
    const auto* mine = findItem (items, "MY PAD");
    ASSERT_NE (mine, nullptr);
    // MY PAD is entry 1 of the list the menu was built from, so it has the second of the ids for
    // the player's templates.
    EXPECT_EQ (mine->id, 1001);
    EXPECT_TRUE (mine->ticked);
    ASSERT_NE (findItem (items, "YOURS"), nullptr);
    const auto* remove = findItem (items, "DELETE ONE OF YOURS");
    ASSERT_NE (remove, nullptr);
    EXPECT_TRUE (remove->submenu);
    EXPECT_EQ (items.back().id, orlo::pad::saveTemplate);

    // Blanks, CANCEL: nothing saved, nothing said.
    statuses.clear();
    // Trimming leaves an empty name, which counts as no answer. The next call brings a good name
    // with the CANCEL result, and then the result decides.
    typed (1, "   ");
    typed (0, "another");
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_EQ (orlo::pad::loadUserTemplates (engine).size(), 2u);
}

// A pad saved under a factory template's name, in either mode: the template keeps the pad's mode and
// slots, and the menu ticks only the one the pad holds, the player's or the factory's.
TEST_F (PadPanelTest, ATemplateSavedUnderAFactoryNameKeepsItsModeAndSlotsAndIsTickedAlone)
{
    open();
    // Reads the file and builds the menu afresh at each call, so it shows the tick for the pad as
    // it is at that moment.
    const auto tickedIds = [this]
    {
        std::vector<int> ids;
        for (const auto& i : itemsOf (orlo::pad::buildTemplatesMenu (engine, orlo::pad::loadUserTemplates (engine))))
            if (i.ticked)
                ids.push_back (i.id);
        return ids;
    };

    for (const int factory : { 0, 6 }) // THE WINDOW (AXES), DUSK TO DAWN (CORNERS)
    {
        // The file from the pass before would add a second template to the list.
        templatesFile().deleteFile();
        const auto& original = engine.factoryTemplates[(size_t) factory];
        panel->templatesMenuHandler ({}) (factory + 1);
        ASSERT_EQ (engine.cornersMode(), original.corners);
        // Slot 1 and sign 3 are changed so that the saved template differs from the factory one
        // whose name it gets. In AXES the sign button is hidden, but its flag is still flipped and
        // saved.
        panel->targetMenuHandler (1) (targetIndex ("breath") + 1);
        click (panel->signButtons[3]);

        // Typed in lower case; the saved name must equal the factory name in capitals.
        panel->namePromptHandler() (1, original.name.toLowerCase());
        const auto list = orlo::pad::loadUserTemplates (engine);
        ASSERT_EQ (list.size(), 1u);
        const auto& saved = list[0];
        EXPECT_EQ (saved.name, original.name);
        EXPECT_EQ (saved.corners, original.corners) << original.name;
        EXPECT_EQ ((original.corners ? saved.c : saved.t)[1], "breath") << original.name;
        EXPECT_EQ (saved.d[3], ! original.d[3]) << original.name;
        for (int i = 0; i < 4; ++i)
        {
            // The array of the unused mode is written empty: a CORNERS template stores no axis
            // slots, whatever the pad still holds under those keys.
            EXPECT_EQ (saved.t[i], original.corners ? "" : pad()[juce::Identifier ("t" + juce::String (i))].toString()) << i;
            EXPECT_EQ (saved.c[i], pad()[juce::Identifier ("c" + juce::String (i))].toString()) << i;
        }
        // Both templates now have the same name, so the name alone cannot decide which is ticked.
        EXPECT_EQ (tickedIds(), (std::vector<int> { orlo::pad::firstUserTemplate })) << original.name;

        // Picking the factory template moves the tick to it, and picking the saved one below moves
        // it back, together with breath in slot 1.
        panel->templatesMenuHandler (list) (factory + 1);
        EXPECT_EQ (tickedIds(), (std::vector<int> { factory + 1 })) << original.name;

        panel->templatesMenuHandler (list) (orlo::pad::firstUserTemplate);
        EXPECT_EQ (engine.cornersMode(), original.corners);
        EXPECT_EQ (pad()[original.corners ? "c1" : "t1"].toString(), "breath");
        EXPECT_EQ (tickedIds(), (std::vector<int> { orlo::pad::firstUserTemplate })) << original.name;
    }
}

// Without a display there is nowhere to show a menu: the panel's menu buttons open nothing and
// do not crash.
TEST_F (PadPanelTest, MenuButtonsWithoutADisplayOpenNothing)
{
    if (orlo::test::hasTestDisplay())
        GTEST_SKIP() << "a display is there";
    // This p is the panel and hides the fixture's processor of the same name.
    auto& p = open();
    click (p.templatesButton);
    click (p.targetButtons[0]);
    // A menu that opened would have put a window on the desktop.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}

// A templates file damaged so that JUCE's own parser never returns: TEMPLATES answers at once with
// the factory templates and says why the player's own are missing.
TEST_F (PadPanelTest, ADamagedTemplatesFileGivesTheFactoryOnesAndSaysSoAtOnce)
{
    open();
    // The fixture removed this folder, and the copy needs it.
    templatesFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (juce::File (juce::String (ORLO_TEST_FIXTURES) + "/preset-stray-processing-instruction.candel").copyFileTo (templatesFile()));
    click (panel->templatesButton);
    // With a display the click really opens a menu, which must not stay open for the next step.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (statuses.joinIntoString ("\n"), "PAD  |  THE PAD TEMPLATES FILE CANNOT BE READ  |  READY-MADE TEMPLATES ONLY");
    const auto items = itemsOf (orlo::pad::buildTemplatesMenu (engine, orlo::pad::loadUserTemplates (engine)));
    EXPECT_EQ (items.size(), engine.factoryTemplates.size() + 3) << "the header, the factory ones, a separator, SAVE";
    EXPECT_EQ (findItem (items, "YOURS"), nullptr);

    // A readable file says nothing.
    statuses.clear();
    // The same click with a readable file, to show that the message belongs to the damage and not
    // to each opening of the menu.
    PadTemplate mine;
    mine.name = "MINE";
    ASSERT_TRUE (orlo::pad::writePadTemplates (templatesFile(), { mine }));
    click (panel->templatesButton);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (PadPanelTest, DeletingRemovesEveryTemplateOfThatName)
{
    open();
    const std::vector<PadTemplate> list { { "TWICE" }, { "KEEP" }, { "TWICE" } };
    ASSERT_TRUE (orlo::pad::writePadTemplates (templatesFile(), list));
    // The id stands for the second TWICE in the list. Deletion goes by its name, so the first
    // TWICE leaves the file as well.
    panel->templatesMenuHandler (list) (orlo::pad::firstDeleteTemplate + 2);
    EXPECT_EQ (statuses.joinIntoString ("\n"), "PAD  |  TEMPLATE DELETED");
    const auto now = orlo::pad::loadUserTemplates (engine);
    ASSERT_EQ (now.size(), 1u);
    EXPECT_EQ (now[0].name, "KEEP");
}

// However many templates of yours there are, each item of the menu does what it says: a pick picks
// that template, a delete deletes that one, and only SAVE asks for a name.
TEST_F (PadPanelTest, TwoAndAHalfThousandTemplatesEachPickAndDeleteThemselves)
{
    // 2500 is enough to run through several blocks of a thousand ids, so picks, deletes and SAVE
    // would collide if a range were too narrow.
    open();
    std::vector<PadTemplate> list;
    for (int j = 0; j < 2500; ++j)
    {
        PadTemplate t;
        t.name = "T" + juce::String (j);
        list.push_back (t);
    }
    ASSERT_TRUE (orlo::pad::writePadTemplates (templatesFile(), list));
    // Ids are understood against the list the menu was built from. The file may change while the
    // menu is open, so the same list is passed to each choice below.
    const auto atMenuTime = orlo::pad::loadUserTemplates (engine);
    ASSERT_EQ (atMenuTime.size(), 2500u);
    const auto items = itemsOf (orlo::pad::buildTemplatesMenu (engine, atMenuTime));

    std::set<int> ids;
    // A name of the player's occurs twice in the flattened menu, at depth 0 to pick it and in the
    // submenu to delete it. The depth tells the two apart.
    std::map<juce::String, int> pick, remove;
    int save = 0;
    for (const auto& i : items)
    {
        if (i.header || i.separator || i.submenu)
            continue;
        // insert reports false in second when the id was there already, so two items with one id
        // are found here.
        EXPECT_TRUE (ids.insert (i.id).second) << "id " << i.id << " twice, at " << i.text;
        if (i.text.startsWith ("SAVE"))
            save = i.id;
        else
            (i.depth == 0 ? pick : remove)[i.text] = i.id;
    }
    // Only remove is counted exactly, because pick also receives the factory templates.
    ASSERT_EQ (remove.size(), 2500u);

    // Both ends of the list and the names on either side of a thousand, where overlapping id
    // ranges would show first.
    for (const auto* name : { "T0", "T999", "T1000", "T1999", "T2000", "T2499" })
    {
        const auto choice = orlo::pad::applyTemplatesChoice (engine, pick[name], atMenuTime);
        EXPECT_EQ (choice.status, juce::String ("PAD  |  ") + name);
        EXPECT_FALSE (choice.askName) << name;
    }
    EXPECT_TRUE (orlo::pad::applyTemplatesChoice (engine, save, atMenuTime).askName);
    EXPECT_EQ (orlo::pad::loadUserTemplates (engine).size(), 2500u) << "no pick deleted anything";

    // Deleted one after another with the original list: the later ids still hit their own template
    // although the file has become shorter.
    for (const auto* name : { "T2499", "T1000", "T0" })
        EXPECT_EQ (orlo::pad::applyTemplatesChoice (engine, remove[name], atMenuTime).status, "PAD  |  TEMPLATE DELETED") << name;
    const auto now = orlo::pad::loadUserTemplates (engine);
    ASSERT_EQ (now.size(), 2497u);
    for (const auto& t : now)
        EXPECT_TRUE (t.name != "T2499" && t.name != "T1000" && t.name != "T0") << t.name;
}

TEST_F (PadPanelTest, ATemplatesFileThatCannotBeWrittenIsReportedNotClaimed)
{
    open();
    // The templates folder's place is taken by a plain file: no folder, no file can be made there.
    const auto blocker = templatesFile().getParentDirectory();
    // The fixture has removed the folder, so its name is free for a file.
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const std::vector<PadTemplate> list { { "OLD" } };

    // One attempt to save and one to delete; each must end in its own message.
    panel->namePromptHandler() (1, "mine");
    panel->templatesMenuHandler (list) (orlo::pad::firstDeleteTemplate);
    ASSERT_EQ (statuses.size(), 2);
    EXPECT_EQ (statuses[0], "PAD  |  NOT SAVED: THE PAD TEMPLATES FILE CANNOT BE WRITTEN");
    EXPECT_EQ (statuses[1], "PAD  |  NOT DELETED: THE PAD TEMPLATES FILE CANNOT BE WRITTEN");
    EXPECT_NE (engine.templateName(), "MINE") << "the pad does not count as a template that was not kept";
    // Frees the folder's name again.
    blocker.deleteFile();
}

TEST_F (PadPanelTest, AMenuResultAfterThePanelIsGoneDoesNothing)
{
    // The handlers are fetched while the panel lives and called when it is gone, as happens when a
    // menu or prompt outlasts its panel.
    open();
    auto templates = panel->templatesMenuHandler ({});
    auto typed = panel->namePromptHandler();
    auto targets = panel->targetMenuHandler (0);
    auto shape = panel->choiceMenuHandler (orlo::pad::applyShapeChoice);
    auto rate = panel->choiceMenuHandler (orlo::pad::applyRateChoice);
    // A copy is needed because pad() shares the live tree and would change along with it.
    const auto before = pad().createCopy();
    panel.reset();

    // With a living panel these five calls would pick a template, save a file, empty a slot and
    // set shape and rate.
    templates (3);
    typed (1, "late");
    targets (orlo::pad::noTarget);
    shape (4);
    rate (6);
    EXPECT_TRUE (pad().isEquivalentTo (before));
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_FALSE (templatesFile().exists());
}

TEST_F (PadPanelTest, AFactoryPickDuringAGrabEndsItsGesturesAndUndoes)
{
    open();
    const auto& first = engine.factoryTemplates[0];
    // Takes the first slot of whichever mode the template uses, since only a target of the current
    // pad gets a gesture.
    GestureCount gestures (target (first.corners ? first.c[0] : first.t[0]));
    // Opens the grab directly, without an axis move or a tick.
    engine.grab();
    ASSERT_EQ (gestures.open(), 1);

    // Gives the pick a step of its own, so the single undo below takes back the template and
    // nothing before it.
    p.undoManager.beginNewTransaction();
    // Id 3 is the third factory template, at index 2.
    panel->templatesMenuHandler ({}) (3);
    EXPECT_EQ (gestures.open(), 0);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (engine.templateName(), engine.factoryTemplates[2].name);
    EXPECT_EQ (statuses[0], "PAD  |  " + engine.factoryTemplates[2].name);

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (engine.templateName(), first.name);
}

//==============================================================================
TEST_F (PadPanelTest, CornersShowFourSignButtonsLabelledWXYZ)
{
    PadTemplate t;
    t.corners = true;
    t.c[0] = "zovLevel";
    t.d[1] = true;
    engine.applyTemplate (t, false);
    open();
    EXPECT_EQ (panel->modeButton.getButtonText(), "CORNERS");
    // Slot order and letters depend on the mode. Slots 0 to 3 read W, X, Y, Z as corners but X, Y,
    // Z, W as axes, so slot 0 is called W here and X after the mode click.
    const char* labels[4] { "W", "X", "Y", "Z" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (panel->signButtons[i].isVisible());
        EXPECT_TRUE (panel->targetButtons[i].getButtonText().startsWith (juce::String (labels[i]) + "   "));
        EXPECT_EQ (panel->signButtons[i].getButtonText(), i == 1 ? "-" : "+");
    }
    // The dash after the label stands for a missing target; the minus sign of corner 1 is on its
    // own button.
    EXPECT_EQ (panel->targetButtons[1].getButtonText(), "X   -");

    click (panel->modeButton);
    EXPECT_EQ (panel->modeButton.getButtonText(), "AXES");
    for (auto& sign : panel->signButtons)
        EXPECT_FALSE (sign.isVisible());
    EXPECT_FALSE (panel->zBar.isEmpty()) << "the bars come back with AXES";
}

TEST_F (PadPanelTest, AMissingTargetShowsItsLabelAndADash)
{
    axesOn ("zovLevel", "no such parameter", "", "zovLevel");
    open();
    // An id that no target has looks just like an empty slot.
    EXPECT_EQ (panel->targetButtons[1].getButtonText(), "Y   -");
    EXPECT_EQ (panel->targetButtons[2].getButtonText(), "Z   -");
    EXPECT_EQ (panel->targetButtons[1].getTooltip(), "What Y moves (click to choose; MIDI LEARN is in the same menu)");
    EXPECT_EQ (panel->targetButtons[0].getButtonText(), "X   " + orlo::pad::targetDisplayName (engine, targetIndex ("zovLevel")));
}

TEST_F (PadPanelTest, ASignClickFlipsAndForgetsTheTemplateAModeClickKeepsIt)
{
    engine.applyTemplate (engine.factoryTemplates[0], false);
    // Written straight into the tree, which leaves the template's name in place.
    pad().setProperty ("corners", true, nullptr);
    open();
    const auto name = engine.templateName();
    ASSERT_TRUE (name.isNotEmpty());

    click (panel->modeButton);
    EXPECT_EQ (engine.templateName(), name);
    // The second click returns to CORNERS, where the signs apply.
    click (panel->modeButton);

    // The pad no longer matches the template after this, so its name is dropped. A mode click
    // leaves slots and signs alone and keeps it.
    click (panel->signButtons[2]);
    EXPECT_TRUE (engine.cornerDown (2));
    EXPECT_EQ (engine.templateName(), "");
    EXPECT_EQ (panel->signButtons[2].getButtonText(), "-");
}

TEST_F (PadPanelTest, NoRandomButtonWithoutRandomTargets)
{
    // Set before the panel is built, since the layout depends on it.
    engine.offerRandom = false;
    open();
    EXPECT_FALSE (panel->randomButton.isVisible());
    EXPECT_EQ (panel->templatesButton.getWidth(), 194);
    const auto before = pad().createCopy();
    // The button is hidden, but its action runs here all the same and must change nothing by
    // itself.
    click (panel->randomButton);
    EXPECT_TRUE (pad().isEquivalentTo (before));
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (PadPanelTest, TheSizeSliderStoresBetweenATenthAndOne)
{
    open();
    EXPECT_EQ (panel->sizeSlider.getMinimum(), 0.1);
    EXPECT_EQ (panel->sizeSlider.getMaximum(), 1.0);
    // With the synchronous notification the change arrives within this call, so the engine can be
    // read on the next line. 0.02 is clamped to 0.1, and 3.0 to 1.0.
    panel->sizeSlider.setValue (0.02, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine.driveSize(), 0.1f);
    panel->sizeSlider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine.driveSize(), 1.0f);
    panel->sizeSlider.setValue (0.55, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine.driveSize(), 0.55f);
}

TEST_F (PadPanelTest, ResetWithDriveOnPutsTheDotInTheMiddleAndStopsDrive)
{
    axesOn ("zovLevel", "depth", "spaceMix", "");
    open();
    engine.setDrive (true);
    setAxis (0, 0.1f);
    setAxis (1, 0.9f);
    setAxis (2, 0.8f);
    setAxis (3, 0.7f);
    // Takes in the four moves and opens a grab, which DRIVE would keep open. The reset therefore
    // has to end it too.
    tick();

    click (panel->resetButton);
    EXPECT_FALSE (engine.driveOn());
    EXPECT_EQ (panel->driveButton.getButtonText(), "DRIVE");
    EXPECT_FLOAT_EQ (axis (0), 0.5f);
    EXPECT_FLOAT_EQ (axis (1), 0.5f);
    // Z goes to the default of the parameter it drives, not to the middle. W has no such parameter
    // and goes to 0.
    EXPECT_FLOAT_EQ (axis (2), target ("spaceMix").getDefaultValue());
    EXPECT_FLOAT_EQ (axis (3), 0.0f) << "W has no target";
    EXPECT_EQ (statuses.joinIntoString ("\n"), "PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W TO DEFAULT, DRIVE OFF");
    EXPECT_FALSE (engine.grabbing);
}

TEST_F (PadPanelTest, AShapeOutOfRangeShowsAndMovesAsTheSameShape)
{
    // Both numbers lie outside the menus and are written past the setters, as a stored state could
    // hold them. They read as shape 5 and rate 0.
    pad().setProperty ("shape", 9, nullptr);
    pad().setProperty ("rate", -3, nullptr);
    open();
    EXPECT_EQ (panel->shapeButton.getButtonText(), "DRIFT");
    EXPECT_EQ (panel->rateButton.getButtonText(), "1/4");

    engine.setDrive (true);
    tick();
    tick();
    EXPECT_TRUE (engine.driftLeg) << "a stored 9 moves as DRIFT, the shape the panel shows";
    const auto items = itemsOf (orlo::pad::buildChoiceMenu ("DRIVE SHAPE", engine.driveShape(), 6, orlo::pad::driveShapeName));
    EXPECT_TRUE (findItem (items, "DRIFT")->ticked);
}

TEST_F (PadPanelTest, CloseAndEscapeCallOnCloseShiftEscapeDoesNot)
{
    open();
    click (panel->closeButton); // no onClose yet: nothing happens
    // Without a handler the key is not taken, so it can go on to whoever is next.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    int closes = 0;
    panel->onClose = [&] { ++closes; };
    // Shift-Escape must come back as not handled, so that it keeps its meaning elsewhere.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    click (panel->closeButton);
    // One from plain Escape and one from the button.
    EXPECT_EQ (closes, 2);
}

//==============================================================================
TEST_F (PadPanelTest, APadThatIsOffMovesNothingButStillLearns)
{
    open();
    pad().setProperty ("on", false, nullptr);
    // Set through the parameter, which the off switch does not block. The press that follows is
    // the pointer's way, which it does.
    setAxis (0, 0.5f);
    press (screenOf (0.9f, 0.9f));
    release (screenOf (0.9f, 0.9f));
    EXPECT_FLOAT_EQ (axis (0), 0.5f);
    EXPECT_EQ (statuses.joinIntoString ("\n"), "PAD IS OFF  |  PRESS ON");
    EXPECT_FALSE (engine.dragging);

    press (screenOf (0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier);
    // A right press on the pad asks for the four axes at once, numbered 0 to 3 for X, Y, Z and W;
    // a press on a bar asks for its own axis.
    EXPECT_EQ (learnAxes, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (learnTitle, "THE PAD");
    EXPECT_EQ (learnAnchor, panel.get());

    press (panel->zBar.getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (learnAxes, (std::vector<int> { 2 }));
    EXPECT_EQ (learnTitle, "PAD Z");
}

TEST_F (PadPanelTest, TheInnerCornerIsXZeroYOneAndTheMarginClamps)
{
    open();
    const auto inner = orlo::pad::innerPadArea (panel->padArea);
    press (inner.getTopLeft().toFloat());
    EXPECT_FLOAT_EQ (axis (0), 0.0f);
    EXPECT_FLOAT_EQ (axis (1), 1.0f);
    // One pixel inside the outer area's corner lies in the margin around the inner area, so the
    // result would pass 1 and fall below 0 without clamping.
    drag (panel->padArea.getBottomRight().toFloat() - juce::Point<float> (1.0f, 1.0f));
    EXPECT_FLOAT_EQ (axis (0), 1.0f);
    EXPECT_FLOAT_EQ (axis (1), 0.0f);
    drag ({ 0.0f, 0.0f }); // far outside: still clamped
    EXPECT_FLOAT_EQ (axis (0), 0.0f);
    EXPECT_FLOAT_EQ (axis (1), 1.0f);
    release ({ 0.0f, 0.0f });
}

struct ReleaseCase
{
    const char* name;
    bool hold, drive;
    // xyBack means that the axes return to where they stood before the press, xyTargetsBack that
    // the targets of X and Y return with them.
    bool xyBack, xyTargetsBack;
};

class PadReleaseTest : public PadPanelTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P (PadReleaseTest, LettingGoFollowsHoldAndDrive)
{
    const auto c = GetParam();
    // X and W share one target on purpose, to see that it is restored for X although another slot
    // names it too.
    axesOn ("zovLevel", "depth", "spaceMix", "zovLevel");
    open();
    pad().setProperty ("hold", c.hold, nullptr);
    if (c.drive)
        engine.setDrive (true);
    setAxis (0, 0.5f);
    setAxis (1, 0.5f);
    // This tick writes the starting axes into the targets, and ending its grab makes the press
    // below begin a fresh one. The values read next are therefore the ones a release has to
    // restore.
    tick();
    engine.endGrab();
    const float xTarget = target ("zovLevel").getValue(), yTarget = target ("depth").getValue();
    const float zTarget = target ("spaceMix").getValue();
    // Created after the first grab has ended, so the counters see nothing but the drag.
    GestureCount gx (target ("zovLevel")), gz (target ("spaceMix")), ax (*engine.axes[0]);

    press (screenOf (0.5f, 0.5f));
    drag (screenOf (0.9f, 0.2f));
    // Z moves during the drag without the pointer on its bar. Its target does not belong to X or Y
    // and must not be put back with them.
    setAxis (2, 0.95f);
    tick();
    // If the drag had moved nothing, the checks for a return would pass for no reason.
    ASSERT_NE (target ("zovLevel").getValue(), xTarget);
    ASSERT_NE (target ("spaceMix").getValue(), zTarget);
    const float zMoved = target ("spaceMix").getValue();
    release (screenOf (0.9f, 0.2f));

    // The flags and gestures must be closed by the release itself; no tick has run since.
    EXPECT_FALSE (engine.dragging);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (gx.open(), 0);
    EXPECT_EQ (gz.open(), 0);
    EXPECT_EQ (ax.open(), 0);
    // The axis values went through pixel positions, so a small tolerance is allowed.
    EXPECT_NEAR (axis (0), c.xyBack ? 0.5f : 0.9f, 1e-3);
    EXPECT_NEAR (axis (1), c.xyBack ? 0.5f : 0.2f, 1e-3);
    // Compared exactly, because a restored target gets back the value it had and is not computed
    // again from the axis.
    EXPECT_EQ (target ("zovLevel").getValue() == xTarget, c.xyTargetsBack) << "X's target, also W's";
    EXPECT_EQ (target ("depth").getValue() == yTarget, c.xyTargetsBack);
    EXPECT_FLOAT_EQ (target ("spaceMix").getValue(), zMoved) << "only Z moves it: it stays";
    if (c.drive)
    {
        EXPECT_NEAR (engine.driveCentreX, 0.9f, 1e-3);
        EXPECT_NEAR (engine.driveCentreY, 0.2f, 1e-3);
        EXPECT_EQ (engine.drivePhase, 0.0) << "the phase starts again from where the hand let go";
        // With DRIVE on, the next tick would move the dot again, so the checks for rest below do
        // not apply.
        return;
    }

    // The engine does not blend the restored X and Y into the targets again.
    const float xNow = target ("zovLevel").getValue();
    // The axes have jumped from 0.9 and 0.2 back to 0.5 since the last tick. The engine must not
    // take that for a new move by the player.
    tick();
    EXPECT_FLOAT_EQ (target ("zovLevel").getValue(), xNow);
    EXPECT_FALSE (engine.grabbing);
}

// The dot springs back only when HOLD and DRIVE are both off; either one keeps it where it was let
// go.
INSTANTIATE_TEST_SUITE_P (PadPanel, PadReleaseTest,
                          ::testing::Values (ReleaseCase { "HoldOffDriveOff", false, false, true, true },
                                             ReleaseCase { "HoldOn", true, false, false, false },
                                             ReleaseCase { "DriveOn", false, true, false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PadPanelTest, APanelDeletedDuringADragLetsGoAsAReleaseWould)
{
    axesOn ("zovLevel", "depth", "", "");
    open();
    setAxis (0, 0.3f);
    setAxis (1, 0.3f);
    // As in the release test, the targets first take on the starting axes and that grab is closed,
    // so before is the value to return to.
    tick();
    engine.endGrab();
    const float before = target ("zovLevel").getValue();
    GestureCount gx (target ("zovLevel")), ax (*engine.axes[0]), ay (*engine.axes[1]);

    press (screenOf (0.3f, 0.3f));
    drag (screenOf (0.8f, 0.7f));
    tick();
    ASSERT_TRUE (engine.grabbing);
    ASSERT_EQ (gx.open(), 1);
    // No mouseUp has come, so closing the gestures and springing back falls to the panel's
    // destructor.
    panel.reset();

    EXPECT_FALSE (engine.dragging);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (gx.open(), 0);
    EXPECT_EQ (ax.open(), 0);
    EXPECT_EQ (ay.open(), 0);
    EXPECT_FLOAT_EQ (target ("zovLevel").getValue(), before) << "HOLD off: it springs back";
    EXPECT_NEAR (axis (0), 0.3f, 1e-4);
}

TEST_F (PadPanelTest, DoubleClickOnTheZBarGivesItsTargetsDefault)
{
    axesOn ("zovLevel", "depth", "spaceMix", "");
    open();
    setAxis (2, 0.9f);
    const auto at = panel->zBar.getCentre().toFloat();
    press (at, juce::ModifierKeys::leftButtonModifier, 2);
    release (at);
    EXPECT_FLOAT_EQ (axis (2), target ("spaceMix").getDefaultValue());
    // Start and end are checked; the value between them depends on how the parameter writes itself
    // and is left out.
    EXPECT_TRUE (statuses[0].startsWith ("PAD  |  Z  " + orlo::pad::targetDisplayName (engine, targetIndex ("spaceMix")) + " "));
    EXPECT_TRUE (statuses[0].endsWith ("  |  DRAG UP / DOWN  |  DOUBLE-CLICK = DEFAULT"));

    setAxis (3, 0.9f);
    press (panel->wBar.getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier, 2);
    release (panel->wBar.getCentre().toFloat());
    EXPECT_FLOAT_EQ (axis (3), 0.0f) << "W has no target";
    EXPECT_EQ (statuses[1], "PAD  |  W  NOTHING YET (CHOOSE ITS TARGET)  |  DRAG UP / DOWN  |  DOUBLE-CLICK = DEFAULT");

    // A single press on the bar takes the value under the pointer: the track's top is 1.
    press ({ (float) panel->zBar.getCentreX(), (float) panel->zBar.getY() + 22.0f });
    // The press is 22 pixels below the top of the bar, where the track begins.
    EXPECT_FLOAT_EQ (axis (2), 1.0f);
    // Where the button is let go does not matter here.
    release ({});
}

TEST_F (PadPanelTest, AltDragOfTheFullHeightRaisesZByOneShiftMovesW)
{
    open();
    setAxis (0, 0.25f);
    setAxis (2, 0.0f);
    setAxis (3, 0.0f);
    const auto start = screenOf (0.5f, 0.0f);
    // With Alt the press takes hold of Z without moving the dot, and the drag then counts relative
    // to this point.
    press (start, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_FLOAT_EQ (axis (0), 0.25f) << "the dot stays";
    // The drag event carries no Alt, so what the hand moves was settled at the press. The full
    // height of the outer pad area equals 1.
    drag (start - juce::Point<float> (0.0f, (float) panel->padArea.getHeight()));
    EXPECT_FLOAT_EQ (axis (2), 1.0f);
    release ({});

    press (start, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // Half the height gives 0.5, now on W because Shift was down at the press.
    drag (start - juce::Point<float> (0.0f, (float) panel->padArea.getHeight() / 2.0f));
    EXPECT_NEAR (axis (3), 0.5f, 0.01f);
    release ({});
}

TEST_F (PadPanelTest, AWheelStepOfATenthMovesZOrWByAHalfOfIt)
{
    open();
    setAxis (2, 0.5f);
    setAxis (3, 0.5f);
    // Starts with every field at zero, so deltaY is the only movement in the event.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    const auto centre = screenOf (0.5f, 0.5f);
    panel->mouseWheelMove (mouseAt (*panel, centre), wheel);
    // 0.5 + 0.1 x 0.5 = 0.55.
    EXPECT_NEAR (axis (2), 0.55f, 1e-6);
    panel->mouseWheelMove (mouseAt (*panel, centre, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_NEAR (axis (3), 0.55f, 1e-6);

    pad().setProperty ("corners", true, nullptr);
    // The mode was written straight into the tree, so the panel has to be told.
    panel->refresh();
    panel->mouseWheelMove (mouseAt (*panel, centre), wheel);
    EXPECT_NEAR (axis (2), 0.55f, 1e-6) << "CORNERS: the wheel moves nothing";
}

//==============================================================================
TEST_F (PadPanelTest, TheDotIsAccentWhileHeldAndTextAtRest)
{
    open();
    setAxis (0, 0.3f);
    setAxis (1, 0.6f);
    // The default style, as open() passes it, so these are the colours the panel draws with.
    const orlo::pad::Style style;
    const auto dot = screenOf (0.3f, 0.6f);
    EXPECT_LE (orlo::test::colourDistance (pixel (orlo::test::snapshot (*panel), dot.x, dot.y), style.textColour), 3);
    press (dot);
    EXPECT_LE (orlo::test::colourDistance (pixel (orlo::test::snapshot (*panel), dot.x, dot.y), style.accentColour), 3);
    release (dot);
}

// At X = 0 and Y = 0.9 corner 0 has weight 0.9, corner 2 has 0.1 and the right-hand corners have
// none. The width and strength of a line follow the weight.
TEST_F (PadPanelTest, NearCornerZeroItsLineIsAboutThreePixelsWide)
{
    PadTemplate t;
    t.corners = true;
    engine.applyTemplate (t, false);
    open();
    setAxis (0, 0.0f);
    setAxis (1, 0.9f);
    const orlo::pad::Style style;
    const auto image = orlo::test::snapshot (*panel);
    const auto inner = orlo::pad::innerPadArea (panel->padArea);
    // Halfway between the dot and corner 0: count the pixels across the line that carry the accent.
    const float y = (float) inner.getY() + 0.05f * (float) inner.getHeight();
    int wide = 0;
    // Six pixels to either side of the pad's left edge, where this line runs straight up.
    for (int x = inner.getX() - 6; x <= inner.getX() + 6; ++x)
    {
        const auto c = pixel (image, (float) x, y);
        // The margin of 40 keeps the faint rim of a smoothed line from being counted.
        if (c.getRed() > style.padColour.getRed() + 40)
            ++wide;
    }
    EXPECT_GE (wide, 2);
    EXPECT_LE (wide, 4);

    // The line to corner 1 (weight 0) is faint: 1 pixel at alpha 0.08 over the pad. From the dot at
    // (0, 0.9) it rises a tenth of the pad's height over its width.
    const float x = 0.6f;
    // The line leads from (0, 0.9) to (1, 1). At X = 0.6 it stands at 0.96, which is 0.1 x 0.4 =
    // 0.04 of the height below the top.
    const auto faint = pixel (image, (float) inner.getX() + x * (float) inner.getWidth(),
                              (float) inner.getY() + 0.1f * (1.0f - x) * (float) inner.getHeight());
    // Something must be drawn even at weight 0, but it has to stay close to the pad's colour.
    EXPECT_GT (orlo::test::colourDistance (faint, style.padColour), 0);
    EXPECT_LE (orlo::test::colourDistance (faint, style.padColour), 20);
}

TEST_F (PadPanelTest, AnOffPadIsVeiled)
{
    open();
    setAxis (0, 0.5f);
    setAxis (1, 0.5f);
    const orlo::pad::Style style;
    const auto inner = orlo::pad::innerPadArea (panel->padArea);
    // A spot clear of the dot, which stands in the middle; the first picture confirms that it
    // shows the bare pad.
    const juce::Point<float> probe ((float) inner.getX() + 0.6f * (float) inner.getWidth(),
                                    (float) inner.getY() + 0.6f * (float) inner.getHeight());
    EXPECT_LE (orlo::test::colourDistance (pixel (orlo::test::snapshot (*panel), probe.x, probe.y), style.padColour), 3);

    pad().setProperty ("on", false, nullptr);
    panel->refresh();
    // The veil is the panel's colour at alpha 178 of 255, about 70 percent, laid over the pad's
    // colour.
    const auto veiled = orlo::test::over (style.panelColour.withAlpha ((juce::uint8) 0xb2), style.padColour);
    EXPECT_LE (orlo::test::colourDistance (pixel (orlo::test::snapshot (*panel), probe.x, probe.y), veiled), 3);
    EXPECT_EQ (panel->onButton.getButtonText(), "OFF");
}

TEST_F (PadPanelTest, TheTrailFadesInAboutTwentyFiveTicksAndRestsWithTheDot)
{
    open();
    setAxis (0, 0.2f);
    setAxis (1, 0.2f);
    // The panel's own tick records where the dot is. The engine need not tick, because the trail
    // follows the axes and not the targets.
    panel->runTimerTick();
    setAxis (0, 0.7f);
    setAxis (1, 0.6f);
    panel->runTimerTick();

    // Counts the points that still show: a fade of 1 means gone, and such points may still be in
    // the list.
    const auto live = [this]
    {
        int n = 0;
        for (const auto& t : panel->getTrail())
            n += t.fade < 1.0f ? 1 : 0;
        return n;
    };
    EXPECT_EQ (live(), 2);
    const orlo::pad::Style style;
    const auto old = screenOf (0.2f, 0.2f);
    EXPECT_GT (orlo::test::colourDistance (pixel (orlo::test::snapshot (*panel), old.x, old.y), style.padColour), 8)
        << "the old place still glows";

    // Two ticks so far; by the 24th both are still there, by the 27th both have gone, and the dot
    // standing still added none.
    for (int i = 0; i < 22; ++i)
        panel->runTimerTick();
    EXPECT_EQ (live(), 2);
    // After 24 ticks the older point is almost gone, which fits a fade of about 1/25 for each
    // tick.
    EXPECT_GT (panel->getTrail()[0].fade, 0.9f);
    for (int i = 0; i < 3; ++i)
        panel->runTimerTick();
    EXPECT_EQ (live(), 0);
    EXPECT_LE (orlo::test::colourDistance (pixel (orlo::test::snapshot (*panel), old.x, old.y), style.padColour), 3);
}

//==============================================================================
TEST_F (PadPanelTest, TargetMenuHeadersLearnItemAndGroups)
{
    axesOn ("zovLevel", "", "", "");
    open();
    // Slot 2 is Z and has no target here, so NOTHING is the ticked item.
    auto items = itemsOf (orlo::pad::buildTargetMenu (engine, 2));
    ASSERT_GE (items.size(), 4u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "Z (the bar at the pad's right, or scroll)");
    EXPECT_EQ (items[1].id, orlo::pad::learnAxis);
    EXPECT_EQ (items[1].text, "MIDI LEARN Z  -  right-click the pad for all four");
    EXPECT_EQ (items[2].text, "NOTHING");
    EXPECT_TRUE (items[2].ticked);
    EXPECT_TRUE (items[3].separator);

    // The instrument's groups as submenus; targets it leaves without a group under OTHER.
    juce::StringArray groups;
    int leaves = 0;
    for (auto& i : items)
    {
        if (i.submenu)
            groups.add (i.text);
        // Depth 1 holds the targets inside the groups. Their ids are the target index plus one,
        // which the name check turns back.
        if (i.depth == 1)
        {
            ++leaves;
            EXPECT_EQ (i.text, orlo::pad::targetDisplayName (engine, i.id - 1));
        }
    }
    // The grouping may neither lose a target nor list it twice.
    EXPECT_EQ (leaves, (int) engine.targets.size());
    EXPECT_TRUE (groups.contains ("LA ZOV"));
    EXPECT_TRUE (groups.contains ("THE MIXER"));
    // Whether an OTHER group is needed depends on the instrument's groups, so the expectation is
    // worked out from the engine instead of being fixed.
    bool ungrouped = false;
    for (int i = 0; i < (int) engine.targets.size(); ++i)
        ungrouped = ungrouped || engine.targetGroup (i).isEmpty();
    EXPECT_EQ (groups.contains ("OTHER"), ungrouped);

    items = itemsOf (orlo::pad::buildTargetMenu (engine, 0));
    const auto* level = findItem (items, orlo::pad::targetDisplayName (engine, targetIndex ("zovLevel")));
    ASSERT_NE (level, nullptr);
    EXPECT_TRUE (level->ticked);
    EXPECT_FALSE (findItem (items, "NOTHING")->ticked);

    pad().setProperty ("corners", true, nullptr);
    items = itemsOf (orlo::pad::buildTargetMenu (engine, 0));
    EXPECT_EQ (items[0].text, "CORNER W");
    // A corner is not an axis, so there is no learn item and NOTHING moves up to its place.
    EXPECT_EQ (items[1].text, "NOTHING");
    for (auto& i : items)
        EXPECT_NE (i.id, orlo::pad::learnAxis);
}

TEST_F (PadPanelTest, ChoosingATargetOrNothingWritesTheSlotAndForgetsTheTemplate)
{
    axesOn ("zovLevel", "", "", "");
    open();
    const int space = targetIndex ("spaceMix");
    // The menu id is the target index plus one.
    panel->targetMenuHandler (1) (space + 1);
    EXPECT_EQ (pad()["t1"].toString(), "spaceMix");
    EXPECT_EQ (engine.templateName(), "");
    EXPECT_EQ (panel->targetButtons[1].getButtonText(), "Y   " + orlo::pad::targetDisplayName (engine, space));

    // Puts a name back, so that the next choice has something to clear.
    pad().setProperty ("template", "KEPT", nullptr);
    panel->targetMenuHandler (0) (orlo::pad::noTarget);
    // NOTHING stores an empty string and does not remove the key. The engine seeds a restored pad
    // that lacks both t0 and c0, so a missing key could bring back the targets the player took
    // away.
    EXPECT_TRUE (pad().hasProperty ("t0"));
    EXPECT_EQ (pad()["t0"].toString(), "");
    EXPECT_EQ (engine.templateName(), "");

    // The learn item asks the editor for MIDI learn of that axis, at its button.
    panel->targetMenuHandler (2) (orlo::pad::learnAxis);
    EXPECT_EQ (learnAxes, (std::vector<int> { 2 }));
    EXPECT_EQ (learnTitle, "PAD Z");
    EXPECT_EQ (learnAnchor, &panel->targetButtons[2]);

    // CORNERS writes the corner's key.
    pad().setProperty ("corners", true, nullptr);
    // The same handler writes c3 instead of t3, as it goes by the mode at the time of the choice.
    panel->targetMenuHandler (3) (space + 1);
    EXPECT_EQ (pad()["c3"].toString(), "spaceMix");
}

TEST_F (PadPanelTest, ChoosingDriftRestartsItsLegAndRatesClamp)
{
    open();
    // Pretends that DRIFT is in the middle of a leg, so that the restart can be seen.
    engine.driftLeg = true;
    engine.driftStep = 7;
    const auto choose = panel->choiceMenuHandler (orlo::pad::applyShapeChoice);
    // Choice ids are the value plus one: 6 stores shape 5, and 4 below stores rate 3.
    choose (6);
    EXPECT_EQ ((int) pad()["shape"], 5);
    EXPECT_FALSE (engine.driftLeg);
    EXPECT_EQ (engine.driftStep, -1);
    EXPECT_EQ (panel->shapeButton.getButtonText(), "DRIFT");

    panel->choiceMenuHandler (orlo::pad::applyRateChoice) (4);
    EXPECT_EQ ((int) pad()["rate"], 3);
    EXPECT_EQ (panel->rateButton.getButtonText(), "2 BARS");

    const auto items = itemsOf (orlo::pad::buildChoiceMenu ("ONE TURN TAKES", 3, 6, orlo::pad::driveRateName));
    ASSERT_EQ (items.size(), 7u);
    EXPECT_EQ (items[0].text, "ONE TURN TAKES");
    // The header is item 0, so the value 3 stands at position 4 and has the id 4.
    EXPECT_TRUE (items[4].ticked);
    EXPECT_EQ (items[4].id, 4);
}

TEST_F (PadPanelTest, RandomGivesFourDifferentFinelySteppedTargets)
{
    open();
    for (bool corners : { false, true })
    {
        pad().setProperty ("corners", corners, nullptr);
        pad().setProperty ("template", "SOMETHING", nullptr);
        // Fixed seeds make the draws repeatable, and twenty of them give a repeated or coarse
        // target several chances to appear.
        for (int seed = 1; seed <= 20; ++seed)
        {
            juce::Random random (seed);
            const auto report = orlo::pad::applyRandomTargets (engine, random);
            ASSERT_TRUE (report.startsWith ("PAD  |  RANDOM  |  "));
            std::set<int> chosen;
            juce::StringArray names;
            for (int s = 0; s < 4; ++s)
            {
                // slotTarget goes by the mode, so the same loop checks axis slots in the first
                // pass and corners in the second.
                const int t = engine.slotTarget (s);
                ASSERT_GE (t, 0);
                // RANDOM leaves out switches and coarse choices, which a moving dot would jump
                // through.
                EXPECT_GT (engine.targets[(size_t) t]->getNumSteps(), 16);
                chosen.insert (t);
                names.add (orlo::pad::targetDisplayName (engine, t));
            }
            EXPECT_EQ (chosen.size(), 4u);
            EXPECT_EQ (report, "PAD  |  RANDOM  |  " + names.joinIntoString (" / "));
            EXPECT_EQ (engine.templateName(), "");
        }
    }
    // The button draws with its own random numbers, so only the start of its report can be known.
    click (panel->randomButton);
    EXPECT_TRUE (statuses[0].startsWith ("PAD  |  RANDOM  |  "));
}

TEST (PadPanelSmallEngine, PlainTargetItemsWithoutGroupsAndNoRandomWithFewCandidates)
{
    TinyProcessor tiny;
    // Declared after tiny, so it is destroyed before the parameters it works on.
    Engine engine (tiny.apvts, tiny.targets(), {}, {}, templatesFile(), true, "pad");
    engine.stopTimer();

    const auto items = itemsOf (orlo::pad::buildTargetMenu (engine, 0));
    std::vector<juce::String> plain;
    for (auto& i : items)
    {
        EXPECT_FALSE (i.submenu);
        // Ids from 1 up to the learn item are targets; this leaves out the header and the learn
        // item.
        if (i.id >= 1 && i.id < orlo::pad::learnAxis)
            plain.push_back (i.text);
    }
    EXPECT_EQ (plain, (std::vector<juce::String> { "FINE", "SMOOTH", "STEPS", "SWITCH" }));

    // Two finely stepped targets only ("steps" has 16 steps, "switch" two): RANDOM changes nothing.
    const auto before = engine.padState().createCopy();
    juce::Random random (3);
    // RANDOM needs four different targets and finds two, fine and smooth. The empty report is its
    // answer for having changed nothing.
    EXPECT_EQ (orlo::pad::applyRandomTargets (engine, random), "");
    EXPECT_TRUE (engine.padState().isEquivalentTo (before));
}

//==============================================================================
// Pictures for a person: the panel in each skin, AXES and CORNERS, DRIVE on, with a trail behind the
// dot. Probes check the skin's colours reach the pad.
TEST_F (PadPanelTest, PicturesOfEverySkinInBothModesWithDriveOn)
{
    const char* skinNames[3] { "orlo", "noche", "azabache" };
    for (int skin = 0; skin < 3; ++skin)
    {
        for (bool corners : { false, true })
        {
            // The current skin is a global, so it is set before the look takes its colours and
            // before the panel is built.
            orlo::candel::currentSkin = skin;
            lookAndFeel->applySkinColours();
            // Takes the first factory template of the wanted mode, so the pictures do not depend
            // on its place in the list.
            for (auto& t : engine.factoryTemplates)
                if (t.corners == corners)
                {
                    engine.applyTemplate (t, false);
                    break;
                }
            pad().setProperty ("shape", corners ? 1 : 0, nullptr);
            setAxis (0, 0.5f);
            setAxis (1, 0.5f);
            // DRIVE is still on from the pass before, and switching it on again would do nothing.
            // Going through off makes it start from the dot's new place in the middle.
            engine.setDrive (false);
            engine.setDrive (true);
            panel = std::make_unique<Panel> (engine, orlo::candel::ui::padStyleForSkin (skin), nullptr, nullptr);
            panel->setSize (700, 300); // where the editor lays it
            for (int i = 0; i < 12; ++i)
            {
                // Twelve steps of 120 ms show 1.44 seconds of motion. The engine moves first, so
                // the panel's tick adds the new place to the trail.
                tick (120.0);
                panel->runTimerTick();
            }
            const auto image = orlo::test::snapshot (*panel);
            orlo::test::savePng (image, juce::String ("pad-panel-") + skinNames[skin] + (corners ? "-corners" : "-axes"));

            const auto style = orlo::candel::ui::padStyleForSkin (skin);
            const auto inner = orlo::pad::innerPadArea (panel->padArea);
            // A spot of the pad away from the grid, the path, the labels and the dot.
            const auto probe = pixel (image, (float) inner.getX() + 0.9f * (float) inner.getWidth(),
                                      (float) inner.getY() + 0.4f * (float) inner.getHeight());
            EXPECT_LE (orlo::test::colourDistance (probe, style.padColour), 3) << skinNames[skin];
            EXPECT_EQ (panel->driveButton.getButtonText(), "DRIVE ON");
        }
    }
}

//==============================================================================
namespace
{
// Null when nothing is modal or when the modal component is not an alert window, so it also serves
// to ask whether the prompt has closed.
juce::AlertWindow* shownPrompt()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// The prompt is a window of its own: these run on a virtual display (the OnScreen test entries).
class OnScreenPadPanel : public PadPanelTest
{
protected:
    void SetUp() override
    {
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        PadPanelTest::SetUp();
    }
};
} // namespace

TEST_F (OnScreenPadPanel, TheNamePromptSavesWhatIsTypedAndNothingElse)
{
    open();

    // The SAVE item does not save by itself; it opens the prompt, whose answer goes to the same
    // handler the other tests call directly.
    panel->templatesMenuHandler ({}) (orlo::pad::saveTemplate);
    auto* prompt = shownPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getName(), "SAVE THE PAD");
    EXPECT_EQ (prompt->getTextEditorContents ("name"), "MY PAD");
    EXPECT_EQ (prompt->getNumButtons(), 2);
    juce::StringArray buttons;
    for (auto* child : prompt->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            buttons.add (b->getButtonText());
    EXPECT_EQ (buttons.joinIntoString (","), "SAVE,CANCEL");
    EXPECT_TRUE (prompt->isOnDesktop());
    orlo::test::savePng (orlo::test::snapshot (*prompt), "pad-name-prompt");
    prompt->getTextEditor ("name")->setText (" evening ");
    // Called through juce::Component, where keyPressed is public. Return counts as SAVE.
    static_cast<juce::Component*> (prompt)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The prompt closes and answers through the message loop, so the status can be read only after
    // waiting for it.
    ASSERT_TRUE (orlo::test::waitFor ([] { return shownPrompt() == nullptr; }));
    EXPECT_EQ (statuses.joinIntoString ("\n"), "PAD  |  SAVED AS EVENING");
    EXPECT_EQ (engine.templateName(), "EVENING");

    // Escape cancels.
    statuses.clear();
    panel->templatesMenuHandler ({}) (orlo::pad::saveTemplate);
    ASSERT_NE (shownPrompt(), nullptr);
    // The prompt is looked up again, because the first one is gone.
    static_cast<juce::Component*> (shownPrompt())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (orlo::test::waitFor ([] { return shownPrompt() == nullptr; }));
    EXPECT_TRUE (statuses.isEmpty());

    // A panel closed while its prompt is open takes the prompt with it, and nothing is saved.
    panel->templatesMenuHandler ({}) (orlo::pad::saveTemplate);
    ASSERT_NE (shownPrompt(), nullptr);
    // The prompt is still open at this point and would have no panel to answer to.
    panel.reset();
    ASSERT_TRUE (orlo::test::waitFor ([] { return shownPrompt() == nullptr; }));
    EXPECT_TRUE (statuses.isEmpty());
    // Just EVENING from the first round; neither the cancelled prompt nor the orphaned one added a
    // template.
    EXPECT_EQ (orlo::pad::loadUserTemplates (engine).size(), 1u);
}
