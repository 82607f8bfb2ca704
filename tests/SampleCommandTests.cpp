#include "menus/SampleCommands.h"
#include "processor/Transactions.h"
#include "processor/UserFolder.h"
#include "support/HangGuard.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"


#include <gtest/gtest.h>

using namespace orlo::candel::ui;

namespace
{
juce::File scratchFolder() { return orlo::test::testHome().getChildFile ("sample commands"); }

juce::File writeWav (const juce::File& file, int frames = 4800)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::AudioBuffer<float> b (1, frames);
    for (int i = 0; i < frames; ++i)
        b.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (b, 0, frames);
    return file;
}

struct SampleRig
{
    SampleRig()
    {
        scratchFolder().deleteRecursively();
        takesFolder().deleteRecursively();
        p.onStatus = [this] (const juce::String& s) { lines.add (s); };
    }
    ~SampleRig()
    {
        scratchFolder().deleteRecursively();
        takesFolder().deleteRecursively();
    }
    OrloCandelProcessor p;
    juce::StringArray lines;
};
} // namespace

TEST (SampleCommands, TheChooserStartsWhereTheSoundIs)
{
    SampleRig r;
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto elsewhere = scratchFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    EXPECT_EQ (sampleStartFolder ({}), music); // no sample, no Takes folder yet
    ASSERT_TRUE (takesFolder().createDirectory());
    EXPECT_EQ (sampleStartFolder ({}), takesFolder());
    EXPECT_EQ (sampleStartFolder (elsewhere.getChildFile ("voice.wav").getFullPathName()), elsewhere);
    EXPECT_EQ (sampleStartFolder (scratchFolder().getChildFile ("gone/voice.wav").getFullPathName()), music);
    EXPECT_EQ (sampleStartFolder ("voice.wav"), takesFolder()); // not a path we can trust

    r.p.loadSample (writeWav (elsewhere.getChildFile ("voice.wav")));
    ASSERT_NE (r.p.sample, nullptr);
    const auto chooser = makeSampleChooser (r.p);
    EXPECT_EQ (chooser->getResult(), juce::File()); // nothing chosen yet
    EXPECT_TRUE (juce::String (sampleFilePatterns).contains ("*.caf"));
}

TEST (SampleCommands, TheChooserOffersEveryFormatTheLoaderReads)
{
    SampleRig r;
    const auto patterns = juce::StringArray::fromTokens (sampleFilePatterns, ";", {});
    ASSERT_GE (r.p.formatManager.getNumKnownFormats(), 5);
    for (int i = 0; i < r.p.formatManager.getNumKnownFormats(); ++i)
    {
        auto* format = r.p.formatManager.getKnownFormat (i);
        for (const auto& extension : format->getFileExtensions())
            if (extension != ".bwf") // broadcast WAV: offered as what it is, a .wav
                EXPECT_TRUE (patterns.contains ("*" + extension)) << format->getFormatName() << " " << extension;
    }
}

TEST (SampleCommands, TheChosenFileIsLoadedOrReported)
{
    SampleRig r;
    const auto wav = writeWav (scratchFolder().getChildFile ("Choir.wav"));
    // A Core Audio file, as its signature and first chunk start.
    const auto caf = scratchFolder().getChildFile ("Choir.caf");
    ASSERT_TRUE (caf.replaceWithData ("caff\0\1\0\0desc\0\0\0\0\0\0\0\x20", 20));

    // A cancelled choice, a folder or a missing file: no load, nothing said.
    for (const auto& f : { juce::File(), scratchFolder(), scratchFolder().getChildFile ("none.wav") })
        EXPECT_FALSE (loadChosenSample (r.p, f)) << f.getFullPathName();
    EXPECT_TRUE (r.lines.isEmpty());
    EXPECT_EQ (r.p.sample, nullptr);

    EXPECT_TRUE (loadChosenSample (r.p, wav));
    ASSERT_NE (r.p.sample, nullptr);
    EXPECT_TRUE (r.lines[0].startsWith ("LA VOZ  |  CHOIR  |  ")) << r.lines[0];
    const auto loaded = r.p.sample;

    // The patterns offer "*.caf", which nothing here can read: it is reported and the sound stays.
    EXPECT_TRUE (loadChosenSample (r.p, caf));
    EXPECT_EQ (r.lines[1], "LA VOZ  |  CHOIR.CAF IS NOT A SOUND CANDEL CAN READ");
    EXPECT_EQ (r.p.sample, loaded);

    // A named pipe passes for a file; opening it would wait for a writer for good.
    const auto pipe = scratchFolder().getChildFile ("Pipe.wav");
    ASSERT_TRUE (orlo::test::makeNamedPipe (pipe));
    {
        const orlo::test::HangGuard guard ("choosing a named pipe", std::chrono::seconds (20));
        loadChosenSample (r.p, pipe);
    }
    EXPECT_EQ (r.lines[2], "LA VOZ  |  PIPE.WAV IS NOT A SOUND CANDEL CAN READ");
    EXPECT_EQ (r.p.sample, loaded);
    pipe.deleteFile();
}

TEST (SampleCommands, EmptyIsOneUndoStepThatUndoBringsBack)
{
    SampleRig r;
    clearSample (r.p); // nothing to empty: nothing happens, nothing is said
    EXPECT_FALSE (r.p.undoManager.canUndo());
    EXPECT_TRUE (r.lines.isEmpty());

    r.p.loadSample (writeWav (scratchFolder().getChildFile ("Voice.wav")));
    const auto loaded = r.p.sample;
    ASSERT_NE (loaded, nullptr);
    r.lines.clear();

    clearSample (r.p);
    EXPECT_EQ (r.p.sample, nullptr);
    EXPECT_EQ (r.p.engine.sample.load(), nullptr);
    EXPECT_EQ (r.lines, juce::StringArray ("LA VOZ  |  EMPTY  |  UNDO BRINGS IT BACK"));
    EXPECT_EQ (unstampTransaction (r.p.undoManager.getUndoDescription()), "LA VOZ  EMPTY");

    ASSERT_TRUE (r.p.undoManager.undo());
    EXPECT_EQ (r.p.sample, loaded);
    EXPECT_EQ (r.p.engine.sample.load(), loaded.get());
}

