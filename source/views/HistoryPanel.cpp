/*
 * Shows the undo history as a clickable list and moves the UndoManager to the row clicked. The
 * panel keeps copies of the undo and redo names; refresh renews them, and the rows are worked out
 * from those copies. A click goes through goToRow, which steps the manager under the host lock,
 * refreshes the list and returns a text for the status line.
 */
#include "views/HistoryPanel.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"

namespace orlo::candel::ui
{
int historyRowCount (const juce::StringArray& undoNames, const juce::StringArray& redoNames)
{
    return undoNames.size() + redoNames.size() + 1;
}

// The name carries its time after a 0x1f character, as milliseconds. No mark, or a number that is
// zero or unreadable, gives an empty text.
juce::String historyTimeText (const juce::String& name)
{
    const int cut = name.indexOfChar ((juce::juce_wchar) 0x1f);
    if (cut < 0)
        return {};
    const auto ms = name.substring (cut + 1).getLargeIntValue();
    if (ms <= 0)
        return {};
    return juce::Time (ms).formatted ("%H:%M:%S");
}

// Newest at the top: redo steps reversed, then undo steps, then OPENED. With 2 redo and 3 undo
// names, row 0 is redoNames[1], row 1 is redoNames[0], row 2 is undoNames[0] and current, and row
// 5 is OPENED, which is current only when nothing can be undone.
HistoryRow historyRow (const juce::StringArray& undoNames, const juce::StringArray& redoNames, int row)
{
    const int u = undoNames.size(), d = redoNames.size();
    HistoryRow r;
    if (row >= d + u)
    {
        r.label = "OPENED";
        r.current = u == 0;
        return r;
    }
    const auto name = row < d ? redoNames[d - 1 - row] : undoNames[row - d];
    r.redo = row < d;
    r.current = row == d;
    r.label = unstampTransaction (name);
    r.time = historyTimeText (name);
    return r;
}

// Without a host lock the panel locks its own, so the other methods need no null check. A lock
// passed in must outlive the panel.
HistoryPanel::HistoryPanel (juce::UndoManager& um, juce::CriticalSection* hostLock)
    : undoManager (um), hostCalls (hostLock != nullptr ? *hostLock : ownLock)
{
    setWantsKeyboardFocus (true);

    list.setModel (this);
    list.setRowHeight (24);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);

    closeButton.getProperties().set ("style", "pill");
    closeButton.setTooltip ("Close HISTORY (ESC)");
    closeButton.onClick = [this] { if (onClose) onClose(); };
    addAndMakeVisible (closeButton);

    refresh();
    startTimer (200);
}

HistoryPanel::~HistoryPanel()
{
    list.setModel (nullptr);
}

void HistoryPanel::refresh()
{
    juce::StringArray undo, redo;
    {
        // While a host restores a state (and clears the history) the list waits for the next refresh.
        const juce::ScopedTryLock hostIdle (hostCalls);
        if (! hostIdle.isLocked())
            return;
        undo = undoManager.getUndoDescriptions();
        redo = undoManager.getRedoDescriptions();
    }
    // An unchanged history leaves the list alone, so the user's scroll position stays.
    if (undo == undoNames && redo == redoNames)
        return;
    undoNames = undo;
    redoNames = redo;
    list.updateContent();
    list.scrollToEnsureRowIsOnscreen (redoNames.size());
    list.repaint();
}

int HistoryPanel::getNumRows()
{
    return historyRowCount (undoNames, redoNames);
}

juce::String HistoryPanel::rowText (int row) const
{
    const auto r = rowAt (row);
    return (r.current ? "NOW   " : "") + orlo::toUpper (r.label);
}

namespace
{
// Runs one undo or redo and says whether a step really moved: JUCE's calls also return true when a
// step fails and the history is cleared, so the count of the other side is checked.
bool stepUndo (juce::UndoManager& um)
{
    // A failed step that clears the history leaves 0 redo names, which cannot equal redoBefore +
    // 1, so the loop in goToRow stops.
    const int redoBefore = um.getRedoDescriptions().size();
    return um.undo() && um.getRedoDescriptions().size() == redoBefore + 1;
}

bool stepRedo (juce::UndoManager& um)
{
    const int undoBefore = um.getUndoDescriptions().size();
    return um.redo() && um.getUndoDescriptions().size() == undoBefore + 1;
}

juce::String stepsText (int n)
{
    return juce::String (n) + (n == 1 ? " STEP" : " STEPS");
}
} // namespace

juce::String HistoryPanel::goToRow (int row)
{
    if (beforeMove)
        beforeMove();
    // The history may have changed since the last refresh: count what really moved.
    const int d = redoNames.size();
    // Counted from the names as shown, since the row clicked belongs to that list. With 2 redo
    // names, row 0 means two steps forward, row 2 none and row 4 two steps back.
    const bool forward = row < d;
    const int wanted = forward ? d - row : row - d;
    int moved = 0;
    {
        // Waits for the lock, where refresh gives up, and holds it over all the steps and
        // afterMove, so a host call using the same lock cannot come between them.
        const juce::ScopedLock hostIdle (hostCalls);
        while (moved < wanted && (forward ? stepRedo (undoManager) : stepUndo (undoManager)))
            ++moved;
        if (moved > 0 && afterMove)
            afterMove();
    }
    refresh();
    if (moved == 0)
        return {};
    return forward ? "REDO  |  FORWARD " + stepsText (moved) : "UNDO  |  BACK " + stepsText (moved);
}

void HistoryPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    const auto report = goToRow (row);
    if (report.isNotEmpty() && onStatus)
        onStatus (report);
}

bool HistoryPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain ESC is taken; returning false lets other keys travel on to the parent.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (onClose)
        onClose();
    return true;
}

void HistoryPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // The 84 is 40 above the list and 44 below, which leaves 8 pixels over the button. The jmax
    // keeps a very small panel from giving a negative size.
    list.setBounds (12, 40, juce::jmax (0, w - 24), juce::jmax (0, h - 84));
    closeButton.setBounds (w - 92, h - 36, 76, 24);
}
} // namespace orlo::candel::ui
