#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo::candel::ui
{
// The undo history overlay. Message thread; lives while it is open. Its rows come with the overlay
// work.
class HistoryPanel : public juce::Component
{
public:
    HistoryPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
} // namespace orlo::candel::ui
