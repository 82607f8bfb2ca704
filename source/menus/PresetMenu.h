#pragma once

#include "menus/MidiLearnMenu.h"

class OrloCandelProcessor;

// The preset menu (factory presets by category and the user's own) and saving the current
// settings as a user preset. Message thread; each call
// builds, shows and forgets its menu. These do nothing until the menu work lands.
namespace orlo::candel::ui
{
// The previous (-1) or next (+1) factory preset, as one undo step.
void stepPreset (OrloCandelProcessor&, int direction, StatusFn);
void showPresetMenu (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
void savePreset (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
