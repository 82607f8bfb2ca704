/*
 * Drives the two filter sections of a voice on their own and compares them with worked-out
 * numbers. A Rig holds an engine, one voice and a set of parameter values; retune() turns those
 * into coefficients and run() pushes audio through the chosen section in place. Tests read a
 * cutoff back from a coefficient, measure the gain of a sine, or feed in bad and extreme samples.
 * After a change to the voice's note or levels, retune() has to run before the cutoffs follow.
 */
#include "dsp/VoiceFilters.h"
#include "params/ParamSpec.h"
#include "support/EffectStress.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// One voice's filters driven directly, with the coefficients set as the control tick sets them.
struct Rig
{
    std::unique_ptr<VoiceEngine> engine = std::make_unique<VoiceEngine>();
    Voice voice;
    ValueArray values = paramDefaults();
    bool latticeSection;

    Rig (bool lattice, std::initializer_list<std::pair<int, float>> changes) : latticeSection (lattice)
    {
        engine->sampleRate = rate;
        // Zeroed before the changes go in, so the envelope moves no cutoff unless a test asks for
        // it. retune() comes last because it needs the rate, the values and the voice.
        values[pid::celosiaEnv] = 0.0f;
        for (auto [i, x] : changes)
            values[(size_t) i] = x;
        voice.active = true;
        voice.note = 60;
        voice.envLevel = 1.0f;
        voice.envStage = 1;
        retune();
    }

    void retune()
    {
        if (latticeSection)
            voicefilter::setLattice (*engine, voice, values.data());
        else
            voicefilter::setGlass (*engine, voice, values.data());
    }

    void run (float* l, float* r, int n)
    {
        for (int t = 0; t < n; t += 32)
        {
            const int len = std::min (32, n - t);
            if (latticeSection)
            {
                voicefilter::LatticeFrame frame;
                // Rebuilt from the values for every piece, which lets a changed filter type take
                // effect in run() without a retune().
                voicefilter::makeLatticeFrame (*engine, values.data(), frame);
                voicefilter::lattice (voice, frame, l + t, r + t, len);
            }
            else
            {
                voicefilter::glass (voice, values.data(), l + t, r + t, len);
            }
        }
    }

    // Steady-state gains of a sine on both sides, from fresh filter states.
    std::pair<double, double> gains (double hz)
    {
        // run() moves the filter states, so the voice is saved here and put back at the end;
        // successive measurements on one Rig then start from the same point.
        Voice fresh = voice;
        const int n = 24000, settle = 12000;
        std::vector<float> l ((size_t) n), r ((size_t) n);
        for (int i = 0; i < n; ++i)
            l[(size_t) i] = r[(size_t) i] = (float) std::sin (2.0 * pi * hz * i / rate);
        run (l.data(), r.data(), n);
        // Whole periods only, so low frequencies are measured as well as high ones.
        const double period = rate / hz;
        // At 250 Hz a period is 192 samples, and 62 of them make a window of 11904. Below 4 Hz no
        // whole period fits into the 12000 samples, and the lower bound of 1 prevents a division
        // by zero.
        const int window = std::max (1, (int) (std::floor ((n - settle) / period) * period));
        double el = 0.0, er = 0.0;
        for (int i = settle; i < settle + window; ++i)
        {
            el += (double) l[(size_t) i] * l[(size_t) i];
            er += (double) r[(size_t) i] * r[(size_t) i];
        }
        voice = fresh;
        // A sine of amplitude 1 has a mean square of 0.5, so doubling before the root gives its
        // amplitude, which is the gain.
        return { std::sqrt (2.0 * el / window), std::sqrt (2.0 * er / window) };
    }

    double gain (double hz) { return gains (hz).first; }

    double dB (double hz) { return 20.0 * std::log10 (gain (hz)); }
};

// The cutoff a filter stands at, read back from its coefficient.
double cutoffOf (const TptFilter& f) { return std::atan ((double) f.g) * rate / pi; }
} // namespace

