/*
 * Checks the morph between stored knob sets and the LFO bank directly, without a processor. The
 * Vaiven tests set knobs in a Morph, call run a block at a time and compare the returned values
 * and the position the morph publishes. The morph keeps its clock and glide between runs, so the
 * number and order of blocks decide the result. The LFO tests pass the beat or phase straight in
 * instead.
 */
#include "dsp/LfoBank.h"
#include "dsp/VaivenMorph.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace
{
// Tells the morph how to treat a parameter: 0 is left alone, 1 blends, 2 switches at the nearer
// shore. The range 38 to 68 goes by index, so reordering the parameter list changes which ones are
// left alone here.
std::vector<int> crossingClasses()
{
    std::vector<int> c ((size_t) numParams);
    for (int i = 0; i < numParams; ++i)
        c[(size_t) i] = (i == pid::root || (i >= 38 && i <= 68)) ? 0 : (paramSpecs()[(size_t) i].kind == ParamKind::Float ? 1 : 2);
    return c;
}

// A shore whose knobs sit at normalised `level`, and its model at `model`.
std::vector<float> shoreAt (float level, float model)
{
    std::vector<float> s ((size_t) numParams, level);
    s[pid::model] = paramSpecs()[pid::model].normalise (model);
    return s;
}

// Holds what the morph reads for a block. The tables are bare pointers into shoreData, numbered
// from shore 1 at index 0, so that storage has to outlive the runs.
struct Morph
{
    VaivenMorph morph;
    std::vector<int> classes = crossingClasses();
    std::vector<std::vector<float>> shoreData;
    const float* tables[7] {};
    ValueArray knobs = paramDefaults();

    Morph()
    {
        knobs[pid::vaivenOn] = 1.0f;
        knobs[pid::vaivenCrossing] = 0.0f; // CUT
    }
    void setShore (int k, std::vector<float> s)
    {
        shoreData.push_back (std::move (s));
        tables[k - 1] = shoreData.back().data(); // callers reserve, so earlier tables stay put
    }
    // Processes a copy of the knobs, so the morphed output never becomes the next block's input.
    // At 48 kHz the 480 samples of the timing tests last 10 ms.
    ValueArray run (int samples = 512, double bpm = 120.0)
    {
        ValueArray v = knobs;
        VaivenTransport t;
        t.numSamples = samples;
        t.bpm = bpm;
        t.hostSampleRate = 48000.0;
        morph.process (v.data(), classes.data(), tables, t);
        return v;
    }
};
} // namespace

TEST (Vaiven, LineBlendsMorphingParametersAndLeavesTheRestAlone)
{
    Morph m;
    m.shoreData.reserve (8);
    m.setShore (1, shoreAt (1.0f, 3.0f));
    const auto& form = paramSpecs()[pid::form];
    const float live = form.normalise (m.knobs[pid::form]);
    for (auto [pos, w] : { std::pair { 0.0f, 0.0f }, { 0.25f, 0.25f }, { 1.0f, 1.0f } })
    {
        m.knobs[pid::vaivenPos] = pos;
        const auto v = m.run();
        // One shore makes a single segment, so the position is the blend weight. The shore's form
        // is 1, which leaves live + (1 - live) * w.
        EXPECT_NEAR (form.normalise (v[pid::form]), live + (1.0f - live) * w, 1e-5f) << pos;
        EXPECT_EQ (v[pid::zovLevel], m.knobs[pid::zovLevel]);
        EXPECT_EQ (v[pid::root], m.knobs[pid::root]);
        EXPECT_EQ (v[pid::lfo1Depth], m.knobs[pid::lfo1Depth]);
        // The switch takes the nearer end of the segment.
        EXPECT_EQ (v[pid::model], pos < 0.5f ? m.knobs[pid::model] : 3.0f) << pos;
        EXPECT_EQ (m.morph.heardLinePosition.load(), pos);
    }
}

