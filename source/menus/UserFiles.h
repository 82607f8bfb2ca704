#pragma once

#include <juce_core/juce_core.h>

// The player's own files in one of the instrument's folders (presets, voyages): how they are listed,
// and where a name typed in a save chooser is written. Any thread; nothing is kept between calls.
namespace orlo::candel::ui
{
// The plain files matching the pattern directly inside the folder, in natural order of their names
// ("Trip 2" before "Trip 10") with case ignored, so a menu lists them the same way on every disk.
juce::Array<juce::File> userFilesIn (const juce::File& folder, const juce::String& pattern);

// Where a chosen name is written. The whole name is kept and the extension added, so "Choir 1.5"
// never becomes "Choir 1" (and never replaces that file); a name that already ends in the extension
// keeps it once, whatever its case ("Choir.CANDEL" is "Choir"). A name the file system would refuse, or one that leaves the folder the chooser was
// in, is refused before anything is written.
struct SaveTarget
{
    juce::File file;      // where to write; empty when refused
    juce::String name;    // the file's name without the extension
    juce::String refusal; // why nothing may be written, for the status line; empty when accepted
};

// home is the folder the instrument keeps these files in; the writer may make it, while any other
// folder must be there already (a typed "a/b" names a folder that is not).
SaveTarget saveTargetFor (const juce::File& chosen, const juce::String& extension, const juce::File& home);

// Where a saved file went, for the status line: the list's name ("MY PRESETS") when it is in home,
// the folder the menu lists; else the folder it is in, and that the menu will not show it.
juce::String savedPlace (const juce::File& written, const juce::File& home, const juce::String& listName);
} // namespace orlo::candel::ui
