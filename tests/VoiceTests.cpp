#include "support/AllocationCounter.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <cmath>

using orlo::test::Harness;

namespace
{
// A dry, steady voice: no glass, no space, no sample layer, no drift, a quick attack.
void plainSound (Harness& h)
{
    h.set ({ { pid::glassOn, 0.0f }, { pid::spaceOn, 0.0f }, { pid::vozOn, 0.0f }, { pid::celosiaOn, 0.0f },
             { pid::drift, 0.0f }, { pid::motion, 0.0f }, { pid::attack, 0.005f }, { pid::velocity, 0.0f } });
}

int activeCount (VoiceEngine& e)
{
    int n = 0;
    for (auto& v : e.voicePool)
        n += v.active ? 1 : 0;
    return n;
}

int voicesOn (VoiceEngine& e, int note)
{
    int n = 0;
    for (auto& v : e.voicePool)
        n += (v.active && v.note == note && v.stealCountdown == 0) ? 1 : 0;
    return n;
}

std::vector<orlo::test::MidiEvent> chord (int sample, int first, int count, int step = 1)
{
    std::vector<orlo::test::MidiEvent> out;
    for (int i = 0; i < count; ++i)
        out.push_back (Harness::noteOn (sample, first + i * step));
    return out;
}
} // namespace

