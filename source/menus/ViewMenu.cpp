#include "menus/ViewMenu.h"

namespace orlo::candel::ui
{
void showViewMenu (OrloCandelProcessor&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
