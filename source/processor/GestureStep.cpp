#include "processor/GestureStep.h"
#include "processor/OrloCandelProcessor.h"

namespace
{
// The trees the undo manager records into beside the parameters: the state's own properties and
// every child but the parameter entries (the pad's settings, and whatever else the state holds).
juce::ValueTree recordedTrees (const juce::ValueTree& state)
{
    juce::ValueTree trees (state.getType());
    trees.copyPropertiesFrom (state, nullptr);
    for (const auto& child : state)
        if (! child.hasType ("PARAM"))
            trees.appendChild (child.createCopy(), nullptr);
    return trees;
}
} // namespace

GestureStep::GestureStep (OrloCandelProcessor& p) : processor (p) {}

GestureStep::~GestureStep()
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    holdRecording (false);
}

void GestureStep::holdRecording (bool hold)
{
    if (hold != holding)
    {
        holding = hold;
        processor.holdParameterRecording (hold);
    }
}

void GestureStep::open (const juce::String& stampedName)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    auto& undo = processor.undoManager;
    const auto state = processor.apvts.copyState(); // what the tree had not recorded joins the step before
    treesAtOpen = recordedTrees (state);
    const auto& all = processor.getParameters();
    normalisedAtOpen.resize ((size_t) all.size());
    for (int i = 0; i < all.size(); ++i)
        normalisedAtOpen[(size_t) i] = all[i]->getValue();
    nameAtOpen = stampedName;
    undo.beginNewTransaction (stampedName);
    holdRecording (true);
}

float GestureStep::plainAtOpen (int index) const
{
    const auto& all = processor.getParameters();
    if (index < 0 || index >= all.size() || (size_t) index >= normalisedAtOpen.size())
        return 0.0f;
    if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[index]))
        return p->convertFrom0to1 (normalisedAtOpen[(size_t) index]);
    return normalisedAtOpen[(size_t) index];
}

bool GestureStep::valuesChanged() const
{
    const auto& all = processor.getParameters();
    for (int i = 0; i < all.size() && (size_t) i < normalisedAtOpen.size(); ++i)
    {
        const float now = all[i]->getValue(), then = normalisedAtOpen[(size_t) i];
        if (now == then)
            continue;
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        if (p == nullptr || std::abs (p->convertFrom0to1 (now) - p->convertFrom0to1 (then)) > 1.0e-6f)
            return true;
    }
    return false;
}

bool GestureStep::treesChanged() const
{
    return treesAtOpen.isValid() && ! recordedTrees (processor.apvts.state).isEquivalentTo (treesAtOpen);
}

bool GestureStep::changedAnything() const { return valuesChanged() || treesChanged(); }

bool GestureStep::close()
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    holdRecording (false);
    auto& undo = processor.undoManager;
    const bool changed = changedAnything();
    if (! changed)
    {
        // Within a hair of where it started is where it started: put it there exactly, so that the
        // tree finds nothing to record.
        const auto& all = processor.getParameters();
        for (int i = 0; i < all.size() && (size_t) i < normalisedAtOpen.size(); ++i)
            if (all[i]->getValue() != normalisedAtOpen[(size_t) i])
                all[i]->setValueNotifyingHost (normalisedAtOpen[(size_t) i]);
    }
    processor.flushParametersIntoUndo();
    if (undo.getNumActionsInCurrentTransaction() <= 0)
        return false;
    const auto name = undo.getCurrentTransactionName();
    const bool own = name.isEmpty() || name == nameAtOpen;
    if (! own)
        return false; // a command or another view named it
    // Recorded, yet nothing changed: something wrote the tree and wrote it back while the step was
    // open. The step stays (named "CHANGE" by its caller): JUCE's only way to take a recorded step
    // out puts back redo steps that newer ones had dropped.
    return name.isEmpty();
}
