/*
 * Drives the history panel against a real juce::UndoManager and checks its rows, the undo and redo
 * steps a click causes, the status messages, the keys and the mark on the current row. Each test
 * step adds one to a counter, so the counter tells how many steps are applied and can be compared
 * with the row that was clicked. Rows run from the newest step down to OPENED, the state before
 * any step. The panel's rows are a snapshot: tests call refresh() after changing the history from
 * outside, and one test leaves it out to check clicks on stale rows.
 */
#include "look/Skin.h"
#include "processor/Transactions.h"
#include "support/LookSupport.h"
#include "views/HistoryPanel.h"

#include <gtest/gtest.h>

using namespace orlo::candel;
using orlo::candel::ui::HistoryPanel;

namespace
{
// Performing adds one and undoing takes it back, so with only these actions in the history the
// value equals the number of steps applied.
struct Count : juce::UndoableAction
{
    explicit Count (int& v) : value (v) {}
    bool perform() override { ++value; return true; }
    bool undo() override { --value; return true; }
    int& value;
};

struct HistoryPanelTest : orlo::test::LookTest
{
    // Up to 30000 units with at least 50 transactions kept, far more than a test adds, so no row
    // disappears through trimming.
    juce::UndoManager undoManager { 30000, 50 };
    int value = 0;
    std::unique_ptr<HistoryPanel> panel;
    // Status messages in the order they arrive; an untouched list proves that a click reported
    // nothing.
    juce::StringArray reports;

    void SetUp() override
    {
        LookTest::SetUp();
        open();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the panel goes before the base class tears down.
        panel.reset();
        LookTest::TearDown();
    }

    void open()
    {
        panel = std::make_unique<HistoryPanel> (undoManager);
        panel->setSize (320, 400);
        panel->onStatus = [this] (const juce::String& s) { reports.add (s); };
    }

    void step (const juce::String& name)
    {
        // Gives each action its own transaction and so its own row; without it, successive actions
        // would join one transaction. perform() runs the action at once and takes ownership of it.
        undoManager.beginNewTransaction (name);
        undoManager.perform (new Count (value));
    }

    juce::StringArray rows()
    {
        juce::StringArray out;
        for (int i = 0; i < panel->getNumRows(); ++i)
            out.add (panel->rowText (i) + (panel->rowAt (i).redo ? " (redo)" : ""));
        return out;
    }

    // Calls the list's click handler directly. The row argument picks the target, and the mouse
    // position stays the same for every row.
    void clickRow (int row) { panel->listBoxItemClicked (row, orlo::test::mouseAt (*panel, { 20.0f, 60.0f })); }
};
} // namespace

TEST_F (HistoryPanelTest, AFreshHistoryIsOneCurrentOpenedRow)
{
    EXPECT_EQ (rows().joinIntoString ("/"), "NOW   OPENED");
    EXPECT_TRUE (panel->rowAt (0).current);
    clickRow (0);
    EXPECT_TRUE (reports.isEmpty());
}

TEST_F (HistoryPanelTest, ClicksUndoAndRedoToTheRowAndReportTheSteps)
{
    step (stampTransaction ("ONE"));
    step (stampTransaction ("TWO"));
    // Lower case on purpose: the row is expected to read THREE.
    step (stampTransaction ("three"));
    panel->refresh();
    EXPECT_EQ (rows().joinIntoString ("/"), "NOW   THREE/TWO/ONE/OPENED");

    // Row 3 is OPENED, so all three steps are undone. The undone rows keep their places and turn
    // into redo rows.
    clickRow (3);
    EXPECT_EQ (value, 0);
    EXPECT_EQ (reports.joinIntoString ("/"), "UNDO  |  BACK 3 STEPS");
    EXPECT_EQ (rows().joinIntoString ("/"), "THREE (redo)/TWO (redo)/ONE (redo)/NOW   OPENED");

    clickRow (1); // two steps forward: ONE and TWO
    EXPECT_EQ (value, 2);
    clickRow (0);
    EXPECT_EQ (value, 3);
    EXPECT_EQ (reports.joinIntoString ("/"), "UNDO  |  BACK 3 STEPS/REDO  |  FORWARD 2 STEPS/REDO  |  FORWARD 1 STEP");
    EXPECT_EQ (rows()[0], "NOW   THREE");
}

// Every row, from either end: the click lands on exactly that row's state, never a step beyond.
TEST_F (HistoryPanelTest, EveryRowTakesTheHistoryToItsOwnState)
{
    // Four steps give five rows, and row r stands for a value of 4 - r: row 1 is 3, row 4 is 0.
    for (const char* name : { "ONE", "TWO", "THREE", "FOUR" })
        step (stampTransaction (name));
    panel->refresh();
    struct Case { int from, row; int value; const char* report; };
    const Case cases[] = {
        { 0, 1, 3, "UNDO  |  BACK 1 STEP" },   // rows: FOUR, THREE, TWO, ONE, OPENED
        { 0, 2, 2, "UNDO  |  BACK 2 STEPS" },
        { 0, 3, 1, "UNDO  |  BACK 3 STEPS" },
        { 4, 3, 1, "REDO  |  FORWARD 1 STEP" }, // from OPENED the rows stay, only NOW moves
        { 4, 2, 2, "REDO  |  FORWARD 2 STEPS" },
        { 4, 1, 3, "REDO  |  FORWARD 3 STEPS" },
        { 1, 2, 2, "UNDO  |  BACK 1 STEP" },
        { 2, 1, 3, "REDO  |  FORWARD 1 STEP" },
    };
    for (const auto& c : cases)
    {
        // Brings the history to the starting row, wherever the previous case left it, then drops
        // that click's message so only the second click is judged. For { 1, 2, 2 } the value goes
        // to 3, then to 2, one step back.
        clickRow (c.from);
        reports.clear();
        clickRow (c.row);
        EXPECT_EQ (value, c.value) << c.from << " > " << c.row;
        EXPECT_EQ (reports.joinIntoString ("/"), c.report) << c.from << " > " << c.row;
        EXPECT_TRUE (panel->rowAt (c.row).current) << c.from << " > " << c.row;
    }
}

