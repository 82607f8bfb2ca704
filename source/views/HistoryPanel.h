#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The HISTORY overlay: every step of the undo history in one list, the steps that can be redone
// above, the current state marked NOW, the steps that can be undone below it and, last, OPENED (the
// state before all of them). A click on a row undoes or redoes until that row is the current state.
// It reads the undo manager again every 200 ms, so steps made elsewhere show up while it is open.
// Message thread only; the editor creates it when HISTORY opens and deletes it when it closes.
namespace orlo::candel::ui
{
// One row of the list, from the undo and redo names (newest undo first, next redo first).
struct HistoryRow
{
    juce::String label;  // the step's label as shown, before upper-casing; "OPENED" for the last row
    juce::String time;   // "HH:MM:SS" of the step's stamp in local time; empty without a stamp
    bool current = false;
    bool redo = false;
};

int historyRowCount (const juce::StringArray& undoNames, const juce::StringArray& redoNames);
HistoryRow historyRow (const juce::StringArray& undoNames, const juce::StringArray& redoNames, int row);
// The time of day of a stamped step name, empty when the name has no stamp above 0.
juce::String historyTimeText (const juce::String& name);

class HistoryPanel : public juce::Component,
                     public juce::ListBoxModel,
                     private juce::Timer
{
public:
    // hostCalls: the lock a host's state restore holds while it clears the history on its own
    // thread; none when only the message thread touches the history.
    explicit HistoryPanel (juce::UndoManager&, juce::CriticalSection* hostCalls = nullptr);
    ~HistoryPanel() override;

    std::function<void()> onClose;
    std::function<void (const juce::String&)> onStatus;
    // Runs before a click undoes or redoes, so changes not yet recorded join their own step first.
    std::function<void()> beforeMove;
    // Runs after it, while the history is still held.
    std::function<void()> afterMove;

    // Reads the history again; touches the list only when it changed.
    void refresh();

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    // Goes to the state of a row; returns the report, empty when nothing moved.
    juce::String goToRow (int row);

    juce::ListBox& getList() noexcept { return list; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    HistoryRow rowAt (int row) const { return historyRow (undoNames, redoNames, row); }
    // The text a row's label shows ("NOW   " before the current one).
    juce::String rowText (int row) const;

private:
    void timerCallback() override { refresh(); }

    juce::UndoManager& undoManager;
    juce::CriticalSection ownLock;
    juce::CriticalSection& hostCalls; // the host's lock, else ownLock
    juce::ListBox list;
    juce::TextButton closeButton { "CLOSE" };
    juce::StringArray undoNames, redoNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
} // namespace orlo::candel::ui
