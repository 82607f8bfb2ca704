#include "processor/OrloCandelProcessor.h"
#include "processor/UserFolder.h"
#include "support/AllocationCounter.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <algorithm>

using orlo::test::Harness;

namespace
{
void lfoOnForm (Harness& h, int wave, int rate, float depth)
{
    h.set (pid::lfo1On, 1.0f);
    h.set (pid::lfo1Wave, (float) wave);
    h.set (pid::lfo1Rate, (float) rate);
    h.set (pid::lfo1Target, 0.0f);
    h.set (pid::lfo1Depth, depth);
    h.set (pid::form, 0.5f);
}
} // namespace

TEST (MotionInTheProcessor, LfoFollowsAPlayingHostAndFreezesWhenItStops)
{
    Harness h (48000.0, 64);
    lfoOnForm (h, 0, 5, 1.0f); // SINE, 1/4
    h.usePlayHead = true;
    h.playHead.playing = true;
    h.playHead.bpm = 120.0;
    h.playHead.ppq = 0.25; // a quarter of the cycle: the top of the sine
    h.playHead.advance = false;
    h.render (64);
    auto& p = h.processor();
    EXPECT_NEAR (p.heardValues[pid::form].load(), 1.0f, 1e-4f);
    EXPECT_NEAR (p.lfoValues[0].load(), 1.0f, 1e-4f);

    h.playHead.ppq = 0.75;
    h.render (64);
    EXPECT_NEAR (p.heardValues[pid::form].load(), 0.0f, 1e-4f);

    // Stopped: the clock stays where the last block left it.
    h.playHead.playing = false;
    h.playHead.ppq = 0.25;
    h.render (64);
    const float frozen = p.heardValues[pid::form].load();
    h.render (4800);
    EXPECT_EQ (p.heardValues[pid::form].load(), frozen);
    EXPECT_NEAR (frozen, 0.0f, 0.05f);

    // The knob itself never moves.
    EXPECT_EQ (h.get (pid::form), 0.5f);
}

// A host that plays but gives no position in quarter notes: the clock runs on from the blocks'
// beats instead of starting again at every block, so the LFO moves as it would with a position.
TEST (MotionInTheProcessor, LfoRunsOnWhenAPlayingHostGivesNoPosition)
{
    Harness h (48000.0, 512);
    lfoOnForm (h, 4, 5, 1.0f); // RAMP, 1/4: one cycle per beat
    h.usePlayHead = true;
    h.playHead.playing = true;
    h.playHead.givesPpq = false;
    h.playHead.bpm = 120.0;
    auto& p = h.processor();
    std::vector<float> phases;
    for (int b = 0; b < 40; ++b)
    {
        h.render (512);
        phases.push_back (p.lfoPhases[0].load());
    }
    // 40 blocks of 512 samples at 120 BPM are 0.853 beats: the last slice started 448 samples
    // into the last block.
    const double beats = (39.0 * 512.0 + 448.0) * 120.0 / 60.0 / 48000.0;
    EXPECT_NEAR (phases.back(), (float) (beats - std::floor (beats)), 1e-4f);
    EXPECT_TRUE (std::is_sorted (phases.begin(), phases.end()) && phases.front() < phases.back());
}

TEST (MotionInTheProcessor, LfoValuesChangeOnlyAtSliceBoundaries)
{
    Harness h (48000.0, 150);
    lfoOnForm (h, 4, 0, 1.0f); // RAMP, 1/32: fast enough to move inside one block
    h.usePlayHead = true;
    h.playHead.playing = true;
    h.playHead.advance = true;
    auto& p = h.processor();
    h.render (150);
    // After 150 samples the last slice started at 128: its clock is 128 samples in.
    const double beatsAt128 = 128.0 * 120.0 / 60.0 / 48000.0;
    const double cycle = 0.125;
    const double phase = beatsAt128 / cycle - std::floor (beatsAt128 / cycle);
    EXPECT_NEAR (p.lfoPhases[0].load(), (float) phase, 1e-4f);
}

