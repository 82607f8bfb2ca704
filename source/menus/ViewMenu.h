#pragma once

#include "menus/MidiLearnMenu.h"

class OrloCandelProcessor;

// The view and settings menu: skin, size, animation, deciphering, font licences. Message thread; each call
// builds, shows and forgets its menu. These do nothing until the menu work lands.
namespace orlo::candel::ui
{
void showViewMenu (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
