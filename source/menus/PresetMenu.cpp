#include "menus/PresetMenu.h"

namespace orlo::candel::ui
{
void stepPreset (OrloCandelProcessor&, int, StatusFn) {}
void showPresetMenu (OrloCandelProcessor&, juce::Component*, StatusFn) {}
void savePreset (OrloCandelProcessor&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
