#include "processor/SampleChunks.h"

namespace orlo::candel
{
namespace
{
bool isTag (const char* bytes, const char* tag) { return std::memcmp (bytes, tag, 4) == 0; }

juce::uint32 sizeField (const char* bytes, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
}
} // namespace

bool chunksFitTheFile (const juce::File& file)
{
    auto opened = file.createInputStream();
    if (opened == nullptr)
        return false;
    juce::BufferedInputStream in (opened.release(), 8192, true);
    const juce::int64 fileSize = in.getTotalLength();

    char head[12];
    if (in.read (head, 12) != 12)
        return true;
    const bool riff = (isTag (head, "RIFF") || isTag (head, "RF64")) && isTag (head + 8, "WAVE");
    const bool aiff = isTag (head, "FORM") && (isTag (head + 8, "AIFF") || isTag (head + 8, "AIFC"));
    if (! riff && ! aiff)
        return true;

    // RF64 keeps its sizes in "ds64"; its own size field says nothing.
    const juce::int64 claimed = isTag (head, "RF64") ? fileSize : 8 + (juce::int64) sizeField (head + 4, aiff);
    const juce::int64 end = juce::jmin (fileSize, claimed);
    juce::int64 position = 12;
    char chunk[8];
    // Each step moves on by at least the 8 bytes of a chunk header, so the walk ends.
    while (position + 8 <= end && in.setPosition (position) && in.read (chunk, 8) == 8)
    {
        const juce::int64 length = sizeField (chunk + 4, aiff);
        const juce::int64 chunkEnd = position + 8 + length;
        if (chunkEnd > fileSize)
            return isTag (chunk, riff ? "data" : "SSND");
        // The readers' own steps: RIFF pads odd lengths, AIFF keeps every chunk at an even offset.
        position = riff ? chunkEnd + (length & 1) : chunkEnd + (chunkEnd & 1);
    }
    return true;
}
} // namespace orlo::candel