TEST (Celosia, EachTypeHasItsGainAtTheCutoffAndItsSlope)
{
    struct Case
    {
        int type;
        float resonance;
        double atCutoff;   // gain at the cutoff
        double slope;      // dB per octave, away from the cutoff (0: not measured)
    };
    // LOW 24 is two low-passes of Q 0.5 and 0.54 (11.5 and 0.84 at full resonance); the others
    // reach Q 16.5.
    const Case cases[] = {
        { 0, 0.0f, 0.5 * 0.54, -24.0 }, { 0, 1.0f, 11.5 * 0.84, -24.0 }, { 1, 0.0f, 0.5, -12.0 }, { 1, 1.0f, 16.5, -12.0 },
        { 2, 0.0f, 1.4, 0.0 },          { 2, 1.0f, 1.4, 0.0 },           { 3, 0.0f, 0.5, 12.0 },  { 3, 1.0f, 16.5, 12.0 },
        { 4, 0.0f, 0.0, 0.0 },          { 4, 1.0f, 0.0, 0.0 },
    };
    // Leaves four octaves on both sides for the slopes: 16 * 250 is 4000 Hz, far below half the
    // rate, and 250 / 16 is 15.625 Hz, of which three whole periods still fit into the measuring
    // window.
    const double fc = 250.0;
    for (const auto& c : cases)
    {
        Rig rig (true, { { pid::celosiaType, (float) c.type }, { pid::celosiaRes, c.resonance }, { pid::celosiaCutoff, (float) fc },
                         { pid::celosiaKey, 0.0f } });
        // The tolerance is 3 % of the gain, such as 0.0081 for 0.27, but at least 0.005, since the
        // notch expects 0 and would otherwise allow no error at all.
        EXPECT_NEAR (rig.gain (fc), c.atCutoff, std::max (0.03 * c.atCutoff, 0.005)) << c.type << " " << c.resonance;
        if (c.slope < 0.0)
        {
            EXPECT_NEAR (rig.dB (8.0 * fc) - rig.dB (16.0 * fc), -c.slope, 1.0) << c.type << " " << c.resonance;
        }
        if (c.slope > 0.0)
        {
            EXPECT_NEAR (rig.dB (fc / 8.0) - rig.dB (fc / 16.0), c.slope, 1.0) << c.type << " " << c.resonance;
        }
        if (c.type == 4)
        {
            // Three octaves away the notch has let go: 0.97 at Q 0.5, all but 1 at Q 16.5.
            EXPECT_NEAR (rig.gain (fc * 8.0), 1.0, 0.035);
            EXPECT_NEAR (rig.gain (fc / 8.0), 1.0, 0.035);
        }
        if (c.type == 2)
        {
            // At Q 16.5 half the power is lost half a bandwidth (cutoff / Q) above the centre.
            const double half = fc / 16.5 * 0.5;
            if (c.resonance > 0.5f)
            {
                // half is 7.58 Hz, so the upper edge lies at 250.1 + 7.6 = 257.7 Hz, where 1.4 has
                // dropped to 0.99. At resonance 0 the band is far wider and its edge lies
                // elsewhere.
                EXPECT_NEAR (rig.gain (std::sqrt (half * half + fc * fc) + half), 1.4 / std::sqrt (2.0), 0.05);
            }
            EXPECT_LT (rig.gain (fc * 4.0), rig.gain (fc));
        }
    }
}