TEST (NoteEvents, TwelveVoicesThenTheThirteenthStealsAfterTwentyMilliseconds)
{
    Harness h (48000.0, 64);
    plainSound (h);
    auto& e = h.engine();
    h.render (64, chord (0, 48, 12));
    EXPECT_EQ (activeCount (e), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (e.voicePool[i].note, 48 + i);

    // Let one note go: released voices are stolen first even when louder than a held one.
    h.render (4800, { Harness::noteOff (0, 50) });
    EXPECT_TRUE (e.voicePool[2].released);
    h.render (64, { Harness::noteOn (0, 80) });
    EXPECT_EQ (e.voicePool[2].stealCountdown, 960 - 64);
    EXPECT_EQ (e.voicePool[2].pendingNote, 80);
    EXPECT_EQ (voicesOn (e, 80), 0);
    h.render (960 - 64 + 64);
    EXPECT_EQ (voicesOn (e, 80), 1);
    EXPECT_EQ (e.voicePool[2].note, 80);
    EXPECT_EQ (e.voicePool[2].stealCountdown, 0);
    EXPECT_FALSE (e.voicePool[2].released);
}

TEST (NoteEvents, StealChoosesTheQuietestHeldVoiceAndCancelsOnNoteOff)
{
    Harness h (48000.0, 64);
    plainSound (h);
    h.set (pid::attack, 2.0f);
    auto& e = h.engine();
    // Voices started later have risen less: the last one is the quietest.
    std::vector<orlo::test::MidiEvent> notes;
    for (int i = 0; i < 12; ++i)
        notes.push_back (Harness::noteOn (i * 64, 60 + i));
    h.render (12 * 64, notes);
    h.render (64, { Harness::noteOn (0, 90) });
    EXPECT_GT (e.voicePool[11].stealCountdown, 0);
    EXPECT_EQ (e.voicePool[11].pendingNote, 90);

    // The thirteenth is let go during the fade: the pending note never starts, the voice just ends.
    h.render (64, { Harness::noteOff (0, 90) });
    EXPECT_EQ (e.voicePool[11].pendingNote, -1);
    h.render (1024);
    EXPECT_FALSE (e.voicePool[11].active);
    EXPECT_EQ (activeCount (e), 11);
    EXPECT_EQ (voicesOn (e, 90), 0);
}

TEST (NoteEvents, HoldKeepsTheChordUntilANewNoteArrivesWithNoKeyDown)
{
    Harness h (48000.0, 64);
    plainSound (h);
    h.set (pid::hold, 1.0f);
    auto& e = h.engine();
    h.render (640, { Harness::noteOn (0, 60), Harness::noteOn (0, 64), Harness::noteOff (320, 60), Harness::noteOff (320, 64) });
    EXPECT_TRUE (e.voicePool[0].sustained && e.voicePool[1].sustained);
    EXPECT_FALSE (e.voicePool[0].released);

    // A new note with no key down makes the held notes give way...
    h.render (64, { Harness::noteOn (0, 67) });
    EXPECT_TRUE (e.voicePool[0].released && e.voicePool[1].released);
    EXPECT_EQ (e.voicePool[2].note, 67);
    EXPECT_TRUE (e.voicePool[2].keyDown);

    // ...one while a key is down joins the held ones.
    h.render (640, { Harness::noteOn (0, 71), Harness::noteOff (320, 67) });
    EXPECT_FALSE (e.voicePool[2].released);
    EXPECT_TRUE (e.voicePool[2].sustained);
    EXPECT_EQ (e.voicePool[3].note, 71);
    EXPECT_FALSE (e.voicePool[3].released);
}

TEST (NoteEvents, SustainPedalAndHoldSwitchedOff)
{
    Harness h (48000.0, 64);
    plainSound (h);
    auto& e = h.engine();

    // Pedal down, note off: held; pedal up: released.
    h.render (640, { Harness::cc (0, 64, 127), Harness::noteOn (0, 60), Harness::noteOff (200, 60) });
    EXPECT_TRUE (e.voicePool[0].sustained);
    EXPECT_FALSE (e.voicePool[0].released);
    h.render (64, { Harness::cc (0, 64, 0) });
    EXPECT_TRUE (e.voicePool[0].released);

    // Pedal up under HOLD releases nothing.
    h.set (pid::hold, 1.0f);
    h.render (640, { Harness::cc (0, 64, 100), Harness::noteOn (0, 62), Harness::noteOff (200, 62), Harness::cc (400, 64, 0) });
    EXPECT_TRUE (e.voicePool[1].sustained);
    EXPECT_FALSE (e.voicePool[1].released);

    // HOLD switched off while the pedal is down: nothing until the pedal goes up.
    h.render (64, { Harness::cc (0, 64, 127) });
    h.set (pid::hold, 0.0f);
    h.render (256);
    EXPECT_FALSE (e.voicePool[1].released);
    h.render (64, { Harness::cc (0, 64, 0) });
    EXPECT_TRUE (e.voicePool[1].released);

    // HOLD switched off with the pedal up releases the held notes at the next slice.
    h.set (pid::hold, 1.0f);
    h.render (640, { Harness::noteOn (0, 65), Harness::noteOff (100, 65) });
    const int v = 2;
    EXPECT_EQ (e.voicePool[v].note, 65);
    EXPECT_TRUE (e.voicePool[v].sustained);
    h.set (pid::hold, 0.0f);
    h.render (64);
    EXPECT_TRUE (e.voicePool[v].released);

    // The pedal's line: 64 is down and holds, 63 is up and lets go.
    h.render (640, { Harness::cc (0, 64, 64), Harness::noteOn (0, 67), Harness::noteOff (200, 67) });
    Voice* held = nullptr;
    for (auto& candidate : e.voicePool)
        if (candidate.active && candidate.note == 67)
            held = &candidate;
    ASSERT_NE (held, nullptr);
    EXPECT_TRUE (held->sustained);
    EXPECT_FALSE (held->released);
    h.render (64, { Harness::cc (0, 64, 63) });
    EXPECT_TRUE (held->released);
}

TEST (NoteEvents, SameNoteTwiceAllNotesOffAndShortMessages)
{
    Harness h (48000.0, 64);
    plainSound (h);
    auto& e = h.engine();
    h.render (640, { Harness::noteOn (0, 60), Harness::noteOn (10, 60) });
    EXPECT_EQ (voicesOn (e, 60), 2);
    h.render (64, { Harness::noteOff (0, 60) });
    EXPECT_TRUE (e.voicePool[0].released && e.voicePool[1].released);

    // All notes off: everything goes to release, a pending steal is cancelled, the pedal stays.
    h.render (64, { Harness::cc (0, 64, 127) });
    h.render (640, chord (0, 40, 12));
    h.render (64, { Harness::noteOn (0, 100) });
    int stolen = -1;
    for (int i = 0; i < 12; ++i)
        if (e.voicePool[i].stealCountdown > 0)
            stolen = i;
    ASSERT_GE (stolen, 0);
    h.render (64, { Harness::cc (0, 123, 0) });
    for (auto& v : e.voicePool)
        if (v.active)
            EXPECT_TRUE (v.released && ! v.keyDown && ! v.sustained);
    EXPECT_EQ (e.voicePool[stolen].pendingNote, -1);
    EXPECT_TRUE (e.sustainPedal);

    // Clock, active sensing and truncated channel messages start nothing and read no missing byte.
    Harness q (48000.0, 64);
    auto& qe = q.engine();
    q.render (640, { Harness::raw (0, { 0xf8 }), Harness::raw (1, { 0xfe }), Harness::raw (2, { 0x90 }),
                     Harness::raw (3, { 0x90, 60 }), Harness::raw (4, { 0xe0, 0 }) });
    EXPECT_EQ (activeCount (qe), 0);
    EXPECT_EQ (qe.pitchBendTarget, 0.0f);
    const std::uint8_t one[1] = { 0x90 };
    handleNoteEvent (qe, q.processor().blockValues, one, 1);
    EXPECT_EQ (activeCount (qe), 0);
}

TEST (NoteEvents, PitchBendReachesTwoSemitones)
{
    Harness h (48000.0, 64);
    auto& e = h.engine();
    const std::pair<int, float> cases[] = { { 0, -2.0f }, { 8192, 0.0f }, { 16383, 2.0f * 8191.0f / 8192.0f } };
    for (auto [value, semis] : cases)
    {
        h.render (64, { Harness::pitchBend (0, value) });
        EXPECT_FLOAT_EQ (e.pitchBendTarget, semis);
        h.render (64 * 40);
        EXPECT_NEAR (e.pitchBend, semis, 2e-4f);
    }

    // Heard: a plain sine (HALO, FORM 0, one sub-voice) two semitones down.
    Harness s (48000.0, 512);
    plainSound (s);
    s.set ({ { pid::model, 4.0f }, { pid::form, 0.0f }, { pid::voices, 1.0f }, { pid::spread, 0.0f } });
    s.render (512, { Harness::pitchBend (0, 0), Harness::noteOn (0, 69) });
    const auto out = s.render (24000);
    const auto peaks = orlo::test::spectralPeaks (out, 0, 8000, 16384, 48000.0, 1);
    ASSERT_FALSE (peaks.empty());
    EXPECT_NEAR (peaks[0], 440.0 * std::pow (2.0, -2.0 / 12.0), 1.0);
}

TEST (Voices, EnvelopeVelocityAndRelease)
{
    Harness h (48000.0, 64);
    plainSound (h);
    h.set ({ { pid::sustain, 0.5f }, { pid::decay, 0.05f }, { pid::release, 0.05f } });
    auto& e = h.engine();
    h.render (64, { Harness::noteOn (0, 60) });
    h.render (192);
    EXPECT_EQ (e.voicePool[0].envStage, 1);   // 5 ms attack reached full level
    h.render (9600);
    EXPECT_NEAR (e.voicePool[0].envLevel, 0.5f, 0.01f);
    h.render (64, { Harness::noteOff (0, 60) });
    h.render (4800);
    EXPECT_FALSE (e.voicePool[0].active);   // -60 dB in 50 ms, then the voice is free

    // VELOCITY 1 scales a note by velocity^1.3; VELOCITY 0 plays every velocity the same.
    auto level = [] (float sensitivity, int velocity)
    {
        Harness v (48000.0, 512);
        plainSound (v);
        v.set ({ { pid::velocity, sensitivity }, { pid::model, 4.0f }, { pid::voices, 1.0f } });
        const auto out = v.render (24000, { Harness::noteOn (0, 60, velocity) });
        return orlo::test::rms (out, 0, 12000, 12000);
    };
    EXPECT_NEAR (level (1.0f, 64) / level (1.0f, 127), std::pow (64.0f / 127.0f, 1.3f), 0.01f);
    EXPECT_NEAR (level (0.0f, 30) / level (0.0f, 127), 1.0f, 0.01f);
}

TEST (Voices, AttackReachesFullLevelInAttackSecondsAndReleaseFallsSixtyDecibelsInReleaseSeconds)
{
    Harness h (48000.0, 64);
    plainSound (h);
    h.set ({ { pid::attack, 0.5f }, { pid::sustain, 1.0f }, { pid::release, 1.0f }, { pid::model, 4.0f }, { pid::voices, 1.0f } });
    auto& v = h.engine().voicePool[0];
    h.render (64, { Harness::noteOn (0, 60) });
    int reached = 64;
    while (v.envStage == 0 && reached < 48000)
    {
        h.render (64);
        reached += 64;
    }
    EXPECT_NEAR (reached, 24000, 200);

    h.render (24000);
    const auto out = h.render (72000, { Harness::noteOff (0, 60) });
    EXPECT_NEAR (orlo::test::decaySamples (out, 0, 0, 60.0f), 48000, 1500);
}

TEST (Voices, UnisonLayoutStaysInsideTheSpread)
{
    Harness h (48000.0, 64);
    plainSound (h);
    auto& e = h.engine();
    h.set (pid::voices, 1.0f);
    h.render (64, { Harness::noteOn (0, 60) });
    for (auto& s : e.voicePool[0].subVoices)
    {
        EXPECT_EQ (s.spreadPos, 0.0f);
        EXPECT_EQ (s.pan, 0.0f);
    }
    h.set (pid::voices, 2.0f);
    h.render (64, { Harness::noteOn (0, 62) });
    for (auto& s : e.voicePool[1].subVoices)
    {
        EXPECT_LE (std::abs (s.spreadPos), 1.0f);
        EXPECT_LE (std::abs (s.pan), 1.0f);
    }
    EXPECT_LT (e.voicePool[1].subVoices[0].spreadPos, 0.0f);
    EXPECT_GT (e.voicePool[1].subVoices[1].spreadPos, 0.0f);

    // Raising VOICES mid-note: every model stays finite and in range with the new sub-voices.
    h.set (pid::voices, 8.0f);
    const auto out = h.render (4800);
    EXPECT_TRUE (orlo::test::allFinite (out));
    EXPECT_GT (orlo::test::peak (out), 0.0f);
}

// The unison layout is balanced for every count: held chords at WIDTH 1 give the left and the right
// the same energy within 1 dB. Each sub-voice's level and side are drawn at random, so the energies
// are summed over four chords of four notes in each model that sounds the whole layout at that
// count (ÓRGANO and CRISTAL sound four sub-voices; HALO also sends its odd and even partials to
// opposite sides); high notes and a wide SPREAD make the sub-voices beat fast, so that a second
// averages their beating out.
TEST (Voices, UnisonLayoutLeansToNeitherSide)
{
    for (int count = 2; count <= 8; ++count)
    {
        double left = 0.0, right = 0.0;
        for (int model : { 0, 1, 2, 3 })
        {
            if ((model == 1 || model == 2) && count > 4)
                continue;
            Harness h (48000.0, 512);
            plainSound (h);
            h.set ({ { pid::model, (float) model }, { pid::voices, (float) count }, { pid::width, 1.0f },
                     { pid::spread, 40.0f }, { pid::release, 0.05f } });
            for (int take = 0; take < 4; ++take)
            {
                std::vector<orlo::test::MidiEvent> on, off;
                for (int note : { 72, 79, 84, 88 })
                {
                    on.push_back (Harness::noteOn (0, note + take));
                    off.push_back (Harness::noteOff (0, note + take));
                }
                const auto out = h.render (60000, on);
                left += std::pow (orlo::test::rms (out, 0, 12000, 48000), 2.0);
                right += std::pow (orlo::test::rms (out, 1, 12000, 48000), 2.0);
                h.render (12000, off);
            }
        }
        ASSERT_GT (left * right, 0.0);
        EXPECT_NEAR (10.0 * std::log10 (left / right), 0.0, 1.0) << "VOICES " << count;
    }
}

TEST (Voices, TwelveVoicesPlayingAllocateNothing)
{
    for (int model = 0; model <= 4; ++model)
    {
        Harness h (48000.0, 512);
        h.set ({ { pid::model, (float) model }, { pid::voices, 8.0f }, { pid::attack, 0.005f } });
        auto& p = h.processor();
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int i = 0; i < 13; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) 100), i * 30);
        {
            orlo::test::ScopedAllocationCount count;
            for (int b = 0; b < 100; ++b)
            {
                if (b == 50)
                    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 17);
                p.processBlock (buffer, midi);
            }
            EXPECT_EQ (count.allocations(), 0u) << model;
            EXPECT_EQ (count.frees(), 0u) << model;
        }
        EXPECT_EQ (activeCount (h.engine()), 12);
        EXPECT_TRUE (orlo::test::allFinite (buffer));
        EXPECT_GT (orlo::test::peak (buffer), 0.001f) << model;
        EXPECT_LE (orlo::test::peak (buffer), 1.0f);
    }
}
