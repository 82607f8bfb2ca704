#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <vector>

class OrloCandelProcessor;

// One undo step around a gesture of the window (a press and its release, a drag, a wheel run): it
// takes what the parameters and the recorded trees hold at the start, and at the end tells whether
// the step changed anything. JUCE's tree copies parameter values into the undo history from its own
// timer; that timer waits while a step is open, so a knob dragged away and back records nothing.
// A step that recorded actions and still changed nothing must not be undone through JUCE's
// undoCurrentTransactionOnly unless its redo list was taken into JUCE's stash by this very step:
// the stash is cleared only when something new is stashed, and a restore leaves it, so otherwise it
// would bring back redo steps that a newer step had dropped. Both calls take the host-call lock, as
// a restore on the host's thread replaces the history. Message thread only.
class GestureStep
{
public:
    explicit GestureStep (OrloCandelProcessor&);
    ~GestureStep();

    // What came before goes into the step before this one; then the values and trees are taken and a
    // transaction begins (named when a name is given). Opening an open step takes them again.
    void open (const juce::String& stampedName = {});

    // Records what the gesture moved now and judges it: true when the newest step is unnamed and
    // should be named by the caller; false when nothing was recorded, a name is there already (the
    // one it opened with, or another's), or the step changed nothing and was taken out. May be
    // called again (a late report) after the end.
    bool close();

    // Plain values of the table parameters when the step opened.
    float plainAtOpen (int index) const;
    bool changedAnything() const;

private:
    bool valuesChanged() const;
    bool treesChanged() const;
    void holdRecording (bool);

    OrloCandelProcessor& processor;
    std::vector<float> normalisedAtOpen;
    juce::ValueTree treesAtOpen;
    int undoStepsAtOpen = 0;
    int redoStepsAtOpen = 0;
    int restoresAtOpen = 0;
    juce::String nameAtOpen;
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE (GestureStep)
};
