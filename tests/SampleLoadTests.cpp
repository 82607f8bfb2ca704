#include "processor/OrloCandelProcessor.h"
#include "processor/SampleReader.h"
#include "support/DamagedAudio.h"
#include "support/HangGuard.h"
#include "support/Harness.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace
{
juce::File scratch (const juce::String& name)
{
    auto dir = orlo::test::testHome().getChildFile ("samples");
    dir.createDirectory();
    return dir.getChildFile (name);
}

// Writes a sine with one of JUCE's own writers, so every fixture is made by the test itself.
juce::File writeSine (juce::AudioFormat& format, const juce::String& name, double rate, int frames, int channels,
                      float level = 0.5f, int bits = 16)
{
    auto file = scratch (name);
    file.deleteFile();
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, level * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / (float) rate));
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (out.get(), rate, (unsigned int) channels, bits, {}, format.getQualityOptions().isEmpty() ? 0 : format.getQualityOptions().size() - 1));
    if (writer == nullptr)
        return {};
    out.release();
    writer->writeFromAudioSampleBuffer (b, 0, frames);
    writer.reset();
    return file;
}

struct Capture
{
    juce::StringArray lines;
    void attach (OrloCandelProcessor& p) { p.onStatus = [this] (const juce::String& s) { lines.add (s); }; }
};
} // namespace

TEST (SampleLoad, ReadsEveryCommonFormatAsTwoChannels)
{
    OrloCandelProcessor p;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    struct Case { juce::AudioFormat* format; const char* name; int channels; };
    const Case cases[] = { { &wav, "mono.wav", 1 }, { &aiff, "stereo.aiff", 2 }, { &flac, "stereo.flac", 2 }, { &ogg, "stereo.ogg", 2 } };
    for (const auto& c : cases)
    {
        const auto file = writeSine (*c.format, c.name, 44100.0, 22050, c.channels);
        ASSERT_TRUE (file.existsAsFile()) << c.name;
        auto s = orlo::candel::readSample (p.formatManager, file);
        ASSERT_NE (s, nullptr) << c.name;
        EXPECT_EQ (s->buffer.getNumChannels(), 2);
        EXPECT_NEAR (s->buffer.getNumSamples(), 22050, 2100) << c.name;
        EXPECT_EQ (s->sampleRate, 44100.0);
        EXPECT_EQ (s->name, file.getFileNameWithoutExtension());
        EXPECT_EQ (s->path, file.getFullPathName());
        EXPECT_NEAR (s->peaks[128], 0.5f, 0.06f) << c.name;
        if (c.channels == 1)
            for (int i = 0; i < s->buffer.getNumSamples(); i += 97)
                ASSERT_EQ (s->buffer.getSample (0, i), s->buffer.getSample (1, i));
    }
}

TEST (SampleLoad, ReadsMp3WhenAnEncoderIsAvailable)
{
    juce::WavAudioFormat wav;
    const auto source = writeSine (wav, "for-mp3.wav", 44100.0, 44100, 2);
    const auto mp3 = scratch ("tone.mp3");
    juce::ChildProcess lame;
    if (! lame.start (juce::StringArray { "lame", "--quiet", source.getFullPathName(), mp3.getFullPathName() })
        || (lame.waitForProcessToFinish (30000), ! mp3.existsAsFile()))
        GTEST_SKIP() << "no lame encoder on this machine to make an MP3 fixture";

    OrloCandelProcessor p;
    auto s = orlo::candel::readSample (p.formatManager, mp3);
    ASSERT_NE (s, nullptr);
    EXPECT_NEAR (s->buffer.getNumSamples(), 44100, 4000);
    EXPECT_GT (s->peaks[128], 0.3f);
}

TEST (SampleLoad, BadFilesLeaveLaVozAsItWas)
{
    juce::WavAudioFormat wav;
    const auto good = writeSine (wav, "choir.wav", 48000.0, (int) (3.46 * 48000.0), 2);
    const auto notSound = scratch ("notes.txt");
    notSound.replaceWithText ("these are words, not a sound");
    const auto empty = scratch ("empty.wav");
    empty.replaceWithData ("", 0);
    const auto truncated = scratch ("truncated.wav");
    {
        juce::MemoryBlock whole;
        good.loadFileAsData (whole);
        truncated.replaceWithData (whole.getData(), 30);
    }
    const auto tooShort = writeSine (wav, "short.wav", 48000.0, 64, 1);
    const auto shortest = writeSine (wav, "shortest.wav", 48000.0, 65, 1);
    const auto folder = scratch ("a folder.wav");
    folder.createDirectory();
    const auto missing = scratch ("missing.wav");

    OrloCandelProcessor p;
    Capture status;
    status.attach (p);
    p.loadSample (good);
    ASSERT_NE (p.sample, nullptr);
    EXPECT_EQ (status.lines.joinIntoString ("\n"), "LA VOZ  |  CHOIR  |  3.5 S  |  SET ROOT TO THE NOTE IT IS");
    const auto* current = p.sample.get();

    for (const auto& bad : { notSound, empty, truncated, tooShort, folder, missing })
    {
        status.lines.clear();
        p.loadSample (bad);
        EXPECT_EQ (p.sample.get(), current) << bad.getFileName();
        EXPECT_EQ (status.lines.joinIntoString ("\n"),
                   "LA VOZ  |  " + bad.getFileName().toUpperCase() + " IS NOT A SOUND CANDEL CAN READ") << bad.getFileName();
    }
    EXPECT_NE (orlo::candel::readSample (p.formatManager, shortest), nullptr);

    // Undo once: the only step is the good load.
    EXPECT_TRUE (p.undoManager.undo());
    EXPECT_EQ (p.sample, nullptr);
    EXPECT_FALSE (p.undoManager.canUndo());
}

