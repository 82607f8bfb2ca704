/*
 * Checks what a processor does with MIDI in two separate steps: a rendered block takes the
 * messages in, and a timer tick run by hand then saves the map, carries out posted actions and
 * reports through onStatus. TimerRig holds both steps, and the tests call play before tick because
 * a request made in the block shows no result until the tick. The tests share one map file on
 * disk, so each rig starts and ends by deleting it. Comparing the whole list of lines from a tick
 * proves both the wording and that nothing else was said.
 */
#include "processor/MidiMap.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"
#include "support/Harness.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>

using orlo::test::Harness;

namespace
{
juce::File mapFile() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }

// A processor with its status lines collected, played in blocks of 64 and ticked by hand.
struct TimerRig
{
    // Declared ahead of the harness so that the map file is gone before the processor is built.
    // Members are destroyed in reverse order, so the second deletion comes after the processor has
    // been destroyed and also removes anything written during its lifetime.
    struct Fresh
    {
        Fresh() { mapFile().deleteFile(); }
        ~Fresh() { mapFile().deleteFile(); }
    } fresh;
    Harness h { 48000.0, 64 };
    OrloCandelProcessor& p = h.processor();
    MidiMap& m = *p.midiMap;
    juce::StringArray lines;

    // The callback captures this, so a rig must stay where it was built; copying or moving it
    // would leave the callback writing to the old object.
    TimerRig() { p.onStatus = [this] (const juce::String& s) { lines.add (s); }; }

    // Puts every message at sample 0 of a single block, in the order given. An empty list still
    // renders a block, which lets a test run the audio side with no MIDI at all.
    void play (std::vector<juce::MidiMessage> messages)
    {
        std::vector<orlo::test::MidiEvent> events;
        for (auto& msg : messages)
            events.push_back ({ 0, msg });
        h.render (64, events);
    }
    // Clears the list first, so the result holds the lines of this tick alone. It comes back as a
    // copy, which stays valid when the next tick clears the list.
    juce::StringArray tick()
    {
        lines.clear();
        p.runTimerTick();
        return lines;
    }
    // Makes the armed learn look older than the advice delay.
    void age() { m.learnArmedAt = juce::Time::getMillisecondCounter() - (std::uint32_t) m.learnHintDelayMs - 1; }
};

// A list of exactly one line: comparing with it fails on a missing line, an extra line or
// different words.
juce::StringArray one (const juce::String& line) { return juce::StringArray (line); }
} // namespace

