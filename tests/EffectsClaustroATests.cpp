// BOCA, EOLICA and CAMPANARIO measured alone: formants, string pitches and pans, bell partials,
// ring times, switching, and survival of hostile input.
#include "dsp/effects/BellTower.h"
#include "dsp/effects/StringBank.h"
#include "dsp/effects/VowelMouth.h"
#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/EffectStress.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace orlo::test;

namespace
{
constexpr double fs = 48000.0;

juce::AudioBuffer<float> impulse (int n, float level = 1.0f)
{
    juce::AudioBuffer<float> b (2, n);
    b.clear();
    b.setSample (0, 0, level);
    b.setSample (1, 0, level);
    return b;
}

bool hasPeakNear (const std::vector<double>& peaks, double hz, double tolerance)
{
    for (auto p : peaks)
        if (std::abs (p - hz) <= tolerance)
            return true;
    return false;
}

std::vector<double> peaksOf (const juce::AudioBuffer<float>& b, int channel, int start, int size, int count,
                             float minRelative = 0.001f)
{
    return spectralPeaks (b, channel, start, size, fs, count, minRelative);
}
} // namespace

// ---------------------------------------------------------------------------------------------- BOCA

struct VowelCase
{
    float vowel;
    float hz[3];
    float db[3];
};

class BocaVowels : public ::testing::TestWithParam<VowelCase> {};

TEST_P (BocaVowels, FormantPeaksAndLevelsOfTheVowel)
{
    const auto c = GetParam();
    ClaustroRig<VowelMouth> rig (fs);
    rig.values[pid::bocaOn] = 1.0f;
    rig.values[pid::bocaMix] = 1.0f;
    rig.values[pid::bocaMove] = 0.0f;
    rig.values[pid::bocaVowel] = c.vowel;
    rig.silence ((int) (4.0 * fs)); // the mouth glides to the vowel and the mix settles

    // The impulse sits in the middle of the analysis window, where the window is flat.
    auto ir = impulse (65536);
    ir.clear();
    ir.setSample (0, 32768, 1.0f);
    ir.setSample (1, 32768, 1.0f);
    rig.process (ir);
    const auto mag = spectrum (ir, 0, 0, 65536);
    const auto peaks = peaksOf (ir, 0, 0, 65536, 6, 0.05f);
    for (int f = 0; f < 3; ++f)
    {
        // Neighbouring band-passes pull a peak slightly; 3 % covers it.
        EXPECT_TRUE (hasPeakNear (peaks, c.hz[f], 0.03 * c.hz[f])) << "formant " << f << " at " << c.hz[f];
        // A weak formant sits on the skirts of the strong ones; its level is only its own above -20 dB.
        if (c.db[f] > -20.0f)
        {
            EXPECT_NEAR (toDb (relativeLevelAt (mag, c.hz[f], fs, 65536)), c.db[f], 1.5f) << "formant " << f;
        }
    }
    EXPECT_NEAR (rig.context.moduleLevels[18], c.vowel, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Vowels, BocaVowels,
                          ::testing::Values (VowelCase { 0.0f, { 300, 870, 2250 }, { 0, -12, -30 } },
                                             VowelCase { 0.5f, { 730, 1090, 2440 }, { 0, -5, -18 } },
                                             VowelCase { 1.0f, { 270, 2290, 3010 }, { 0, -10, -14 } }));

TEST (Boca, WanderFollowsMove)
{
    for (float move : { 0.0f, 1.0f })
    {
        ClaustroRig<VowelMouth> rig (fs);
        rig.values[pid::bocaOn] = 1.0f;
        rig.values[pid::bocaMove] = move;
        rig.values[pid::bocaVowel] = 0.5f;
        float lo = 1.0f, hi = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            rig.silence ((int) (0.05 * fs));
            lo = std::min (lo, rig.context.moduleLevels[18]);
            hi = std::max (hi, rig.context.moduleLevels[18]);
        }
        if (move == 0.0f)
            EXPECT_FLOAT_EQ (hi - lo, 0.0f); // no wander: the mouth stays on A
        else
        {
            EXPECT_GT (hi - lo, 0.1f);
            EXPECT_GE (lo, 0.0f);
            EXPECT_LE (hi, 1.0f);
        }
    }
}

// -------------------------------------------------------------------------------------------- EOLICA

namespace
{
ClaustroRig<StringBank> strings (std::initializer_list<int> held, float ring = 6.0f, float bright = 0.45f)
{
    ClaustroRig<StringBank> rig (fs);
    rig.values[pid::eolicaOn] = 1.0f;
    rig.values[pid::eolicaMix] = 1.0f;
    rig.values[pid::eolicaRing] = ring;
    rig.values[pid::eolicaBright] = bright;
    for (int pc : held)
        rig.control.pitchClassLevel[pc] = 1.0f;
    return rig;
}

juce::AudioBuffer<float> noiseBuffer (int n, float level)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random r (7);
    for (int i = 0; i < n; ++i)
        b.setSample (0, i, level * (2.0f * r.nextFloat() - 1.0f));
    b.copyFrom (1, 0, b, 0, 0, n);
    return b;
}
} // namespace