TEST_F (HistoryPanelTest, ReportsOnlyTheStepsThatReallyMoved)
{
    step (stampTransaction ("ONE"));
    step (stampTransaction ("TWO"));
    step (stampTransaction ("THREE"));
    panel->refresh();

    // Elsewhere, before the panel's next refresh, two steps are undone: OPENED is one step away now.
    undoManager.undo();
    // The value is now 1 while the panel still shows three applied steps. Clicking OPENED must
    // report the one step that really happens, not the three its rows suggest.
    undoManager.undo();
    clickRow (3);
    EXPECT_EQ (value, 0);
    EXPECT_EQ (reports.joinIntoString ("/"), "UNDO  |  BACK 1 STEP");

    // And when the history has been cleared nothing moves and nothing is reported.
    step (stampTransaction ("FOUR"));
    panel->refresh();
    undoManager.clearUndoHistory();
    // Row 1 is OPENED below FOUR, but the cleared history has nothing to undo, so the report count
    // stays at 1.
    clickRow (1);
    EXPECT_EQ (reports.size(), 1);
}

TEST_F (HistoryPanelTest, NamesTimesAndANewStepDroppingTheRedoRows)
{
    // juce::Time takes these fields as local time, so the expected 12:34:56 does not depend on the
    // machine's time zone.
    const juce::int64 noon = juce::Time (2026, 11, 22, 12, 34, 56).toMilliseconds();
    step ("PLAIN NAME");
    // Character 0x1f separates the label from the time stamp in milliseconds. With nothing before
    // it, the row falls back to CHANGE.
    step (juce::String::charToString ((juce::juce_wchar) 0x1f) + juce::String (noon));
    step ("DUAL" + juce::String::charToString ((juce::juce_wchar) 0x1f) + "0");
    panel->refresh();

    EXPECT_EQ (panel->rowAt (2).label, "PLAIN NAME");
    EXPECT_EQ (panel->rowAt (2).time, "");
    EXPECT_EQ (panel->rowAt (1).label, "CHANGE");
    EXPECT_EQ (panel->rowAt (1).time, "12:34:56");
    EXPECT_EQ (panel->rowAt (0).label, "DUAL");
    EXPECT_EQ (panel->rowAt (0).time, "") << "a stamp of 0 shows no time";

    // Undoes DUAL and CHANGE, which stay visible as redo rows, so four rows remain. The new step
    // then discards both, leaving three.
    undoManager.undo();
    undoManager.undo();
    panel->refresh();
    EXPECT_EQ (panel->getNumRows(), 4);
    step ("NEW");
    panel->refresh();
    EXPECT_EQ (rows().joinIntoString ("/"), "NOW   NEW/PLAIN NAME/OPENED");
}

TEST_F (HistoryPanelTest, EscapeClosesOnlyWithoutModifiers)
{
    int closes = 0;
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "taken even without a close handler";
    panel->onClose = [&] { ++closes; };
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Ctrl+Z is declined, so the key remains available to other handlers.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    orlo::test::click (panel->getCloseButton());
    // One plain Escape plus the close button; the first Escape came before the handler was set and
    // the shifted one was refused.
    EXPECT_EQ (closes, 2);
}

TEST_F (HistoryPanelTest, TheCurrentRowIsMarkedInEverySkin)
{
    step (stampTransaction ("ONE"));
    step (stampTransaction ("TWO"));
    undoManager.undo();
    panel->refresh();
    for (int skin : { 0, 1, 2 })
    {
        // Set before the palette and the snapshot are taken, so that both belong to the same skin.
        currentSkin = skin;
        const auto& p = currentPalette();
        const auto image = orlo::test::snapshot (*panel);
        // Row 1 (NOW   ONE) starts 24 px below the list's top at 40; its mark is at x 2..4.
        EXPECT_LT (orlo::test::colourDistance (orlo::test::pixel (image, 12 + 3, 40 + 24 + 12), p[SkinPalette::cool]), 24) << skin;
        // Same x in row 0, the redo row TWO, at y 52 instead of 76: the mark's colour must be
        // absent there, which shows that it follows the current row.
        EXPECT_GT (orlo::test::colourDistance (orlo::test::pixel (image, 12 + 3, 40 + 12), p[SkinPalette::cool]), 24) << skin;
        orlo::test::savePng (image, "history-panel-skin-" + juce::String (skin));
    }
}
