#pragma once

#include <juce_core/juce_core.h>

// Where the player's own files live, shared by the standalone program and both plug-ins. These only
// compute paths; the writers create folders right before they write.
juce::File presetsFolder();
juce::File takesFolder();
juce::File voyagesFolder();
juce::File padTemplateFile();
