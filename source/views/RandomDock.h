#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo::candel::ui
{
// The RANDOM dock (and, with other chips, the RESET panel): an overlay the editor opens over its
// content. Message thread; lives while it is open. Its chips and buttons come with the overlay work.
class RandomDock : public juce::Component
{
public:
    RandomDock() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};
} // namespace orlo::candel::ui
