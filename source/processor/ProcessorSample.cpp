#include "processor/OrloCandelProcessor.h"
#include "processor/SampleChunks.h"
#include "processor/SampleReader.h"
#include "processor/Transactions.h"
#include "platform/RegularFile.h"
#include "params/UpperCase.h"

namespace orlo::candel
{
namespace
{
// Only the first ten minutes of a file become LA VOZ.
constexpr double maxSeconds = 600.0;
// Rates above this are not audio a voice can play.
constexpr double maxSampleRate = 768000.0;
// A compressed stream decodes to at most this many frames per byte of file; a header that claims
// more is lying.
constexpr juce::int64 maxFramesPerCompressedByte = 1024;

// JUCE's WAV and AIFF readers copy the frames through a buffer of this many bytes, a whole number
// of frames per pass: a frame larger than that makes a pass of no frames, repeated for good.
constexpr juce::int64 uncompressedPassBytes = 480 * 3 * 4;

// Compressed streams are read in blocks of this many frames.
constexpr int blockFrames = 65536;
// Past the end of their stream the decoders give silence for as long as they are asked. Once the
// file has been read to its end, this much unbroken silence after the last sound ends the sample
// there: far more than any decoder holds back of a real file that ends in silence.
constexpr juce::int64 silenceAfterTheEnd = juce::int64 (1) << 20;

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name.containsIgnoreCase ("WAV") || name.containsIgnoreCase ("AIFF");
}

// The MP3 reader's length is a guess from the first frame, unless a VBR header gives it.
bool lengthIsAGuess (const juce::AudioFormatReader& reader) { return reader.getFormatName().containsIgnoreCase ("MP3"); }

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
    // JUCE's readers already refuse a file without channels; the frame size below divides by the
    // count all the same.
    if (reader.numChannels == 0 || ! decodesSampleSize (reader))
        return false;
    if (! (reader.sampleRate > 0.0) || reader.sampleRate > maxSampleRate)
        return false;
    if (lengthIsAGuess (reader))
        return true;
    if (reader.lengthInSamples < 65)
        return false;
    if (! isUncompressed (reader))
        return reader.lengthInSamples <= fileSize * maxFramesPerCompressedByte;
    return bytesPerFrame (reader) <= uncompressedPassBytes;
}

// A compressed stream, block by block, up to `limit` frames or to where the stream really ends:
// the file read to its end and silence after the last sound. Only what was decoded is kept.
bool readToTheEnd (juce::AudioFormatReader& reader, juce::int64 limit, juce::AudioBuffer<float>& out)
{
    std::vector<juce::AudioBuffer<float>> blocks;
    juce::int64 done = 0, sounding = 0, readBeforeTheEnd = -1;
    while (done < limit)
    {
        const int n = (int) juce::jmin ((juce::int64) blockFrames, limit - done);
        auto& block = blocks.emplace_back (2, n);
        // A reader that fails (the MP3 reader at its last frame) has filled the rest with silence.
        const bool read = reader.read (block.getArrayOfWritePointers(), 2, done, n);
        for (int c = 0; c < 2; ++c)
        {
            const auto* d = block.getReadPointer (c);
            for (int i = n; --i >= 0;)
                if (d[i] != 0.0f)
                {
                    sounding = juce::jmax (sounding, done + i + 1);
                    break;
                }
        }
        if (readBeforeTheEnd < 0 && reader.input != nullptr && reader.input->isExhausted())
            readBeforeTheEnd = done;
        if (! read)
        {
            done = juce::jmax (sounding, done);
            break;
        }
        done += n;
        if (readBeforeTheEnd >= 0 && done - juce::jmax (sounding, readBeforeTheEnd) >= silenceAfterTheEnd)
        {
            done = juce::jmax (sounding, readBeforeTheEnd);
            break;
        }
    }
    if (done < 65 || done > (juce::int64) std::numeric_limits<int>::max())
        return false;
    out.setSize (2, (int) done);
    juce::int64 at = 0;
    for (auto& block : blocks)
    {
        const int n = (int) juce::jmin ((juce::int64) block.getNumSamples(), done - at);
        if (n <= 0)
            break;
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, (int) at, block, c, 0, n);
        at += n;
        block = {};
    }
    return true;
}
} // namespace

