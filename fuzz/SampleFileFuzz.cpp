// Reads arbitrary bytes as a sample file of one of the five formats LA VOZ takes, through the same
// readSample that a drop, the chooser and a restored state use. The first byte picks the extension,
// and so the reader; the rest is the file. Nothing may crash or hang, and a sample, when there is
// one, holds two channels of finite values, at most 600 seconds of them, and its 256 peaks.
#include "FuzzSupport.h"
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
    const auto file = folder.getChildFile (juce::String ("fuzz") + extensions[data[0] % 5]);
    file.replaceWithData (data + 1, size - 1);

    const auto sample = orlo::candel::readSample (orlo::fuzz::processor().formatManager, file);
    file.deleteFile();
    if (sample == nullptr)
        return 0;
    const auto& b = sample->buffer;
    if (b.getNumChannels() != 2 || b.getNumSamples() < 65 || sample->peaks.size() != 256
        || ! (sample->sampleRate > 0.0) || b.getNumSamples() > sample->sampleRate * 600.0 + 1.0)
        std::abort();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                std::abort();
    return 0;
}