TEST (Vaiven, SwitchesComeFromTheNearerShore)
{
    Morph m;
    m.shoreData.reserve (8);
    m.knobs[pid::vaivenRoute] = 1.0f; // 3 stops: home, shore 1, shore 2
    m.setShore (1, shoreAt (0.5f, 2.0f));
    m.setShore (2, shoreAt (0.5f, 4.0f));
    // The stops sit at 0, 0.5 and 1. Position 0.6 is 1.2 segments along, nearest to shore 1, while
    // 0.8 is 1.6 segments along and takes shore 2's model.
    const std::pair<float, float> cases[] = { { 0.5f, 2.0f }, { 0.6f, 2.0f }, { 0.8f, 4.0f }, { 1.0f, 4.0f }, { 0.1f, 0.0f } };
    for (auto [pos, model] : cases)
    {
        m.knobs[pid::vaivenPos] = pos;
        EXPECT_EQ (m.run()[pid::model], model) << pos;
    }
}

TEST (Vaiven, SineTideOfOneBarAt120BpmTakesTwoSeconds)
{
    Morph m;
    m.knobs[pid::vaivenTide] = 1.0f;
    m.knobs[pid::vaivenTideRate] = 2.0f; // 1 BAR
    m.knobs[pid::vaivenTideShape] = 0.0f;
    std::vector<float> positions;
    for (int b = 0; b < 48000 * 4 / 480; ++b)
    {
        m.run (480);
        positions.push_back (m.morph.heardLinePosition.load());
    }
    // Out at 1 s, back home at 2 s (blocks of 10 ms).
    EXPECT_NEAR (positions[99], 1.0f, 1e-3f);
    EXPECT_NEAR (positions[199], 0.0f, 1e-3f);
    EXPECT_NEAR (positions[299], 1.0f, 1e-3f);
    // Index 49 ends the fiftieth block, 0.5 s in: a quarter of the turn. The position moves
    // fastest here, hence the wider tolerance.
    EXPECT_NEAR (positions[49], 0.5f, 1e-2f);
}

TEST (Vaiven, StepTideVisitsEachStopForAThird)
{
    Morph m;
    m.knobs[pid::vaivenTide] = 1.0f;
    m.knobs[pid::vaivenTideRate] = 2.0f;
    m.knobs[pid::vaivenTideShape] = 2.0f; // STEP
    m.knobs[pid::vaivenRoute] = 1.0f;     // 3 stops
    int counts[3] {};
    // 200 blocks of 10 ms are one whole turn of 2 s, so three equal stays get about 66.7 blocks
    // each.
    for (int b = 0; b < 200; ++b)
    {
        m.run (480);
        ++counts[(int) std::round (m.morph.heardLinePosition.load() * 2.0f)];
    }
    for (int c : counts)
        EXPECT_NEAR (c, 67, 2);
}

TEST (Vaiven, CrossingGlidesOneSegmentPerCrossingTime)
{
    Morph m;
    m.knobs[pid::vaivenRoute] = 1.0f;     // 3 stops
    m.knobs[pid::vaivenCrossing] = 4.0f;  // 1 BAR
    m.knobs[pid::vaivenPos] = 0.0f;
    m.run();
    m.knobs[pid::vaivenPos] = 1.0f;
    for (int b = 0; b < 199; ++b)         // 1.99 s in blocks of 10 ms
        m.run (480);
    // A segment is half the line and takes a bar of 2 s, so the position moves 0.25 per second:
    // 1.99 s * 0.25 = 0.4975.
    EXPECT_NEAR (m.morph.heardLinePosition.load(), 0.4975f, 1e-3f);
    for (int b = 0; b < 201; ++b)
        m.run (480);
    EXPECT_NEAR (m.morph.heardLinePosition.load(), 1.0f, 1e-5f);
    m.run (480);
    EXPECT_EQ (m.morph.heardLinePosition.load(), 1.0f);
}

