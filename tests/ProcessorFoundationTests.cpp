/*
 * Checks what the rest of the program builds on: the state of a new processor, what it tells the
 * host, how it runs a block, and the small helpers around it. Most processor tests use a bare
 * instance; those that need one ready for a given rate and block size take it from a Harness.
 * Parameters are often addressed by plain position, so inserting or moving one shifts what these
 * tests look at. Files are looked for only below the test home.
 */
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "dsp/SineTable.h"
#include "support/AllocationCounter.h"
#include "support/Harness.h"
#include "support/TestEnvironment.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <gtest/gtest.h>
#include <thread>

using orlo::test::Harness;

TEST (Processor, FreshInstanceHoldsItsStartingState)
{
    OrloCandelProcessor p;
    EXPECT_EQ (p.getName(), "ORLO CANDEL");
    EXPECT_EQ (p.getTailLengthSeconds(), 30.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.held.presetName, "INIT");
    EXPECT_EQ (p.held.program, 0);
    EXPECT_EQ (p.sample, nullptr);
    EXPECT_TRUE (p.voyageName.isEmpty());
    // The last four, at 118 to 121, are the WXYZ axes, whose names are checked further down.
    EXPECT_EQ (p.getParameters().size(), 122);

    const auto d = paramDefaults();
    for (int i = 0; i < numParams; ++i)
    {
        ASSERT_NE (p.params[(size_t) i], nullptr);
        EXPECT_EQ (p.params[(size_t) i]->getParameterID(), paramSpecs()[(size_t) i].id);
        // Block and heard values must equal the defaults exactly. The raw value has passed through
        // the parameter's 0 to 1 range, so it gets slack in proportion: about 0.01 for a default
        // of 1000.
        EXPECT_EQ (p.blockValues[i], d[(size_t) i]);
        EXPECT_EQ (p.heardValues[i].load(), d[(size_t) i]);
        EXPECT_NEAR (p.rawValues[(size_t) i]->load(), d[(size_t) i], 1e-5f * (1.0f + std::abs (d[(size_t) i]))) << i;
    }
}

TEST (Processor, ConstructionAndDestructionWriteNothing)
{
    orlo::test::productFolder().deleteRecursively(); // whatever an earlier test in this process left
    // Taken after the removal, so the listing holds nothing of the product's and any file written
    // below would stand out.
    const auto before = orlo::test::filesBelowHome();
    {
        OrloCandelProcessor a, b;
        std::unique_ptr<juce::AudioProcessorEditor> editor (a.createEditor());
        // An editor refers to its processor and has to go first.
        editor.reset();
    }
    EXPECT_EQ (orlo::test::filesBelowHome().joinIntoString ("\n"), before.joinIntoString ("\n"));
    EXPECT_FALSE (orlo::test::productFolder().exists());
}

TEST (Processor, CrossingClassesAndPadTargets)
{
    OrloCandelProcessor p;
    // These are bare positions in the table; adding an entry before one of them means changing the
    // numbers here.
    EXPECT_EQ (p.crossing[17], 0);
    for (int i = 38; i <= 68; ++i)
        EXPECT_EQ (p.crossing[(size_t) i], 0) << i;
    EXPECT_EQ (p.crossing[2], 1);
    EXPECT_EQ (p.crossing[1], 2);
    EXPECT_EQ (p.crossing[0], 2);
    EXPECT_EQ (p.crossing[117], 1);

    const auto targets = OrloCandelProcessor::padTargetIndices();
    // A count of 0 means the index is no pad target; 1 also rules out that it is listed twice.
    EXPECT_EQ (std::count (targets.begin(), targets.end(), 18), 0);
    EXPECT_EQ (std::count (targets.begin(), targets.end(), 58), 1);
    EXPECT_EQ (std::count (targets.begin(), targets.end(), 56), 0);
    EXPECT_EQ (std::count (targets.begin(), targets.end(), 43), 0);
    EXPECT_EQ (OrloCandelProcessor::padTargetGroupOfIndex (40), "THE MIXER");
    EXPECT_EQ (OrloCandelProcessor::padTargetGroupOfIndex (58), "LFO");
    // An index that belongs to no group gives an empty name.
    EXPECT_EQ (OrloCandelProcessor::padTargetGroupOfIndex (70), "");
}

TEST (Processor, BusLayouts)
{
    OrloCandelProcessor p;
    auto layout = p.getBusesLayout();
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
    // Back to stereo, so that from here on only the second input bus decides the answer.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    for (auto side : { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        layout.inputBuses.getReference (1) = side;
        EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    }
    // That bus may be off, mono or stereo; four channels are refused.
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::discreteChannels (4);
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
}

