#include "dsp/VozPlayer.h"
#include "params/ParamSpec.h"
#include "support/AllocationCounter.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using orlo::test::Harness;

namespace
{
using SamplePtr = std::shared_ptr<orlo::candel::Sample>;

SamplePtr makeSample (double rate, int frames, int channels, const std::function<float (int, int)>& value)
{
    auto s = std::make_shared<orlo::candel::Sample>();
    s->sampleRate = rate;
    s->name = "test";
    s->buffer.setSize (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            s->buffer.setSample (c, i, value (c, i));
    s->computePeaks();
    return s;
}

SamplePtr sine (double rate, double hz, double seconds, int channels = 2)
{
    return makeSample (rate, (int) (rate * seconds), channels, [=] (int, int i)
                       { return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate); });
}

// A mono rising ramp: what comes out tells where the sample was read.
SamplePtr ramp (double rate, int frames)
{
    return makeSample (rate, frames, 1, [=] (int, int i) { return (float) i / (float) frames; });
}

// LA VOZ alone, dry and steady: no ZOV, no glass, no lattice, no space, no drift, a quick attack.
void vozAlone (Harness& h, int mode)
{
    h.set ({ { pid::zovOn, 0.0f }, { pid::glassOn, 0.0f }, { pid::spaceOn, 0.0f }, { pid::celosiaOn, 0.0f },
             { pid::drift, 0.0f }, { pid::motion, 0.0f }, { pid::attack, 0.005f }, { pid::velocity, 0.0f },
             { pid::sustain, 1.0f }, { pid::vozMode, (float) mode }, { pid::start, 0.25f }, { pid::length, 0.5f },
             { pid::smear, 0.0f }, { pid::xfade, 0.1f } });
}

// One voice fed straight to the player, sample by sample or in stretches.
struct Player
{
    std::unique_ptr<VoiceEngine> engine = std::make_unique<VoiceEngine>();
    Voice voice;
    ValueArray values = paramDefaults();
    SamplePtr sample;

    Player (SamplePtr s, std::initializer_list<std::pair<int, float>> changes, double engineRate = 48000.0)
        : sample (std::move (s))
    {
        engine->sampleRate = engineRate;
        values[pid::root] = 60.0f;
        values[pid::vozTune] = 0.0f;
        for (auto [i, x] : changes)
            values[(size_t) i] = x;
        voice.active = true;
        voice.note = 60;
        const double frames = sample->buffer.getNumSamples();
        voice.playPos = std::clamp (frames * values[pid::start], 0.0, frames - 1.0);
    }

    // Left channel of count samples, rendered in stretches of up to 32.
    std::vector<float> left (int count)
    {
        std::vector<float> out ((size_t) count);
        float l[32], r[32];
        for (int t = 0; t < count; t += 32)
        {
            const int n = std::min (32, count - t);
            voz::render (*engine, voice, values.data(), *sample, l, r, n);
            std::copy (l, l + n, out.begin() + t);
        }
        return out;
    }

    float one()
    {
        float l, r;
        voz::render (*engine, voice, values.data(), *sample, &l, &r, 1);
        return l;
    }

    int activeGrains() const
    {
        int n = 0;
        for (auto& g : voice.grains)
            n += g.active ? 1 : 0;
        return n;
    }
};

// The loop's output gain with the voice centred: the pan law's 0.7071, then 1.41 * 0.7.
const float loopGain = std::sqrt (0.5f) * 1.41f * 0.7f;
} // namespace

