#include "menus/VoyageMenu.h"

namespace orlo::candel::ui
{
void showVoyageMenu (OrloCandelProcessor&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