TEST (Processor, HostTextsOfTheParameters)
{
    OrloCandelProcessor p;
    const auto& all = p.getParameters();
    const char* axes[] = { "WXYZ X", "WXYZ Y", "WXYZ Z", "WXYZ W" };
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ (all[118 + a]->getName (64), axes[a]);
    // Plain values with their texts. The unit changes with size: 900 stays "900 Hz" while 5200
    // becomes "5.20 kHz", and 180 ms stands beside 1.60 s. Tunings show a plus sign when positive.
    const std::tuple<int, float, const char*> texts[] = {
        { 17, 60.0f, "C4" }, { 7, 1.0f, "+1 OCT" }, { 40, 0.0f, "0.0 dB" }, { 20, 900.0f, "900 Hz" }, { 22, 5200.0f, "5.20 kHz" },
        { 25, 1.6f, "1.60 s" }, { 4, 9.0f, "+9.0 ct" }, { 2, 0.25f, "25%" }, { 49, 80.0f, "80.0 BPM" }, { 13, 180.0f, "180.0 ms" },
        { 18, 12.0f, "+12.00 st" }, { 33, 5.0f, "CLOUD" }, { 1, 1.0f, juce::CharPointer_UTF8 ("\xc3\x93RGANO") }
    };
    for (auto [i, plain, text] : texts)
    {
        auto* param = p.params[(size_t) i];
        // getText takes the host's 0 to 1, so the plain value is converted first.
        EXPECT_EQ (param->getText (param->convertTo0to1 (plain), 64), juce::String (juce::CharPointer_UTF8 (text))) << i;
    }
}

TEST (BlockFrame, PrepareFallsBackAndProcessLeavesMidiEmpty)
{
    OrloCandelProcessor p;
    // Neither value is usable as given: a rate of 0 becomes 48000, and a block of 32 is raised to
    // 64.
    p.prepareToPlay (0.0, 32);
    EXPECT_EQ (p.engine.sampleRate, 48000.0);
    EXPECT_EQ (p.engine.maxBlock, 64);

    // 150 samples are more than the 64 the engine was prepared for, and one event sits on the very
    // last sample. The call has to cope with both and still hand back an empty MIDI buffer.
    juce::AudioBuffer<float> buffer (2, 150);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 149);
    // Set to 0 so that any other value afterwards must come from this block.
    p.heartbeat.store (0);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_NE (p.heartbeat.load(), 0u);

    juce::AudioBuffer<float> empty (2, 0);
    // A value the parameter would not have by itself. A block without samples must still refresh
    // it, here to the 0.25 of parameter 2.
    p.heardValues[2].store (-5.0f);
    p.processBlock (empty, midi);
    EXPECT_EQ (p.heardValues[2].load(), 0.25f);
}

TEST (BlockFrame, SilentWithoutNotesAndAllocatesNothing)
{
    Harness h (48000.0, 512);
    auto& p = h.processor();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Reserved before counting starts, so adding an event below needs no memory. Each block
    // empties the buffer again, so it does not grow over the 200 rounds.
    midi.ensureSize (4096);
    {
        orlo::test::ScopedAllocationCount count;
        for (int b = 0; b < 200; ++b)
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, b % 128), b % 512);
            p.processBlock (buffer, midi);
        }
        EXPECT_EQ (count.allocations(), 0u);
        EXPECT_EQ (count.frees(), 0u);
    }
    EXPECT_TRUE (orlo::test::allFinite (buffer));
    // Exactly zero, not merely quiet. The buffer is reused, so this looks at the last block.
    EXPECT_EQ (orlo::test::peak (buffer), 0.0f);
}

TEST (Transactions, StampAndUnstamp)
{
    // The separator between a label and its stamp. Everything from the first one on is cut, so
    // "A", "B" and "C" joined by it give "A", and an empty label reads "CHANGE".
    const juce::String us = juce::String::charToString ((juce::juce_wchar) 0x1f);
    EXPECT_EQ (unstampTransaction (""), "CHANGE");
    EXPECT_EQ (unstampTransaction (us + "abc"), "CHANGE");
    EXPECT_EQ (unstampTransaction (us + "12345"), "CHANGE");
    EXPECT_EQ (unstampTransaction ("PLAIN NAME"), "PLAIN NAME");
    EXPECT_EQ (unstampTransaction ("A" + us + "B" + us + "C"), "A");
    for (auto label : { "PRESET  AURORA", "FORM  25% > 40%", "X" })
        EXPECT_EQ (unstampTransaction (stampTransaction (label)), label);
    EXPECT_EQ (unstampTransaction (stampTransaction ("")), "CHANGE");

    const auto stamped = stampTransaction ("LABEL");
    const auto digits = stamped.fromFirstOccurrenceOf (us, false, false);
    EXPECT_TRUE (digits.containsOnly ("0123456789"));
    // The stamp is the time in milliseconds; five seconds of slack allow for a slow machine.
    EXPECT_NEAR ((double) digits.getLargeIntValue(), (double) juce::Time::currentTimeMillis(), 5000.0);
    const auto a = stampTransaction ("SAME");
    // Longer than one millisecond, so that two steps with the same label get different names.
    juce::Thread::sleep (3);
    const auto b = stampTransaction ("SAME");
    EXPECT_NE (a, b);
    EXPECT_EQ (a.upToFirstOccurrenceOf (us, true, false), b.upToFirstOccurrenceOf (us, true, false));
}

