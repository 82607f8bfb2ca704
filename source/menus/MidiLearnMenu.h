#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class OrloCandelProcessor;

// The MIDI learn menu of one control, or of a list of targets (the pad's axes, a module's keys):
// learn, forget, cancel. Shown asynchronously at its anchor on the message thread; a late result
// finds its anchor again before it acts. Reports go through the status callback when it is set.
namespace orlo::candel::ui
{
using StatusFn = std::function<void (const juce::String&)>;

void showMidiMenu (OrloCandelProcessor&, int target, juce::Component* anchor, StatusFn);
void showMidiMenuFor (OrloCandelProcessor&, const juce::Array<int>& targets, const juce::String& title,
                      juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
