#pragma once

#include "menus/MidiLearnMenu.h"

class OrloCandelProcessor;

// The BITÁCORA menu of voyages. Message thread; each call
// builds, shows and forgets its menu. These do nothing until the menu work lands.
namespace orlo::candel::ui
{
void showVoyageMenu (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