TEST (VozPlayback, RootPlaysTheSamplesOwnPitchInEveryModeAndRootPlusTwelveAnOctaveUp)
{
    struct Case
    {
        int mode;
        double engineRate, sampleRate;
        int root, note;
        double hz;
    };
    const Case cases[] = {
        { 0, 48000.0, 48000.0, 60, 60, 440.0 },  { 0, 48000.0, 44100.0, 60, 60, 440.0 },
        { 0, 48000.0, 44100.0, 60, 72, 880.0 },  { 0, 44100.0, 48000.0, 67, 67, 440.0 },
        { 0, 48000.0, 48000.0, 67, 55, 220.0 },  { 1, 48000.0, 44100.0, 60, 60, 440.0 },
        { 1, 48000.0, 44100.0, 60, 72, 880.0 },  { 2, 48000.0, 44100.0, 60, 60, 440.0 },
        { 2, 44100.0, 48000.0, 60, 72, 880.0 },  { 3, 48000.0, 44100.0, 60, 60, 440.0 },
        { 3, 48000.0, 44100.0, 60, 72, 880.0 },
    };
    constexpr int fftSize = 16384;
    for (const auto& c : cases)
    {
        Harness h (c.engineRate, 512);
        vozAlone (h, c.mode);
        // One long grain at a time: overlapping grains started at a fixed rate would comb the
        // spectrum into lines at multiples of that rate.
        h.set ({ { pid::root, (float) c.root }, { pid::grain, 1000.0f }, { pid::density, 0.0f } });
        h.processor().applySample (sine (c.sampleRate, 440.0, 3.0));
        const auto out = h.render ((int) (0.3 * c.engineRate) + fftSize, { Harness::noteOn (0, c.note) });
        ASSERT_TRUE (orlo::test::allFinite (out));
        const auto peaks = orlo::test::spectralPeaks (out, 0, (int) (0.3 * c.engineRate), fftSize, c.engineRate, 1);
        ASSERT_FALSE (peaks.empty()) << c.mode;
        EXPECT_NEAR (peaks[0], c.hz, c.hz * 0.004) << "mode " << c.mode << " engine " << c.engineRate << " sample "
                                                    << c.sampleRate << " note " << c.note;
    }
}

TEST (VozPlayback, LoopPlaysItsRegionThenWrapsToItsStart)
{
    // 4800 frames, START 0.25 and LENGTH 0.25: the region is frames 1200 .. 2399, played at rate 1.
    Player p (ramp (48000.0, 4800), { { pid::vozMode, 0.0f }, { pid::start, 0.25f }, { pid::length, 0.25f }, { pid::xfade, 0.0f } });
    const auto out = p.left (3000);
    for (int t : { 0, 1, 600, 1199, 1200, 1201, 2399, 2400 })
        EXPECT_NEAR (out[(size_t) t] / loopGain, (1200 + t % 1200) / 4800.0f, 1e-5f) << t;
    EXPECT_TRUE (p.voice.looped);
    EXPECT_NEAR (p.voice.playPos, 1200.0 + 3000 % 1200, 1e-9);

    // Moving the region away from the read point brings it to the new start.
    p.values[pid::start] = 0.5f;
    EXPECT_NEAR (p.one() / loopGain, 0.5f, 1e-5f);

    // A region that ends past the sample plays silence there: START 1 with a short LENGTH gives
    // 32 frames from the second-to-last one (the note started on the last).
    Player tail (ramp (48000.0, 1000), { { pid::vozMode, 0.0f }, { pid::start, 1.0f }, { pid::length, 0.02f }, { pid::xfade, 0.0f } });
    const auto t = tail.left (64);
    EXPECT_NEAR (t[0] / loopGain, 0.999f, 1e-5f);
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ (t[(size_t) i], 0.0f) << i;
    EXPECT_NEAR (t[31] / loopGain, 0.998f, 1e-5f);
    EXPECT_NEAR (t[32] / loopGain, 0.999f, 1e-5f);
    EXPECT_EQ (t[33], 0.0f);
}

