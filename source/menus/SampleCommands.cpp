#include "menus/SampleCommands.h"

namespace orlo::candel::ui
{
void loadSampleFromChooser (OrloCandelProcessor&, juce::Component*, StatusFn) {}
void clearSample (OrloCandelProcessor&, juce::Component*, StatusFn) {}
void keepVaiven (OrloCandelProcessor&, juce::Component*, StatusFn) {}
} // namespace orlo::candel::ui
