#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The rose window's picture and its touch zones, inside the window view. Message thread; lives as
// long as its window view. For now the pane only holds what the editor hands it; the zones, the
// petals and the painting come with the rose window's own work.
class AnimaPane : public juce::Component
{
public:
    AnimaPane (OrloCandelProcessor& p, juce::Component& ownerView) : processor (p), owner (ownerView) {}

    std::function<void (const juce::String&)> onStatus;
    std::function<juce::String()> caption;
    int animaRate = 0; // 0 .. 2, 2 the still picture

    void setupZones() {}

private:
    OrloCandelProcessor& processor;
    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimaPane)
};
} // namespace orlo::candel::ui
