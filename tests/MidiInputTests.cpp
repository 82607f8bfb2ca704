/*
 * Plays MIDI into the processor and checks which messages the channel and program-change settings
 * let through, how dense blocks are handled, and what a learned key does. Host messages arrive
 * through the harness or straight into processBlock, while notes from the window wait in a queue
 * of their own until a block takes them. Results are read from the map's atomics, the parameters
 * and the peak of the audio. Each test clears the map file before it makes a processor, so links
 * saved by other tests cannot leak in.
 */
#include "processor/MidiMap.h"
#include "processor/OrloCandelProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Harness.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using orlo::test::Harness;

namespace
{
// Declared ahead of the harness, so the file is deleted before the processor exists and again
// after it is destroyed, because locals are destroyed in reverse order.
struct FreshMapFile
{
    FreshMapFile() { file().deleteFile(); }
    ~FreshMapFile() { file().deleteFile(); }
    static juce::File file() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }
};

// The slot holds target + 1, which leaves 0 to mean an empty slot and lets parameter 0 be linked
// too.
void linkController (MidiMap& m, int channel, int cc, int target)
{
    const int s = MidiMap::slotOf (channel, cc);
    storeAtomic (m.userLinks.controllerOptions[s], (int) MidiMap::learnedOptions);
    storeAtomic (m.userLinks.controllerTargets[s], target + 1);
}
} // namespace

TEST (MidiInput, ChannelFilter)
{
    struct Case
    {
        const char* name;
        int channel;
        bool programChange;
        juce::MidiMessage message;
        bool passes;
    };
    const Case cases[] = {
        { "omni takes every channel", 0, true, juce::MidiMessage::noteOn (9, 60, (juce::uint8) 100), true },
        { "omni takes program changes", 0, true, juce::MidiMessage::programChange (4, 9), true },
        { "omni without program changes", 0, false, juce::MidiMessage::programChange (4, 9), false },
        { "omni without program changes keeps notes", 0, false, juce::MidiMessage::noteOn (4, 60, (juce::uint8) 100), true },
        { "another channel is dropped", 5, true, juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), false },
        { "its own channel passes", 5, true, juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100), true },
        { "a clock always passes", 5, false, juce::MidiMessage::midiClock(), true },
        { "its program change with program changes on", 5, true, juce::MidiMessage::programChange (5, 2), true },
        { "its program change with program changes off", 5, false, juce::MidiMessage::programChange (5, 2), false },
        { "a controller on another channel", 16, true, juce::MidiMessage::controllerEvent (15, 7, 1), false },
    };
    for (const auto& c : cases)
    {
        // A new processor for each case starts with its block counter at 0 and its program post at
        // -1, so one case cannot lend its result to the next.
        FreshMapFile fresh;
        Harness h (48000.0, 64);
        auto& p = h.processor();
        p.channel.store (c.channel);
        p.programChange.store (c.programChange);
        h.render (64, { { 10, c.message } });
        EXPECT_EQ (p.midiMap->midiBlockCount.load(), c.passes ? 1 : 0) << c.name;
        if (c.message.isProgramChange())
            EXPECT_EQ (p.midiMap->programChangePost.load(), c.passes ? c.message.getProgramChangeNumber() : -1) << c.name;
    }
}

TEST (MidiInput, FilteredNotesAreNotPlayedButWindowNotesAre)
{
    FreshMapFile fresh;
    Harness h (48000.0, 256);
    auto& p = h.processor();
    p.channel.store (2);
    const auto dropped = h.render (9600, { Harness::noteOn (0, 60, 110, 3) });
    EXPECT_EQ (orlo::test::peak (dropped), 0.0f);

    const auto played = h.render (9600, { Harness::noteOn (0, 62, 110, 2) });
    EXPECT_GT (orlo::test::peak (played), 0.0f);
    h.render (9600, { Harness::noteOff (0, 62, 2) });
    // Eight seconds let the released note die away, so the sound measured next comes from the
    // window's note and not from a tail.
    h.render (48000 * 8);

    p.queueNote (64, true);
    const auto fromWindow = h.render (9600);
    EXPECT_GT (orlo::test::peak (fromWindow), 0.0f);
}