TEST (Celosia, CutoffFollowsTheKeysAndTheEnvelopeWithinItsLimits)
{
    struct Case
    {
        int note;
        float key, env, filterEnv, cutoff;
        double hz;
    };
    // The rows follow cutoff * 2^(key * (note - 60) / 12 + 6 * env * filterEnv), held between 20
    // Hz and 0.45 of the rate. The last row has -2 octaves from the key and +3 from the envelope,
    // so 500 becomes 1000 Hz; the one before it would reach 3.1 Hz and stops at 20.
    const Case cases[] = {
        { 60, 1.0f, 0.0f, 0.0f, 1000.0f, 1000.0 },   { 72, 1.0f, 0.0f, 0.0f, 1000.0f, 2000.0 },
        { 48, 0.5f, 0.0f, 0.0f, 1000.0f, 707.10678 }, { 84, 0.0f, 0.0f, 0.0f, 1000.0f, 1000.0 },
        { 60, 0.0f, -1.0f, 0.5f, 1000.0f, 125.0 },   { 60, 0.0f, 1.0f, 1.0f, 1000.0f, 0.45 * rate },
        { 60, 0.0f, -1.0f, 1.0f, 200.0f, 20.0 },     { 36, 1.0f, 0.5f, 1.0f, 500.0f, 1000.0 },
    };
    for (const auto& c : cases)
    {
        Rig rig (true, { { pid::celosiaKey, c.key }, { pid::celosiaEnv, c.env }, { pid::celosiaCutoff, c.cutoff } });
        rig.voice.note = c.note;
        rig.voice.filterEnv = c.filterEnv;
        rig.retune();
        for (int side = 0; side < 2; ++side)
            for (int stage = 0; stage < 2; ++stage)
                EXPECT_NEAR (cutoffOf (rig.voice.latticeFilter[side][stage]), c.hz, c.hz * 1e-4) << c.note << " " << c.key;
    }

    // Measured: one octave up the keyboard with KEY TRACK 1 moves the resonance peak an octave.
    for (const int note : { 60, 72 })
    {
        Rig rig (true, { { pid::celosiaType, 1.0f }, { pid::celosiaRes, 1.0f }, { pid::celosiaCutoff, 600.0f }, { pid::celosiaKey, 1.0f } });
        rig.voice.note = note;
        rig.retune();
        const double at = note == 60 ? 600.0 : 1200.0;
        EXPECT_NEAR (rig.gain (at), 16.5, 0.5) << note;
        // A two-pole low-pass this sharp passes about 1/3 an octave above its cutoff and 4/3 an
        // octave below, so each bound sits just above its expected value.
        EXPECT_LT (rig.gain (at * 2.0), 0.5) << note;
        EXPECT_LT (rig.gain (at / 2.0), 1.5) << note;
    }
}

TEST (Celosia, EnvelopeRisesInItsAttackAndFallsInItsRelease)
{
    Rig rig (true, { { pid::celosiaAttack, 1.0f }, { pid::celosiaRelease, 2.0f } });
    std::vector<float> l (48000, 0.1f), r (48000, 0.1f);
    rig.run (l.data(), r.data(), 48000);
    EXPECT_NEAR (rig.voice.filterEnv, 0.9f, 0.005f);   // 90 % in FILTER ATTACK
    // Starts the release from fully open instead of the 0.9 reached above, so that 0.01 after
    // 96000 samples, two seconds, is 1 % of the start.
    rig.voice.filterEnv = 1.0f;
    rig.voice.envStage = 2;
    std::vector<float> l2 (96000, 0.1f), r2 (96000, 0.1f);
    rig.run (l2.data(), r2.data(), 96000);
    EXPECT_NEAR (rig.voice.filterEnv, 0.01f, 0.001f);  // 99 % down in FILTER RELEASE

    // The envelope's sweep reaches the cutoff at the next control tick: FILTER ENV -1 with the
    // envelope open puts a 4 kHz cutoff six octaves down.
    Rig sweep (true, { { pid::celosiaEnv, -1.0f }, { pid::celosiaCutoff, 4000.0f }, { pid::celosiaKey, 0.0f } });
    sweep.voice.filterEnv = 1.0f;
    sweep.retune();
    EXPECT_NEAR (cutoffOf (sweep.voice.latticeFilter[0][0]), 62.5, 0.01);
}

