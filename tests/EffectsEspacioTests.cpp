// ESPACIO alone: decay times that follow SPACE DECAY, the pre-delay, SHIMMER's octave, clearing on
// stop and on a type change, the wet gate, and survival of hostile input.
#include "dsp/effects/SpaceReverb.h"
#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/EffectStress.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace orlo::test;

namespace
{
// Runs the space the way the renderer does, in sub-blocks of at most 256 samples.
struct SpaceRig
{
    SpaceReverb space;
    ValueArray values = paramDefaults();
    BlockControl control;
    double rate;
    int blockSize;
    int activeBlocks = 0, inactiveBlocks = 0;
    int lastActiveEnd = -1; // sample index where the last active sub-block ended

    explicit SpaceRig (double fs = 48000.0, int hostBlock = 256, int type = SpaceReverb::hall)
        : rate (fs), blockSize (hostBlock)
    {
        space.prepare (fs, std::min (hostBlock, 256));
        values[pid::spaceOn] = 1.0f;
        values[pid::spaceMix] = 1.0f;
        values[pid::spaceType] = (float) type;
        values[pid::spacePre] = 0.0f;
    }

    // Feeds the buffer as the mix bus; returns the wet buses.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in)
    {
        const int total = in.getNumSamples();
        juce::AudioBuffer<float> wet (2, total);
        wet.clear();
        int pos = 0;
        while (pos < total)
        {
            const int host = std::min (blockSize, total - pos);
            for (int done = 0; done < host;)
            {
                const int n = std::min (256, host - done);
                control.n = n;
                const int at = pos + done;
                if (space.process (values.data(), control, in.getReadPointer (0, at), in.getReadPointer (1, at),
                                   wet.getWritePointer (0, at), wet.getWritePointer (1, at), n))
                {
                    ++activeBlocks;
                    lastActiveEnd = at + n;
                }
                else
                {
                    ++inactiveBlocks;
                    wet.clear (0, at, n);
                    wet.clear (1, at, n);
                }
                done += n;
            }
            pos += host;
        }
        return wet;
    }

    juce::AudioBuffer<float> silence (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        return run (b);
    }

    juce::AudioBuffer<float> impulseResponse (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        b.setSample (0, 0, 0.5f);
        b.setSample (1, 0, 0.5f);
        return run (b);
    }
};

juce::AudioBuffer<float> noise (int n, float level, int seed = 3)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random r (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, level * (2.0f * r.nextFloat() - 1.0f));
    return b;
}

juce::AudioBuffer<float> sine (int n, double hz, double fs, float level)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / fs);
        b.setSample (0, i, v);
        b.setSample (1, i, v);
    }
    return b;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}
} // namespace

struct DecayCase
{
    int type;
    float decay;    // SPACE DECAY
    double seconds; // the time the space should take to fall 60 dB
};

class EspacioDecay : public ::testing::TestWithParam<DecayCase> {};

