#pragma once

#include "menus/MidiLearnMenu.h"

class OrloCandelProcessor;

// The list of MIDI links and the MIDI settings. Message thread; each call
// builds, shows and forgets its menu. These do nothing until the menu work lands.
namespace orlo::candel::ui
{
void showMidiLinks (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