//==============================================================================
namespace
{
// Home and three shores that differ in one continuous and one switching parameter; the root
// (which stays on the knobs) differs too.
struct KeepTable
{
    ValueArray home = paramDefaults();
    OrloCandelProcessor::Shores shores;
    std::vector<int> crossing = std::vector<int> ((size_t) numParams, 0);

    KeepTable()
    {
        crossing[pid::form] = 1;
        crossing[pid::model] = 2;
        home[pid::form] = 0.0f;
        home[pid::model] = 0.0f;
        home[pid::root] = 60.0f;
        for (int k = 1; k <= 3; ++k)
        {
            OrloCandelProcessor::Shore s { "S" + juce::String (k), home };
            s.values[pid::form] = 0.2f * (float) k;
            s.values[pid::model] = (float) k;
            s.values[pid::root] = 30.0f + (float) k;
            shores[(size_t) k] = s;
        }
        home[pid::vaivenOn] = 1.0f;
        home[pid::vaivenPos] = 0.6f;
        home[pid::vaivenTide] = 1.0f;
    }
};
} // namespace

TEST (VaivenKeep, TheBlendAtTheHeardPointBecomesTheKnobs)
{
    struct Case { const char* what; KeepPoint at; bool withShores; float form, model; };
    const Case cases[] = {
        // Line, route 1 (3 shores), heard at 0.75: halfway from shore 1 to shore 2; switches take shore 2.
        { "line route 1 at 0.75", { false, 0, 0, 0.75f, 1 }, true, 0.3f, 2.0f },
        // Line, route 0 (2 shores), heard at 1: shore 1 itself.
        { "line route 0 at 1", { false, 0, 0, 1.0f, 0 }, true, 0.2f, 1.0f },
        // Pad centre: every corner weighs 0.25 and the dominant corner is home.
        { "pad centre", { true, 0.5f, 0.5f, 0, 0 }, true, 0.25f * (0.0f + 0.2f + 0.4f + 0.6f), 0.0f },
        { "pad at D", { true, 1.0f, 1.0f, 0, 0 }, true, 0.6f, 3.0f },
        // No shore stored: home everywhere.
        { "pad without shores", { true, 0.3f, 0.8f, 0, 0 }, false, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        KeepTable t;
        if (! c.withShores)
            t.shores = {};
        const auto kept = keptBlend (t.home, t.shores, t.crossing, c.at);
        EXPECT_NEAR (kept[pid::form], c.form, 1e-5f) << c.what;
        EXPECT_EQ (kept[pid::model], c.model) << c.what;
        EXPECT_EQ (kept[pid::root], 60.0f) << c.what; // crossing class 0 stays on the knobs
        for (int i : { (int) pid::vaivenOn, (int) pid::vaivenPos, (int) pid::vaivenTide, (int) pid::vaivenPadX, (int) pid::vaivenPadY })
            EXPECT_EQ (kept[(size_t) i], 0.0f) << c.what << " " << paramSpecs()[(size_t) i].id;
    }
}

TEST (VaivenKeep, KeepIsOneUndoStepAndNeedsVaivenOn)
{
    OrloCandelProcessor p;
    auto set = [&p] (int i, float v) { p.params[(size_t) i]->setValueNotifyingHost (p.params[(size_t) i]->convertTo0to1 (v)); };
    auto plain = [&p] (int i) { return p.rawValues[(size_t) i]->load(); };

    EXPECT_EQ (applyKeep (p), juce::String::fromUTF8 ("VAIVÉN IS OFF  |  NOTHING TO KEEP"));

    // Pad mode with no shore stored: only VAIVÉN itself changes, as one step.
    set (pid::vaivenOn, 1.0f);
    set (pid::vaivenPad, 1.0f);
    set (pid::root, 55.0f);
    set (pid::form, 0.7f);
    (void) p.apvts.copyState();
    p.undoManager.clearUndoHistory();
    p.vaiven.heardPadX.store (0.4f);
    p.vaiven.heardPadY.store (0.9f);

    EXPECT_EQ (applyKeep (p), juce::String::fromUTF8 ("VAIVÉN  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)"));
    EXPECT_EQ (plain (pid::vaivenOn), 0.0f);
    EXPECT_NEAR (plain (pid::form), 0.7f, 1e-6f);
    EXPECT_EQ (plain (pid::root), 55.0f);
    EXPECT_EQ (unstampTransaction (p.undoManager.getUndoDescription()), juce::String::fromUTF8 ("VAIVÉN  KEEP"));

    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (plain (pid::vaivenOn), 1.0f);
    EXPECT_FALSE (p.undoManager.canUndo());

    // Line mode with a shore: the heard line position, not the knob's, decides the blend.
    OrloCandelProcessor::Shores shores;
    shores[1] = OrloCandelProcessor::Shore { "B", p.currentValues() };
    shores[1]->values[pid::form] = 0.1f;
    p.applyShores (shores);
    set (pid::vaivenPad, 0.0f);
    set (pid::vaivenPos, 0.0f);
    p.vaiven.heardLinePosition.store (1.0f);
    applyKeep (p);
    EXPECT_NEAR (plain (pid::form), 0.1f, 1e-5f);
    EXPECT_TRUE (p.getShores()[1].has_value()); // the shores are not touched
}
