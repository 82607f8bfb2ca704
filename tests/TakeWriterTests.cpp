#include "processor/OrloCandelProcessor.h"
#include "processor/TakeFile.h"
#include "processor/UserFolder.h"
#include "platform/WholeFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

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

// The timer writes a finished take and a learned link's map with the host-call lock free: a host
// saving the state on its own thread meanwhile goes through at once instead of waiting for the disk.
TEST (TakeWriter, AHostSavesWhileTheTimerWritesToDisk)
{
    takesFolder().deleteRecursively();
    OrloCandelProcessor p;
    std::vector<std::thread> hosts;
    // A stand-in for a slow disk: the write goes on only once the host's save is through, or has
    // waited far longer than a save takes.
    auto hostSaves = [&]
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        hosts.emplace_back ([&p, done] { juce::MemoryBlock b; p.getStateInformation (b); done->store (true); });
        for (int i = 0; i < 10000 && ! done->load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return done->load();
    };
    int takeWrites = 0, mapWrites = 0;
    bool savedDuringTake = false, savedDuringMap = false;
    p.writeTake = [&] (const juce::File& f, const juce::AudioBuffer<float>& frames, double rate)
    {
        ++takeWrites;
        savedDuringTake = hostSaves();
        return orlo::candel::writeTakeFile (f, frames, rate);
    };
    p.saveMidiMap = [&] (const MidiMap& map)
    {
        ++mapWrites;
        savedDuringMap = hostSaves();
        return map.save();
    };

    leaveTake (p, 0, 4800, 0);
    const int slot = MidiMap::slotOf (1, 21);
    p.midiMap->userLinks.controllerTargets[(size_t) slot].store (pid::form + 1);
    p.midiMap->learnReport.store (slot + 1);
    p.runTimerTick();
    for (auto& h : hosts)
        h.join();

    EXPECT_EQ (takeWrites, 1);
    EXPECT_EQ (mapWrites, 1);
    EXPECT_TRUE (savedDuringTake) << "the host's save waited for the take's WAV";
    EXPECT_TRUE (savedDuringMap) << "the host's save waited for the MIDI map";
    ASSERT_NE (p.sample, nullptr);
    EXPECT_TRUE (juce::File (p.sample->path).existsAsFile());
    p.midiMap->forgetAll();
    takesFolder().deleteRecursively();
}

// Two takes finished in one second want one name: the second is written under another, and LA VOZ
// names the file it was written to, so a saved project reopens that take and not the first.
TEST (TakeWriter, ATakeIsNamedByTheFileItWasWrittenTo)
{
    takesFolder().deleteRecursively();
    ASSERT_TRUE (takesFolder().createDirectory());
    // Every name a take could want in the next seconds is taken already.
    const auto now = juce::Time::getCurrentTime();
    for (int s = -1; s < 30; ++s)
        ASSERT_TRUE (takesFolder().getChildFile ("TAKE " + (now + juce::RelativeTime::seconds (s)).formatted ("%Y-%m-%d %H.%M.%S") + ".wav")
                         .replaceWithText ("an earlier take"));
    OrloCandelProcessor p;
    leaveTake (p, 0, 4800, 0);
    p.finishTake();
    ASSERT_NE (p.sample, nullptr);
    const juce::File file (p.sample->path);
    EXPECT_TRUE (file.getFileName().endsWith ("(2).wav")) << file.getFileName();
    EXPECT_EQ (p.sample->name, file.getFileNameWithoutExtension());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr) << file.getFileName();
    EXPECT_EQ (reader->lengthInSamples, 4800);
    takesFolder().deleteRecursively();
}

// A move under a name that another writer took meanwhile replaces nothing: the other file stays,
// and the written one is still there to be given another name.
TEST (TakeWriter, AMoveNeverReplacesAFileThere)
{
    const auto folder = orlo::test::testHome().getChildFile ("moves");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto written = folder.getChildFile ("written"), taken = folder.getChildFile ("taken"), free = folder.getChildFile ("free");
    ASSERT_TRUE (written.replaceWithText ("mine") && taken.replaceWithText ("another's"));
    EXPECT_FALSE (orlo::platform::moveWithoutReplacing (written, taken));
    EXPECT_EQ (taken.loadFileAsString(), "another's");
    EXPECT_EQ (written.loadFileAsString(), "mine");
    EXPECT_TRUE (orlo::platform::moveWithoutReplacing (written, free));
    EXPECT_EQ (free.loadFileAsString(), "mine");
    EXPECT_FALSE (written.exists());
    folder.deleteRecursively();
}