TEST (WindowNotes, QueueHolds255AndDeliversInOrder)
{
    Harness h (48000.0, 64);
    auto& p = h.processor();
    // No block runs in between, so nothing is taken out: of 256 notes pushed, 255 are waiting.
    for (int i = 0; i < 256; ++i)
        p.queueNote (i % 2 == 0 ? 200 : 60, i % 2 == 0);
    EXPECT_EQ (p.noteQueue.waiting(), 255);

    UiNoteQueue q;
    q.push (200, true);
    q.push (60, false);
    juce::MidiBuffer midi;
    q.drainInto (midi);
    std::vector<juce::MidiMessage> got;
    for (const auto m : midi)
    {
        EXPECT_EQ (m.samplePosition, 0);
        got.push_back (m.getMessage());
    }
    ASSERT_EQ (got.size(), 2u);
    EXPECT_TRUE (got[0].isNoteOn());
    // 200 lies outside MIDI's 0 to 127 and comes out as 200 - 128 = 72.
    EXPECT_EQ (got[0].getNoteNumber(), 72);
    // push() takes no velocity or channel; a note on leaves the queue with 96 on channel 1.
    EXPECT_EQ (got[0].getVelocity(), 96);
    EXPECT_EQ (got[0].getChannel(), 1);
    EXPECT_TRUE (got[1].isNoteOff());
    EXPECT_EQ (got[1].getNoteNumber(), 60);
    EXPECT_EQ (q.waiting(), 0);
}

TEST (UpperCase, AccentedLettersWithoutTheLocale)
{
    // Some literals are split because a hex escape swallows every hex digit after it: "\xa1cora"
    // would take the c along. The sharp s has no single capital here and stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        { "Seraf\xc3\xadn", "SERAF\xc3\x8dN" }, { "\xc3\xb3rgano", "\xc3\x93RGANO" }, { "bit\xc3\xa1" "cora", "BIT\xc3\x81" "CORA" },
        { "ni\xc3\xb1o", "NI\xc3\x91O" }, { "\xc3\xbc\xc3\xa7\xc3\xa8", "\xc3\x9c\xc3\x87\xc3\x88" }, { "\xc5\x82\xc3\xb3" "d\xc5\xba", "\xc5\x81\xc3\x93" "D\xc5\xb9" },
        { "ABC 123 !", "ABC 123 !" }, { "\xc3\x9f", "\xc3\x9f" }
    };
    for (auto [in, out] : cases)
        EXPECT_EQ (orlo::toUpper (juce::String::fromUTF8 (in)).toStdString(), std::string (out)) << in;

    // A long name is made in one go, not a character at a time (each step of that walked and
    // copied the whole text so far: a 1.6 MB path took half a minute).
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("d\xc3\xad" "a "), 20000);
    juce::String upper;
    {
        const orlo::test::ScopedAllocationCount count;
        upper = orlo::toUpper (longName);
        // The text has 80000 characters, so at most four allocations rule out growing it piece by
        // piece.
        EXPECT_LE (count.allocations(), 4u);
    }
    EXPECT_EQ (upper, juce::String::repeatedString (juce::String::fromUTF8 ("D\xc3\x8d" "A "), 20000));
}

TEST (SineTable, BuiltOnceAcrossThreads)
{
    const float* seen[4] {};
    std::thread threads[4];
    // Each thread writes only its own slot, and the slots are read after the joins, so no lock is
    // needed.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread ([&seen, i] { seen[i] = orlo::candel::sineTable(); });
    for (auto& t : threads)
        t.join();
    // The same address from each thread means that they all got one table.
    for (auto* s : seen)
        EXPECT_EQ (s, seen[0]);
    const float* t = orlo::candel::sineTable();
    EXPECT_EQ (t[0], 0.0f);
    // A quarter turn is 1024 steps and a full one 4096. Index 4096 is read too, so the table needs
    // that one entry beyond the turn.
    EXPECT_NEAR (t[1024], 1.0f, 1e-7f);
    EXPECT_NEAR (t[4096], 0.0f, 1e-6f);
}

TEST (UserFolder, PathsLieInTheProductFolder)
{
    const auto product = orlo::test::productFolder();
    EXPECT_EQ (presetsFolder(), product.getChildFile ("Presets"));
    EXPECT_EQ (takesFolder(), product.getChildFile ("Takes"));
    EXPECT_EQ (padTemplateFile(), product.getChildFile ("Pad Templates.xml"));
    // Compared as UTF-8 bytes, since this folder's name holds an accented letter.
    EXPECT_EQ (voyagesFolder().getFileName().toStdString(), "Bit\xc3\xa1" "cora");
    // The tests delete these folders, so they must lie below the test home and not in the user's
    // real one.
    EXPECT_TRUE (product.isAChildOf (orlo::test::testHome()));
}

TEST (ProcessorFoundation, TheStandaloneOffersJackNextToAlsa)
{
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    // This lists the kinds of device built into the program; no device is opened for it.
    manager.createAudioDeviceTypes (types);
    juce::StringArray names;
    for (auto* t : types)
        names.add (t->getTypeName());
    EXPECT_TRUE (names.contains ("ALSA")) << names.joinIntoString (", ");
    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ");
}
