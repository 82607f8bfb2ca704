#include "processor/OrloCandelProcessor.h"
#include "processor/TakeFile.h"
#include "processor/UserFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Puts a finished take into the recorder as the audio thread would leave it: quiet lead-in, a
// sound of `audible` frames, quiet tail.
void leaveTake (OrloCandelProcessor& p, int lead, int audible, int tail)
{
    auto& r = p.engine.recorder;
    const int total = lead + audible + tail;
    r.take.setSize (2, (int) (60 * p.engine.sampleRate));
    r.take.clear();
    for (int i = 0; i < audible; ++i)
    {
        r.take.setSample (0, lead + i, 0.5f);
        r.take.setSample (1, lead + i, -0.25f);
    }
    r.writePosition.store (total);
    r.state.store (3);
}

// Every file in Takes, whatever its name: a take leaves its WAV there and nothing beside it.
juce::Array<juce::File> takes()
{
    return takesFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
}
} // namespace

TEST (TakeWriter, TrimsFadesWritesAndInstallsAsOneStep)
{
    takesFolder().deleteRecursively();
    OrloCandelProcessor p;
    juce::StringArray lines;
    p.onStatus = [&lines] (const juce::String& s) { lines.add (s); };

    leaveTake (p, 500, 48000, 700);
    p.finishTake();
    EXPECT_EQ (p.engine.recorder.state.load(), 0);
    ASSERT_EQ (takes().size(), 1);
    const auto file = takes()[0];
    EXPECT_TRUE (file.getFileName().startsWith ("TAKE "));
    ASSERT_NE (p.sample, nullptr);
    EXPECT_EQ (p.sample->path, file.getFullPathName());
    EXPECT_EQ (p.sample->name, file.getFileNameWithoutExtension());
    EXPECT_EQ (lines.joinIntoString ("\n"), "REC IN  |  1.0 S  |  KEPT IN TAKES, UNDO TAKES IT BACK");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->lengthInSamples, 48000);
    juce::AudioBuffer<float> back (2, 48000);
    reader->read (&back, 0, 48000, 0, true, true);
    EXPECT_EQ (back.getSample (0, 0), 0.0f);                   // fade in starts at silence
    EXPECT_NEAR (back.getSample (0, 120), 0.25f, 0.01f);       // halfway up the 240-frame fade
    EXPECT_NEAR (back.getSample (0, 24000), 0.5f, 1e-4f);
    EXPECT_NEAR (back.getSample (1, 24000), -0.25f, 1e-4f);
    EXPECT_NEAR (back.getSample (0, 47999), 0.0f, 0.003f);     // fade out ends at silence

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (p.sample, nullptr);
}

TEST (TakeWriter, TooShortIsNothingHeardAndNoTakeOverwritesAnother)
{
    takesFolder().deleteRecursively();
    OrloCandelProcessor p;
    juce::StringArray lines;
    p.onStatus = [&lines] (const juce::String& s) { lines.add (s); };

    leaveTake (p, 10, 1023, 10);
    p.finishTake();
    EXPECT_EQ (lines.joinIntoString ("\n"), "REC IN  |  NOTHING WAS HEARD");
    EXPECT_EQ (p.sample, nullptr);
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_EQ (p.engine.recorder.state.load(), 0);

    leaveTake (p, 0, 1024, 0);
    p.finishTake();
    leaveTake (p, 0, 2048, 0);
    p.finishTake();
    EXPECT_EQ (takes().size(), 2);
}

TEST (TakeWriter, UnwritableTakesFolderIsReportedAsNotKept)
{
    takesFolder().deleteRecursively();
    takesFolder().getParentDirectory().createDirectory();
    takesFolder().replaceWithText ("a file where the folder should be");
    OrloCandelProcessor p;
    juce::StringArray lines;
    p.onStatus = [&lines] (const juce::String& s) { lines.add (s); };
    leaveTake (p, 0, 4800, 0);
    p.finishTake();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].contains ("NOT KEPT")) << lines[0];
    EXPECT_FALSE (lines[0].contains ("KEPT IN TAKES"));
    ASSERT_NE (p.sample, nullptr);
    EXPECT_TRUE (p.sample->path.isEmpty());
    takesFolder().deleteFile();

    // A disk that fills up halfway through the take: reported the same, and nothing is left in Takes.
    lines.clear();
    {
        const orlo::test::ScopedFileSizeLimit full (2000);
        leaveTake (p, 0, 4800, 0);
        p.finishTake();
    }
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].contains ("NOT KEPT")) << lines[0];
    EXPECT_TRUE (takesFolder().isDirectory());
    EXPECT_TRUE (takes().isEmpty());
}

// Two instances finishing a take in the same second both choose its name before either has written:
// each take still ends as a file of its own, neither lost nor replaced, and nothing else is left.
TEST (TakeWriter, TwoTakesGivenOneNameEndAsTwoFiles)
{
    takesFolder().deleteRecursively();
    ASSERT_TRUE (takesFolder().createDirectory());
    const auto wanted = takesFolder().getChildFile ("TAKE 2026-12-27 10.00.00.wav");
    juce::AudioBuffer<float> first (2, 4800), second (2, 4800);
    first.clear();
    second.clear();
    first.setSample (0, 100, 0.5f);
    second.setSample (0, 100, -0.25f);

    // A copy another instance is still writing for a take of that name is none of these two's.
    const auto othersCopy = wanted.getSiblingFile (wanted.getFileName() + ".partial");
    ASSERT_TRUE (othersCopy.replaceWithText ("another take, half written"));

    const auto a = orlo::candel::writeTakeFile (wanted, first, 48000.0);
    const auto b = orlo::candel::writeTakeFile (wanted, second, 48000.0);
    EXPECT_EQ (a, wanted);
    EXPECT_NE (b, a);
    EXPECT_TRUE (b.getFileName().startsWith ("TAKE 2026-12-27 10.00.00")) << b.getFileName();
    EXPECT_EQ (othersCopy.loadFileAsString(), "another take, half written");
    EXPECT_EQ (takes().size(), 3);

    juce::WavAudioFormat wav;
    for (const auto& [file, value] : { std::pair { a, 0.5f }, std::pair { b, -0.25f } })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << file.getFileName();
        juce::AudioBuffer<float> back (2, 4800);
        reader->read (&back, 0, 4800, 0, true, true);
        EXPECT_NEAR (back.getSample (0, 100), value, 1e-4f) << file.getFileName();
    }
}
