// Reads arbitrary bytes as a sample file of one of the five formats LA VOZ takes, through the same
// readSample that a drop, the chooser and a restored state use. Nothing may crash or hang, and a
// sample, when there is one, holds two channels of finite values, at most 600 seconds of them, and
// its 256 peaks.
//
// A first byte under 0x80 picks the extension (and so the reader) and the rest is the file as it
// stands. From 0x80 on the rest is a list of fields from which a WAV, AIFF, FLAC or MP3 file is
// built (SampleFileBuilder.h): chunk and entry lengths, nested LIST chunks, stream information and
// frame headers that whole-file mutations would rarely get right, so that the readers' inner loops
// are reached: XML text in iXML and axml chunks, LIST/INFO entries, files of zeros, ID3 tags before a
// stream, and any file under any name the chooser offers, since the reader is chosen by what the
// file holds. Built files can be far larger than the input, so that a reader whose cost grows
// faster than the file shows as a slow input.
#include "FuzzSupport.h"
#include "SampleFileBuilder.h"
#include "processor/SampleReader.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const extensions[] = { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    static const juce::File folder = orlo::test::testHome().getChildFile ("fuzz samples");
    folder.createDirectory();

    juce::File file;
    if (data[0] < 0x80)
    {
        file = folder.getChildFile (juce::String ("fuzz") + extensions[data[0] % 5]);
        file.replaceWithData (data + 1, size - 1);
    }
    else
    {
        orlo::fuzz::Fields fields (data + 1, size - 1);
        const auto built = orlo::fuzz::buildSampleFile (data[0], fields);
        file = folder.getChildFile (juce::String ("built") + built.extension);
        file.replaceWithData (built.bytes.getData(), built.bytes.getSize());
    }

    const auto sample = orlo::candel::readSample (orlo::fuzz::processor().formatManager, file);
    file.deleteFile();
    if (sample == nullptr)
        return 0;
    const auto& b = sample->buffer;
    if (b.getNumChannels() != 2 || b.getNumSamples() < 65 || sample->peaks.size() != 256
        || ! (sample->sampleRate > 0.0) || b.getNumSamples() > sample->sampleRate * 600.0 + 1.0
        || b.getNumSamples() > orlo::candel::maxSampleFrames)
        std::abort();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                std::abort();
    return 0;
}
