#include "processor/OrloCandelProcessor.h"
#include "processor/SampleChunks.h"
#include "processor/SampleReader.h"
#include "processor/StreamDecoders.h"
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

// JUCE's WAV and AIFF readers copy the frames through a buffer of this many bytes, a whole number
// of frames per pass: a frame larger than that makes a pass of no frames, repeated for good.
constexpr juce::int64 uncompressedPassBytes = 480 * 3 * 4;

// The MP3 reader is asked for this many frames at a time: its decoder gives whole frames of 1152
// (576 at the lower rates), and a read that fails at the end of the stream leaves silence in place
// of the frames it did decode, so a failed read of whole decoder frames loses none.
constexpr int mp3ReadFrames = 576;

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name.containsIgnoreCase ("WAV") || name.containsIgnoreCase ("AIFF");
}

bool rateIsUsable (double rate) { return rate > 0.0 && rate <= maxSampleRate; }

// The readers decode only these sample sizes; any other one leaves the frames unwritten, or (under
// a byte per frame) divides by zero. The MP3 reader reports what its decoder gives.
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
bool headerIsUsable (const juce::AudioFormatReader& reader)
{
    // JUCE's readers already refuse a file without channels; the frame size below divides by the
    // count all the same.
    if (reader.numChannels == 0 || ! decodesSampleSize (reader) || ! rateIsUsable (reader.sampleRate))
        return false;
    // The MP3 reader's length is a guess from the first frame, unless a VBR header gives it.
    if (! isUncompressed (reader))
        return true;
    return reader.lengthInSamples >= 65 && bytesPerFrame (reader) <= uncompressedPassBytes;
}

// The MP3 stream to where its reader fails, at its end, or to the limit.
bool readMp3 (juce::AudioFormatReader& reader, juce::int64 limit, juce::AudioBuffer<float>& out)
{
    DecodedFrames frames;
    frames.setLimit (limit);
    while (! frames.isFull())
    {
        static_assert (DecodedFrames::blockFrames % mp3ReadFrames == 0);
        const int n = (int) juce::jmin ((juce::int64) mp3ReadFrames, limit - frames.size());
        auto* const* to = frames.room (n);
        if (! reader.read (to, 2, frames.size(), n))
            break;
        frames.commit (n);
    }
    return frames.moveTo (out);
}

// FLAC and Ogg Vorbis streams are decoded here to their decoder's own end; what the decoder's
// header gives stands for the reader's.
bool decodeOwnStream (juce::AudioFormat& format, const juce::File& file, StreamFormat& stream, juce::AudioBuffer<float>& out)
{
    auto in = file.createInputStream();
    if (in == nullptr)
        return false;
    if (dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr)
        return decodeFlac (*in, stream, maxSeconds, maxSampleFrames, out);
    return decodeVorbis (*in, stream, maxSeconds, maxSampleFrames, out);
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

    auto sample = std::make_shared<Sample>();
    StreamFormat stream;
    juce::int64 claimed = 0;
    if (dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr || dynamic_cast<juce::OggVorbisAudioFormat*> (format) != nullptr)
    {
        if (! decodeOwnStream (*format, file, stream, sample->buffer) || ! rateIsUsable (stream.sampleRate))
            return {};
        claimed = (juce::int64) (stream.sampleRate * maxSeconds);
    }
    else
    {
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (openForTheReader (file, walk.hiddenTags).release(), true));
        if (reader == nullptr || ! headerIsUsable (*reader))
            return {};
        stream = { reader->sampleRate, (int) reader->numChannels, (int) reader->bitsPerSample };
        const auto byTime = (juce::int64) (reader->sampleRate * maxSeconds);
        if (isUncompressed (*reader))
        {
            claimed = juce::jmin (byTime, reader->lengthInSamples);
            auto frames = juce::jmin (claimed, maxSampleFrames);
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
        else
        {
            claimed = byTime;
            if (! readMp3 (*reader, juce::jmin (byTime, maxSampleFrames), sample->buffer))
                return {};
        }
    }
    const int n = sample->buffer.getNumSamples();
    if (n < 65)
        return {};
    if (stream.channels == 1)
        sample->buffer.copyFrom (1, 0, sample->buffer, 0, 0, n);
    found.cutToFit = n == maxSampleFrames && claimed > maxSampleFrames;

    for (int c = 0; c < 2; ++c)
    {
        auto* d = sample->buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (d[i]))
                d[i] = 0.0f;
    }

    sample->sampleRate = stream.sampleRate;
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