TEST (Eolica, HeldChordRingsAtItsPitchClassesFromSilence)
{
    // C, E and G held over a silent bus: only the faint breath of noise excites the strings.
    auto rig = strings ({ 0, 4, 7 });
    auto out = rig.silence ((int) (3.0 * fs));
    ASSERT_GT (rms (out, 0, (int) fs), 1.0e-5f);

    const auto peaks = peaksOf (out, 0, (int) fs, 65536, 12, 0.01f);
    for (double hz : { 261.6256, 329.6276, 195.9977 })
        EXPECT_TRUE (hasPeakNear (peaks, hz, 0.005 * hz)) << hz;
    const auto mag = spectrum (out, 0, (int) fs, 65536);
    EXPECT_LT (relativeLevelAt (mag, 293.6648, fs, 65536), 0.05f); // D, not held
    EXPECT_LT (relativeLevelAt (mag, 233.0819, fs, 65536), 0.05f); // A#, not held

    for (int k = 0; k < 12; ++k)
    {
        if (k == 0 || k == 4 || k == 7)
            EXPECT_GT (rig.context.moduleLevels[k], 0.0f) << k;
        else
            EXPECT_EQ (rig.context.moduleLevels[k], 0.0f) << k;
    }
}

TEST (Eolica, ALevelOfExactlyTheThresholdExcitesNothing)
{
    ClaustroRig<StringBank> rig (fs);
    rig.values[pid::eolicaOn] = 1.0f;
    rig.control.pitchClassLevel[2] = 0.05f;
    const auto out = rig.silence ((int) fs);
    EXPECT_EQ (peak (out), 0.0f);
}

TEST (Eolica, StringsSitAtTheirPans)
{
    struct Case { int pc; float pan; };
    for (auto c : { Case { 0, 0.0f }, Case { 2, 0.866f }, Case { 3, -1.0f }, Case { 9, 1.0f }, Case { 8, -0.866f } })
    {
        auto rig = strings ({ c.pc });
        auto in = noiseBuffer ((int) fs, 0.1f);
        rig.process (in);
        const float l = rms (in, 0, (int) (0.5 * fs)), r = rms (in, 1, (int) (0.5 * fs));
        const float expected = (0.5f + 0.45f * c.pan) / (0.5f - 0.45f * c.pan);
        EXPECT_NEAR (r / l, expected, 0.02f * expected) << "pitch class " << c.pc;
    }
}

TEST (Eolica, RingOutFollowsRing)
{
    for (float ring : { 0.5f, 2.0f })
    {
        auto rig = strings ({ 9 }, ring, 1.0f);
        auto excite = noiseBuffer ((int) fs, 0.2f);
        rig.process (excite);
        rig.control.pitchClassLevel[9] = 0.0f; // released
        auto tail = rig.silence ((int) (ring * 1.5 * fs));
        const int from = (int) (0.1 * fs), span = (int) (0.5 * ring * fs);
        const float drop = toDb (rms (tail, 1, from + span, 2400)) - toDb (rms (tail, 1, from, 2400));
        EXPECT_NEAR (drop, -30.0f, 4.0f) << "ring " << ring; // 60 dB per ring seconds
    }
}

// ---------------------------------------------------------------------------------------- CAMPANARIO

namespace
{
ClaustroRig<BellTower> tower (float toll = 7.0f, float bronze = 0.5f)
{
    ClaustroRig<BellTower> rig (fs);
    rig.values[pid::campanarioOn] = 1.0f;
    rig.values[pid::campanarioMix] = 1.0f;
    rig.values[pid::campanarioToll] = toll;
    rig.values[pid::campanarioBronze] = bronze;
    return rig;
}

void strikeNote (ClaustroRig<BellTower>& rig, int lowestHeld, float velocity = 1.0f)
{
    rig.control.noteOnCount = 1;
    rig.control.lowestHeldNote = lowestHeld;
    rig.control.lastVelocity = velocity;
}
} // namespace

