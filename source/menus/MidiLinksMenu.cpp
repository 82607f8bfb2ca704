#include "menus/MidiLinksMenu.h"

namespace orlo::candel::ui
{
void showMidiLinks (OrloCandelProcessor&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