std::shared_ptr<Sample> readSample (juce::AudioFormatManager& formats, const juce::File& file, SampleReadNotes* notes)
{
    SampleReadNotes found;
    if (notes != nullptr)
        *notes = found;
    if (! orlo::platform::isRegularFile (file))
        return {};
    auto* format = formatBySignature (formats, file);
    const auto walk = walkChunks (file);
    if (format == nullptr || ! walk.safe)
        return {};
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (openForTheReader (file, walk.hiddenTags).release(), true));
    if (reader == nullptr || ! headerIsUsable (*reader, file.getSize()))
        return {};
    const auto byTime = (juce::int64) (reader->sampleRate * maxSeconds);
    const auto claimed = lengthIsAGuess (*reader) ? byTime : juce::jmin (byTime, reader->lengthInSamples);
    auto frames = juce::jmin (claimed, maxSampleFrames);

    auto sample = std::make_shared<Sample>();
    if (isUncompressed (*reader))
    {
        // A header that claims more frames than the file holds (a recording stopped before its
        // header was finished, a copy cut short): the frames it holds, and no allocation for the claim.
        const auto held = walk.soundStart < 0 ? juce::int64 (0) : juce::jmax (juce::int64 (0), walk.soundEnd - walk.soundStart) / bytesPerFrame (*reader);
        if (held < frames)
        {
            frames = held;
            found.shorterThanItsHeader = true;
        }
        if (frames < 65)
            return {};
        sample->buffer.setSize (2, (int) frames);
        if (! reader->read (&sample->buffer, 0, (int) frames, 0, true, true))
            return {};
    }
    else if (! readToTheEnd (*reader, frames, sample->buffer))
    {
        return {};
    }
    const int n = sample->buffer.getNumSamples();
    if (reader->numChannels == 1)
        sample->buffer.copyFrom (1, 0, sample->buffer, 0, 0, n);
    found.cutToFit = n == maxSampleFrames && claimed > maxSampleFrames;

    for (int c = 0; c < 2; ++c)
    {
        auto* d = sample->buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (d[i]))
                d[i] = 0.0f;
    }

    sample->sampleRate = reader->sampleRate;
    sample->name = file.getFileNameWithoutExtension();
    sample->path = file.getFullPathName();
    sample->computePeaks();
    if (notes != nullptr)
        *notes = found;
    return sample;
}

juce::String unreadSampleLine (const juce::String& path)
{
    const auto name = orlo::toUpper (juce::File::createFileWithoutCheckingPath (path).getFileName());
    if (juce::File::isAbsolutePath (path) && juce::File (path).exists())
        return "LA VOZ  |  " + name + " IS NOT A SOUND CANDEL CAN READ";
    return "LA VOZ  |  " + name + " IS MISSING  |  LOAD IT AGAIN";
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
    orlo::candel::SampleReadNotes notes;
    auto loaded = orlo::candel::readSample (formatManager, file, &notes);
    if (loaded == nullptr)
    {
        report ("LA VOZ  |  " + orlo::toUpper (file.getFileName()) + " IS NOT A SOUND CANDEL CAN READ");
        return;
    }
    const float seconds = (float) loaded->buffer.getNumSamples() / (float) loaded->sampleRate;
    const auto name = loaded->name;
    swapSample (std::move (loaded), "LA VOZ  " + name);
    // A file longer than LA VOZ holds says so, so that a short sample is not taken for the file.
    const auto length = juce::String ((double) seconds, 1) + " S"
                        + (notes.shorterThanItsHeader ? "  |  THE FILE IS SHORTER THAN ITS HEADER SAYS" : "")
                        + (notes.cutToFit ? "  |  CUT TO THE " + juce::String (orlo::candel::maxSampleMegabytes) + " MB LA VOZ HOLDS" : juce::String());
    report ("LA VOZ  |  " + orlo::toUpper (name) + "  |  " + length + "  |  SET ROOT TO THE NOTE IT IS");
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