TEST (VozPlayback, LoopCrossfadeRemovesTheJumpAtTheWrap)
{
    struct Case
    {
        float start, xfade;
        bool smooth;
    };
    // START 0.25 borrows sound from before the region (pre-roll); START 0 from after its end,
    // and only from the second pass on (post-roll).
    const Case cases[] = { { 0.25f, 0.0f, false }, { 0.25f, 0.25f, true }, { 0.0f, 0.0f, false }, { 0.0f, 0.25f, true },
                           { 0.0f, 0.5f, true } };
    for (const auto& c : cases)
    {
        Player p (ramp (48000.0, 4800), { { pid::vozMode, 0.0f }, { pid::start, c.start }, { pid::length, 0.25f }, { pid::xfade, c.xfade } });
        const auto out = p.left (1200 * 3 + 10);
        float worst = 0.0f;
        for (size_t t = 1; t < out.size(); ++t)
            worst = std::max (worst, std::abs (out[t] - out[t - 1]) / loopGain);
        if (c.smooth)
            EXPECT_LT (worst, 0.01f) << c.start << " " << c.xfade;
        else
            EXPECT_NEAR (worst, 0.25f - 1.0f / 4800.0f, 1e-4f) << c.start << " " << c.xfade;
    }

    // Pre-roll: the last XFADE of each pass fades into what lies before the region's start, so the
    // wrap lands on the sound it faded into; nothing from past the region's end (here a loud 10)
    // is ever heard.
    auto rampThenLoud = makeSample (48000.0, 4800, 1, [] (int, int i) { return i < 2400 ? (float) i / 4800.0f : 10.0f; });
    Player pre (rampThenLoud, { { pid::vozMode, 0.0f }, { pid::start, 0.25f }, { pid::length, 0.25f }, { pid::xfade, 0.25f } });
    const auto preOut = pre.left (3600);
    EXPECT_NEAR (preOut[600] / loopGain, 1800.0f / 4800.0f, 1e-5f);                                 // before the fade
    EXPECT_NEAR (preOut[1050] / loopGain, std::sqrt (0.5f) * (2250.0f + 1050.0f) / 4800.0f, 1e-4f); // halfway
    EXPECT_NEAR (preOut[1199] / loopGain, 1199.0f / 4800.0f, 3e-3f);                                 // all earlier sound
    EXPECT_NEAR (preOut[1200] / loopGain, 1200.0f / 4800.0f, 1e-5f);                                 // and on from there
    for (size_t t = 0; t < preOut.size(); ++t)
        ASSERT_LT (preOut[t] / loopGain, 0.6f) << t;

    // Post-roll: the first pass is the region as it is; the second begins with what followed the
    // region's end and fades it out.
    Player post (ramp (48000.0, 4800), { { pid::vozMode, 0.0f }, { pid::start, 0.0f }, { pid::length, 0.25f }, { pid::xfade, 0.25f } });
    const auto out = post.left (2400);
    EXPECT_NEAR (out[0] / loopGain, 0.0f, 1e-6f);
    EXPECT_NEAR (out[100] / loopGain, 100.0f / 4800.0f, 1e-5f);
    EXPECT_NEAR (out[1200] / loopGain, 1200.0f / 4800.0f, 1e-5f);
    EXPECT_NEAR (out[1500] / loopGain, 300.0f / 4800.0f, 1e-5f);
}

