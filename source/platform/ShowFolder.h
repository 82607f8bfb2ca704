#pragma once

#include <juce_core/juce_core.h>

// Shows a folder in the desktop's file manager. On Linux this hands the folder to the desktop's
// opener (xdg-open) and returns at once; without a desktop nothing happens and nothing is reported.
// Message thread; starts no thread of its own.
namespace orlo::platform
{
void showFolder (const juce::File& folder);
} // namespace orlo::platform