TEST (Celosia, SecondStageStandsStillOutsideLow24)
{
    Rig rig (true, { { pid::celosiaType, 0.0f } });
    std::vector<float> l (512, 0.5f), r (512, -0.5f);
    rig.run (l.data(), r.data(), 512);
    const auto kept = rig.voice.latticeFilter[1][1];
    // A zero state would let the comparisons below pass without proving anything.
    ASSERT_NE (kept.ic2, 0.0f);
    rig.values[pid::celosiaType] = 1.0f;
    rig.run (l.data(), r.data(), 512);
    EXPECT_EQ (rig.voice.latticeFilter[1][1].ic1, kept.ic1);
    EXPECT_EQ (rig.voice.latticeFilter[1][1].ic2, kept.ic2);
}

TEST (Vidrio, LightAndLowCutShapeTheSoundWithDepthZero)
{
    Rig rig (false, { { pid::depth, 0.0f }, { pid::light, 2000.0f }, { pid::bloom, 0.0f }, { pid::lowCut, 100.0f } });
    // 450 Hz is close to the geometric middle of 100 and 2000 Hz; each filter passes about 0.98
    // there, and 0.98 * 0.98 gives the 0.96.
    EXPECT_NEAR (rig.gain (450.0), 0.96, 0.02);         // between the two corners, both a little down
    EXPECT_NEAR (rig.gain (2000.0), 0.62, 0.02);        // the light's Q at its cutoff
    EXPECT_NEAR (rig.gain (100.0), 0.6, 0.02);          // the low cut's Q at its cutoff
    EXPECT_NEAR (rig.dB (25.0) - rig.dB (12.5), 12.0, 1.0);

    // With the light at 500 Hz, 2000 and 4000 Hz lie two and three octaves above it, and the low
    // cut at 20 Hz stays out of the measurement.
    Rig dark (false, { { pid::depth, 0.0f }, { pid::light, 500.0f }, { pid::bloom, 0.0f }, { pid::lowCut, 20.0f } });
    EXPECT_NEAR (dark.dB (2000.0) - dark.dB (4000.0), 12.0, 1.0);
}

TEST (Vidrio, BloomClosesTheLightAsTheNoteFadesButNeverBelow120Hz)
{
    struct Case
    {
        float light, bloom, envLevel;
        double hz;
    };
    // The rows follow light * 2^(-3 * bloom * (1 - envLevel)), at least 120 Hz: 4000 falls three
    // octaves to 500, half bloom at half level gives -0.75 octaves, and 600 would reach 75 but
    // stops at 120.
    const Case cases[] = { { 4000.0f, 0.0f, 0.0f, 4000.0 }, { 4000.0f, 1.0f, 1.0f, 4000.0 }, { 4000.0f, 1.0f, 0.0f, 500.0 },
                           { 4000.0f, 0.5f, 0.5f, 4000.0 * std::pow (2.0, -0.75) }, { 600.0f, 1.0f, 0.0f, 120.0 } };
    for (const auto& c : cases)
    {
        Rig rig (false, { { pid::light, c.light }, { pid::bloom, c.bloom } });
        rig.voice.envLevel = c.envLevel;
        rig.retune();
        EXPECT_NEAR (cutoffOf (rig.voice.lightFilter[0]), c.hz, c.hz * 1e-4) << c.bloom << " " << c.envLevel;
        EXPECT_NEAR (cutoffOf (rig.voice.lightFilter[1]), c.hz, c.hz * 1e-4);
    }
}

