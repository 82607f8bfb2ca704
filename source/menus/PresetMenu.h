#pragma once

#include "menus/MenuShow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The preset button's menu: the factory presets under their category headers (ids 1 up, index + 1),
// then "MY PRESETS" with the player's files (ids 1000 up), and the "<" and ">" steps through the
// factory list. Message thread only.

constexpr int userPresetBase = 1000;

// A factory item is ticked when both the program index and the preset name are this preset's.
juce::PopupMenu buildPresetMenu (int currentProgram, const juce::String& presetName,
                                 const juce::Array<juce::File>& userFiles);

// Loads the chosen preset and returns the status line (empty when nothing was loaded).
juce::String applyPresetChoice (OrloCandelProcessor&, int result, const juce::Array<juce::File>& userFiles);

// Loads the factory preset delta places from the current one, wrapping around the whole list.
juce::String applyPresetStep (OrloCandelProcessor&, int delta);

// The "<" (-1) and ">" (+1) buttons.
void stepPreset (OrloCandelProcessor&, int direction, StatusFn);

// Builds the menu from the current state and the files in the folder now, and opens it.
void showPresetMenu (OrloCandelProcessor&, juce::Component* anchor, StatusFn);

// The SAVE button: opens the save chooser in the owner's chooser slot; the chosen file is written
// unless the owner (the editor) has gone meanwhile.
void savePreset (OrloCandelProcessor&, std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner, StatusFn);
} // namespace orlo::candel::ui