TEST (VozPlayback, GrainsStartOnScheduleAndNeverMoreThanEight)
{
    struct Case
    {
        int mode;
        float grainMs, density, smear;
        int interval;    // samples between starts when nothing is random (0: jittered)
    };
    const Case cases[] = { { 2, 100.0f, 0.0f, 0.0f, 4800 }, { 2, 20.0f, 1.0f, 0.0f, 120 }, { 1, 1000.0f, 1.0f, 0.0f, 6000 },
                           { 2, 1000.0f, 1.0f, 1.0f, 0 }, { 3, 1000.0f, 1.0f, 1.0f, 0 }, { 1, 300.0f, 1.0f, 1.0f, 0 } };
    for (const auto& c : cases)
    {
        Player p (sine (48000.0, 440.0, 4.0), { { pid::vozMode, (float) c.mode }, { pid::grain, c.grainMs },
                                               { pid::density, c.density }, { pid::smear, c.smear }, { pid::scan, 0.3f } });
        int most = 0, starts = 0, renewals = 0, last = -1;
        for (int t = 0; t < 48000 * 3; ++t)
        {
            const int before = p.voice.grainCountdown;
            const int activeBefore = p.activeGrains();
            p.one();
            if (p.voice.grainCountdown > before - 1)
            {
                ++renewals;
                bool started = false;
                for (auto& g : p.voice.grains)
                    started = started || (g.active && g.age == 1);
                if (started)
                {
                    ++starts;
                    if (c.interval > 0 && last >= 0)
                        ASSERT_EQ (t - last, c.interval) << c.mode << " " << c.grainMs;
                    last = t;
                }
                else
                {
                    EXPECT_EQ (activeBefore, 8) << "a start was skipped with a slot free";
                }
            }
            most = std::max (most, p.activeGrains());
        }
        EXPECT_LE (most, 8);
        EXPECT_GT (starts, 10);
        if (c.grainMs >= 1000.0f)
            EXPECT_EQ (most, 8) << c.mode;
        if (c.smear > 0.0f && c.grainMs >= 1000.0f)
            EXPECT_GT (renewals, starts) << "with eight one-second grains under way some starts find no slot";
        if (c.interval > 0)
            EXPECT_EQ (renewals, starts);
    }
}

TEST (VozPlayback, FreezeCentresItsGrainsOnTheRegionStartAndStretchWalksAtScan)
{
    // FREEZE with SMEAR 0: every grain's middle plays the region start, at the envelope's top.
    Player freeze (ramp (48000.0, 48000), { { pid::vozMode, 2.0f }, { pid::grain, 100.0f }, { pid::density, 0.0f },
                                           { pid::smear, 0.0f }, { pid::width, 0.0f }, { pid::start, 0.5f } });
    const auto out = freeze.left (4801);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_NEAR (out[2400], 0.5f * std::sqrt (0.5f) * 1.2f, 1e-4f);
    EXPECT_LT (std::abs (out[1200]), std::abs (out[2400]));
    EXPECT_DOUBLE_EQ (freeze.voice.playPos, 24000.0);

    struct Case
    {
        double sampleRate;
        float scan;
        double walked;    // frames after 4800 samples at 48 kHz
    };
    for (const Case c : { Case { 48000.0, 0.5f, 2400.0 }, Case { 44100.0, 1.0f, 4410.0 }, Case { 48000.0, 0.0f, 0.0 } })
    {
        Player stretch (ramp (c.sampleRate, 48000), { { pid::vozMode, 1.0f }, { pid::scan, c.scan }, { pid::start, 0.25f } });
        const double from = stretch.voice.playPos;
        stretch.left (4800);
        EXPECT_NEAR (stretch.voice.playPos - from, c.walked, 1e-6) << c.sampleRate << " " << c.scan;
    }

    // The walk wraps inside the region: LENGTH 0.1 of 48000 frames from 12000 is 4800 frames.
    Player wrap (ramp (48000.0, 48000), { { pid::vozMode, 1.0f }, { pid::scan, 1.0f }, { pid::start, 0.25f }, { pid::length, 0.1f } });
    wrap.left (6000);
    EXPECT_NEAR (wrap.voice.playPos, 12000.0 + 1200.0, 1e-3);
}

