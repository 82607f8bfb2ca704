/*
 * Checks the path from notes to output samples at three levels: the output stage alone, the
 * renderer with a voice engine, and whole processor blocks through the harness. The stage tests
 * feed finished signals in small pieces and look at gain, clipping, recovery and the wet mix. The
 * others place notes at exact samples and follow the sample clock, the control data and the host's
 * transport. Gains glide and filters keep history, so levels are measured well after the start,
 * and a stage used twice goes on from where it stopped.
 */
#include "dsp/BlockRenderer.h"
#include "dsp/OutputStage.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using orlo::test::Harness;

namespace
{
// Runs the output stage over a whole signal in sub-blocks of 64, as the renderer does.
struct StageRun
{
    // Keeps its smoothed gains and filter memory between calls to run, so a second run on the same
    // object continues the first. Tests that need a clean start make a new StageRun.
    OutputStage stage;
    ValueArray values = paramDefaults();
    bool spaceActive = false;

    StageRun()
    {
        values[pid::spaceOn] = 0.0f;
    }

    // The same wet signal feeds both sides. Leaving out right passes a null right output to the
    // stage, which is the mono case.
    std::vector<float> run (const std::vector<float>& mixL, const std::vector<float>& mixR,
                            const std::vector<float>& wet = {}, std::vector<float>* right = nullptr)
    {
        const int total = (int) mixL.size();
        std::vector<float> outL ((size_t) total), outR ((size_t) total);
        const std::vector<float> wetBus = wet.empty() ? std::vector<float> ((size_t) total, 0.0f) : wet;
        for (int pos = 0; pos < total; pos += 64)
        {
            // The last piece may be shorter: 100 samples go through as 64 and 36. mixR and wet
            // must be at least as long as mixL, since the loop counts by mixL alone.
            const int n = std::min (64, total - pos);
            stage.process (values.data(), n, spaceActive, mixL.data() + pos, mixR.data() + pos, wetBus.data() + pos,
                           wetBus.data() + pos, outL.data() + pos, right != nullptr ? outR.data() + pos : nullptr,
                           0, 48000.0);
        }
        if (right != nullptr)
            *right = outR;
        return outL;
    }
};

std::vector<float> sine (int n, float amplitude, double hz = 440.0)
{
    std::vector<float> s ((size_t) n);
    for (int i = 0; i < n; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (2.0 * 3.14159265358979 * hz * i / 48000.0);
    return s;
}

// from skips the part of the signal in which a gain is still gliding.
float peakOf (const std::vector<float>& v, int from = 0)
{
    float m = 0.0f;
    for (size_t i = (size_t) from; i < v.size(); ++i)
        m = std::max (m, std::abs (v[i]));
    return m;
}
} // namespace

TEST (OutputStage, OutLevelGlidesToItsGain)
{
    // Decibels beside the linear gain they stand for, 10^(dB / 20): -24 gives 0.0631 and -6 gives
    // 0.501.
    const std::pair<float, float> cases[] = { { -24.0f, 0.0631f }, { 0.0f, 1.0f }, { -6.0f, 0.501f } };
    for (auto [db, gain] : cases)
    {
        StageRun r;
        r.values[pid::output] = db;
        const auto in = sine (24000, 0.5f);
        const auto out = r.run (in, in);
        EXPECT_NEAR (peakOf (out, 12000) / 0.5f, gain, 0.002f) << db;
        EXPECT_NEAR (r.stage.gainSmoothed, gain, 1e-3f);
    }
}

TEST (OutputStage, DcBlockerSoftClipAndPeak)
{
    // A constant is removed within a fraction of a second.
    StageRun dc;
    const std::vector<float> ones (24000, 0.5f);
    const auto out = dc.run (ones, ones);
    // The first sample passes in full because the filter has no history yet; the constant fades
    // only from there on.
    EXPECT_NEAR (out[0], 0.5f, 1e-6f);
    EXPECT_LT (std::abs (out[12000]), 0.001f);

    // Above 0.8 the clip bends toward 1 and never reaches past it.
    EXPECT_EQ (OutputStage::softClip (0.8f), 0.8f);
    EXPECT_EQ (OutputStage::softClip (-0.5f), -0.5f);
    // The bend is 0.8 + 0.2 * tanh((x - 0.8) / 0.2). For 2.0 that is tanh(6) = 0.9999877, giving
    // 0.9999975.
    EXPECT_NEAR (OutputStage::softClip (2.0f), 0.9999975f, 1e-6f);
    EXPECT_NEAR (OutputStage::softClip (-2.0f), -0.9999975f, 1e-6f);
    EXPECT_LE (OutputStage::softClip (1.0e30f), 1.0f);
    // Above the knee at 0.8 every value is bent down, continuously and still rising, up to full
    // scale and beyond it.
    EXPECT_NEAR (OutputStage::softClip (0.9f), 0.8f + 0.2f * std::tanh (0.5f), 1e-6f);
    EXPECT_NEAR (OutputStage::softClip (1.0f), 0.8f + 0.2f * std::tanh (1.0f), 1e-6f);
    float previous = OutputStage::softClip (0.8f);
    // Walks from 0.8 to 1.2 in steps of 0.0001. The strict rise can't be asked for much further
    // up: near 2 the curve is so flat that neighbouring steps give the same float.
    for (int k = 1; k <= 4000; ++k)
    {
        const float y = 0.8f + 0.0001f * (float) k;
        const float clipped = OutputStage::softClip (y);
        if (y >= 0.81f) // (just above the knee the bend is below float's resolution)
            ASSERT_LT (clipped, y) << y;
        ASSERT_GT (clipped, previous) << y;
        // The output may not rise by more than the input did, apart from rounding, which rules out
        // a jump at the knee.
        ASSERT_LE (clipped - previous, 0.0001f + 1e-6f) << y;
        ASSERT_NEAR (OutputStage::softClip (-y), -clipped, 1e-7f) << y;
        previous = clipped;
    }
    EXPECT_EQ (OutputStage::softClip (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Infinity becomes silence, not full scale, although a huge finite value such as 1e30 is held
    // at the top.
    EXPECT_EQ (OutputStage::softClip (std::numeric_limits<float>::infinity()), 0.0f);

    StageRun loud;
    const auto hot = sine (4800, 3.0f);
    // A silent right side shows that the channels are clipped apart and that the meter reading
    // comes from the left.
    std::vector<float> quietRight (4800, 0.0f), right;
    const auto clipped = loud.run (hot, quietRight, {}, &right);
    EXPECT_LE (peakOf (clipped), 1.0f);
    EXPECT_GT (peakOf (clipped), 0.99f);
    // The meter follows the left channel, before the clip.
    EXPECT_GT (loud.stage.outputPeak, 2.9f);
    EXPECT_EQ (peakOf (right), 0.0f);
}

TEST (OutputStage, OneNanDoesNotSilenceTheInstrumentForGood)
{
    StageRun r;
    auto in = sine (9600, 0.5f);
    // The DC blocker feeds its last output back in, so one NaN kept in its memory would make each
    // later sample NaN. The test therefore looks at the stored history as well as at the output.
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[101] = std::numeric_limits<float>::infinity();
    const auto out = r.run (in, in);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_NEAR (peakOf (out, 4800), 0.5f, 0.01f);
    EXPECT_TRUE (std::isfinite (r.stage.dcY1[0]) && std::isfinite (r.stage.dcX1[0]));
}

TEST (OutputStage, SpaceMixCrossfadesEqualPower)
{
    StageRun r;
    r.values[pid::spaceOn] = 1.0f;
    r.values[pid::spaceMix] = 1.0f;
    r.spaceActive = true;
    const auto dry = sine (24000, 0.5f, 440.0);
    // A different frequency from the dry signal, so that any dry sound left in the output shows up
    // as an error against wet.
    const auto wet = sine (24000, 0.5f, 1000.0);
    const auto out = r.run (dry, dry, wet);
    // Only the wet signal is left once the wet level has glided to 1.
    double err = 0.0;
    for (int i = 12000; i < 24000; ++i)
        err = std::max (err, (double) std::abs (out[(size_t) i] - wet[(size_t) i]));
    EXPECT_LT (err, 0.01);

    r.values[pid::spaceMix] = 0.5f;
    const auto half = r.run (dry, dry, std::vector<float> (24000, 0.0f));
    // With a silent wet bus only the dry part remains. Halfway through an equal-power fade it is
    // cos(pi / 4) = 0.707, so 0.5 comes out near 0.354 and not 0.25.
    EXPECT_NEAR (peakOf (half, 12000), 0.5f * std::cos (0.25f * 3.14159265f), 0.005f);
}

TEST (Renderer, NotesStartOnTheirSampleAndLevelsBalanceTheLayers)
{
    Harness h (48000.0, 512);
    h.set ({ { pid::attack, 0.005f }, { pid::spaceOn, 0.0f } });
    const auto out = h.render (1024, { Harness::noteOn (300, 60) });
    // Sample 300 lies inside the first block of 512, so the note has to start in the middle of a
    // block and not at its edge.
    EXPECT_EQ (orlo::test::firstNonZero (out, 0), 300);
    EXPECT_EQ (orlo::test::firstNonZero (out, 1), 300);

    // ZOV LEVEL scales the synth layer (the level glides per sub-block).
    auto level = [] (float zov)
    {
        Harness l (48000.0, 512);
        // Drift is off so that the two renders differ in the level alone and their ratio can be
        // tested to one percent. The measurement takes the second half of one second, after the
        // attack and the glide.
        l.set ({ { pid::attack, 0.005f }, { pid::spaceOn, 0.0f }, { pid::drift, 0.0f }, { pid::zovLevel, zov } });
        const auto o = l.render (48000, { Harness::noteOn (0, 60) });
        return orlo::test::rms (o, 0, 24000, 24000);
    };
    EXPECT_NEAR (level (0.4f) / level (0.8f), 0.5f, 0.01f);
    EXPECT_LT (level (0.0f), 1e-6f);
}

TEST (Renderer, MonoOutputGetsTheLeftResult)
{
    Harness stereo (48000.0, 256, 2), mono (48000.0, 256, 1);
    const std::vector<orlo::test::MidiEvent> notes = { Harness::noteOn (0, 60), Harness::noteOn (50, 67) };
    const auto a = stereo.render (4800, notes);
    const auto b = mono.render (4800, notes);
    ASSERT_EQ (b.getNumChannels(), 1);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
    EXPECT_GT (orlo::test::peak (b), 0.0f);
}

TEST (Renderer, EventsOutsideTheBlockStartNothingAndOddBlocksRenderWhole)
{
    Harness h (48000.0, 150);
    auto& p = h.processor();
    juce::AudioBuffer<float> buffer (2, 150);
    juce::MidiBuffer midi;
    // A block of 150 has positions 0 to 149, so -1 and 150 are the nearest ones outside it on
    // either side.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), -1);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 150);
    p.processBlock (buffer, midi);
    for (auto& v : h.engine().voicePool)
        EXPECT_FALSE (v.active);

    // A block larger than the prepared size still renders in full, in slices and sub-blocks.
    const auto before = h.engine().sampleClock;
    juce::AudioBuffer<float> big (2, 1000);
    big.clear();
    midi.clear();
    // Position 900 lies far beyond the prepared 150, so the event has to be found again in a later
    // slice, at its own offset there.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 900);
    p.processBlock (big, midi);
    EXPECT_EQ (h.engine().sampleClock - before, 1000u);
    // Any sound at all: the first sample of a note, through the glass's low-pass, is tiny.
    EXPECT_EQ (orlo::test::firstNonZero (big, 0, 0.0f), 900);
}

TEST (Renderer, ControlTellsTheModulesWhatSounds)
{
    auto engine = std::make_unique<VoiceEngine>();
    engine->prepare (48000.0, 512);
    SliceTransport transport;
    transport.bpm = 93.0;
    transport.numerator = 3;

    auto empty = BlockRenderer::makeControl (*engine, transport, 64);
    EXPECT_EQ (empty.lowestHeldNote, -1);
    for (float l : empty.pitchClassLevel)
        EXPECT_EQ (l, 0.0f);

    // Sets up a sounding voice by hand and returns it, so that a caller can also mark it as
    // released or as being stolen.
    auto voice = [&] (int i, int note, float level)
    {
        auto& v = engine->voicePool[i];
        v.active = true;
        v.note = note;
        v.envLevel = level;
        return &v;
    };
    voice (0, 48, 0.3f);               // C3
    voice (1, 60, 0.7f);               // C4: the same pitch class, louder
    // The two lowest notes, 43 and 41, are the ones that must not count. If a released or stolen
    // voice did, lowestHeldNote would be 41 or 43 instead of 48.
    voice (2, 43, 0.9f)->released = true;
    voice (3, 41, 0.9f)->stealCountdown = 100;
    voice (4, 50, 0.2f);
    engine->noteOnCount = 2;
    engine->lastVelocity = 0.5f;

    const auto c = BlockRenderer::makeControl (*engine, transport, 88);
    EXPECT_EQ (c.n, 88);
    // The index is the note modulo 12: 48 and 60 share class 0 and the louder one, 0.7, wins; 50
    // is class 2, 43 is class 7 and 41 is class 5.
    EXPECT_EQ (c.pitchClassLevel[0], 0.7f);
    EXPECT_EQ (c.pitchClassLevel[2], 0.2f);
    EXPECT_EQ (c.pitchClassLevel[7], 0.0f);   // released
    EXPECT_EQ (c.pitchClassLevel[5], 0.0f);   // being stolen
    EXPECT_EQ (c.lowestHeldNote, 48);
    EXPECT_EQ (c.noteOnCount, 2);
    EXPECT_EQ (c.lastVelocity, 0.5f);
    EXPECT_EQ (c.tempo, 93.0);
    EXPECT_EQ (c.numerator, 3);

    // A note-on is seen by exactly one sub-block.
    EXPECT_EQ (BlockRenderer::makeControl (*engine, transport, 64).noteOnCount, 0);

    // One call spanning more than a sub-block renders all of it; an end already reached renders nothing.
    int renderedTo = 0;
    const auto values = paramDefaults();
    std::vector<float> outL (600), outR (600);
    // renderedTo is held by reference and moves forward with each call. The argument of a call is
    // the position to render up to, not a number of samples, which is why 300 after 600 does
    // nothing.
    BlockRenderer render (renderedTo, *engine, values.data(), transport, outL.data(), outR.data());
    const auto clock = engine->sampleClock;
    render (600);
    EXPECT_EQ (renderedTo, 600);
    EXPECT_EQ (engine->sampleClock - clock, 600u);
    render (300);
    EXPECT_EQ (renderedTo, 600);
    EXPECT_EQ (engine->sampleClock - clock, 600u);
}

TEST (BlockFrame, HostTransportReachesThePadEngineAndTheSlices)
{
    Harness h (48000.0, 512);
    auto& p = h.processor();
    h.render (512);
    // Without a play head the clocks fall back to 120 BPM at position 0, stopped, in a bar of
    // four.
    EXPECT_EQ (p.padEngine->hostBpm.load(), 120.0);
    EXPECT_EQ (p.padEngine->hostPpq.load(), 0.0);
    EXPECT_FALSE (p.padEngine->hostPlaying.load());
    EXPECT_EQ (p.blockTransport.numerator, 4);

    h.usePlayHead = true;
    h.playHead.bpm = 96.0;
    h.playHead.ppq = 8.0;
    h.playHead.numerator = 1;
    h.playHead.playing = true;
    h.render (512);
    EXPECT_EQ (p.padEngine->hostBpm.load(), 96.0);
    EXPECT_EQ (p.padEngine->hostPpq.load(), 8.0);
    EXPECT_TRUE (p.padEngine->hostPlaying.load());
    EXPECT_EQ (p.blockTransport.numerator, 1);

    // A tempo of 1 or less runs the clocks at 120.
    h.playHead.bpm = 0.5;
    h.playHead.playing = false;
    h.render (512);
    EXPECT_EQ (p.padEngine->hostBpm.load(), 120.0);
    // The fallback applies to the pad engine's clock. The transport handed to the slices keeps the
    // host's own 0.5, so the two tempos differ here.
    EXPECT_EQ (p.blockTransport.bpm, 0.5);
    EXPECT_FALSE (p.padEngine->hostPlaying.load());
}

TEST (BlockFrame, ABlockBeforeAnyPreparationIsSilentAndSafe)
{
    // prepareToPlay is deliberately not called, so the block arrives before there is a sample rate
    // or block size.
    OrloCandelProcessor p;
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_EQ (orlo::test::peak (buffer), 0.0f);
    // The note is taken out of the buffer even though nothing plays it, so it is not passed on as
    // MIDI output.
    EXPECT_TRUE (midi.isEmpty());
}
