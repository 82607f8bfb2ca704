#pragma once

#include <juce_core/juce_core.h>

namespace orlo::platform
{
// Whether the path names a plain file (following links), not a folder, a device or a named pipe.
// JUCE's existsAsFile() is true for a pipe, and opening one to read blocks until a writer comes,
// so every file a user or a stored state names is checked with this before it is opened.
bool isRegularFile (const juce::File& file);
} // namespace orlo::platform
