#pragma once

#include <juce_core/juce_core.h>

namespace orlo::candel
{
// Whether every chunk of a WAV (RIFF, RF64) or AIFF file, up to the end of its container, lies within
// the file, the sound data aside (a sound chunk that runs past the end is the reader's to judge).
// JUCE's readers allocate each metadata chunk at the size its header claims and walk it entry by
// entry while they open the file, so a damaged size takes gigabytes and minutes before any frame
// is read. Files of other formats pass.
bool chunksFitTheFile (const juce::File& file);
} // namespace orlo::candel
