#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "processor/Transactions.h"

namespace
{
// The held preset as an undo action of its own, so undo and redo move it together with the values
// of the same step. The first perform happens when the change has already been made.
class HeldSwap : public juce::UndoableAction
{
public:
    HeldSwap (OrloCandelProcessor& p, OrloCandelProcessor::Held b, OrloCandelProcessor::Held a)
        : processor (p), before (std::move (b)), after (std::move (a)) {}

    bool perform() override
    {
        if (! skipPerform)
            processor.held = after;
        skipPerform = false;
        return true;
    }

    bool undo() override
    {
        processor.held = before;
        return true;
    }

private:
    OrloCandelProcessor& processor;
    OrloCandelProcessor::Held before, after;
    bool skipPerform = true;
};
} // namespace

ValueArray OrloCandelProcessor::currentValues() const
{
    ValueArray v {};
    for (int i = 0; i < numParams; ++i)
    {
        auto* p = params[(size_t) i];
        v[(size_t) i] = p->convertFrom0to1 (p->getValue());
    }
    return v;
}

void OrloCandelProcessor::flushParametersIntoUndo()
{
    (void) apvts.copyState();
}

void OrloCandelProcessor::settleParametersAfterUndo()
{
    for (auto* p : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        auto entry = apvts.state.getChildWithProperty ("id", ranged->paramID);
        const float held = ranged->convertFrom0to1 (ranged->getValue());
        if (entry.isValid() && (float) entry.getProperty ("value") != held)
            entry.setProperty ("value", held, nullptr);
    }
}

void OrloCandelProcessor::holdParameterRecording (bool hold)
{
    // JUCE keeps that timer a private base of the tree state.
    auto& treeTimer = (juce::Timer&) apvts;
    recordingHolds = juce::jmax (0, recordingHolds + (hold ? 1 : -1));
    if (recordingHolds > 0)
        treeTimer.stopTimer();
    else if (! treeTimer.isTimerRunning())
        treeTimer.startTimerHz (10);
}

void OrloCandelProcessor::applyValues (const ValueArray& values, const juce::String& stampedName)
{
    // Knob moves the tree has not recorded yet belong to the step before this one.
    flushParametersIntoUndo();
    undoManager.beginNewTransaction (stampedName);
    moveParameters (values);
    flushParametersIntoUndo();
}

void OrloCandelProcessor::moveParameters (const ValueArray& values)
{
    const auto current = currentValues();
    for (int i = 0; i < numParams; ++i)
    {
        const float v = values[(size_t) i];
        if (! (std::abs (v - current[(size_t) i]) > 1.0e-6f))
            continue; // equal, or NaN: never a change
        auto* p = params[(size_t) i];
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (v));
        p->endChangeGesture();
    }
}

void OrloCandelProcessor::carryOverKept (ValueArray& v) const
{
    auto now = [this] (int i) { return rawValues[(size_t) i]->load(); };
    for (int i : { (int) pid::hold, (int) pid::root, (int) pid::tempo, (int) pid::mixLock })
        v[(size_t) i] = now (i);
    if (now (pid::mixLock) >= 0.5f)
        for (int i : { (int) pid::zovLevel, (int) pid::vozLevel, (int) pid::output })
            v[(size_t) i] = now (i);
    for (int i = pid::vaivenOn; i <= pid::vaivenCrossing; ++i)
        v[(size_t) i] = now (i);
    for (int i = pid::vaivenPad; i <= pid::vaivenPadY; ++i)
        v[(size_t) i] = now (i);
}

void OrloCandelProcessor::addHeldStep (const Held& before)
{
    undoManager.perform (new HeldSwap (*this, before, held));
}

void OrloCandelProcessor::forgetRandomMemory()
{
    originalValues.reset();
    showingOriginal = false;
    lastRoll.reset();
}

void OrloCandelProcessor::loadProgram (int index)
{
    const auto& list = factoryPresets();
    if ((unsigned) index >= (unsigned) list.size())
        return;

    const juce::ScopedLock sl (hostCallLock);
    const auto before = held;
    const auto& preset = list[(size_t) index];
    auto values = preset.values;

    if (preset.category != "INIT")
    {
        carryOverKept (values);
    }
    else
    {
        // INIT brings back the table defaults, HOLD and VAIVÉN included, but keeps the tempo, the
        // root and the mix lock (and the levels while the lock is on).
        for (int i : { (int) pid::tempo, (int) pid::root, (int) pid::mixLock })
            values[(size_t) i] = rawValues[(size_t) i]->load();
        if (rawValues[(size_t) pid::mixLock]->load() >= 0.5f)
            for (int i : { (int) pid::zovLevel, (int) pid::vozLevel, (int) pid::output })
                values[(size_t) i] = rawValues[(size_t) i]->load();
        voyageName.clear();
    }

    applyValues (values, stampTransaction ("PRESET  " + preset.name));
    held = { preset.name, index };
    addHeldStep (before);
    forgetRandomMemory();
    // Hosts that keep their own view of the values (and the program) refresh it on this.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

int OrloCandelProcessor::getNumPrograms()
{
    return (int) factoryPresets().size();
}

int OrloCandelProcessor::getCurrentProgram()
{
    return held.program;
}

void OrloCandelProcessor::setCurrentProgram (int index)
{
    const juce::ScopedLock sl (hostCallLock);
    if (index != held.program)
        loadProgram (index);
}

const juce::String OrloCandelProcessor::getProgramName (int index)
{
    const auto& list = factoryPresets();
    if (index < 0 || index >= (int) list.size())
        return {};
    return list[(size_t) index].name;
}

void OrloCandelProcessor::toggleHold()
{
    const juce::ScopedLock sl (hostCallLock);
    auto* p = params[(size_t) pid::hold];
    const bool on = rawValues[(size_t) pid::hold]->load() < 0.5f;
    flushParametersIntoUndo();
    undoManager.beginNewTransaction (stampTransaction (on ? "HOLD  ON" : "HOLD  OFF"));
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->convertTo0to1 (on ? 1.0f : 0.0f));
    p->endChangeGesture();
    // Record it now, in its own step: left to the tree's timer, two quick presses would share one.
    flushParametersIntoUndo();
}

void OrloCandelProcessor::toggleRecIn()
{
    auto& rec = engine.recorder;

    // Both threads move the recorder's state, so each move here is a compare-and-exchange: a
    // waiting take that the audio thread has just started is stopped, not cancelled.
    int waiting = 1;
    if (rec.state.compare_exchange_strong (waiting, 0))
    {
        report ("REC IN  |  LET GO  |  NOTHING WAS RECORDED");
        return;
    }
    if (rec.state.load() == 2)
    {
        rec.stopRequest.store (true);
        return;
    }

    // A finished take still waiting for the timer is written first, never thrown away.
    if (rec.state.load() == 3)
        finishTake();

    rec.state.store (0);
    const int frames = (int) (engine.sampleRate * 60.0);
    try
    {
        if (rec.take.getNumChannels() != 2 || rec.take.getNumSamples() != frames)
            rec.take = juce::AudioBuffer<float> (2, frames);
        // A reused buffer is cleared, so nothing of an earlier take can leak into this one.
        rec.take.clear();
    }
    catch (const std::bad_alloc&)
    {
        report ("REC IN  |  NOT ENOUGH MEMORY FOR A TAKE");
        return;
    }
    rec.writePosition.store (0);
    rec.stopRequest.store (false);
    rec.state.store (1);
    report ("REC IN  |  WAITING FOR SOUND ON THE INPUT (OR SIDE IN)  |  PRESS AGAIN TO KEEP IT");
}
