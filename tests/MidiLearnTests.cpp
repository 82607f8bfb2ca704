/*
 * Writes links straight into the map's tables, plays MIDI through the processor and reads back the
 * parameters and posts that result. The earlier tests cover how a link turns messages into values:
 * absolute, relative, 14-bit, pickup, switches, notes and NRPN. The later ones cover which link
 * set wins, what a learn captures, how links are listed and forgotten, and that playing allocates
 * nothing. A user link comes before a controller map link for the same source. Pickup, the
 * selected NRPN number and a switch's last value last from block to block, so the order of calls
 * within a test matters.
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
static_assert (std::atomic<int>::is_always_lock_free, "the learn tables must be lock-free atomics");

// Packs a link's options into one word: mode in the lowest bits, invert as 8, pickup as 16, then
// the minimum from bit 8 and the maximum from bit 20 in 12 bits each. 0 to 1 becomes 0 to 4095, so
// 0.25 gives 1023.75 and is stored as 1024. A minimum above 1 would spill into the maximum's bits.
std::uint32_t options (int mode, float minimum = 0.0f, float maximum = 1.0f, bool invert = false, bool pickup = false)
{
    const auto field = [] (float v) { return (std::uint32_t) std::lround (v * 4095.0f); };
    return (field (maximum) << 20) | (field (minimum) << 8) | (pickup ? 16u : 0u) | (invert ? 8u : 0u) | (std::uint32_t) mode;
}

float field (float v) { return (float) std::lround (v * 4095.0f) / 4095.0f; }

// Keeps "MIDI Map.xml" out of the way of the next test in the same run.
struct FreshMapFile
{
    FreshMapFile() { file().deleteFile(); }
    ~FreshMapFile() { file().deleteFile(); }
    static juce::File file() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }
};

// A processor played block by block, with links written straight into its map's tables.
struct MidiRig
{
    // Has to stay ahead of the harness, because members are built in this order: the file is gone
    // before the processor is made and deleted again after it is destroyed. The references below
    // need h first for the same reason.
    FreshMapFile fresh;
    Harness h { 48000.0, 64 };
    OrloCandelProcessor& p = h.processor();
    MidiMap& m = *p.midiMap;

    static void controller (MidiMap::LinkSet& set, int channel, int cc, int target, std::uint32_t w)
    {
        const int s = MidiMap::slotOf (channel, cc);
        storeAtomic (set.controllerOptions[s], (int) w);
        storeAtomic (set.controllerTargets[s], target + 1);
    }
    static void note (MidiMap::LinkSet& set, int channel, int number, int target)
    {
        storeAtomic (set.noteTargets[MidiMap::slotOf (channel, number)], target + 1);
    }
    // Fills one entry of three ints, with the key last, when the rest is in place. The count
    // covers both link sets and is refreshed by hand, as writing to the tables does not change it.
    void nrpn (MidiMap::LinkSet& set, int entry, int channel, int number, int target, std::uint32_t w)
    {
        storeAtomic (set.nrpnEntries[entry * 3 + 1], target + 1);
        storeAtomic (set.nrpnEntries[entry * 3 + 2], (int) w);
        storeAtomic (set.nrpnEntries[entry * 3], MidiMap::nrpnKeyOf (channel, number));
        storeAtomic (m.nrpnLinkCount, m.countNrpnEntries());
    }

    // Puts the messages into one block at sample 0, so their order in the vector is the order of
    // play. NRPN sequences depend on that.
    void play (const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<orlo::test::MidiEvent> events;
        for (const auto& msg : messages)
            events.push_back ({ 0, msg });
        h.render (64, events);
    }
    void cc (int number, int value, int channel = 1) { play ({ juce::MidiMessage::controllerEvent (channel, number, value) }); }

    float value (int target) const { return m.parameterOf (target)->getValue(); }
    void setValue (int target, float v) { m.parameterOf (target)->setValueNotifyingHost (v); }
};
} // namespace

TEST (MidiLearn, NewMapIsEmptyAndIdle)
{
    FreshMapFile fresh;
    OrloCandelProcessor p;
    auto& m = *p.midiMap;
    EXPECT_TRUE (m.listLinks().empty());
    EXPECT_EQ (m.learnTarget.load(), -1);
    EXPECT_EQ (m.actionPost.load(), -1);
    EXPECT_EQ (m.programChangePost.load(), -1);
    EXPECT_EQ (m.learnReport.load(), 0);
    EXPECT_EQ (m.parameters.size(), (size_t) numHostParams);
    // Targets are indexes into this list, so the fixed numbers catch a parameter added ahead of
    // the pad. X at 118 and W at 121 also keep padX + 3 pointing at W.
    EXPECT_EQ (m.parameters[118]->getParameterID(), "padX");
    EXPECT_EQ (m.parameters[121]->getParameterID(), "padW");
}

TEST (MidiLearn, ContinuousControllerRules)
{
    struct Case
    {
        const char* name;
        std::uint32_t w;
        float start;
        std::vector<int> values; // controller 20 on channel 1, one block each
        float expected;
    };
    const float step = 1.0f / 128.0f;
    // The relative modes read the same number differently. Twos takes 64 to 127 as the number
    // minus 128, so 127 is -1 and 64 is -64: 0.75 - 64/128 = 0.25. Offset subtracts 64, so 65 is
    // +1. Signbit takes 0x40 as the minus sign and the rest as the size, so 0x41 is -1 and 0x40
    // alone is no movement. The result is held within minimum and maximum even when the parameter
    // starts outside them: 0.9 goes to about 0.75.
    const Case cases[] = {
        { "absolute", options (0), 0.3f, { 64 }, 64.0f / 127.0f },
        { "word 0 is absolute 0 to 1", 0u, 0.3f, { 127 }, 1.0f },
        { "minimum and maximum", options (0, 0.2f, 0.6f), 0.0f, { 127 }, field (0.6f) },
        { "minimum at 0", options (0, 0.2f, 0.6f), 1.0f, { 0 }, field (0.2f) },
        { "invert", options (0, 0.0f, 1.0f, true), 0.5f, { 127 }, 0.0f },
        { "range runs downwards", options (0, 0.8f, 0.2f), 0.5f, { 127 }, field (0.2f) },
        { "relative-twos up", options (1), 0.5f, { 1 }, 0.5f + step },
        { "relative-twos 127 is -1", options (1), 0.5f, { 127 }, 0.5f - step },
        { "relative-twos 64 is -64", options (1), 0.75f, { 64 }, 0.25f },
        { "relative-offset 65 is +1", options (2), 0.5f, { 65 }, 0.5f + step },
        { "relative-offset 63 is -1", options (2), 0.5f, { 63 }, 0.5f - step },
        { "relative-signbit 0x41 is -1", options (3), 0.5f, { 0x41 }, 0.5f - step },
        { "relative-signbit 0x40 is 0", options (3), 0.5f, { 0x40 }, 0.5f },
        { "relative-signbit 5 is +5", options (3), 0.5f, { 5 }, 0.5f + 5 * step },
        { "relative steps over the range", options (1, 0.25f, 0.75f), 0.5f, { 2 }, 0.5f + 2 * (field (0.75f) - field (0.25f)) / 128.0f },
        { "relative clamps to the range", options (1, 0.25f, 0.75f), 0.9f, { 1 }, field (0.75f) },
        { "relative clamps below", options (2, 0.25f, 0.75f), 0.3f, { 0 }, field (0.25f) },
        { "relative invert", options (1, 0.0f, 1.0f, true), 0.5f, { 1 }, 0.5f - step },
        { "relative ignores pickup", options (1, 0.0f, 1.0f, false, true), 0.1f, { 1 }, 0.1f + step },
        { "14bit MSB alone", options (4), 0.0f, { 64 }, 64.0f * 128.0f / 16383.0f },
        { "mode 5 reads as 14bit", options (5), 0.0f, { 64 }, 64.0f * 128.0f / 16383.0f },
        { "pickup far away is ignored", options (0, 0.0f, 1.0f, false, true), 0.8f, { 13, 64 }, 0.8f },
        { "pickup within 0.03 catches", options (0, 0.0f, 1.0f, false, true), 0.8f, { 13, 64, 100 }, 100.0f / 127.0f },
        { "pickup follows once caught", options (0, 0.0f, 1.0f, false, true), 0.8f, { 100, 0 }, 0.0f },
        { "pickup catches on crossing", options (0, 0.0f, 1.0f, false, true), 0.8f, { 13, 114 }, 114.0f / 127.0f },
        { "pickup meets from above", options (0, 0.0f, 1.0f, false, true), 0.2f, { 120, 10 }, 10.0f / 127.0f },
    };

    for (const auto& c : cases)
    {
        MidiRig r;
        MidiRig::controller (r.m.userLinks, 1, 20, pid::form, c.w);
        r.setValue (pid::form, c.start);
        // With pickup, the parameter stays put until the controller meets it. From 0.8, the values
        // 13 and 64 are 0.10 and 0.50: too far off and on the same side, so ignored. 100 is 0.787,
        // within 0.03, and catches; 114 is 0.898 and catches because the move from 13 passes 0.8.
        // Once caught, even a jump to 0 is followed.
        for (int v : c.values)
            r.cc (20, v);
        EXPECT_NEAR (r.value (pid::form), c.expected, 2e-6f) << c.name;
    }
}

TEST (MidiLearn, FourteenBitPairRefinesTheMsb)
{
    MidiRig r;
    MidiRig::controller (r.m.userLinks, 3, 1, pid::depth, options (4, 0.0f, 1.0f, true));
    r.cc (1, 64, 3);
    EXPECT_NEAR (r.value (pid::depth), 1.0f - 8192.0f / 16383.0f, 1e-6f);
    // 33 is 1 + 32, the LSB partner of controller 1. Its 100 is added to the 64 * 128 = 8192
    // already held, and invert turns 8292/16383 round.
    r.cc (33, 100, 3);
    EXPECT_NEAR (r.value (pid::depth), 1.0f - 8292.0f / 16383.0f, 1e-6f);

    // An LSB on another channel, or next to a link that is not 14-bit, is an ordinary controller.
    MidiRig::controller (r.m.userLinks, 1, 2, pid::form, options (0));
    MidiRig::controller (r.m.userLinks, 1, 34, pid::light, options (0));
    r.setValue (pid::form, 0.5f);
    r.cc (34, 127, 1);
    EXPECT_FLOAT_EQ (r.value (pid::form), 0.5f);
    EXPECT_FLOAT_EQ (r.value (pid::light), 1.0f);

    // The user's link of the MSB slot decides even where the controller map has a 14-bit one.
    MidiRig::controller (r.m.controllerMapLinks, 1, 2, pid::bloom, options (4));
    r.cc (34, 0, 1);
    EXPECT_FLOAT_EQ (r.value (pid::light), 0.0f);
}

TEST (MidiLearn, SwitchesAndActionsFireOnTheRiseThrough64)
{
    MidiRig r;
    MidiRig::controller (r.m.userLinks, 1, 80, pid::zovOn, options (0));
    MidiRig::controller (r.m.userLinks, 1, 81, MidiMap::actionBase + MidiMap::holdAction, options (0));
    const float before = r.value (pid::zovOn);
    struct Step { int value; bool toggled; };
    // 64 is already high and 63 still low. 120 after 100 is no new rise; the fall to 30 is what
    // lets 64 fire again.
    const Step steps[] = { { 100, true }, { 120, false }, { 30, false }, { 64, true }, { 63, false }, { 127, true } };
    float expected = before;
    for (const auto& s : steps)
    {
        // Back to idle first, or the action posted by an earlier step would pass for a new one.
        r.m.actionPost.store (-1);
        r.play ({ juce::MidiMessage::controllerEvent (1, 80, s.value), juce::MidiMessage::controllerEvent (1, 81, s.value) });
        if (s.toggled)
            expected = expected >= 0.5f ? 0.0f : 1.0f;
        EXPECT_EQ (r.value (pid::zovOn), expected) << s.value;
        EXPECT_EQ (r.m.actionPost.load(), s.toggled ? MidiMap::holdAction : -1) << s.value;
    }

    // Relative links fire on every non-zero step; minimum, maximum and invert play no part.
    MidiRig::controller (r.m.userLinks, 1, 82, pid::zovOn, options (2, 0.2f, 0.3f, true));
    const float now = r.value (pid::zovOn);
    // In offset mode 64 is a step of 0 and does nothing, while 70 is +6 and fires although the
    // value before it was already at 64.
    r.cc (82, 64);
    EXPECT_EQ (r.value (pid::zovOn), now);
    r.cc (82, 70);
    EXPECT_EQ (r.value (pid::zovOn), now >= 0.5f ? 0.0f : 1.0f);
}

TEST (MidiLearn, NotesToggleAndPost)
{
    MidiRig r;
    MidiRig::note (r.m.userLinks, 1, 60, pid::glassOn);
    MidiRig::note (r.m.userLinks, 1, 61, pid::form);
    MidiRig::note (r.m.controllerMapLinks, 2, 62, MidiMap::actionBase + MidiMap::tideAction);
    const float glass = r.value (pid::glassOn);
    r.setValue (pid::form, 0.2f);

    // A note-on with velocity 0 counts as a note-off in MIDI, so neither message may toggle; the
    // next block shows that velocity 1 is enough.
    r.play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), juce::MidiMessage::noteOff (1, 60) });
    EXPECT_EQ (r.value (pid::glassOn), glass);
    r.play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90) });
    EXPECT_EQ (r.value (pid::glassOn), glass >= 0.5f ? 0.0f : 1.0f);
    EXPECT_EQ (r.value (pid::form), 1.0f); // a note toggles whatever the parameter's kind
    r.play ({ juce::MidiMessage::noteOn (2, 62, (juce::uint8) 100) });
    EXPECT_EQ (r.m.actionPost.load(), MidiMap::tideAction);
}

TEST (MidiLearn, NrpnDataEntry)
{
    MidiRig r;
    r.nrpn (r.m.userLinks, 5, 1, 300, pid::form, options (0));
    r.nrpn (r.m.controllerMapLinks, 0, 1, 300, pid::depth, options (0));
    r.nrpn (r.m.controllerMapLinks, 1, 1, 301, pid::light, options (0));
    r.nrpn (r.m.userLinks, 6, 2, 5, pid::zovOn, options (0));
    const float depth = r.value (pid::depth);

    // Controllers 99 and 98 select the number, 2 * 128 + 44 = 300, and 6 brings the upper seven
    // bits of the value, 64 * 128 = 8192. 38 adds the lower seven in a later block, so both the
    // number and the value have to be remembered.
    r.play ({ juce::MidiMessage::controllerEvent (1, 99, 2), juce::MidiMessage::controllerEvent (1, 98, 44),
              juce::MidiMessage::controllerEvent (1, 6, 64) });
    EXPECT_NEAR (r.value (pid::form), 8192.0f / 16383.0f, 1e-6f);
    r.cc (38, 5);
    EXPECT_NEAR (r.value (pid::form), 8197.0f / 16383.0f, 1e-6f);
    EXPECT_EQ (r.value (pid::depth), depth); // the user's entry comes first

    // The controller map's entry serves a number the user has not linked.
    r.cc (98, 45);
    // 98 alone moved the number to 301, as the 2 from 99 still holds. The 5 left by 38 no longer
    // counts: with it the value would be 16261/16383, about 0.0003 higher and outside the
    // tolerance.
    r.cc (6, 127);
    EXPECT_NEAR (r.value (pid::light), 127.0f * 128.0f / 16383.0f, 1e-4f);

    // A switch fires when the value rises to the middle or above.
    const float zov = r.value (pid::zovOn);
    r.play ({ juce::MidiMessage::controllerEvent (2, 99, 0), juce::MidiMessage::controllerEvent (2, 98, 5),
              juce::MidiMessage::controllerEvent (2, 6, 64) });
    EXPECT_EQ (r.value (pid::zovOn), zov >= 0.5f ? 0.0f : 1.0f);
    r.cc (6, 100, 2);
    EXPECT_EQ (r.value (pid::zovOn), zov >= 0.5f ? 0.0f : 1.0f);
    r.cc (6, 10, 2);
    r.cc (6, 70, 2);
    EXPECT_EQ (r.value (pid::zovOn), zov);

    // Data entry for a number without an entry is an ordinary controller.
    MidiRig::controller (r.m.userLinks, 2, 6, pid::bloom, options (0));
    // The 0 from 99 still holds, so this selects number 9, which has no entry on channel 2. The
    // data entry then falls through to the plain link of controller 6.
    r.cc (98, 9, 2);
    r.cc (6, 127, 2);
    EXPECT_FLOAT_EQ (r.value (pid::bloom), 1.0f);
}

TEST (MidiLearn, UserLinksComeBeforeTheControllerMap)
{
    MidiRig r;
    MidiRig::controller (r.m.controllerMapLinks, 1, 7, pid::depth, options (0));
    MidiRig::controller (r.m.userLinks, 1, 7, pid::form, options (0));
    r.setValue (pid::depth, 0.5f);
    r.cc (7, 127);
    EXPECT_FLOAT_EQ (r.value (pid::form), 1.0f);
    EXPECT_FLOAT_EQ (r.value (pid::depth), 0.5f);

    const auto links = r.m.listLinks();
    ASSERT_EQ (links.size(), 2u);
    EXPECT_FALSE (links[0].fromControllerMap);
    EXPECT_TRUE (links[1].fromControllerMap);

    // 0 empties the user's slot, and the controller map's link for the same controller, hidden
    // until now, takes over.
    storeAtomic (r.m.userLinks.controllerTargets[MidiMap::slotOf (1, 7)], 0);
    r.cc (7, 0);
    EXPECT_FLOAT_EQ (r.value (pid::depth), 0.0f);
    EXPECT_FLOAT_EQ (r.value (pid::form), 1.0f);
}

TEST (MidiLearn, ANewGenerationMakesPickupMeetTheParameterAgain)
{
    MidiRig r;
    MidiRig::controller (r.m.userLinks, 1, 20, pid::form, options (0, 0.0f, 1.0f, false, true));
    r.setValue (pid::form, 0.5f);
    r.cc (20, 64);
    r.cc (20, 0);
    EXPECT_FLOAT_EQ (r.value (pid::form), 0.0f);

    // Saving to a tree and loading it back keeps the link but forgets that it was caught. 127 is
    // now far from the parameter at 0 and is ignored; 2 is 0.016, within 0.03, and catches again.
    r.m.fromValueTree (r.m.toValueTree(), false);
    r.cc (20, 127);
    EXPECT_FLOAT_EQ (r.value (pid::form), 0.0f);
    r.cc (20, 2);
    EXPECT_NEAR (r.value (pid::form), 2.0f / 127.0f, 1e-6f);
}

TEST (MidiLearn, CaptureLeavesOneLinkForTheTarget)
{
    MidiRig r;
    MidiRig::note (r.m.userLinks, 1, 40, pid::bloom);
    MidiRig::controller (r.m.userLinks, 9, 3, pid::bloom, options (1));
    // Another target's link on the very controller about to be captured. It has to go too, or two
    // targets would claim the same source.
    MidiRig::controller (r.m.controllerMapLinks, 2, 22, pid::light, options (0));
    r.nrpn (r.m.userLinks, 0, 1, 77, pid::bloom, 0);
    r.nrpn (r.m.controllerMapLinks, 3, 1, 78, pid::bloom, 0);

    r.m.arm (pid::bloom);
    // The first message is captured, and the second already plays the new link within the same
    // block, which is why bloom ends at 1.
    r.play ({ juce::MidiMessage::controllerEvent (2, 22, 5), juce::MidiMessage::controllerEvent (2, 22, 127) });
    const auto links = r.m.listLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].target, pid::bloom);
    EXPECT_EQ (links[0].channel, 2);
    EXPECT_EQ (links[0].number, 22);
    EXPECT_FALSE (links[0].fromControllerMap);
    EXPECT_EQ ((std::uint32_t) r.m.userLinks.controllerOptions[MidiMap::slotOf (2, 22)].load(), MidiMap::learnedOptions);
    EXPECT_EQ (r.m.nrpnLinkCount.load(), 2); // recounted only by loads and forgetting
    EXPECT_EQ (r.m.learnTarget.load(), -1);
    EXPECT_EQ (r.m.learnReport.load(), MidiMap::slotOf (2, 22) + 1);
    EXPECT_FLOAT_EQ (r.value (pid::bloom), 1.0f);
}

TEST (MidiLearn, CaptureTakesAnyControllerAndOnlySwitchableNotes)
{
    {
        // The NRPN select sequence is learned as controller 99 itself.
        MidiRig r;
        r.m.arm (pid::form);
        r.play ({ juce::MidiMessage::controllerEvent (4, 99, 1), juce::MidiMessage::controllerEvent (4, 98, 2),
                  juce::MidiMessage::controllerEvent (4, 6, 3) });
        const auto links = r.m.listLinks();
        ASSERT_EQ (links.size(), 1u);
        EXPECT_EQ (links[0].number, 99);
        EXPECT_EQ (links[0].channel, 4);
    }
    {
        // A key while learning a knob is counted and plays its own note link; learning goes on.
        MidiRig r;
        MidiRig::note (r.m.userLinks, 1, 50, pid::glassOn);
        const float glass = r.value (pid::glassOn);
        r.m.arm (pid::form);
        r.play ({ juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100) });
        EXPECT_EQ (r.m.keyCount.load(), 1);
        EXPECT_EQ (r.m.learnTarget.load(), pid::form);
        EXPECT_EQ (r.value (pid::glassOn), glass >= 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ (r.m.learnReport.load(), 0);
    }
    // Both targets are switchable, so a key will do for them. Note 70 has velocity 0 and is passed
    // over; 71 is the one learned.
    for (const int target : { MidiMap::actionBase + MidiMap::holdAction, (int) pid::zovOn })
    {
        MidiRig r;
        r.m.arm (target);
        r.play ({ juce::MidiMessage::noteOn (3, 70, (juce::uint8) 0), juce::MidiMessage::noteOn (3, 71, (juce::uint8) 20) });
        const auto links = r.m.listLinks();
        ASSERT_EQ (links.size(), 1u) << target;
        EXPECT_EQ (links[0].source, MidiMap::noteSource);
        EXPECT_EQ (links[0].number, 71);
        // Notes add 65536 to the report, which keeps them apart from controllers; the + 1 leaves 0
        // to mean no report.
        EXPECT_EQ (r.m.learnReport.load(), 65536 + MidiMap::slotOf (3, 71) + 1);
        EXPECT_EQ (r.m.keyCount.load(), 0);
    }
}

TEST (MidiLearn, ForgetAndListDecodeOptions)
{
    MidiRig r;
    MidiRig::controller (r.m.userLinks, 1, 1, pid::form, 0u);
    // Mode 6 is listed as 4, the 14-bit mode. 0.25 and 0.5 are stored as 1024 and 2048 of 4095, so
    // the list shows the rounded values.
    MidiRig::controller (r.m.userLinks, 1, 2, pid::form, options (6, 0.25f, 0.5f, true, true));
    MidiRig::controller (r.m.userLinks, 16, 127, pid::light, options (3));
    r.nrpn (r.m.controllerMapLinks, 2, 16, 16383, pid::form, options (2, 0.0f, 0.1f));

    auto links = r.m.listLinks();
    ASSERT_EQ (links.size(), 4u);
    EXPECT_EQ (links[0].mode, 0);
    EXPECT_EQ (links[0].minimum, 0.0f);
    EXPECT_EQ (links[0].maximum, 1.0f);
    EXPECT_EQ (links[1].mode, 4);
    EXPECT_TRUE (links[1].invert);
    EXPECT_TRUE (links[1].pickup);
    EXPECT_FLOAT_EQ (links[1].minimum, 1024.0f / 4095.0f);
    EXPECT_FLOAT_EQ (links[1].maximum, 2048.0f / 4095.0f);
    EXPECT_EQ (links[2].channel, 16);
    EXPECT_EQ (links[2].number, 127);
    EXPECT_EQ (links[3].source, MidiMap::nrpnSource);
    EXPECT_EQ (links[3].channel, 16);
    EXPECT_EQ (links[3].number, 16383);
    EXPECT_EQ (links[3].mode, 2);

    r.m.forgetTarget (pid::bloom); // nothing to forget
    EXPECT_EQ (r.m.listLinks().size(), 4u);
    // Takes form out of both sets, three links in all, clears the options word along with the
    // target and recounts the NRPN entries.
    r.m.forgetTarget (pid::form);
    links = r.m.listLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].target, pid::light);
    EXPECT_EQ (r.m.userLinks.controllerOptions[MidiMap::slotOf (1, 2)].load(), 0);
    EXPECT_EQ (r.m.nrpnLinkCount.load(), 0);

    r.m.controllerMapName = "DESK";
    r.m.forgetAll();
    EXPECT_TRUE (r.m.listLinks().empty());
    EXPECT_TRUE (r.m.controllerMapName.isEmpty());
}

TEST (MidiLearn, ControllerSweepAllocatesNothing)
{
    MidiRig r;
    MidiRig::controller (r.m.userLinks, 1, 20, pid::form, options (0, 0.0f, 1.0f, false, true));
    MidiRig::controller (r.m.userLinks, 1, 21, pid::padX, options (1));
    MidiRig::controller (r.m.userLinks, 1, 1, pid::depth, options (4));
    MidiRig::controller (r.m.userLinks, 1, 80, pid::zovOn, options (0));
    r.nrpn (r.m.userLinks, 0, 1, 300, pid::light, options (0));
    MidiRig::note (r.m.userLinks, 1, 60, MidiMap::actionBase + MidiMap::holdAction);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Room is made before counting starts, so addEvent has no need to grow the buffer: a block
    // holds 128 * 8 + 1 = 1025 short messages. clear() empties the buffer but keeps its memory.
    midi.ensureSize (64 * 1024);
    // The rig was set up for blocks of 64 and these are 512 long. Preparing may allocate, so it
    // happens outside the count.
    r.p.prepareToPlay (48000.0, 512);
    {
        orlo::test::ScopedAllocationCount count;
        for (int b = 0; b < 64; ++b)
        {
            midi.clear();
            for (int i = 0; i < 128; ++i)
            {
                // b * 128 drops out of the remainder, so v runs from 0 to 127 in every block and
                // takes the switch on controller 80 through 64 each time.
                const int v = (b * 128 + i) % 128;
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, v), i * 4);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, i % 2 == 0 ? 1 : 127), i * 4);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, v), i * 4 + 1);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 33, v), i * 4 + 1);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 80, v), i * 4 + 2);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 99, 2), i * 4 + 3);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 98, 44), i * 4 + 3);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 6, v), i * 4 + 3);
            }
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 500);
            r.p.processBlock (buffer, midi);
        }
        EXPECT_EQ (count.allocations(), 0u);
        EXPECT_EQ (count.frees(), 0u);
    }
    // Shows that the messages really reached the links, so the zero counts do not come from a
    // sweep that was ignored.
    EXPECT_EQ (r.m.actionPost.load(), MidiMap::holdAction);
    EXPECT_NE (r.value (pid::depth), 0.0f);
}