// Headers a reader would believe to its harm: a pass of no frames repeated for good, a division by
// a frame of no bytes, frames left unwritten. Each must be refused at once, before any frame is read,
// and the crafted files with sane fields must load, so that each refusal is the field's doing.
TEST (SampleLoad, HeadersAVoiceCannotUseAreRefusedAtOnce)
{
    using orlo::test::DamagedAudio;
    // An AIFF marker or comment list: its count, then that many 8-byte entries with empty texts.
    auto comments = [] (int count, int held)
    {
        juce::MemoryOutputStream out;
        out.writeShortBigEndian ((short) count);
        out.writeRepeatedByte (0, (size_t) (8 * held));
        return out.getMemoryBlock();
    };
    // The file with its FORM claiming to end 2 bytes into its last chunk's header.
    auto shortForm = [] (juce::MemoryBlock file)
    {
        const auto last = (juce::uint32) file.getSize() - 8 - (4 + 8 * 2) - 4;
        auto* b = static_cast<juce::uint8*> (file.getData());
        for (int i = 0; i < 4; ++i)
            b[4 + i] = (juce::uint8) (last >> (8 * (3 - i)));
        return file;
    };
    // An AIFF category list: 4 bytes, then the tag, padded with zeros to the given size.
    auto categories = [] (const char* tag, int size)
    {
        juce::MemoryOutputStream out;
        out.writeRepeatedByte (0, 4);
        out.write (tag, std::strlen (tag));
        out.writeRepeatedByte (0, (size_t) size - std::strlen (tag));
        return out.getMemoryBlock();
    };
    // A LIST/INFO chunk of count entries of one type, each holding textBytes bytes.
    auto info = [] (const char* type, int count, int textBytes)
    {
        juce::MemoryOutputStream list;
        list.write ("INFO", 4);
        for (int i = 0; i < count; ++i)
        {
            list.write (type, 4);
            list.writeInt (textBytes);
            list.writeRepeatedByte ('a', (size_t) textBytes);
        }
        return DamagedAudio::withContent (DamagedAudio::wav (2, 48000, 16, 4000), "LIST", list.getMemoryBlock());
    };
    struct Case { const char* name; juce::MemoryBlock bytes; bool loads; };
    const Case cases[] = {
        { "sane.aiff", DamagedAudio::aiff (2, 1000, 16, 44100, 4000), true },
        { "sane.wav", DamagedAudio::wav (2, 48000, 24, 6000), true },
        { "sane first.aiff", DamagedAudio::aiff (1, 1000, 16, 44100, 2000, true), true },
        { "bits 65535.aiff", DamagedAudio::aiff (1, 1000, 65535, 44100, 2000, true), false },
        { "bits 4.aiff", DamagedAudio::aiff (1, 1000, 4, 44100, 2000, true), false },
        { "bits 12.aiff", DamagedAudio::aiff (2, 1000, 12, 44100, 3000), false },
        { "channels 65535.aiff", DamagedAudio::aiff (65535, 1000, 16, 44100, 2000, true), false },
        // The readers copy frames through 5,760 bytes a pass: a larger frame makes passes of none.
        { "channels 3000.wav", DamagedAudio::wav (3000, 48000, 16, 600000), false },
        { "channels 1441.wav", DamagedAudio::wav (1441, 48000, 32, 1441 * 4 * 65), false },
        { "channels 1440.wav", DamagedAudio::wav (1440, 48000, 32, 1440 * 4 * 65), true },
        { "channels 200.wav", DamagedAudio::wav (200, 48000, 8, 200 * 100), true },
        { "bits 12.wav", DamagedAudio::wav (1, 48000, 12, 1000), false },
        // 64-bit float, which JUCE's WAV reader does not decode.
        { "float 64.wav", DamagedAudio::wav (2, 48000, 64, 16 * 100, 3), false },
        // Over 64 bits the reader takes the frame from the byte rate: here 6000 bytes per frame.
        { "byte rate.wav", DamagedAudio::wav (2000, 48000, 100, 600000, 1, 48000 * 6000), false },
        // ... here 257 bytes for 64 channels, read as 32 bits each and one byte over; a negative rate
        // traps the division; whole samples of every channel read as they are.
        { "byte rate 257.wav", DamagedAudio::wav (64, 48000, 100, 257 * 100, 1, 48000 * 257), false },
        { "byte rate trap.wav", DamagedAudio::wav (1, -1, 100, 400, 1, std::numeric_limits<int>::min()), false },
        { "byte rate 4.wav", DamagedAudio::wav (2, 48000, 100, 400, 1, 48000 * 4), true },
        // JUCE's readers allocate a metadata chunk at its claimed size while they open the file.
        { "chunk beyond.wav", DamagedAudio::withChunk (DamagedAudio::wav (2, 48000, 16, 4000), "smpl", 0x06f56c1cu, 36), false },
        { "chunk beyond.aiff", DamagedAudio::withChunk (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "INST", 0x00f00000u, 20), false },
        // ... at the file's size a claim is a chunk cut short by the end; one byte past, a lie.
        { "chunk at the file's size.wav", DamagedAudio::withChunk (DamagedAudio::wav (2, 48000, 16, 4000), "smpl", 4044 + 8 + 36, 36), true },
        { "chunk one byte past.wav", DamagedAudio::withChunk (DamagedAudio::wav (2, 48000, 16, 4000), "smpl", 4044 + 8 + 36 + 1, 36), false },
        { "chunk at the file's size.aiff", DamagedAudio::withChunk (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "INST", 4054 + 8 + 20, 20), true },
        { "chunk one byte past.aiff", DamagedAudio::withChunk (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "INST", 4054 + 8 + 20 + 1, 20), false },
        { "odd chunks.wav", DamagedAudio::withChunk (DamagedAudio::withChunk (DamagedAudio::wav (2, 48000, 16, 4000), "LIST", 5, 5), "smpl", 36, 36), true },
        { "odd chunks.aiff", DamagedAudio::withChunk (DamagedAudio::withChunk (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "APPL", 5, 5), "INST", 20, 20), true },
        // A trailing metadata chunk cut short by the end of the file: the sound before it is whole.
        { "cut short.wav", DamagedAudio::withChunk (DamagedAudio::wav (2, 48000, 16, 4000), "smpl", 60, 36), true },
        { "cut short.aiff", DamagedAudio::withChunk (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "INST", 20, 8), true },
        { "cut short text.wav", DamagedAudio::withChunk (DamagedAudio::wav (2, 48000, 16, 4000), "iXML", 4000, 10), true },
        // ... except a label list, whose entries the WAV reader would walk past the end for good.
        { "cut short labels.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "labl", 8, 2, 400), false },
        // Label entries too short for their fields: the reader reads the rest of the file for each.
        { "labels.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "labl", 8, 20), true },
        { "regions.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "ltxt", 20, 20), true },
        { "labels 0.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "labl", 0, 2000), false },
        { "notes 3.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "note", 3, 2000), false },
        { "regions 12.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "ltxt", 12, 2000), false },
        // Each label, marker or comment costs the readers about 10 microseconds, whatever its size.
        { "labels 4096.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "labl", 4, 4096), true },
        { "labels 4097.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "labl", 4, 4097), false },
        // The reader reads a chunk whose header starts before the container's claimed end.
        { "comments past the form.aiff", shortForm (DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000, true), "COMT", comments (30000, 2))), false },
        { "comments 4097.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "COMT", comments (4097, 4097)), false },
        // The WAV reader walks a LIST/INFO chunk's entries as it walks labels, stepping over the text
        // of the types it knows only (the text of others is read as more entries, 8 bytes a step).
        { "names.wav", info ("INAM", 3, 12), true },
        { "names 4096.wav", info ("INAM", 4096, 2), true },
        { "names 4097.wav", info ("INAM", 4097, 2), false },
        { "lower case 4097.wav", info ("inam", 4097, 2), false },
        { "unknown 1100.wav", info ("XXXX", 1100, 24), false },
        { "unknown 300.wav", info ("XXXX", 300, 24), true },
        { "one long comment.wav", info ("ICMT", 1, 200000), true },
        { "labels wrap.wav", DamagedAudio::withLabels (DamagedAudio::wav (2, 48000, 16, 4000), "labl", 0xffffffffu, 2000), false },
        // Markers and comments: the AIFF reader reads as many as the count says, past their chunk.
        { "comments.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "COMT", comments (2, 2)), true },
        { "markers.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "MARK", comments (2, 2)), true },
        { "comments one over.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "COMT", comments (3, 2)), false },
        { "markers one over.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "MARK", comments (3, 2)), false },
        { "comments beyond.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "COMT", comments (30000, 2)), false },
        { "markers beyond.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "MARK", comments (30000, 2)), false },
        // Categories: the AIFF reader looks for a tag every 50 bytes and reads 3 bytes where it looks.
        { "categories.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "cate", categories ("Bass", 50)), true },
        { "categories cut.aiff", DamagedAudio::withContent (DamagedAudio::aiff (2, 1000, 16, 44100, 4000), "cate", categories ("Bass", 52)), false },
        { "rate 2 MHz.wav", DamagedAudio::wav (2, 2000000, 16, 4000), false },
    };

    OrloCandelProcessor p;
    Capture status;
    status.attach (p);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch (c.name);
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        status.lines.clear();
        p.sample.reset();
        {
            const orlo::test::HangGuard guard (std::string ("loading ") + c.name, std::chrono::seconds (20));
            p.loadSample (file);
        }
        EXPECT_EQ (p.sample != nullptr, c.loads);
        if (! c.loads)
            EXPECT_EQ (status.lines.joinIntoString ("\n"), "LA VOZ  |  " + file.getFileName().toUpperCase() + " IS NOT A SOUND CANDEL CAN READ");
    }
}

// A compressed header is believed only as far as the stream goes: a FLAC whose stream information
// claims 768 kHz and a thousand frames per byte (millions) holds 4410 of them, and loads as those; one that claims more
// frames than its bytes could hold is refused; a VBR MP3 without a header giving its length is read
// to its end, not to the guess its first frame gives.
TEST (SampleLoad, CompressedStreamsAreReadToWhereTheyEnd)
{
    using orlo::test::DamagedAudio;
    juce::FlacAudioFormat flac;
    const auto real = writeSine (flac, "real.flac", 44100.0, 4410, 2);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (real.loadFileAsData (bytes));
    const auto size = (juce::uint64) bytes.getSize();

    OrloCandelProcessor p;
    struct Case { const char* name; juce::MemoryBlock bytes; int frames; double rate; };
    const Case cases[] = {
        { "as it is.flac", DamagedAudio::flacClaiming (bytes, 44100, 4410), 4410, 44100.0 },
        { "lying.flac", DamagedAudio::flacClaiming (bytes, 768000, size * 1000), 4410, 768000.0 },
        { "at the bound.flac", DamagedAudio::flacClaiming (bytes, 44100, size * 1024), 4410, 44100.0 },
        { "beyond the bound.flac", DamagedAudio::flacClaiming (bytes, 44100, size * 1024 + 1), 4410, 44100.0 },
        { "of no length.flac", DamagedAudio::flacClaiming (bytes, 44100, 0), 4410, 44100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch (c.name);
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        const auto s = orlo::candel::readSample (p.formatManager, file);
        if (c.frames == 0)
        {
            EXPECT_EQ (s, nullptr);
            continue;
        }
        ASSERT_NE (s, nullptr);
        EXPECT_EQ (s->buffer.getNumSamples(), c.frames);
        EXPECT_EQ (s->sampleRate, c.rate);
        EXPECT_NEAR (s->peaks[255], 0.5f, 0.06f);
    }

    juce::WavAudioFormat wav;
    const auto source = writeSine (wav, "for-vbr.wav", 44100.0, 132300, 1);
    const auto mp3 = scratch ("vbr.mp3");
    juce::ChildProcess lame;
    // -t: no Xing or Info frame, so the reader can only guess the length from the first frame.
    if (! lame.start (juce::StringArray { "lame", "--quiet", "-t", "-V", "2", source.getFullPathName(), mp3.getFullPathName() })
        || (lame.waitForProcessToFinish (30000), ! mp3.existsAsFile()))
        GTEST_SKIP() << "no lame encoder on this machine to make an MP3 fixture";
    std::unique_ptr<juce::AudioFormatReader> reader (p.formatManager.createReaderFor (mp3));
    ASSERT_NE (reader, nullptr);
    const auto guess = reader->lengthInSamples;
    reader.reset();
    const auto s = orlo::candel::readSample (p.formatManager, mp3);
    ASSERT_NE (s, nullptr);
    // The decoder adds its delay and the encoder's padding, about two frames of 1152.
    EXPECT_NEAR (s->buffer.getNumSamples(), 132300, 3500) << "the first frame guessed " << guess;
    EXPECT_GT (std::abs (guess - 132300), 3500) << "the fixture no longer shows a wrong guess";
}

// Two channels of 2^26 float frames (512 MB) is the most LA VOZ holds: a longer file (a sparse 8-bit
// WAV at 768 kHz, 87 seconds) is cut there, and the line says so.
TEST (SampleLoad, ASampleLargerThanLaVozHoldsIsCutAndSaysSo)
{
    const auto file = scratch ("Long.wav");
    const juce::int64 frames = orlo::candel::maxSampleFrames + 1000;
    {
        auto header = orlo::test::DamagedAudio::wav (1, 768000, 8, 0);
        auto* b = static_cast<juce::uint8*> (header.getData());
        for (int i = 0; i < 4; ++i)
        {
            b[4 + i] = (juce::uint8) ((36 + frames) >> (8 * i));
            b[40 + i] = (juce::uint8) (frames >> (8 * i));
        }
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.write (header.getData(), header.getSize());
        ASSERT_TRUE (out.setPosition ((juce::int64) header.getSize() + frames - 1));
        out.writeByte (0x40);
    }
    OrloCandelProcessor p;
    Capture status;
    status.attach (p);
    p.loadSample (file);
    ASSERT_NE (p.sample, nullptr);
    EXPECT_EQ (p.sample->buffer.getNumSamples(), orlo::candel::maxSampleFrames);
    EXPECT_EQ (status.lines.joinIntoString ("\n"), "LA VOZ  |  LONG  |  87.4 S  |  CUT TO THE 512 MB LA VOZ HOLDS  |  SET ROOT TO THE NOTE IT IS");
    p.sample.reset();
    p.undoManager.clearUndoHistory();
    p.retiredSamples.clear();
    file.deleteFile();
}

TEST (SampleLoad, NonFiniteValuesAreCleanedBeforeTheEngineSeesThem)
{
    const auto file = scratch ("nan.wav");
    file.deleteFile();
    juce::AudioBuffer<float> b (2, 1000);
    for (int i = 0; i < 1000; ++i)
    {
        b.setSample (0, i, i % 10 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.25f);
        b.setSample (1, i, i % 7 == 0 ? std::numeric_limits<float>::infinity() : -0.25f);
    }
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (w, nullptr);
        w->writeFromAudioSampleBuffer (b, 0, 1000);
    }
    OrloCandelProcessor p;
    auto s = orlo::candel::readSample (p.formatManager, file);
    ASSERT_NE (s, nullptr);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < s->buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (s->buffer.getSample (c, i)));
    EXPECT_EQ (s->buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (s->buffer.getSample (0, 1), 0.25f);
}

TEST (SampleLoad, PeaksCoverEveryFrame)
{
    orlo::candel::Sample s;
    s.computePeaks();
    for (float v : s.peaks)
        EXPECT_EQ (v, 0.0f);

    s.buffer.setSize (2, 100);
    s.buffer.clear();
    s.buffer.setSample (1, 50, -0.8f);
    s.buffer.setSample (0, 99, 0.3f);
    s.computePeaks();
    EXPECT_FLOAT_EQ (s.peaks[128], 0.8f);   // frame 50 lies in bins 128 and 129
    EXPECT_FLOAT_EQ (s.peaks[255], 0.3f);
    EXPECT_EQ (s.peaks[0], 0.0f);
}

TEST (SampleLoad, UndoRedoAndRetirement)
{
    juce::WavAudioFormat wav;
    const auto a = writeSine (wav, "first.wav", 48000.0, 4800, 2);
    const auto b = writeSine (wav, "second.wav", 48000.0, 9600, 2);
    OrloCandelProcessor p;
    p.loadSample (a);
    const auto first = p.sample;
    p.loadSample (b);
    const auto second = p.sample;
    EXPECT_EQ (p.engine.sample.load(), second.get());
    ASSERT_EQ (p.retiredSamples.size(), 1u);
    EXPECT_EQ (p.retiredSamples[0].sample, first);

    // Released from the retired list after a second, but kept alive by the undo history.
    p.retiredSamples[0].time -= 1001;
    p.releaseRetiredSamples();
    EXPECT_TRUE (p.retiredSamples.empty());
    EXPECT_GT (first.use_count(), 1);

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (p.sample, first);
    EXPECT_EQ (p.engine.sample.load(), first.get());
    ASSERT_TRUE (p.undoManager.redo());
    EXPECT_EQ (p.sample, second);
    EXPECT_EQ (p.retiredSamples.size(), 2u);

    p.swapSample (nullptr, "LA VOZ  EMPTY");
    EXPECT_EQ (p.engine.sample.load(), nullptr);
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (p.sample, second);
}

TEST (SampleLoad, SwapsWhileTheAudioThreadPlays)
{
    juce::WavAudioFormat wav;
    const auto a = writeSine (wav, "swap-a.wav", 48000.0, 24000, 2);
    const auto b = writeSine (wav, "swap-b.wav", 44100.0, 30000, 1);
    orlo::test::Harness h (48000.0, 256);
    auto& p = h.processor();

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        int block = 0;
        while (! stop.load())
        {
            if (block++ % 50 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
        }
    });
    for (int i = 0; i < 40; ++i)
    {
        p.loadSample (i % 2 == 0 ? a : b);
        juce::Thread::sleep (2);
        if (i % 5 == 4)
            p.undoManager.undo();
        // Retired samples are released only once older than a second, as the timer does.
        for (auto& r : p.retiredSamples)
            if (juce::Time::getMillisecondCounter() - r.time > 20)
                r.time -= 2000;
        p.releaseRetiredSamples();
    }
    stop.store (true);
    audio.join();
    SUCCEED();
}

namespace
{
// A WAV of two channels of 16 bits holding this text in one more chunk of the given type.
juce::MemoryBlock wavWithText (const char* type, const juce::String& text)
{
    return orlo::test::DamagedAudio::withContent (orlo::test::DamagedAudio::wav (2, 48000, 16, 4000), type,
                                                  juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::String repeated (const char* piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

// A state of a fresh processor that names the file as its sample.
juce::MemoryBlock stateNaming (const juce::File& file)
{
    OrloCandelProcessor source;
    juce::MemoryBlock block;
    source.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->getChildByName ("SAMPLE")->setAttribute ("file", file.getFullPathName());
    block.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

// JUCE's WAV reader parses iXML and axml chunks with its plain XML parser as it opens a file: a
// self-naming entity overflowed the stack, 200,000 unclosed tags too, and a processing instruction
// inside an element hung it. LA VOZ uses no metadata: each file loads as the sound it holds, through
// the window's load and through a state that names it.
TEST (SampleLoad, XmlInsideAWavIsNeverParsed)
{
    const juce::String selfNaming = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&xa;\"><!ENTITY b \"&a;b\">]><a x=\"&a;\">&b;</a>";
    const juce::String texts[] = { selfNaming, repeated ("<a>", 200000), "<a>text<?pi x?>more</a>",
                                   "<BWFXML><IXML_VERSION>1.5</IXML_VERSION></BWFXML>" };
    for (const char* type : { "iXML", "axml" })
        for (int t = 0; t < 4; ++t)
        {
            const auto name = juce::String (type) + " " + juce::String (t) + ".wav";
            SCOPED_TRACE (name);
            const auto file = scratch (name);
            const auto bytes = wavWithText (type, texts[t]);
            file.replaceWithData (bytes.getData(), bytes.getSize());
            const orlo::test::HangGuard guard (("loading " + name).toStdString(), std::chrono::seconds (20));
            OrloCandelProcessor p;
            Capture status;
            status.attach (p);
            p.loadSample (file);
            ASSERT_NE (p.sample, nullptr);
            EXPECT_EQ (p.sample->buffer.getNumSamples(), 1000);
            EXPECT_EQ (status.lines.joinIntoString ("\n"), "LA VOZ  |  " + name.dropLastCharacters (4).toUpperCase() + "  |  0.0 S  |  SET ROOT TO THE NOTE IT IS");

            OrloCandelProcessor restored;
            const auto state = stateNaming (file);
            restored.setStateInformation (state.getData(), (int) state.getSize());
            ASSERT_NE (restored.sample, nullptr);
            EXPECT_EQ (restored.sample->path, file.getFullPathName());
        }
}

namespace
{
// An AIFF-C file of 16-bit PCM (or the given compression type) as a recorder writes it: FVER, a COMM
// chunk that names its compression, then the frames.
juce::MemoryBlock aifc (const char* compression, int channels, int frames)
{
    juce::MemoryOutputStream body;
    body.write ("AIFCFVER", 8);
    body.writeIntBigEndian (4);
    body.writeIntBigEndian ((int) 0xa2805140);
    body.write ("COMM", 4);
    body.writeIntBigEndian (18 + 4 + 2);
    body.writeShortBigEndian ((short) channels);
    body.writeIntBigEndian (frames);
    body.writeShortBigEndian (16);
    body.write ("\x40\x0e\xac\x44\0\0\0\0\0\0", 10);
    body.write (compression, 4);
    body.write ("\0\0", 2);
    body.write ("SSND", 4);
    body.writeIntBigEndian (8 + channels * frames * 2);
    body.writeIntBigEndian (0);
    body.writeIntBigEndian (0);
    for (int i = 0; i < channels * frames; ++i)
        body.writeShortBigEndian ((short) (8000.0 * std::sin (0.05 * (i / channels))));
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian ((int) body.getDataSize());
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}
} // namespace

// The reader is chosen by what a file holds: JUCE chooses by the name, so libFLAC scanned every byte
// of a file of zeros named ".flac" (a download that never finished; 4 GB took over 20 s), and an
// AIFF-C named ".aifc" or a WAV under another name was refused. Sparse files of zeros under every
// name the chooser offers are refused at once; real sounds under any name load.
TEST (SampleLoad, AFileIsKnownByWhatItHolds)
{
    OrloCandelProcessor p;
    Capture status;
    status.attach (p);
    for (const char* extension : { ".wav", ".aif", ".aiff", ".aifc", ".flac", ".mp3", ".ogg", ".caf" })
    {
        const auto file = scratch (juce::String ("zeros") + extension);
        SCOPED_TRACE (file.getFileName());
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.setPosition ((juce::int64) 4 << 30));
            out.writeByte (0);
        }
        status.lines.clear();
        {
            const orlo::test::HangGuard guard (("loading " + file.getFileName()).toStdString(), std::chrono::seconds (20));
            p.loadSample (file);
        }
        EXPECT_EQ (p.sample, nullptr);
        EXPECT_EQ (status.lines.joinIntoString ("\n"), "LA VOZ  |  " + file.getFileName().toUpperCase() + " IS NOT A SOUND CANDEL CAN READ");
        file.deleteFile();
    }

    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    const auto wavBytes = writeSine (wav, "as wav.wav", 44100.0, 4410, 2);
    const auto flacBytes = writeSine (flac, "as flac.flac", 44100.0, 4410, 2);
    struct Case { const char* name; juce::MemoryBlock bytes; int frames; };
    juce::MemoryBlock w, f;
    ASSERT_TRUE (wavBytes.loadFileAsData (w));
    ASSERT_TRUE (flacBytes.loadFileAsData (f));
    const Case cases[] = {
        { "pcm.aifc", aifc ("NONE", 2, 3000), 3000 },
        { "pcm.aif", aifc ("NONE", 2, 3000), 3000 },
        { "little endian.aifc", aifc ("sowt", 1, 3000), 3000 },
        { "wav.flac", w, 4410 },
        { "flac.wav", f, 4410 },
        { "flac.caf", f, 4410 },
        // Compressed AIFF-C kinds JUCE has no decoder for are refused.
        { "mu-law.aifc", aifc ("ulaw", 2, 3000), 0 },
        { "ima.aifc", aifc ("ima4", 2, 3000), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch (c.name);
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        p.sample.reset();
        status.lines.clear();
        p.loadSample (file);
        if (c.frames == 0)
        {
            EXPECT_EQ (p.sample, nullptr);
            EXPECT_EQ (status.lines.joinIntoString ("\n"), "LA VOZ  |  " + juce::String (c.name).toUpperCase() + " IS NOT A SOUND CANDEL CAN READ");
            continue;
        }
        ASSERT_NE (p.sample, nullptr);
        EXPECT_EQ (p.sample->buffer.getNumSamples(), c.frames);
        EXPECT_GT (*std::max_element (p.sample->peaks.begin(), p.sample->peaks.end()), 0.2f);
    }
}

// A recorder that stops before it finishes its header leaves RIFF and data sizes of 0xFFFFFFFF; a
// copy cut short holds fewer frames than its header claims. Each loads the frames it holds, and
// says the file was shorter than its header.
TEST (SampleLoad, AFileShorterThanItsHeaderLoadsWhatItHolds)
{
    juce::WavAudioFormat wav;
    const auto written = writeSine (wav, "written.wav", 48000.0, 48000, 2);
    juce::MemoryBlock whole;
    ASSERT_TRUE (written.loadFileAsData (whole));
    auto withSizes = [&whole] (juce::uint32 riff, juce::uint32 data, size_t keep)
    {
        auto b = whole;
        b.setSize (keep);
        auto* d = static_cast<juce::uint8*> (b.getData());
        for (size_t i = 12; i + 8 < b.getSize(); ++i)
            if (std::memcmp (d + i, "data", 4) == 0)
            {
                for (size_t k = 0; k < 4; ++k)
                {
                    d[4 + k] = (juce::uint8) (riff >> (8 * k));
                    d[i + 4 + k] = (juce::uint8) (data >> (8 * k));
                }
                break;
            }
        return b;
    };
    const auto size = whole.getSize();
    int dataStart = 0;
    while (std::memcmp (static_cast<const char*> (whole.getData()) + dataStart, "data", 4) != 0)
        ++dataStart;
    dataStart += 8;
    const juce::String note = "  |  THE FILE IS SHORTER THAN ITS HEADER SAYS";
    struct Case { const char* name; juce::MemoryBlock bytes; int frames; juce::String line; };
    const Case cases[] = {
        { "Whole.wav", whole, 48000, "LA VOZ  |  WHOLE  |  1.0 S  |  SET ROOT TO THE NOTE IT IS" },
        { "Unfinished.wav", withSizes (0xffffffffu, 0xffffffffu, size), 48000, "LA VOZ  |  UNFINISHED  |  1.0 S" + note + "  |  SET ROOT TO THE NOTE IT IS" },
        { "Cut.wav", withSizes ((juce::uint32) size - 8, (juce::uint32) (size - (size_t) dataStart), size / 2 + 1), (int) (size / 2 + 1 - (size_t) dataStart) / 4,
          "LA VOZ  |  CUT  |  0.5 S" + note + "  |  SET ROOT TO THE NOTE IT IS" },
        { "Frames beyond.aiff", orlo::test::DamagedAudio::aiff (2, 1 << 30, 16, 44100, 4000, true), 1000,
          "LA VOZ  |  FRAMES BEYOND  |  0.0 S" + note + "  |  SET ROOT TO THE NOTE IT IS" },
        // A header claiming four gigabytes in a file of a few hundred bytes holds too few frames.
        { "Absurd.wav", withSizes (0xfefefefeu, 0xfefefefeu, 44 + 64 * 4), 0, "LA VOZ  |  ABSURD.WAV IS NOT A SOUND CANDEL CAN READ" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch (c.name);
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        OrloCandelProcessor p;
        Capture status;
        status.attach (p);
        p.loadSample (file);
        EXPECT_EQ (status.lines.joinIntoString ("\n"), c.line);
        if (c.frames == 0)
        {
            EXPECT_EQ (p.sample, nullptr);
            continue;
        }
        ASSERT_NE (p.sample, nullptr);
        ASSERT_EQ (p.sample->buffer.getNumSamples(), c.frames);
        if (juce::String (c.name).endsWith (".wav"))
        {
            std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (written.createInputStream().release(), true));
            juce::AudioBuffer<float> expected (2, c.frames);
            reader->read (&expected, 0, c.frames, 0, true, true);
            for (int i = 0; i < c.frames; i += 7)
                ASSERT_EQ (p.sample->buffer.getSample (1, i), expected.getSample (1, i)) << i;
        }
    }
}

namespace
{
// Tone, then exact silence, then tone again: a real recording's frames after a long rest.
juce::AudioBuffer<float> toneRestTone (int toneFrames, int restFrames, int lastFrames, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, toneFrames + restFrames + lastFrames);
    b.clear();
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (i < toneFrames || i >= toneFrames + restFrames)
                b.setSample (c, i, 0.5f * std::sin (0.06f * (float) i));
    return b;
}

juce::File writeBuffer (juce::AudioFormat& format, const juce::String& name, double rate, const juce::AudioBuffer<float>& b)
{
    auto file = scratch (name);
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> w (format.createWriterFor (file.createOutputStream().release(), rate,
                                                                        (unsigned int) b.getNumChannels(), 16, {}, 0));
    if (w == nullptr)
        return {};
    w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    return file;
}
} // namespace

// Every frame a real file holds is kept, whatever its silence: a loop's length is the file's. Silent
// FLAC frames take a few bytes, so the file is read to its end long before the last frame is
// decoded; more than 2^20 frames of exact silence before a last sound cut the sample at the first.
TEST (SampleLoad, CompressedFilesKeepEveryFrameWhateverTheirSilence)
{
    OrloCandelProcessor p;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        const int rest = (1 << 20) + (int) rate * 2;
        const auto sound = toneRestTone ((int) rate / 5, rest, 4800);
        for (juce::AudioFormat* format : { (juce::AudioFormat*) &flac, (juce::AudioFormat*) &ogg })
        {
            const auto file = writeBuffer (*format, "rest " + juce::String ((int) rate) + format->getFileExtensions()[0], rate, sound);
            SCOPED_TRACE (file.getFileName().toStdString());
            if (! file.existsAsFile())
                continue;   // no Vorbis encoder for this rate
            const auto s = orlo::candel::readSample (p.formatManager, file);
            ASSERT_NE (s, nullptr);
            EXPECT_EQ (s->buffer.getNumSamples(), sound.getNumSamples());
            EXPECT_GT (s->peaks[255], 0.3f) << "the last sound is lost";
        }
    }
}

// An Ogg Vorbis file cut short (a download stopped, a copy to a full disk) loads what decodes, as a
// FLAC cut short does; a file cut inside its headers is no sound.
TEST (SampleLoad, CompressedFilesCutShortLoadWhatDecodes)
{
    OrloCandelProcessor p;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const int length = 480000;
    const auto sound = toneRestTone (length, 0, 0);
    for (juce::AudioFormat* format : { (juce::AudioFormat*) &flac, (juce::AudioFormat*) &ogg })
    {
        const auto whole = writeBuffer (*format, "whole" + format->getFileExtensions()[0], 48000.0, sound);
        SCOPED_TRACE (whole.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (whole.loadFileAsData (bytes));
        const auto cut = scratch ("cut" + format->getFileExtensions()[0]);
        cut.replaceWithData (bytes.getData(), bytes.getSize() / 2);
        const auto s = orlo::candel::readSample (p.formatManager, cut);
        ASSERT_NE (s, nullptr);
        EXPECT_GT (s->buffer.getNumSamples(), length / 4);
        EXPECT_LT (s->buffer.getNumSamples(), length * 3 / 4);
        EXPECT_GT (s->peaks[255], 0.3f) << "silence stands for the frames the file does not hold";
        cut.replaceWithData (bytes.getData(), 60);
        EXPECT_EQ (orlo::candel::readSample (p.formatManager, cut), nullptr);
    }
}

// An MP3 that ends in silence keeps its last frames: the reader fails at the end of its stream, and
// what it decoded before it failed is the sound's end, not silence to be cut.
TEST (SampleLoad, AnMp3EndingInSilenceKeepsItsEnd)
{
    juce::WavAudioFormat wav;
    const auto sound = toneRestTone (44100, 66150, 0);
    const auto source = writeBuffer (wav, "ends in silence.wav", 44100.0, sound);
    const auto mp3 = scratch ("ends in silence.mp3");
    juce::ChildProcess lame;
    if (! lame.start (juce::StringArray { "lame", "--quiet", source.getFullPathName(), mp3.getFullPathName() })
        || (lame.waitForProcessToFinish (30000), ! mp3.existsAsFile()))
        GTEST_SKIP() << "no lame encoder on this machine to make an MP3 fixture";
    OrloCandelProcessor p;
    const auto s = orlo::candel::readSample (p.formatManager, mp3);
    ASSERT_NE (s, nullptr);
    // The decoder adds the encoder's delay and padding, less than three frames of 1152.
    EXPECT_GE (s->buffer.getNumSamples(), sound.getNumSamples());
    EXPECT_LT (s->buffer.getNumSamples(), sound.getNumSamples() + 3 * 1152);
}