TEST_P (EspacioDecay, TailFallsSixtyDecibelsInTheDecayTime)
{
    const auto c = GetParam();
    SpaceRig rig (48000.0, 256, c.type);
    rig.values[pid::spaceDecay] = c.decay;
    rig.values[pid::spaceSize] = 0.5f;
    const auto ir = rig.impulseResponse ((int) (48000.0 * (c.seconds * 1.5 + 0.5)));
    ASSERT_TRUE (allFinite (ir));
    for (int ch = 0; ch < 2; ++ch)
    {
        const double t60 = decayTime (energyDecay (ir, ch), 48000.0, -5.0f, -35.0f);
        EXPECT_NEAR (t60, c.seconds, 0.2 * c.seconds) << "type " << c.type << " decay " << c.decay << " channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Types, EspacioDecay,
                          ::testing::Values (DecayCase { SpaceReverb::hall, 2.0f, 2.0 },
                                             DecayCase { SpaceReverb::hall, 6.0f, 6.0 },
                                             DecayCase { SpaceReverb::room, 1.0f, 1.0 },
                                             DecayCase { SpaceReverb::room, 2.0f, 2.0 },
                                             DecayCase { SpaceReverb::plate, 3.0f, 3.0 },
                                             DecayCase { SpaceReverb::shimmer, 2.0f, 2.0 },
                                             DecayCase { SpaceReverb::cloud, 4.0f, 4.0 },
                                             // Each trip through a spring passes its second tap, whose comb
                                             // costs energy away from its peaks: the whole tail runs at
                                             // about 0.8 of the loop's own ring time.
                                             DecayCase { SpaceReverb::spring, 2.0f, 1.6 },
                                             DecayCase { SpaceReverb::spring, 5.0f, 4.0 }));

TEST (Espacio, DecayBeyondATypesLimitPlaysTheLimit)
{
    struct Case { int type; float beyond, limit; };
    for (auto c : { Case { SpaceReverb::hall, 50.0f, 30.0f }, Case { SpaceReverb::room, 20.0f, 2.5f },
                    Case { SpaceReverb::spring, 12.0f, 6.0f }, Case { SpaceReverb::hall, 0.1f, 0.2f },
                    Case { SpaceReverb::spring, 0.1f, 0.2f } })
    {
        juce::AudioBuffer<float> out[2];
        for (int k = 0; k < 2; ++k)
        {
            SpaceRig rig (48000.0, 256, c.type);
            rig.values[pid::spaceDecay] = k == 0 ? c.beyond : c.limit;
            out[k] = rig.impulseResponse (24000);
        }
        EXPECT_TRUE (identical (out[0], out[1])) << "type " << c.type << " decay " << c.beyond;
        EXPECT_GT (rms (out[0], 0), 0.0f);
    }
}

TEST (Espacio, PreDelayMovesTheOnset)
{
    for (int type : { (int) SpaceReverb::hall, (int) SpaceReverb::spring })
    {
        int onset[2];
        for (int k = 0; k < 2; ++k)
        {
            SpaceRig rig (48000.0, 256, type);
            rig.values[pid::spacePre] = k == 0 ? 0.0f : 100.0f;
            rig.values[pid::spaceSize] = 0.5f; // no size glide, so the lines keep their length
            onset[k] = firstNonZero (rig.impulseResponse (24000), 0, 1.0e-7f);
        }
        ASSERT_GE (onset[0], 0);
        EXPECT_NEAR (onset[1] - onset[0], 4800, 2) << "type " << type;
    }
}

TEST (Espacio, ShimmerAddsTheOctaveAbove)
{
    float octave[2];
    for (int k = 0; k < 2; ++k)
    {
        SpaceRig rig (48000.0, 256, k == 0 ? SpaceReverb::hall : SpaceReverb::shimmer);
        const auto wet = rig.run (sine (96000, 440.0, 48000.0, 0.3f));
        const auto mag = spectrum (wet, 0, 96000 - 32768, 32768);
        octave[k] = relativeLevelAt (mag, 880.0, 48000.0, 32768) / relativeLevelAt (mag, 440.0, 48000.0, 32768);
    }
    EXPECT_LT (octave[0], 0.01f);
    EXPECT_GT (octave[1], 0.1f);
}

TEST (Espacio, AStoppedSpaceStartsAgainAsIfNew)
{
    // A stop forgets the tail without clearing the lines in one go; what comes back must be
    // exactly what a fresh space plays.
    for (int type : { (int) SpaceReverb::hall, (int) SpaceReverb::shimmer, (int) SpaceReverb::cloud })
    {
        SpaceRig used (48000.0, 256, type);
        used.values[pid::spaceSize] = 0.5f;
        used.run (noise (48000, 0.5f));
        used.values[pid::spaceOn] = 0.0f;
        used.silence (24000);
        EXPECT_LT (used.lastActiveEnd, 48000 + 15000); // faded and stopped within about 0.28 s
        used.values[pid::spaceOn] = 1.0f;

        SpaceRig fresh (48000.0, 256, type);
        fresh.values[pid::spaceSize] = 0.5f;
        const auto input = noise (48000, 0.5f, 9);
        EXPECT_TRUE (identical (used.run (input), fresh.run (input))) << "type " << type;
    }

    // The spring's wander keeps running, so only silence is compared there.
    SpaceRig spring (48000.0, 256, SpaceReverb::spring);
    spring.run (noise (48000, 0.5f));
    spring.values[pid::spaceOn] = 0.0f;
    spring.silence (24000);
    spring.values[pid::spaceOn] = 1.0f;
    EXPECT_EQ (peak (spring.silence (48000)), 0.0f);
}

TEST (Espacio, ATypeChangeStartsTheNewSpaceFromSilence)
{
    SpaceRig rig (48000.0, 256, SpaceReverb::hall);
    rig.values[pid::spaceDecay] = 20.0f;
    rig.run (noise (48000, 0.5f));
    EXPECT_GT (rms (rig.silence (4800), 0), 1.0e-3f); // the hall still rings
    for (int type : { (int) SpaceReverb::room, (int) SpaceReverb::spring, (int) SpaceReverb::hall })
    {
        rig.values[pid::spaceType] = (float) type;
        EXPECT_EQ (peak (rig.silence (9600)), 0.0f) << "type " << type;
        rig.run (noise (9600, 0.5f));
    }
    EXPECT_EQ (rig.space.stateType(), SpaceReverb::hall);
    rig.values[pid::spaceType] = 5.7f; // runs CLOUD
    rig.silence (256);
    EXPECT_EQ (rig.space.stateType(), SpaceReverb::cloud);
}

TEST (Espacio, TheWetGateOpensOnlyWhileAudible)
{
    SpaceRig rig;
    rig.values[pid::spaceMix] = 0.0f;
    rig.silence (4800);
    EXPECT_EQ (rig.activeBlocks, 0); // on with MIX 0 and a silent smoother: nothing runs

    rig.values[pid::spaceMix] = 1.0f;
    rig.silence (48000);
    rig.values[pid::spaceOn] = 0.0f;
    rig.activeBlocks = 0;
    rig.silence (48000);
    // 30 ms smoothing from 1 down to 1e-4 takes about 0.276 s.
    EXPECT_NEAR (rig.activeBlocks * 256, 0.276 * 48000, 300);
}

TEST (Espacio, StaysFiniteUnderHostileInputAtEveryRateAndBlockSize)
{
    for (int type = 0; type < 6; ++type)
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (int block : { 1, 100, 4096 })
                for (auto kind : { StressInput::silence, StressInput::noise, StressInput::dcStep, StressInput::nanBurst })
                {
                    SpaceRig rig (rate, block, type);
                    rig.values[pid::spaceDecay] = 30.0f;
                    rig.values[pid::spaceSize] = 1.0f;
                    const int total = 12288;
                    std::vector<float> l ((size_t) total), r ((size_t) total);
                    fillStress (kind, l, r, 0);
                    juce::AudioBuffer<float> in (2, total);
                    in.copyFrom (0, 0, l.data(), total);
                    in.copyFrom (1, 0, r.data(), total);
                    juce::AudioBuffer<float> wet;
                    {
                        ScopedAllocationCount count;
                        wet = rig.run (in);
                        EXPECT_EQ (count.allocations(), 0u);
                    }
                    EXPECT_TRUE (allFinite (wet)) << "type " << type << ", " << rate << " Hz, block " << block
                                                  << ", input " << (int) kind;
                    EXPECT_LT (peak (wet), 20.0f) << "type " << type << ", " << rate << " Hz, input " << (int) kind;
                    // After the burst the tail must still be alive, not stuck at 0 or NaN.
                    if (kind == StressInput::nanBurst)
                    {
                        EXPECT_GT (rms (wet, 0, total - 2048, 2048), 1.0e-4f) << "type " << type << ", " << rate << " Hz";
                    }
                }
}

TEST (Espacio, AHugeBurstStaysInsideTheFeedbackLimit)
{
    // Finite but absurd input: the guarded feedback writes hold every line within +-2, so the
    // tail stays bounded instead of carrying the burst around the loops.
    for (int type = 0; type < 6; ++type)
    {
        SpaceRig rig (48000.0, 256, type);
        rig.values[pid::spaceDecay] = 30.0f;
        juce::AudioBuffer<float> in (2, 48000);
        in.clear();
        for (int i = 1000; i < 1064; ++i)
        {
            in.setSample (0, i, 1.0e30f);
            in.setSample (1, i, (i & 1) != 0 ? -1.0e30f : 0.0f);
        }
        const auto wet = rig.run (in);
        EXPECT_TRUE (allFinite (wet)) << "type " << type;
        EXPECT_LT (peak (wet, -1, 24000), 20.0f) << "type " << type;
    }
}

TEST (Espacio, TailsCarryNoPeriodicTick)
{
    // A chord rich in harmonics, faded out, then a long tail. Above 12 kHz the tail is a smooth
    // decay; a jump anywhere in the space (a modulation phase wrapping, say) shows there as a
    // frame standing far above its neighbourhood.
    constexpr double fs = 48000.0;
    const int chordLength = (int) fs, total = chordLength + 30 * (int) fs;
    juce::AudioBuffer<float> chord (2, total);
    chord.clear();
    for (double f0 : { 261.63, 329.63, 392.0, 523.25 })
        for (int h = 1; f0 * h < 20000.0; ++h)
            for (int i = 0; i < chordLength; ++i)
            {
                const float fade = (float) std::min (1.0, (chordLength - i) / (0.05 * fs));
                const float v = 0.05f * fade * (float) std::sin (2.0 * juce::MathConstants<double>::pi * f0 * h * i / fs) / (float) h;
                chord.addSample (0, i, v);
                chord.addSample (1, i, v);
            }

    for (int type = 0; type < 6; ++type)
    {
        SpaceRig rig (fs, 256, type);
        rig.values[pid::spaceDecay] = 30.0f;
        rig.values[pid::spaceSize] = 0.7f;
        auto wet = rig.run (chord);

        juce::IIRFilter highPass[2]; // two in a row, steep enough to keep the chord out
        for (auto& f : highPass)
            f.setCoefficients (juce::IIRCoefficients::makeHighPass (fs, 12000.0));
        for (auto& f : highPass)
            f.processSamples (wet.getWritePointer (0), total);

        const int frame = (int) (0.005 * fs), first = chordLength + (int) (0.25 * fs);
        std::vector<float> level;
        for (int at = first; at + frame <= total; at += frame)
            level.push_back (rms (wet, 0, at, frame));
        const int half = 100; // 1 s of frames around each one
        int worstFrame = -1;
        float worstRatio = 0.0f;
        for (int k = 0; k < (int) level.size(); ++k)
        {
            const int from = std::max (0, k - half), to = std::min ((int) level.size(), k + half);
            std::vector<float> around (level.begin() + from, level.begin() + to);
            std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
            // Frames far below audibility (160 dB under the chord) are not judged.
            const float median = std::max (around[around.size() / 2], 1.0e-8f);
            if (level[(size_t) k] / median > worstRatio)
            {
                worstRatio = level[(size_t) k] / median;
                worstFrame = k;
            }
        }
        EXPECT_LT (toDb (worstRatio), 20.0f) << "type " << type << ": a frame at "
                                              << (first + worstFrame * frame) / fs - 1.0 << " s into the tail";
    }
}

// A session voiced at 48 kHz and opened at another host rate keeps each space's level: the energy
// each gives back of a broad noise, below 8 kHz where every rate has the same band. (A chord's few
// partials would land on or between the network's dense modes by chance, differently at each rate.)
// What is left of the rate is the lines' linear reads, which damp the top a little more at 48 kHz.
TEST (Espacio, EverySpaceKeepsItsLevelAtEveryRate)
{
    auto gain = [] (int type, double rate) {
        SpaceRig rig (rate, 256, type);
        // The same power per hertz at every rate.
        auto in = noise ((int) (4.0 * rate), 0.1f * (float) std::sqrt (rate / 48000.0));
        in.copyFrom (1, 0, in, 0, 0, in.getNumSamples());
        const double input = powerBelow (in, rate, 8000.0);
        return 10.0 * std::log10 (powerBelow (rig.run (in), rate, 8000.0, (int) rate) / input);
    };
    for (int type = 0; type < 6; ++type)
    {
        const double reference = gain (type, 48000.0);
        for (double rate : { 44100.0, 96000.0, 192000.0 })
            EXPECT_NEAR (gain (type, rate), reference, 0.75) << "type " << type << " at " << rate << " Hz";
    }
}
