#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The VAIVÉN shores strip: the line or the pad with its shores. Message thread; a child of the
// editor's content for the editor's whole life. Its faces come with the VAIVÉN work.
class VaivenStrip : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit VaivenStrip (OrloCandelProcessor& p) : processor (p) {}

    std::function<void (const juce::String&)> onStatus;

private:
    OrloCandelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaivenStrip)
};
} // namespace orlo::candel::ui