TEST (Vaiven, PadCornersWeightsAndDominantPair)
{
    Morph m;
    m.knobs[pid::vaivenPad] = 1.0f;
    m.knobs[pid::vaivenPadX] = 0.5f;
    m.knobs[pid::vaivenPadY] = 0.5f;
    // With no shore stored the corners fall back to the live knobs, and blending four equal sets
    // has to give the knobs back.
    const auto untouched = m.run();
    for (int i = 0; i < numParams; ++i)
        EXPECT_NEAR (untouched[(size_t) i], m.knobs[(size_t) i], 1e-3f * (1.0f + std::abs (m.knobs[(size_t) i]))) << i;

    m.shoreData.reserve (8);
    m.setShore (1, shoreAt (1.0f, 1.0f));
    m.setShore (2, shoreAt (0.0f, 2.0f));
    m.setShore (3, shoreAt (1.0f, 4.0f));
    m.morph.dominantCorners[0] = 0;
    m.morph.dominantCorners[1] = 1;
    // Steps of 0.125 are exact in binary, so x does reach 1. Along this edge the weights are 1 - x
    // for A and x for B; B overtakes half way, yet the two keep their slots instead of being
    // sorted by strength.
    for (float x = 0.0f; x <= 1.0f; x += 0.125f)
    {
        m.knobs[pid::vaivenPadX] = x;
        m.knobs[pid::vaivenPadY] = 0.0f;
        m.run();
        EXPECT_EQ (m.morph.dominantCorners[0], 0);
        EXPECT_EQ (m.morph.dominantCorners[1], 1);
    }
    // x is still 1, so B weighs 0.95, D 0.05 and A nothing. D takes the slot A held while B stays
    // put, which leaves the weaker corner first.
    m.knobs[pid::vaivenPadY] = 0.05f;
    const auto nearB = m.run();
    EXPECT_EQ (m.morph.dominantCorners[0], 3);
    EXPECT_EQ (m.morph.dominantCorners[1], 1);
    EXPECT_EQ (nearB[pid::model], 1.0f); // the strongest corner is B
    m.knobs[pid::vaivenPadY] = 1.0f;
    const auto atD = m.run();
    // The other three corners weigh 0 here. D keeps its slot and the tie for the second goes to
    // the lowest number, corner 0.
    EXPECT_EQ (m.morph.dominantCorners[0], 3);
    EXPECT_EQ (m.morph.dominantCorners[1], 0);
    EXPECT_EQ (atD[pid::model], 4.0f);

    // Bilinear weights at (0.25, 0.75): A 0.1875, B 0.0625, C 0.5625, D 0.1875.
    m.knobs[pid::vaivenPadX] = 0.25f;
    m.knobs[pid::vaivenPadY] = 0.75f;
    const auto& form = paramSpecs()[pid::form];
    const float a = form.normalise (m.knobs[pid::form]);
    EXPECT_NEAR (form.normalise (m.run()[pid::form]), 0.0625f + 0.1875f + 0.1875f * a, 1e-5f);
}

TEST (Vaiven, OffFollowsTheKnobsAndChangesNothing)
{
    Morph m;
    m.knobs[pid::vaivenOn] = 0.0f;
    m.knobs[pid::vaivenPos] = 0.7f;
    m.knobs[pid::vaivenPadX] = 0.2f;
    const auto v = m.run();
    EXPECT_EQ (v, m.knobs);
    EXPECT_EQ (m.morph.heardLinePosition.load(), 0.7f);
    EXPECT_EQ (m.morph.heardPadX.load(), 0.2f);
}

TEST (Lfo, WavesAtTheirLandmarks)
{
    const std::tuple<int, float, float> cases[] = { { 2, 0.5f, -1.0f }, { 2, 0.49f, 1.0f }, { 1, 0.25f, 1.0f }, { 1, 0.75f, -1.0f },
                                                    { 1, 0.0f, 0.0f }, { 3, 0.0f, 1.0f }, { 4, 0.0f, -1.0f }, { 0, 0.25f, 1.0f },
                                                    { -3, 0.25f, 1.0f } };
    for (auto [wave, p, v] : cases)
        EXPECT_NEAR (LfoBank::waveValue (wave, p, 0, 0), v, 1e-5f) << wave << " " << p;
    // RANDOM repeats per cycle and differs between LFOs; DRIFT joins one cycle's height to the next.
    EXPECT_EQ (LfoBank::waveValue (5, 0.1f, 7, 0), LfoBank::waveValue (5, 0.9f, 7, 0));
    // The last two arguments are the cycle number and the LFO index; a change in either gives
    // another random height.
    EXPECT_NE (LfoBank::waveValue (5, 0.1f, 7, 0), LfoBank::waveValue (5, 0.1f, 7, 1));
    EXPECT_NE (LfoBank::waveValue (5, 0.1f, 7, 0), LfoBank::waveValue (5, 0.1f, 8, 0));
    EXPECT_NEAR (LfoBank::waveValue (6, 0.0f, 7, 0), LfoBank::waveValue (5, 0.0f, 7, 0), 1e-6f);
    EXPECT_NEAR (LfoBank::waveValue (6, 0.99999f, 7, 0), LfoBank::waveValue (5, 0.0f, 8, 0), 1e-4f);
    EXPECT_EQ (LfoBank::waveValue (9, 0.3f, 2, 1), LfoBank::waveValue (6, 0.3f, 2, 1));

    EXPECT_EQ (LfoBank::cycleBeats (5, 4), 1.0);
    // Rate 7 lasts one bar, so it follows the beats per bar. Rates outside the table are held to
    // its ends: -1 gives 0.125 beats, 40 gives 64.
    EXPECT_EQ (LfoBank::cycleBeats (7, 3), 3.0);
    EXPECT_EQ (LfoBank::cycleBeats (7, 4), 4.0);
    EXPECT_EQ (LfoBank::cycleBeats (2, 4), 1.0 / 3.0);
    EXPECT_EQ (LfoBank::cycleBeats (-1, 4), 0.125);
    EXPECT_EQ (LfoBank::cycleBeats (40, 4), 64.0);
}

