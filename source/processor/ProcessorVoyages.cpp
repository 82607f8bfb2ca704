/*
 * Puts a voyage on the knobs and shores, keeps its name, and resets chosen modules. Loading and
 * resetting share one order: the new values are built from the current ones, applyValues receives
 * the stamped transaction name, and the shore change follows without a name, so that one undo
 * covers both. Each entry point takes hostCallLock, which is re-entrant, so they can call each
 * other while holding it.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "params/Knobs.h"
#include "processor/ShoreLine.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"

namespace
{
// RESET's own shore step: the shores it empties come back on undo.
class ResetShoresSwap : public juce::UndoableAction
{
public:
    ResetShoresSwap (OrloCandelProcessor& p, OrloCandelProcessor::Shores b) : processor (p), before (std::move (b)) {}

    // Also runs on redo, emptying the shores again.
    bool perform() override { processor.applyShores ({}); return true; }
    bool undo() override { processor.applyShores (before); return true; }

private:
    OrloCandelProcessor& processor;
    OrloCandelProcessor::Shores before;
};
} // namespace

void OrloCandelProcessor::loadVoyage (const orlo::bitacora::Voyage& voyage)
{
    const juce::ScopedLock sl (hostCallLock);
    const auto current = currentValues();
    const auto& knobs = orlo::candel::voyages::knobs();
    const orlo::candel::PresetLookup presets = [] (const juce::String& name) { return factoryPresetValues (name); };

    // Starts empty, so a line that cannot be parsed leaves its slot empty instead of keeping the
    // shore that was there.
    Shores next;
    for (size_t i = 0; i < voyage.shores.size(); ++i)
    {
        auto shore = orlo::candel::parseShoreLine (voyage.shores[i], current, knobs, presets);
        if (! shore.has_value())
            continue;
        // The first line, i = 0, fills slot 1 and is lettered B; i = 2 fills slot 3 as D. Slot 0
        // never holds a stored shore.
        if (shore->name.isEmpty())
            shore->name = orlo::toUpper (voyage.name) + " " + juce::String::charToString ((juce::juce_wchar) ('B' + (int) i));
        next[i + 1] = std::move (shore);
    }

    // Knobs not set below keep their present values.
    auto values = current;
    values[pid::vaivenOn] = 1.0f;
    values[pid::vaivenPad] = voyage.pad ? 1.0f : 0.0f;
    values[pid::vaivenRoute] = (float) juce::jlimit (0, 6, voyage.route);
    values[pid::vaivenTide] = voyage.tide ? 1.0f : 0.0f;
    values[pid::vaivenTideRate] = (float) voyage.tideRate;
    values[pid::vaivenTideShape] = (float) voyage.tideShape;
    values[pid::vaivenCrossing] = (float) voyage.crossing;
    values[pid::vaivenPos] = voyage.position;
    values[pid::vaivenPadX] = voyage.padPointX;
    values[pid::vaivenPadY] = voyage.padPointY;

    applyVoyage (values, next, voyage.name);

    report (juce::String::fromUTF8 ("BITÁCORA  |  ") + voyage.kind + "  |  " + orlo::toUpper (voyage.name) + "  |  "
            + orlo::toUpper (voyage.description));
}

void OrloCandelProcessor::applyVoyage (const ValueArray& values, const Shores& next, const juce::String& name)
{
    const juce::ScopedLock sl (hostCallLock);
    // Must come before the shores: changeShores opens no transaction for an empty name, so run
    // first it would add them to the previous undo step.
    applyValues (values, stampTransaction (juce::String::fromUTF8 ("BITÁCORA  ") + orlo::toUpper (name)));
    changeShores (next, {}); // no name of its own: the shores join the knobs' step
    voyageName = name;
    forgetRandomMemory();
}

void OrloCandelProcessor::nameVoyage (const juce::String& name)
{
    const juce::ScopedLock sl (hostCallLock);
    voyageName = name;
}

juce::String OrloCandelProcessor::currentVoyageName() const
{
    // Returns a copy made under the lock, since a restore on the host's thread may be replacing
    // the name.
    const juce::ScopedLock sl (hostCallLock);
    return voyageName;
}

// Returns the words acted on, or an empty list when there was nothing to do. The last roll is
// dropped in either case.
juce::StringArray OrloCandelProcessor::applyReset (const juce::StringArray& words)
{
    const juce::ScopedLock sl (hostCallLock);
    lastRoll.reset();

    auto values = currentValues();
    const auto defaults = paramDefaults();
    for (int i = 0; i < numParams; ++i)
        if (const auto module = moduleOfParam (i); module.isNotEmpty() && words.contains (module))
            values[(size_t) i] = defaults[(size_t) i];

    bool anyShore = false;
    for (const auto& s : shores)
        anyShore = anyShore || s.has_value();
    const bool clearShores = anyShore && words.contains ("SHORES");

    juce::StringArray names;
    for (const auto& w : words)
        if (w != "SHORES" || clearShores)
            names.add (w);
    // SHORES alone with no shore stored ends here, before an empty undo step is opened.
    if (names.isEmpty())
        return names;

    applyValues (values, stampTransaction ("RESET  " + names.joinIntoString (" ")));
    if (clearShores)
    {
        // The shores are copied into the action before perform() empties them, and the undo
        // manager owns it from here.
        undoManager.perform (new ResetShoresSwap (*this, shores));
        voyageName.clear();
    }
    return names;
}
