#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <vector>

class OrloCandelProcessor;

// One undo step around a gesture of the window (a press and its release, a drag, a wheel run): it
// takes what the parameters and the recorded trees hold at the start, and at the end tells whether
// the step changed anything. A step that changed nothing must leave the history exactly as it was,
// redo steps included, and JUCE's undo manager has no way to take a recorded step out that keeps
// them. So nothing is recorded unless something changes: JUCE's tree
// copies parameter values into the undo history from its own timer, which waits while a step is
// open; a host's save meanwhile leaves the tree alone; and a knob back where it began is put there
// exactly before the step ends. A step holds only what the gesture moved: a parameter the host
// wrote from its own thread meanwhile (automation, a learned controller) or the pad's engine moved by
// itself (DRIVE, its targets) is taken into the tree past the history and counts as no change. Both
// calls take the host-call lock, as a restore on the host's thread replaces the history (the
// exact put-back writes the host before the lock is taken). Message thread only.
class GestureStep : private juce::AudioProcessorParameter::Listener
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
    // Whether something else than the gesture wrote the parameter since the step opened.
    bool movedByItself (int index) const;

private:
    void parameterValueChanged (int index, float) override;
    void parameterGestureChanged (int, bool) override {}
    void takeInWhatMovedByItself();
    bool valuesChanged() const;
    bool treesChanged() const;
    void holdRecording (bool);

    OrloCandelProcessor& processor;
    std::vector<float> normalisedAtOpen;
    juce::ValueTree treesAtOpen;
    juce::String nameAtOpen;
    bool holding = false;
    const juce::Thread::ThreadID messageThread;
    std::unique_ptr<std::atomic<bool>[]> byItself; // one a parameter, written from any thread

    JUCE_DECLARE_NON_COPYABLE (GestureStep)
};
