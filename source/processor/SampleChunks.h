#pragma once

#include <juce_core/juce_core.h>

namespace orlo::candel
{
// Whether JUCE's WAV (RIFF, RF64) or AIFF reader can open the file in bounded time and memory. The
// readers walk every chunk while they open a file, and some of the chunks' own entries, trusting
// every length they find: a metadata chunk is allocated at the size its header claims, a LIST/adtl
// entry too short for its fields makes the WAV reader read the rest of the file for that entry
// (so the time grows with the square of the chunk), one of those cut off by the end of the file
// loops for good, the AIFF reader reads as many markers and comments as a count says, labels,
// markers and comments each cost far more than their bytes, its category chunk is scanned past its end, and a frame size taken from the byte rate can trap on a division or split the
// channels' samples. Such files are refused; a chunk cut short by the end of the file that the
// readers read only as far as it goes is no reason to refuse the sound before it. Files of other
// formats pass.
bool chunksAreSafeToOpen (const juce::File& file);
} // namespace orlo::candel
