#pragma once

#include <juce_core/juce_core.h>

// Where a file of the player's that cannot be read is kept before a save replaces it: beside it, as
// "<name>.unreadable<extension>", or "<name>.unreadable (2)<extension>" and so on when such a copy is
// there already, so that no later save overwrites one. Touches nothing on disk. Any thread.
namespace orlo::platform
{
juce::File unreadableCopyOf (const juce::File& file);

// Copies a file and checks that every byte arrived: JUCE's copy reports success for a copy the disk
// had no room for. A short copy is removed.
bool copyWholeFile (const juce::File& from, const juce::File& to);
} // namespace orlo::platform
