#include "processor/OrloCandelProcessor.h"
#include "processor/SampleChunks.h"
#include "processor/SampleReader.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"

namespace orlo::candel
{
namespace
{
// Only the first ten minutes of a file become LA VOZ.
constexpr double maxSeconds = 600.0;
// Rates above this are not audio a voice can play; refusing them also bounds the buffer.
constexpr double maxSampleRate = 768000.0;
// A compressed stream decodes to at most this many frames per byte of file; a header that claims
// more is lying, and believing it would allocate a huge buffer of silence.
constexpr juce::int64 maxFramesPerCompressedByte = 1024;

// JUCE's WAV and AIFF readers copy the frames through a buffer of this many bytes, a whole number
// of frames per pass: a frame larger than that makes a pass of no frames, repeated for good.
constexpr juce::int64 uncompressedPassBytes = 480 * 3 * 4;
// More channels than any recording a voice could use; bounding them also bounds the frame.
constexpr unsigned int maxChannels = 64;

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name.containsIgnoreCase ("WAV") || name.containsIgnoreCase ("AIFF");
}

// The readers decode only these sample sizes; any other one leaves the frames unwritten, or (under
// a byte per frame) divides by zero. The compressed readers report what their decoder gives.
bool decodesSampleSize (const juce::AudioFormatReader& reader)
{
    const auto bits = reader.bitsPerSample;
    if (isUncompressed (reader))
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return bits >= 4 && bits <= 32;
}

juce::int64 bytesPerFrame (const juce::AudioFormatReader& reader)
{
    return (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
}

// Whether the header describes frames a voice can use and a reader can read to the end: checked
// before any frame is read, since the readers trust their headers.
bool headerIsUsable (const juce::AudioFormatReader& reader, juce::int64 fileSize)
{
    if (reader.numChannels == 0 || reader.numChannels > maxChannels || ! decodesSampleSize (reader))
        return false;
    if (! (reader.sampleRate > 0.0) || reader.sampleRate > maxSampleRate || reader.lengthInSamples < 65)
        return false;
    if (! isUncompressed (reader))
        return reader.lengthInSamples <= fileSize * maxFramesPerCompressedByte;
    // A header that claims more frames than the file can hold is truncated or lying: refuse it
    // rather than allocate for the claim. Sizes are worked out in 64 bits.
    const auto frameBytes = bytesPerFrame (reader);
    return frameBytes <= uncompressedPassBytes && reader.lengthInSamples <= fileSize / frameBytes;
}
} // namespace

std::shared_ptr<Sample> readSample (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! file.existsAsFile() || ! chunksFitTheFile (file))
        return {};
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || ! headerIsUsable (*reader, file.getSize()))
        return {};
    const juce::int64 frames = juce::jmin (reader->lengthInSamples, (juce::int64) (reader->sampleRate * maxSeconds));
    if (frames < 65 || frames > (juce::int64) std::numeric_limits<int>::max())
        return {};

    auto sample = std::make_shared<Sample>();
    sample->buffer.setSize (2, (int) frames);
    if (! reader->read (&sample->buffer, 0, (int) frames, 0, true, true))
        return {};
    if (reader->numChannels == 1)
        sample->buffer.copyFrom (1, 0, sample->buffer, 0, 0, (int) frames);

    for (int c = 0; c < 2; ++c)
    {
        auto* d = sample->buffer.getWritePointer (c);
        for (int i = 0; i < (int) frames; ++i)
            if (! std::isfinite (d[i]))
                d[i] = 0.0f;
    }

    sample->sampleRate = reader->sampleRate;
    sample->name = file.getFileNameWithoutExtension();
    sample->path = file.getFullPathName();
    sample->computePeaks();
    return sample;
}
} // namespace orlo::candel

namespace
{
// One undo step that puts one sample in place of another.
struct SampleSwap : juce::UndoableAction
{
    SampleSwap (OrloCandelProcessor& p, std::shared_ptr<orlo::candel::Sample> b, std::shared_ptr<orlo::candel::Sample> a)
        : processor (p), before (std::move (b)), after (std::move (a)) {}

    bool perform() override { processor.applySample (after); return true; }
    bool undo() override { processor.applySample (before); return true; }

    OrloCandelProcessor& processor;
    std::shared_ptr<orlo::candel::Sample> before, after;
};
} // namespace

void OrloCandelProcessor::loadSample (const juce::File& file)
{
    auto loaded = orlo::candel::readSample (formatManager, file);
    if (loaded == nullptr)
    {
        report ("LA VOZ  |  " + orlo::toUpper (file.getFileName()) + " IS NOT A SOUND CANDEL CAN READ");
        return;
    }
    const float seconds = (float) loaded->buffer.getNumSamples() / (float) loaded->sampleRate;
    const auto name = loaded->name;
    swapSample (std::move (loaded), "LA VOZ  " + name);
    report ("LA VOZ  |  " + orlo::toUpper (name) + "  |  " + juce::String ((double) seconds, 1) + " S  |  SET ROOT TO THE NOTE IT IS");
}

void OrloCandelProcessor::swapSample (std::shared_ptr<orlo::candel::Sample> newSample, const juce::String& label)
{
    undoManager.beginNewTransaction (stampTransaction (label));
    undoManager.perform (new SampleSwap (*this, sample, std::move (newSample)));
}

void OrloCandelProcessor::applySample (std::shared_ptr<orlo::candel::Sample> newSample)
{
    if (sample != nullptr)
        retiredSamples.push_back ({ sample, juce::Time::getMillisecondCounter() });
    sample = std::move (newSample);
    engine.sample.store (sample.get(), std::memory_order_release);
}

void OrloCandelProcessor::releaseRetiredSamples()
{
    const auto now = juce::Time::getMillisecondCounter();
    retiredSamples.erase (std::remove_if (retiredSamples.begin(), retiredSamples.end(),
                                          [now] (const RetiredSample& r) { return (std::uint32_t) (now - r.time) > 1000u; }),
                          retiredSamples.end());
}
