#include "menus/MidiLearnMenu.h"

namespace orlo::candel::ui
{
// The menus themselves arrive with the MIDI learn work; until then a right click opens nothing.
void showMidiMenu (OrloCandelProcessor&, int, juce::Component*, StatusFn) {}
void showMidiMenuFor (OrloCandelProcessor&, const juce::Array<int>&, const juce::String&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