TEST (Vidrio, GlassRingsAtItsThreeRatiosTheRightSideTwoPercentHigher)
{
    Rig rig (false, { { pid::depth, 1.0f }, { pid::tint, 1000.0f }, { pid::light, 18000.0f }, { pid::bloom, 0.0f }, { pid::lowCut, 20.0f } });
    std::vector<double> freqs, left, right;
    // Steps of 0.2 % are fine enough to show a 2 % shift between the sides within the 0.005
    // allowed below; the range ends above the highest right-hand peak, near 2785 Hz.
    for (double f = 800.0; f < 3300.0; f *= 1.002)
    {
        freqs.push_back (f);
        const auto [l, r] = rig.gains (f);
        left.push_back (l);
        right.push_back (r);
    }
    auto peaks = [&] (const std::vector<double>& g)
    {
        std::vector<double> out;
        // Strictly above the left neighbour but only not below the right, so a flat top of two
        // equal points counts once. The end points lack a neighbour and are left out.
        for (size_t i = 1; i + 1 < g.size(); ++i)
            if (g[i] > g[i - 1] && g[i] >= g[i + 1])
                out.push_back (freqs[i]);
        return out;
    };
    const auto pl = peaks (left), pr = peaks (right);
    ASSERT_EQ (pl.size(), 3u);
    ASSERT_EQ (pr.size(), 3u);
    const double ratios[] = { 1.0, 1.68, 2.73 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (pl[(size_t) i], 1000.0 * ratios[i], 1000.0 * ratios[i] * 0.02) << i;
        EXPECT_NEAR (pr[(size_t) i] / pl[(size_t) i], 1.02, 0.005) << i;
    }
    // The ring lifts the first resonance well above the dry 0.45 that DEPTH 1 leaves.
    EXPECT_GT (rig.gain (1000.0), 1.3);
    EXPECT_LT (rig.gain (1300.0), 0.9);
}

TEST (VoiceFilters, NanGivesOneSilentSampleThenFiniteSound)
{
    for (const bool lattice : { false, true })
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            Rig rig (lattice, { { pid::celosiaRes, 1.0f }, { pid::depth, 1.0f } });
            std::vector<float> l (4800), r (4800);
            for (int i = 0; i < 4800; ++i)
                l[(size_t) i] = r[(size_t) i] = 0.5f * (float) std::sin (2.0 * pi * 700.0 * i / rate);
            // Only the left input is spoiled, yet both outputs must be silent at this sample. 1000
            // falls at position 8 of the piece starting at 992, so the rest of that piece has to
            // recover too.
            l[1000] = bad;
            rig.run (l.data(), r.data(), 4800);
            EXPECT_EQ (l[1000], 0.0f) << lattice;
            EXPECT_EQ (r[1000], 0.0f) << lattice;
            float after = 0.0f;
            for (int i = 1001; i < 4800; ++i)
            {
                ASSERT_TRUE (std::isfinite (l[(size_t) i]) && std::isfinite (r[(size_t) i])) << lattice << " " << i;
                after = std::max (after, std::abs (l[(size_t) i]));
            }
            EXPECT_GT (after, 0.01f) << "the sound comes back after the bad sample";
        }
}

TEST (VoiceFilters, SilenceNoiseDcAndNanBurstsStayFinite)
{
    using orlo::test::StressInput;
    for (const auto kind : { StressInput::silence, StressInput::noise, StressInput::dcStep, StressInput::nanBurst })
        for (int section = 0; section < 6; ++section)
        {
            // VIDRIO at its most resonant, then each CELOSIA type at full resonance.
            const bool lattice = section > 0;
            // Section 0 passes type -1, which the lattice functions never see, because that Rig
            // calls just the glass ones.
            Rig rig (lattice, { { pid::depth, 1.0f }, { pid::tint, 4000.0f }, { pid::light, 18000.0f },
                                { pid::celosiaType, (float) (section - 1) }, { pid::celosiaRes, 1.0f },
                                { pid::celosiaCutoff, 20000.0f } });
            std::vector<float> l (8192), r (8192);
            orlo::test::fillStress (kind, l, r, 0);
            rig.run (l.data(), r.data(), 8192);
            // The bound of 1000 catches a filter that runs away while its samples are still
            // finite.
            for (size_t i = 0; i < l.size(); ++i)
                ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i]) && std::abs (l[i]) < 1000.0f)
                    << (int) kind << " " << section << " " << i;
        }
}