TEST (VozPlayback, SmearReversesAndDetunesItsGrainsWithinTheirBounds)
{
    struct Case
    {
        float smear;
        double reversedShare, maxCents;
    };
    for (const Case c : { Case { 0.0f, 0.10, 4.0 }, Case { 1.0f, 0.45, 22.0 } })
    {
        Player p (sine (48000.0, 440.0, 2.0), { { pid::vozMode, 3.0f }, { pid::grain, 20.0f }, { pid::density, 1.0f },
                                               { pid::smear, c.smear }, { pid::start, 0.2f }, { pid::length, 0.5f } });
        const double s0 = 0.2 * 96000.0, end = s0 + 0.5 * 96000.0;
        int grains = 0, reversed = 0;
        double widest = 0.0;
        for (int t = 0; t < 48000 * 12; ++t)
        {
            p.one();
            for (auto& g : p.voice.grains)
                if (g.active && g.age == 1)
                {
                    ++grains;
                    reversed += g.reverse ? 1 : 0;
                    EXPECT_EQ (g.reverse, g.inc < 0.0);
                    widest = std::max (widest, std::abs (1200.0 * std::log2 (std::abs (g.inc))));
                    const double centre = g.pos - g.inc + g.lengthSamples * g.inc * 0.5;
                    EXPECT_GE (centre, s0 - 1e-6);
                    EXPECT_LT (centre, end);
                }
        }
        ASSERT_GT (grains, 4000);
        EXPECT_NEAR ((double) reversed / grains, c.reversedShare, 0.025) << c.smear;
        EXPECT_LE (widest, c.maxCents + 1e-6);
        EXPECT_GT (widest, c.maxCents * 0.95);
    }
}

TEST (VozPlayback, EveryModeSoundsStaysFiniteAndAllocatesNothing)
{
    Harness h (48000.0, 512);
    auto& p = h.processor();
    p.applySample (sine (44100.0, 330.0, 2.0));
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    for (int mode = 0; mode < 4; ++mode)
    {
        h.set ({ { pid::vozMode, (float) mode }, { pid::grain, 1000.0f }, { pid::density, 1.0f }, { pid::smear, 1.0f } });
        // A sample swapped in mid-note is read from the next call on; a read point outside its
        // region is brought back in.
        p.applySample (mode % 2 == 0 ? sine (44100.0, 330.0, 2.0) : sine (48000.0, 500.0, 0.2, 1));
        for (int i = 0; i < 12; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) 100), i * 30);
        float loudest = 0.0f;
        {
            orlo::test::ScopedAllocationCount count;
            for (int b = 0; b < 200; ++b)
            {
                if (b == 100)
                    midi.addEvent (juce::MidiMessage::pitchWheel (1, 14000), 7);
                p.processBlock (buffer, midi);
                ASSERT_TRUE (orlo::test::allFinite (buffer)) << mode;
                loudest = std::max (loudest, orlo::test::peak (buffer));
            }
            EXPECT_EQ (count.allocations(), 0u) << mode;
            EXPECT_EQ (count.frees(), 0u) << mode;
        }
        EXPECT_GT (loudest, 0.01f) << mode;
        EXPECT_LE (loudest, 1.0f) << mode;
        EXPECT_GT (h.engine().meters.voiceVozLevel.load(), 0.001f) << "the window's LA VOZ meter moves";
        for (int i = 0; i < 12; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 3 * i), 0);
        p.processBlock (buffer, midi);
    }
}

TEST (VozPlayback, SamplesOfSixtyFourFramesOrFewerStaySilent)
{
    for (const int frames : { 4, 64, 65, 200 })
    {
        Harness h (48000.0, 512);
        vozAlone (h, 0);
        h.set ({ { pid::start, 0.0f }, { pid::length, 1.0f } });
        h.processor().applySample (makeSample (48000.0, frames, 2, [] (int, int i) { return i % 2 == 0 ? 0.5f : -0.5f; }));
        const auto out = h.render (4800, { Harness::noteOn (0, 60) });
        EXPECT_TRUE (orlo::test::allFinite (out));
        if (frames > 64)
            EXPECT_GT (orlo::test::peak (out), 0.05f) << frames;
        else
            EXPECT_LT (orlo::test::peak (out), 1e-6f) << frames;
    }
}