TEST (Campanario, PartialsStandInTheirRatiosOnTheLowestHeldPitchClass)
{
    // A held C2 decides the bell for a new G4: a C bell, base 130.81 Hz.
    auto rig = tower (7.0f, 1.0f);
    rig.silence (256);
    strikeNote (rig, 36);
    auto out = rig.silence (65536 + 4800);
    const double base = 440.0 * std::pow (2.0, -21.0 / 12.0);
    const auto peaks = peaksOf (out, 0, 4800, 65536, 40, 0.0001f);
    for (double ratio : { 0.5, 1.002, 1.2 * 1.004, 1.5, 2.0 * 1.002, 2.5 * 1.004, 2.67, 3.0 * 1.002 })
        EXPECT_TRUE (hasPeakNear (peaks, ratio * base, 1.5)) << "ratio " << ratio;
    EXPECT_EQ (rig.module.lastStruckNote(), 36);
}

TEST (Campanario, SlotsAlternateAndTheOldBellRingsOn)
{
    auto rig = tower();
    rig.silence (256);
    strikeNote (rig, 60);
    rig.silence (9600);
    const int first = rig.module.struckSlot();
    strikeNote (rig, 62); // D
    auto out = rig.silence (65536);
    EXPECT_NE (rig.module.struckSlot(), first);
    // Both bells sound: the C hum (65.4 Hz) and the D hum (73.4 Hz).
    const auto peaks = peaksOf (out, 0, 0, 65536, 16, 0.001f);
    EXPECT_TRUE (hasPeakNear (peaks, 65.41, 1.0));
    EXPECT_TRUE (hasPeakNear (peaks, 73.42, 1.0));
}

TEST (Campanario, NoHeldNoteStrikesTheLastNote)
{
    auto rig = tower();
    rig.silence (256);
    strikeNote (rig, 64);
    rig.silence (4800);
    strikeNote (rig, -1);
    rig.silence (256);
    EXPECT_EQ (rig.module.lastStruckNote(), 64);
}

TEST (Campanario, TollSetsTheRingTime)
{
    for (float toll : { 2.0f, 6.0f })
    {
        auto rig = tower (toll);
        rig.silence (256);
        strikeNote (rig, 60);
        auto out = rig.silence ((int) (toll * fs));
        // Late in the tail only the hum is left; it falls 60 dB per toll seconds.
        const int a = (int) (0.3 * toll * fs), b = (int) (0.6 * toll * fs);
        const float drop = toDb (rms (out, 0, b, 4800)) - toDb (rms (out, 0, a, 4800));
        EXPECT_NEAR (drop, -18.0f, 2.0f) << "toll " << toll;
    }
}

TEST (Campanario, SwitchingOnWithoutANoteStartsNoBurst)
{
    auto rig = tower();
    EXPECT_EQ (peak (rig.silence ((int) fs)), 0.0f);
    // The bells still answer the bus through the faint input coupling.
    auto in = noiseBuffer (4800, 0.5f);
    rig.process (in);
    EXPECT_GT (rms (rig.silence (4800), 0), 0.0f);
}

TEST (Campanario, VelocityScalesTheStrike)
{
    float level[2];
    for (int v = 0; v < 2; ++v)
    {
        auto rig = tower();
        rig.silence (256);
        strikeNote (rig, 60, v == 0 ? 0.0f : 1.0f);
        level[v] = rms (rig.silence (9600), 0);
    }
    // Burst amplitude 0.35 .. 1.0; the guarded output bends the louder strike a little.
    EXPECT_NEAR (level[1] / level[0], 1.0f / 0.35f, 0.15f);
}

// ------------------------------------------------------------------------------------ both rings

namespace
{
// What a module makes of its own excitation alone, over a silent bus: the strings' breath of noise
// with C, E and G held for two seconds, or a short bell struck softly 50 times, ten times a second.
// Its noise makes any one render's level a matter of chance within a few decibels, so the power is
// the mean of eight renders, each from its own noise seed.
float ownLevelDbAt (bool bells, double rate)
{
    double power = 0.0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed)
    {
        if (! bells)
        {
            ClaustroRig<StringBank> rig (rate);
            rig.context.claustroNoise = seed * 2654435761u;
            rig.values[pid::eolicaOn] = 1.0f;
            rig.values[pid::eolicaMix] = 1.0f;
            rig.control.pitchClassLevel[0] = rig.control.pitchClassLevel[4] = rig.control.pitchClassLevel[7] = 1.0f;
            power += powerBelow (rig.silence ((int) (2.0 * rate)), rate, 12000.0);
            continue;
        }
        ClaustroRig<BellTower> rig (rate);
        rig.context.claustroNoise = seed * 2654435761u;
        rig.values[pid::campanarioOn] = 1.0f;
        rig.values[pid::campanarioMix] = 1.0f;
        rig.values[pid::campanarioToll] = 1.0f;
        rig.silence (256);
        for (int k = 0; k < 50; ++k)
        {
            strikeNote (rig, 60, 0.0f);
            power += powerBelow (rig.silence ((int) (0.1 * rate)), rate, 12000.0) / 50.0;
        }
    }
    return 10.0f * (float) std::log10 (power / 8.0);
}
} // namespace

