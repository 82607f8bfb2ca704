#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

class OrloCandelProcessor;

// The shore menu of the VAIVÉN strip: what a shore B to H takes (the knobs as they are now, a factory
// preset, one of the player's preset files) or that it is emptied. Built per click from the state at
// that moment; the handler makes the choice one undo step through the processor.
//
// Message thread only. The menu and the handler keep nothing between calls.
namespace orlo::candel::ui
{
namespace shoreMenuIds
{
enum : int
{
    theKnobs = 1,
    empty = 2,
    firstFactory = 100,
    firstUserPreset = 1000
};
}

struct ShoreMenuState
{
    int index = 1;                     // shore 1 (B) to 7 (H)
    bool padLayout = false;            // the header names the pad's corner
    juce::String presetName;           // the preset the knobs came from
    bool stored = false;               // the shore holds something (EMPTY is offered)
    juce::Array<juce::File> userPresets;
};

// "B" for shore 1, up to "H" for 7.
juce::String shoreLetter (int index);

juce::PopupMenu buildShoreMenu (const ShoreMenuState&);

// Carries out a choice for a shore: one undo step labelled "SHORE B  ..." through the processor. Gives
// the status line to report, or nothing when nothing changed (dismissed, unknown id, a file that is not
// a preset of ours, EMPTY on an empty shore).
std::optional<juce::String> applyShoreChoice (OrloCandelProcessor&, int index, int itemId,
                                              const juce::Array<juce::File>& userPresets);
} // namespace orlo::candel::ui
