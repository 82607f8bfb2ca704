#include "menus/MidiLearnMenu.h"

// Opens nothing yet: the learn menus come with the menus' own work.
namespace orlo::candel::ui
{
void showMidiMenu (OrloCandelProcessor&, int, juce::Component*, StatusFn) {}
void showMidiMenuFor (OrloCandelProcessor&, const juce::Array<int>&, const juce::String&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