// Noise drawn once a sample and resonances set in hertz: the level they give must not follow the rate.
TEST (ClaustroA, StringsAndBellsRingAtTheSameLevelAtEveryRate)
{
    for (bool bells : { false, true })
    {
        const float reference = ownLevelDbAt (bells, 48000.0);
        ASSERT_GT (reference, -120.0f);
        for (double rate : { 44100.0, 96000.0, 192000.0 })
            EXPECT_NEAR (ownLevelDbAt (bells, rate), reference, 0.5f) << (bells ? "bells at " : "strings at ") << rate << " Hz";
    }
}

// ------------------------------------------------------------------------------------ all three

namespace
{
// Switches a module on, then off; checks it stops touching the bus within the fade, and that its
// state was cleared (back on with silence gives silence).
template <typename Module>
void checkSwitchOff (int onIndex, int mixIndex, std::function<void (ClaustroRig<Module>&)> excite)
{
    ClaustroRig<Module> rig (fs);
    rig.values[(size_t) onIndex] = 1.0f;
    rig.values[(size_t) mixIndex] = 1.0f;
    excite (rig);
    rig.values[(size_t) onIndex] = 0.0f;
    rig.control = {};

    auto fade = noiseBuffer ((int) (0.5 * fs), 0.3f);
    const auto dry = fade;
    rig.process (fade);
    int lastTouched = -1;
    for (int i = 0; i < fade.getNumSamples(); ++i)
        if (fade.getSample (0, i) != dry.getSample (0, i))
            lastTouched = i;
    // The 30 ms mix smoother falls below 1e-4 after about 0.28 s; then the bus is left alone.
    EXPECT_GT (lastTouched, (int) (0.2 * fs));
    EXPECT_LT (lastTouched, (int) (0.32 * fs));

    rig.values[(size_t) onIndex] = 1.0f;
    EXPECT_EQ (peak (rig.silence ((int) (0.5 * fs))), 0.0f) << "state survived the stop";
}
} // namespace

TEST (ClaustroA, SwitchingOffFadesThenClears)
{
    checkSwitchOff<VowelMouth> (pid::bocaOn, pid::bocaMix, [] (auto& rig) {
        auto in = noiseBuffer ((int) fs, 0.5f);
        rig.process (in);
    });
    checkSwitchOff<StringBank> (pid::eolicaOn, pid::eolicaMix, [] (auto& rig) {
        rig.control.pitchClassLevel[0] = rig.control.pitchClassLevel[7] = 1.0f;
        auto in = noiseBuffer ((int) fs, 0.5f);
        rig.process (in);
    });
    checkSwitchOff<BellTower> (pid::campanarioOn, pid::campanarioMix, [] (auto& rig) {
        rig.silence (256);
        strikeNote (rig, 60);
        rig.silence ((int) fs);
    });
}

namespace
{
template <typename Module>
void stress (int onIndex, int mixIndex, bool heldChord)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int block : { 1, 31, 256, 4096 })
            for (auto kind : { StressInput::silence, StressInput::noise, StressInput::dcStep, StressInput::nanBurst })
            {
                ClaustroRig<Module> rig (rate, block);
                rig.values[(size_t) onIndex] = 1.0f;
                rig.values[(size_t) mixIndex] = 1.0f;
                if (heldChord)
                    rig.control.pitchClassLevel[0] = rig.control.pitchClassLevel[4] = 1.0f;
                rig.control.noteOnCount = 1;
                rig.control.lowestHeldNote = 48;

                const int total = block == 1 ? 8192 : 16384;
                std::vector<float> l ((size_t) total), r ((size_t) total);
                fillStress (kind, l, r, 0);
                juce::AudioBuffer<float> io (2, total);
                io.copyFrom (0, 0, l.data(), total);
                io.copyFrom (1, 0, r.data(), total);
                {
                    ScopedAllocationCount count;
                    rig.process (io);
                    EXPECT_EQ (count.allocations(), 0u);
                }
                EXPECT_TRUE (allFinite (io)) << rate << " Hz, block " << block << ", input " << (int) kind;
                EXPECT_LT (peak (io), 50.0f) << rate << " Hz, block " << block << ", input " << (int) kind;
                for (float level : rig.context.moduleLevels)
                    EXPECT_TRUE (std::isfinite (level));
            }
}
} // namespace

TEST (ClaustroA, StayFiniteUnderHostileInputAtEveryRateAndBlockSize)
{
    stress<VowelMouth> (pid::bocaOn, pid::bocaMix, false);
    stress<StringBank> (pid::eolicaOn, pid::eolicaMix, true);
    stress<BellTower> (pid::campanarioOn, pid::campanarioMix, false);
}
