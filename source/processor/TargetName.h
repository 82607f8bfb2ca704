#pragma once

#include <juce_core/juce_core.h>

// The name of a MIDI learn target as the status line and the MIDI menus show it: the parameter's
// display name in capitals, "WXYZ X" to "WXYZ W" for the pad axes, the action's name, or empty.
juce::String targetName (int target);
