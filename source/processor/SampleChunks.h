#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <vector>

namespace orlo::candel
{
// Walks the chunks of a WAV (RIFF, RF64) or AIFF file as JUCE's readers will, and tells (`safe`)
// whether they can open it in bounded time and memory. The readers walk every chunk while they
// open a file, and some of the chunks' own entries, trusting
// every length they find: a metadata chunk is allocated at the size its header claims, a LIST/adtl
// entry too short for its fields makes the WAV reader read the rest of the file for that entry
// (so the time grows with the square of the chunk), one of those cut off by the end of the file
// loops for good, the AIFF reader reads as many markers and comments as a count says, labels,
// markers and comments each cost far more than their bytes, its category chunk is scanned past its end, and a frame size taken from the byte rate can trap on a division or split the
// channels' samples. Such files are refused; a chunk cut short by the end of the file that the
// readers read only as far as it goes is no reason to refuse the sound before it. Files of other
// formats pass.
//
// JUCE's WAV reader also parses an iXML or axml chunk with its plain XML parser as it opens the
// file (a self-naming entity overflowed the stack, a processing instruction inside an element hung
// it). LA VOZ uses none of a file's metadata, so the walk notes where those chunks' tags lie, and the
// reader's stream shows each of them as "JUNK": a file whose XML is hostile loads as the sound it
// holds. A LIST/INFO chunk's entries count with the labels'.
struct ChunkWalk
{
    bool safe = true;
    std::vector<juce::int64> hiddenTags;
    // Where the frames of a WAV's "data" or an AIFF's "SSND" chunk start and where they end in the
    // file (at its end, when the chunk claims more than it holds); -1 when there is none.
    juce::int64 soundStart = -1, soundEnd = -1;
};

ChunkWalk walkChunks (const juce::File& file);

// The file as the readers are given it: the tags the walk found read as "JUNK".
std::unique_ptr<juce::InputStream> openForTheReader (const juce::File& file, std::vector<juce::int64> hiddenTags);

// The reader a file's first bytes name (RIFF or RF64 WAVE, FORM AIFF or AIFC, fLaC, OggS, an MPEG
// audio frame or an ID3 tag before one of the last two), whatever its name says: JUCE chooses by the
// extension, and libFLAC scanned every byte of a file of zeros named ".flac" before it gave up. A
// format registered beside JUCE's own is still chosen by its extension.
juce::AudioFormat* formatBySignature (juce::AudioFormatManager& formats, const juce::File& file);
} // namespace orlo::candel
