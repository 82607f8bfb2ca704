#pragma once

#include "menus/MidiLearnMenu.h"

class OrloCandelProcessor;

// The LA VOZ commands: load a sample from a chooser, empty it, and VAIVÉN KEEP. Message thread; each call
// builds, shows and forgets its menu. These do nothing until the menu work lands.
namespace orlo::candel::ui
{
void loadSampleFromChooser (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
void clearSample (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
void keepVaiven (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