TEST (MotionInTheProcessor, RecInRecordsTheInputIntoATake)
{
    Harness h (48000.0, 512);
    auto& p = h.processor();
    auto& r = p.engine.recorder;
    r.take.setSize (2, 48000 * 2);
    r.take.clear();
    r.writePosition = 0;
    r.state = 1;

    juce::AudioBuffer<float> in (2, 48000);
    in.clear();
    for (int i = 10000; i < 48000; ++i)
        in.setSample (0, i, 0.5f * std::sin (0.05f * (float) i)), in.setSample (1, i, 0.25f);
    {
        orlo::test::ScopedAllocationCount count;
        h.render (48000, {}, &in);
        EXPECT_EQ (count.allocations(), 0u);
    }
    EXPECT_EQ (r.state.load(), 2);
    // Recording began with the slice holding the first sound: 10000 rounded down to a slice.
    EXPECT_EQ (r.writePosition.load(), 48000 - (10000 / 64) * 64);
    EXPECT_GT (p.engine.meters.inputLevel.load(), 0.4f);

    r.stopRequest = true;
    h.render (512, {}, &in);
    EXPECT_EQ (r.state.load(), 3);

    takesFolder().deleteRecursively();
    p.finishTake();
    EXPECT_EQ (takesFolder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 1);
    ASSERT_NE (p.sample, nullptr);
    EXPECT_GT (p.sample->buffer.getNumSamples(), 37000);
}

TEST (MotionInTheProcessor, MetersShowWhatSounds)
{
    Harness h (48000.0, 512);
    auto& p = h.processor();
    h.render (512);
    EXPECT_EQ (p.engine.meters.activeVoices.load(), 0);
    EXPECT_EQ (p.engine.meters.samplePosition.load(), -1.0f);
    h.render (48000, { Harness::noteOn (0, 60), Harness::noteOn (0, 72) });
    EXPECT_EQ (p.engine.meters.activeVoices.load(), 2);
    EXPECT_GT (p.engine.meters.pitchClassLevels[0].load(), 0.5f);
    EXPECT_EQ (p.engine.meters.pitchClassLevels[1].load(), 0.0f);
    EXPECT_LE (p.engine.meters.pitchClassLevels[0].load(), 1.0f);
    EXPECT_GT (p.engine.meters.voiceZovLevel.load(), 0.0f);
}

TEST (MotionInTheProcessor, VaivenSineTideOfOneBarHasATwoSecondPeriod)
{
    Harness h (48000.0, 480);
    auto& p = h.processor();
    OrloCandelProcessor::Shores shores;
    OrloCandelProcessor::Shore b;
    b.name = "B";
    b.values = paramDefaults();
    b.values[pid::form] = 1.0f;
    shores[1] = b;
    p.changeShores (shores, "SHORE B");
    h.set (pid::form, 0.0f);
    h.set (pid::vaivenOn, 1.0f);
    h.set (pid::vaivenTide, 1.0f);
    h.set (pid::vaivenTideRate, 2.0f); // 1 BAR
    h.set (pid::vaivenTideShape, 0.0f);

    std::vector<float> form;
    for (int block = 0; block < 400; ++block) // 4 s in blocks of 10 ms
    {
        h.render (480);
        form.push_back (p.heardValues[pid::form].load());
    }
    // Home (0) at the start of each cycle, shore B (1) half way: maxima 2 s apart.
    std::vector<int> peaks;
    for (int i = 1; i + 1 < (int) form.size(); ++i)
        if (form[(size_t) i] > 0.999f && form[(size_t) i] >= form[(size_t) i - 1] && form[(size_t) i] >= form[(size_t) i + 1])
            peaks.push_back (i);
    ASSERT_GE (peaks.size(), 2u);
    EXPECT_NEAR (peaks[1] - peaks[0], 200, 1);
    EXPECT_LT (*std::min_element (form.begin(), form.end()), 0.01f);
    EXPECT_EQ (h.get (pid::form), 0.0f);

    // The mixer level never crosses.
    EXPECT_EQ (p.heardValues[pid::zovLevel].load(), h.get (pid::zovLevel));
}

TEST (MotionInTheProcessor, RecInPressedAgainKeepsAFinishedTake)
{
    takesFolder().deleteRecursively();
    Harness h (48000.0, 512);
    auto& p = h.processor();
    auto& r = p.engine.recorder;
    p.toggleRecIn();
    ASSERT_EQ (r.state.load(), 1);
    juce::AudioBuffer<float> in (2, 9600);
    for (int i = 0; i < 9600; ++i)
        in.setSample (0, i, 0.5f), in.setSample (1, i, 0.5f);
    h.render (9600, {}, &in);
    ASSERT_EQ (r.state.load(), 2);
    p.toggleRecIn(); // stop
    h.render (512, {}, &in);
    ASSERT_EQ (r.state.load(), 3);

    // Pressed again before the timer wrote it: the take is written, then a new one waits.
    p.toggleRecIn();
    EXPECT_EQ (takesFolder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 1);
    ASSERT_NE (p.sample, nullptr);
    EXPECT_EQ (r.state.load(), 1);
    EXPECT_EQ (r.writePosition.load(), 0);
    // The reused buffer holds nothing of the old take.
    EXPECT_EQ (r.take.getMagnitude (0, 0, 9600), 0.0f);
}
