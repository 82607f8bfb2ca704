#include "processor/GestureStep.h"
#include "pad/PadEngine.h"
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

GestureStep::GestureStep (OrloCandelProcessor& p)
    : processor (p), messageThread (juce::Thread::getCurrentThreadId()),
      byItself (std::make_unique<std::atomic<bool>[]> ((size_t) p.getParameters().size()))
{
    for (auto* param : processor.getParameters())
        param->addListener (this);
}

GestureStep::~GestureStep()
{
    for (auto* param : processor.getParameters())
        param->removeListener (this);
    const juce::ScopedLock hostIdle (processor.hostCalls());
    holdRecording (false);
}

void GestureStep::parameterValueChanged (int index, float)
{
    // Runs on the thread that wrote: the audio thread only stores a flag.
    if (index < 0 || index >= processor.getParameters().size())
        return;
    if (juce::Thread::getCurrentThreadId() != messageThread
        || (processor.padEngine != nullptr && processor.padEngine->writingByItself))
        byItself[(size_t) index].store (true, std::memory_order_relaxed);
}

bool GestureStep::movedByItself (int index) const
{
    return index >= 0 && index < processor.getParameters().size() && byItself[(size_t) index].load (std::memory_order_relaxed);
}

void GestureStep::takeInWhatMovedByItself()
{
    const auto& all = processor.getParameters();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        if (p == nullptr || ! movedByItself (i))
            continue;
        auto entry = processor.apvts.state.getChildWithProperty ("id", p->paramID);
        if (entry.isValid())
            entry.setProperty ("value", p->convertFrom0to1 (p->getValue()), nullptr);
    }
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
    {
        normalisedAtOpen[(size_t) i] = all[i]->getValue();
        byItself[(size_t) i].store (false, std::memory_order_relaxed);
    }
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
        // A hair is a hair on either scale: a float's last bit of the normalised value is more than
        // a millionth of a hertz high on a frequency's range.
        if (now == then || movedByItself (i) || std::abs (now - then) <= 1.0e-6f)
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
    if (! valuesChanged())
    {
        // Within a hair of where it started is where it started: put it there exactly, so that the
        // tree finds nothing to record. These writes reach the host, so they come before the lock.
        const auto& all = processor.getParameters();
        for (int i = 0; i < all.size() && (size_t) i < normalisedAtOpen.size(); ++i)
            if (all[i]->getValue() != normalisedAtOpen[(size_t) i] && ! movedByItself (i))
                all[i]->setValueNotifyingHost (normalisedAtOpen[(size_t) i]);
    }
    const juce::ScopedLock hostIdle (processor.hostCalls());
    holdRecording (false);
    auto& undo = processor.undoManager;
    takeInWhatMovedByItself();
    processor.flushParametersIntoUndo();
    if (undo.getNumActionsInCurrentTransaction() <= 0)
        return false;
    const auto name = undo.getCurrentTransactionName();
    const bool own = name.isEmpty() || name == nameAtOpen;
    if (! own)
        return false; // a command or another view named it
    // Recorded, yet nothing changed: something wrote the tree and wrote it back while the step was
    // open. The step stays (named "CHANGE" by its caller): JUCE's undo manager can take a recorded
    // step out only by putting back redo steps that it holds from earlier, which may not be the ones
    // this step dropped.
    return name.isEmpty();
}