TEST (MidiRequests, LearnedLinkIsNamedAndSaved)
{
    TimerRig r;
    r.m.arm (pid::form);
    r.play ({ juce::MidiMessage::controllerEvent (2, 21, 10) });
    EXPECT_FALSE (mapFile().exists()); // the audio thread never writes
    // The tick both names the link and writes the file, so the file checks have to follow it.
    EXPECT_EQ (r.tick(), one ("MIDI  |  FORM  <  CC 21, CHANNEL 2"));
    ASSERT_TRUE (mapFile().existsAsFile());
    auto xml = juce::parseXML (mapFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MIDI_MAP version=\"2\"><LINK channel=\"2\" cc=\"21\" param=\"form\"/></MIDI_MAP>");
    // The capture was consumed by the previous tick, so a second one must not announce it again.
    EXPECT_TRUE (r.tick().isEmpty());

    // Targets from actionBase upwards stand for actions instead of parameters, and a note can be
    // learned for them. Channel 16 is the top of the MIDI range.
    r.m.arm (MidiMap::actionBase + MidiMap::holdAction);
    r.play ({ juce::MidiMessage::noteOn (16, 36, (juce::uint8) 90) });
    EXPECT_EQ (r.tick(), one ("MIDI  |  HOLD  <  CC 36, CHANNEL 16"));
    // The other end of the ranges: channel 1, controller 0, value 0. None of these zeros may be
    // taken for "nothing arrived".
    r.m.arm (pid::padW);
    r.play ({ juce::MidiMessage::controllerEvent (1, 0, 0) });
    EXPECT_EQ (r.tick(), one ("MIDI  |  WXYZ W  <  CC 0, CHANNEL 1"));

    // A disk with no room for the map: the link still works, the line says it was not saved, and the
    // file stays as it was.
    const auto before = mapFile().loadFileAsString();
    r.m.arm (pid::tint);
    r.play ({ juce::MidiMessage::controllerEvent (3, 22, 10) });
    juce::StringArray lines;
    {
        // Saving happens in the tick, so the limit covers only that call and is lifted before the
        // checks. A map with the FORM link alone already takes 73 characters, so 64 bytes cannot
        // hold this one.
        orlo::test::ScopedFileSizeLimit limit (64);
        lines = r.tick();
    }
    EXPECT_EQ (lines, one ("MIDI  |  TINT  <  CC 22, CHANNEL 3  |  THE MIDI MAP COULD NOT BE SAVED"));
    EXPECT_EQ (mapFile().loadFileAsString(), before);
    // The failed save must not leave a second XML file, such as a half-written one, beside the
    // map.
    EXPECT_EQ (mapFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.xml"), 1);
}

// A map file that holds no map (a hand edit gone wrong, Latin-1 text) is copied aside before the
// first save replaces it, whoever saves, and the status line says so once.
TEST (MidiRequests, AFileThatHoldsNoMapIsKeptAsideAtTheFirstSaveAndSaidOnce)
{
    TimerRig r;
    const auto folder = mapFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    // The wildcard also matches numbered copies such as "MIDI Map.unreadable(2).xml".
    auto keptCopies = [&folder] { return folder.findChildFiles (juce::File::findFiles, false, "MIDI Map.unreadable*.xml"); };
    // The rig deletes only the map itself. Copies left by an interrupted run would change the
    // counts and the numbering expected below.
    for (const auto& f : keptCopies())
        f.deleteFile();
    // The byte E9 followed by a quote is not valid UTF-8, which is what makes this text unreadable
    // as a map. The size minus one, used when writing and comparing, leaves out the terminating
    // zero.
    const char latin1[] = "<MIDI_MAP><LINK cc=\"7\" param=\"output\" note=\"caf\xe9\"/></MIDI_MAP>";
    auto damage = [&] { ASSERT_TRUE (mapFile().replaceWithData (latin1, sizeof (latin1) - 1)); };
    // Compares raw bytes, because reading the file as text could alter the invalid byte and hide a
    // difference.
    auto heldDamaged = [&] (const juce::File& f)
    {
        juce::MemoryBlock b;
        return f.loadFileAsData (b) && b == juce::MemoryBlock (latin1, sizeof (latin1) - 1);
    };

    // A learn.
    damage();
    r.m.arm (pid::form);
    r.play ({ juce::MidiMessage::controllerEvent (2, 21, 10) });
    EXPECT_EQ (r.tick(), one ("MIDI  |  FORM  <  CC 21, CHANNEL 2  |  THE UNREADABLE MAP IS KEPT AS MIDI MAP.UNREADABLE.XML"));
    ASSERT_EQ (keptCopies().size(), 1);
    EXPECT_TRUE (heldDamaged (folder.getChildFile ("MIDI Map.unreadable.xml")));
    EXPECT_TRUE (mapFile().loadFileAsString().contains ("param=\"form\""));
    // The first save left a readable map in place, so this learn replaces it without making
    // another copy or adding the notice.
    r.m.arm (pid::depth);
    r.play ({ juce::MidiMessage::controllerEvent (2, 22, 10) });
    EXPECT_EQ (r.tick(), one ("MIDI  |  DEPTH  <  CC 22, CHANNEL 2"));
    EXPECT_EQ (keptCopies().size(), 1);

    // A restore, on whatever thread the host calls it: said at the first tick an editor listens to,
    // and the earlier copy stays as it is.
    juce::MemoryBlock state;
    // The state is taken before the file is damaged, so restoring it brings a map to save over the
    // unreadable one.
    r.p.getStateInformation (state);
    damage();
    // With no listener the notice has to stay pending through a tick. Putting the callback back
    // lets the next tick deliver it, once.
    const auto listener = std::exchange (r.p.onStatus, nullptr);
    std::thread ([&] { r.p.setStateInformation (state.getData(), (int) state.getSize()); }).join();
    EXPECT_TRUE (r.tick().isEmpty());
    r.p.onStatus = listener;
    EXPECT_EQ (r.tick(), one ("MIDI  |  THE UNREADABLE MAP IS KEPT AS MIDI MAP.UNREADABLE(2).XML"));
    EXPECT_TRUE (r.tick().isEmpty());
    ASSERT_EQ (keptCopies().size(), 2);
    EXPECT_TRUE (heldDamaged (folder.getChildFile ("MIDI Map.unreadable(2).xml")));
    EXPECT_TRUE (heldDamaged (folder.getChildFile ("MIDI Map.unreadable.xml")));

    // A copy the disk has no room for, though the map would fit: no save, and the damaged file stays.
    const std::string large = "<MIDI_MAP>" + std::string (4000, '\xe9') + "</MIDI_MAP>";
    // 10 + 4000 + 11 = 4021 bytes, so a copy cannot fit under the limit of 2000 while the small
    // map could. The save must depend on the copy succeeding, or the only record of the damaged
    // file would be lost.
    ASSERT_TRUE (mapFile().replaceWithData (large.data(), large.size()));
    {
        orlo::test::ScopedFileSizeLimit full (2000);
        r.m.arm (pid::tint);
        r.play ({ juce::MidiMessage::controllerEvent (3, 22, 10) });
        EXPECT_EQ (r.tick(), one ("MIDI  |  TINT  <  CC 22, CHANNEL 3  |  THE MIDI MAP COULD NOT BE SAVED"));
    }
    EXPECT_EQ (mapFile().getSize(), (juce::int64) large.size());
    EXPECT_EQ (keptCopies().size(), 2);
    for (const auto& f : keptCopies())
        f.deleteFile();
}

TEST (MidiRequests, LearnWatchGivesEachAdviceOnce)
{
    {
        // Nothing arrives: one line after the delay, then silence until a new learn.
        TimerRig r;
        r.m.arm (pid::form);
        r.play ({});
        EXPECT_TRUE (r.tick().isEmpty());
        r.age();
        EXPECT_EQ (r.tick(), one ("MIDI LEARN  |  NO MIDI REACHES CANDEL  |  CHECK YOUR CONTROLLER SENDS TO THIS TRACK"));
        // Ageing the same learn again brings nothing: the advice is tied to the learn, not
        // repeated after each delay.
        r.age();
        EXPECT_TRUE (r.tick().isEmpty());
        // A new learn starts a new watch, so its advice may be given again.
        r.m.arm (pid::depth);
        r.age();
        EXPECT_EQ (r.tick().size(), 1);
        r.m.cancelLearn();
        r.age();
        EXPECT_TRUE (r.tick().isEmpty());
    }
    {
        // Listening on channel 3 while the controller sends on 5.
        TimerRig r;
        r.p.channel.store (3);
        r.m.arm (pid::form);
        r.play ({ juce::MidiMessage::controllerEvent (5, 7, 100) });
        r.age();
        EXPECT_EQ (r.tick(), one ("MIDI LEARN  |  NOTHING ON CHANNEL 3  |  MIDI SETTINGS > LISTENS ON > OMNI HEARS ALL"));
        // Advice leaves the learn armed, so a control moved later can still be captured.
        EXPECT_EQ (r.m.learnTarget.load(), pid::form);
    }
    {
        // A key while learning a knob: the key line at once, then the delayed line counts it as MIDI.
        TimerRig r;
        r.m.arm (pid::form);
        // Two keys in one block give one line, and the key played after the tick adds none: the
        // hint is given once per learn.
        r.play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
        EXPECT_EQ (r.tick(), one ("MIDI LEARN  |  THAT WAS A KEY  |  MOVE A KNOB OR FADER  |  ESC LETS GO"));
        r.play ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
        EXPECT_TRUE (r.tick().isEmpty());
        r.age();
        EXPECT_EQ (r.tick(), one ("MIDI LEARN  |  MIDI ARRIVES, NO KNOB YET  |  MOVE A KNOB, FADER OR BUTTON  |  ESC LETS GO"));
    }
    {
        // A capture ends the watch: its tick names the link and gives no advice.
        TimerRig r;
        r.m.arm (pid::form);
        // Aged before the control arrives, so advice and capture are both due in the same tick and
        // the capture has to win.
        r.age();
        r.play ({ juce::MidiMessage::controllerEvent (1, 3, 1) });
        const auto got = r.tick();
        EXPECT_EQ (got, one ("MIDI  |  FORM  <  CC 3, CHANNEL 1"));
    }
}

TEST (MidiRequests, AdviceNamesWhereTheInstrumentRuns)
{
    using W = juce::AudioProcessor::WrapperType;
    struct Case { W wrapper; bool live; const char* text; };
    // The standalone rows differ only in the flag and expect the same text, so the wrapper decides
    // first. The flag changes the answer only between the two VST3 rows.
    const Case cases[] = {
        { W::wrapperType_Standalone, false, "TURN YOUR CONTROLLER ON IN AUDIO / MIDI SETTINGS" },
        { W::wrapperType_Standalone, true, "TURN YOUR CONTROLLER ON IN AUDIO / MIDI SETTINGS" },
        { W::wrapperType_VST3, true, "LIVE: ARM THIS TRACK OR SET MONITOR TO IN" },
        { W::wrapperType_VST3, false, "CHECK YOUR CONTROLLER SENDS TO THIS TRACK" },
        { W::wrapperType_Undefined, false, "CHECK YOUR CONTROLLER SENDS TO THIS TRACK" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hostAdvice (c.wrapper, c.live), c.text);
}

TEST (MidiRequests, ProgramChangesPassTheChannelFilter)
{
    struct Case { int channel; bool programChange; int sendOn; bool loads; };
    // Channel 0 hears every channel, so a change on 7 loads. A filter of 3 takes 3 and drops 5,
    // and with programChange off nothing loads even on a matching channel.
    const Case cases[] = {
        { 0, true, 7, true }, { 0, false, 7, false }, { 3, true, 3, true }, { 3, true, 5, false }, { 3, false, 3, false },
    };
    for (const auto& c : cases)
    {
        TimerRig r;
        r.p.channel.store (c.channel);
        r.p.programChange.store (c.programChange);
        const int n = r.p.getNumPrograms();
        // Stays inside the list when it is short: 10 programs give 3, 2 programs give 1.
        const int wanted = juce::jmin (n - 1, 3);
        // Starts on a different program wherever there are at least two, so that a load is visible
        // as a change. With 3 wanted, the start is 0.
        r.p.loadProgram (wanted == 0 ? juce::jmin (1, n - 1) : 0);
        const int before = r.p.getCurrentProgram();
        r.play ({ juce::MidiMessage::programChange (c.sendOn, wanted) });
        const auto got = r.tick();
        if (c.loads)
        {
            EXPECT_EQ (r.p.getCurrentProgram(), wanted);
            EXPECT_EQ (got, one ("MIDI  |  PROGRAM " + juce::String (wanted) + "  |  " + orlo::toUpper (r.p.held.presetName)));
        }
        else
        {
            EXPECT_EQ (r.p.getCurrentProgram(), before) << c.channel << " " << c.sendOn;
            EXPECT_TRUE (got.isEmpty());
        }
    }

    TimerRig r;
    r.play ({ juce::MidiMessage::programChange (1, 0) });
    EXPECT_EQ (r.tick(), one ("MIDI  |  PROGRAM 0  |  INIT"));
    // A number beyond the program list is dropped without a line.
    if (r.p.getNumPrograms() <= 127)
    {
        r.play ({ juce::MidiMessage::programChange (1, r.p.getNumPrograms()) });
        EXPECT_TRUE (r.tick().isEmpty());
        // -1 means no request is waiting. The dropped number must be cleared too, or later ticks
        // would find it again.
        EXPECT_EQ (r.m.programChangePost.load(), -1);
    }
}

TEST (MidiRequests, TheSixActions)
{
    TimerRig r;
    // Writes the action straight into the slot that the audio side would fill, so each action is
    // tested without a learned link.
    auto post = [&r] (int action) { storeAtomic (r.m.actionPost, action); return r.tick(); };

    EXPECT_TRUE (post (MidiMap::randomAction).isEmpty());
    EXPECT_TRUE (r.p.randomRequest);

    const int n = r.p.getNumPrograms();
    // From the last program, next has to wrap to 0 and previous has to wrap back to n - 1.
    r.p.loadProgram (n - 1);
    const auto next = post (MidiMap::nextPreset);
    EXPECT_EQ (next, one ("MIDI  |  " + orlo::toUpper (r.p.held.presetName)));
    EXPECT_EQ (r.p.getCurrentProgram(), 0);
    EXPECT_EQ (r.p.held.presetName, "INIT");
    EXPECT_EQ (post (MidiMap::previousPreset).size(), 1);
    EXPECT_EQ (r.p.getCurrentProgram(), n - 1);

    auto* hold = r.p.params[(size_t) pid::hold];
    // Switched off first, because the action toggles and the expected lines depend on the starting
    // value.
    hold->setValueNotifyingHost (0.0f);
    EXPECT_EQ (post (MidiMap::holdAction), one ("MIDI  |  HOLD  |  THE NOTES KEEP SOUNDING"));
    EXPECT_EQ (hold->getValue(), 1.0f);
    // Transaction names carry a stamp, which has to be removed before the plain name can be
    // compared.
    EXPECT_EQ (unstampTransaction (r.p.undoManager.getCurrentTransactionName()), "HOLD  ON");
    EXPECT_EQ (post (MidiMap::holdAction), one ("MIDI  |  HOLD LET GO"));
    EXPECT_EQ (hold->getValue(), 0.0f);

    auto* tide = r.p.params[(size_t) pid::vaivenTide];
    // TIDE is toggled twice and the transaction name must stay the same, stamp included: unlike
    // HOLD, this action opens no undo step of its own.
    const auto transaction = r.p.undoManager.getCurrentTransactionName();
    const bool tideWasOn = tide->getValue() > 0.5f;
    EXPECT_EQ (post (MidiMap::tideAction), one (tideWasOn ? "MIDI  |  TIDE OFF" : "MIDI  |  TIDE ON"));
    EXPECT_EQ (tide->getValue() > 0.5f, ! tideWasOn);
    EXPECT_EQ (post (MidiMap::tideAction), one (tideWasOn ? "MIDI  |  TIDE ON" : "MIDI  |  TIDE OFF"));
    EXPECT_EQ (r.p.undoManager.getCurrentTransactionName(), transaction);

    post (MidiMap::recInAction);
    EXPECT_EQ (r.m.actionPost.load(), -1);

    // Numbers outside the six, as a stored map can make them, do nothing.
    r.p.randomRequest = false;
    for (int a : { 6, 99, 1 << 30 })
    {
        EXPECT_TRUE (post (a).isEmpty());
        EXPECT_FALSE (r.p.randomRequest);
    }
}

TEST (MidiRequests, ActionsArriveFromLearnedControlsAndTheTickRunsOnTheMessageThreadOnly)
{
    TimerRig r;
    // The table stores the target plus one, which is why actionPost holds plain randomAction after
    // the note.
    storeAtomic (r.m.userLinks.noteTargets[MidiMap::slotOf (1, 36)], MidiMap::actionBase + MidiMap::randomAction + 1);
    r.play ({ juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) });

    // A tick on another thread must return without taking the request, so the action is still
    // waiting when the message thread ticks.
    std::thread other ([&r] { r.p.runTimerTick(); });
    other.join();
    EXPECT_FALSE (r.p.randomRequest);
    EXPECT_EQ (r.m.actionPost.load(), MidiMap::randomAction);

    r.tick();
    EXPECT_TRUE (r.p.randomRequest);
    EXPECT_EQ (r.m.actionPost.load(), -1);
}
