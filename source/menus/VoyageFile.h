#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>

class OrloCandelProcessor;

// The player's own voyages: ".voyage" files in the Bitácora folder holding the ten VAIVÉN knobs as
// they are and the stored shores B to H. Writing and reading are functions of a file, so the editor's
// chooser callback and the BITÁCORA menu reach the same code; each gives the status line to show.
//
// Message thread only; files are read and written synchronously.
namespace orlo::candel::ui
{
extern const char* const voyageExtension; // ".voyage"

// The ten VAIVÉN parameters a voyage file keeps, in the file's attribute order.
const std::array<int, 10>& voyageFileParams();

// Where the save chooser starts: a legal file name made from the voyage's name ("My Voyage" when
// nothing usable is left), always directly inside the voyages folder.
juce::File suggestedVoyageFile (const juce::String& voyageName);

// The file's root element for the processor's VAIVÉN setting and shores, under a name.
juce::ValueTree makeVoyageTree (const OrloCandelProcessor&, const juce::String& name);

// Writes the voyage under the chosen name with ".voyage" added (kept once when the name already
// ends in it); an empty file (a cancelled chooser) does nothing and gives an empty line, a refused
// name writes nothing. An old file is only replaced by a complete new one.
juce::String saveVoyageFile (OrloCandelProcessor&, const juce::File& chosen);

// Reads a voyage file and applies it as one undo step; a file that is not a voyage changes nothing.
juce::String loadVoyageFile (OrloCandelProcessor&, const juce::File& file);
} // namespace orlo::candel::ui
