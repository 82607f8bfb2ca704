#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The player's own presets: ".candel" files in the presets folder, each the processor's parameter
// tree as XML (every parameter, the pad axes and the pad's settings; no MIDI map, MIDI settings,
// shores or sample). Message thread only; reading and writing are synchronous.

extern const char* const presetFilePattern; // "*.candel"

// The user presets directly inside the presets folder, in natural order of their names, case ignored.
juce::Array<juce::File> userPresetFiles();

// Where the save chooser starts: a legal file name made of the preset name, inside the presets
// folder whatever the name holds ("My Preset" when nothing usable is left).
juce::File suggestedPresetFile (const juce::String& presetName);

// The SAVE button's chooser, opening on the suggested file; the presets folder is made first.
std::unique_ptr<juce::FileChooser> makePresetSaveChooser (const juce::String& presetName);

// Writes the current settings under the chosen name with ".candel" added (kept once when the name
// already ends in it, in any case), and returns the status line, which names the folder when it is
// not the presets folder. Nothing is changed when the choice is empty or
// its name is refused; a file that cannot be written leaves the preset name as it was and the old
// file untouched.
juce::String savePresetTo (OrloCandelProcessor&, const juce::File& chosen);

// Loads a user preset as one undo step (values, name and program index 0), keeping what a preset
// change keeps. An unreadable file changes nothing, and the line says it cannot be read.
juce::String loadUserPreset (OrloCandelProcessor&, const juce::File& file);
} // namespace orlo::candel::ui
