#pragma once

#include <juce_core/juce_core.h>

// Undo step names carry the label the player reads, the unit separator U+001F and the wall-clock
// time in milliseconds, so two steps with the same label stay apart and the history can show when.
juce::String stampTransaction (const juce::String& label);
juce::String unstampTransaction (const juce::String& name);
