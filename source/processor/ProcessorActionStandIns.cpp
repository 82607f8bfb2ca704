#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"

// Plain first forms of three shared operations, enough for MIDI learn's actions to reach them;
// their full forms (values of the preset, the held-preset step, the take recorder) replace these.

void OrloCandelProcessor::loadProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;
    program = index;
    presetName = getProgramName (index);
}

void OrloCandelProcessor::toggleHold()
{
    auto* hold = params[(size_t) pid::hold];
    const bool on = hold->getValue() < 0.5f;
    undoManager.beginNewTransaction (stampTransaction (on ? "HOLD  ON" : "HOLD  OFF"));
    hold->beginChangeGesture();
    hold->setValueNotifyingHost (on ? 1.0f : 0.0f);
    hold->endChangeGesture();
}

void OrloCandelProcessor::toggleRecIn() {}
