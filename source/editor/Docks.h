#pragma once

#include "views/RandomDock.h"

#include <functional>
#include <memory>

class OrloCandelProcessor;

// What the editor puts into its two docks: the RANDOM dock (rolls the ticked modules, ORIGINAL swaps
// with the sound from before the roll, AMOUNT re-blends the last roll live) and the RESET panel
// (puts the ticked modules back to their defaults and can empty the shores). Each action is one undo
// step in the processor. Message thread only; the docks live as long as their overlay is open, and
// the processor outlives them.
namespace orlo::candel::ui
{
// A chip's tooltip, shared by both docks; the identifier itself for an unknown one.
juce::String chipTip (const juce::String& id);

RandomDock::Words randomWords();
RandomDock::Words resetWords();

// The docks with their chips, quick choices and words, and every callback but onClose.
std::unique_ptr<RandomDock> makeRandomDock (OrloCandelProcessor&);
std::unique_ptr<RandomDock> makeResetPanel (OrloCandelProcessor&, std::function<void()> afterReset);

// The ORIGINAL button as the processor's RANDOM memory says (the editor's tick calls it).
void followRandomMemory (RandomDock&, const OrloCandelProcessor&);
} // namespace orlo::candel::ui
