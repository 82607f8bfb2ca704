#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class OrloCandelProcessor;

// The MIDI learn menus for one learn target or a titled list of them. Message thread only.
namespace orlo::candel::ui
{
using StatusFn = std::function<void (const juce::String&)>;
void showMidiMenu (OrloCandelProcessor&, int target, juce::Component* anchor, StatusFn);
void showMidiMenuFor (OrloCandelProcessor&, const juce::Array<int>& targets, const juce::String& title,
                      juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