TEST (Lfo, ModulatesInKnobSpaceClampedAndSummed)
{
    LfoBank lfos;
    std::atomic<float> values[3] {}, phases[3] {};
    auto base = paramDefaults();
    const auto& form = paramSpecs()[pid::form];
    base[pid::form] = 0.8f;
    base[pid::lfo1On] = 1.0f;
    base[pid::lfo1Wave] = 0.0f;   // SINE
    base[pid::lfo1Rate] = 5.0f;   // 1/4
    base[pid::lfo1Target] = 0.0f; // FORM
    base[pid::lfo1Depth] = 1.0f;
    ValueArray out = base;
    // Results come from base, so repeated calls do not pile up in out. Full depth moves the knob
    // by half its range: 0.8 + 0.5 is held at 1, and the next call gives 0.8 - 0.5 = 0.3, not 1 -
    // 0.5.
    lfos.modulate (base.data(), out.data(), 0.25, 4, values, phases); // phase 0.25: +1
    EXPECT_NEAR (out[pid::form], 1.0f, 1e-5f);
    lfos.modulate (base.data(), out.data(), 0.75, 4, values, phases); // phase 0.75: -1
    EXPECT_NEAR (out[pid::form], 0.3f, 1e-5f);
    EXPECT_NEAR (values[0].load(), -1.0f, 1e-5f);

    base[pid::lfo1Depth] = -1.0f;
    lfos.modulate (base.data(), out.data(), 0.75, 4, values, phases);
    EXPECT_NEAR (out[pid::form], 1.0f, 1e-5f);

    // Two LFOs in phase at half depth each equal one at full depth.
    base[pid::lfo1Depth] = 0.5f;
    base[pid::lfo2On] = 1.0f;
    base[pid::lfo2Wave] = 0.0f;
    base[pid::lfo2Rate] = 5.0f;
    base[pid::lfo2Target] = 0.0f;
    base[pid::lfo2Depth] = 0.5f;
    base[pid::form] = 0.5f;
    // Each LFO takes 0.5 * 0.5 = 0.25 off, so form goes from 0.5 to 0 without needing the clamp.
    lfos.modulate (base.data(), out.data(), 0.75, 4, values, phases);
    EXPECT_NEAR (out[pid::form], 0.0f, 1e-5f);
    EXPECT_NEAR (form.normalise (out[pid::tint]), form.normalise (base[pid::tint]), 0.0f);

    // A discrete target is rounded to a whole value.
    base[pid::lfo2Target] = 29; // FLAME (float): stays unrounded
    base[pid::lfo3On] = 1.0f;
    base[pid::lfo3Target] = 16; // ZOV level
    // At beat 0.1 the sine is about 0.59, so depth 0.5 asks for a shift of about 0.15 in knob
    // space.
    lfos.modulate (base.data(), out.data(), 0.1, 4, values, phases);
    EXPECT_NE (out[pid::veladoraFlame], std::round (out[pid::veladoraFlame]));
}