TEST (MidiInput, DenseHostBlocksAndAFullWindowQueueNeverGrowABuffer)
{
    FreshMapFile fresh;
    Harness h (48000.0, 512);
    auto& p = h.processor();
    auto& m = *p.midiMap;
    linkController (m, 1, 20, pid::form);
    linkController (m, 2, 20, pid::depth);

    juce::AudioBuffer<float> buffer (2, 512);
    for (const int channel : { 0, 2 })
    {
        for (const int perSample : { 7, 24 })
        {
            p.channel.store (channel);
            juce::MidiBuffer host;
            for (int i = 0; i < 512 * perSample; ++i)
                host.addEvent (juce::MidiMessage::controllerEvent (i % 2 + 1, 20, i % 128), i / perSample);
            // Even i goes to channel 1 and odd i to channel 2, so channel 1 would end its ramp on
            // 126. These two events bring both to 127, the exact 1.0 checked below.
            host.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), 511);
            host.addEvent (juce::MidiMessage::controllerEvent (2, 20, 127), 511);
            for (int n = 0; n < 255; ++n)
                p.queueNote (40 + n % 40, n % 2 == 0);
            ASSERT_EQ (p.noteQueue.waiting(), 255);
            {
                // Counting starts after the host buffer and the queue are filled, since building
                // the buffer allocates by itself.
                orlo::test::ScopedAllocationCount count;
                p.processBlock (buffer, host);
                EXPECT_EQ (count.allocations(), 0u) << channel << " " << perSample;
                EXPECT_EQ (count.frees(), 0u);
            }
            EXPECT_TRUE (host.isEmpty());
            if (perSample == 7)
            {
                // Within what the block buffer was sized for: every event is heard, window notes too.
                EXPECT_EQ (p.noteQueue.waiting(), 0);
                EXPECT_EQ (p.params[(size_t) pid::depth]->getValue(), 1.0f);
                if (channel == 0)
                    EXPECT_EQ (p.params[(size_t) pid::form]->getValue(), 1.0f);
            }
            else if (channel == 0)
            {
                // Denser still: the block is played as it came and the window notes wait a block.
                EXPECT_EQ (p.params[(size_t) pid::form]->getValue(), 1.0f);
                EXPECT_EQ (p.noteQueue.waiting(), 255);
            }
            // An empty block gives waiting window notes their turn, and the queue has to be at 0
            // for the next pass to count 255. Zeroing both parameters keeps a 1.0 from this pass
            // from satisfying the next.
            juce::MidiBuffer none;
            p.processBlock (buffer, none);
            EXPECT_EQ (p.noteQueue.waiting(), 0);
            p.params[(size_t) pid::form]->setValueNotifyingHost (0.0f);
            p.params[(size_t) pid::depth]->setValueNotifyingHost (0.0f);
        }
    }
    EXPECT_TRUE (orlo::test::allFinite (buffer));
}

TEST (MidiInput, ALearnedKeyPostsItsActionAndStillSounds)
{
    FreshMapFile fresh;
    Harness h (48000.0, 256);
    auto& p = h.processor();
    auto& m = *p.midiMap;
    // Actions share the target numbers from actionBase upwards, and the last + 1 is the same shift
    // that parameters get.
    storeAtomic (m.userLinks.noteTargets[MidiMap::slotOf (1, 60)], MidiMap::actionBase + MidiMap::holdAction + 1);
    const auto out = h.render (9600, { Harness::noteOn (0, 60, 110) });
    EXPECT_EQ (m.actionPost.load(), MidiMap::holdAction);
    EXPECT_GT (orlo::test::peak (out), 0.0f); // the learned key sounds as well
}
