// CORTEJO, ASCENSIÓN, MANTO, PEREGRINO, SUSURRO, RESPIRO and VELADORA, each driven directly with
// rendered audio and measured.

#include "dsp/effects/BreathFilter.h"
#include "dsp/effects/CandleFlicker.h"
#include "dsp/effects/EndlessRise.h"
#include "dsp/effects/Ensemble.h"
#include "dsp/effects/SpectralVeil.h"
#include "dsp/effects/WanderingEcho.h"
#include "dsp/effects/WhisperGallery.h"
#include "support/AllocationCounter.h"
#include "support/EffectStress.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <random>

using namespace orlo::test;

namespace
{
// One module with its own CLAUSTRO context, fed whole signals in sub-blocks like the renderer does.
template <typename Module>
struct Rig
{
    ClaustroContext context;
    std::unique_ptr<Module> module = std::make_unique<Module>();
    BlockControl control;

    explicit Rig (double fs = 48000.0)
    {
        context.sampleRate = fs;
        context.mixCoefficient = 1.0f - (float) std::exp (-1.0 / (0.03 * fs));
        module->prepare (context, 512);
        module->reset (context);
    }

    // Processes [start, start + length) of both channels in place, sub-blocks of at most `block` (<= 256).
    void run (const ValueArray& v, std::vector<float>& l, std::vector<float>& r, int start = 0, int length = -1,
              int block = 256)
    {
        const int end = length < 0 ? (int) l.size() : start + length;
        for (int pos = start; pos < end;)
        {
            const int n = std::min ({ block, 256, end - pos });
            control.n = n;
            module->process (v.data(), control, l.data() + pos, r.data() + pos, n, context);
            pos += n;
        }
    }
};

struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo (int n) : l ((size_t) n, 0.0f), r ((size_t) n, 0.0f) {}

    juce::AudioBuffer<float> buffer() const
    {
        juce::AudioBuffer<float> b (2, (int) l.size());
        b.copyFrom (0, 0, l.data(), (int) l.size());
        b.copyFrom (1, 0, r.data(), (int) r.size());
        return b;
    }
};

Stereo sine (int n, double hz, double fs, float amplitude = 0.5f)
{
    Stereo s (n);
    for (int i = 0; i < n; ++i)
        s.l[(size_t) i] = s.r[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * hz * i / fs);
    return s;
}

int firstAbove (const std::vector<float>& x, float threshold, int from = 0)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > threshold)
            return i;
    return -1;
}

double sumOf (const std::vector<float>& x, int from, int to)
{
    double s = 0.0;
    for (int i = from; i < to; ++i)
        s += x[(size_t) i];
    return s;
}

float rmsOf (const std::vector<float>& x, int from, int to)
{
    double s = 0.0;
    for (int i = from; i < to; ++i)
        s += (double) x[(size_t) i] * x[(size_t) i];
    return (float) std::sqrt (s / (to - from));
}

float peakOf (const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    for (int i = from; i < to; ++i)
        p = std::max (p, std::abs (x[(size_t) i]));
    return p;
}

bool nearAny (const std::vector<double>& found, double hz, double tolerance)
{
    for (auto f : found)
        if (std::abs (f - hz) < tolerance)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------- CORTEJO

TEST (Cortejo, DepthZeroIsThreeCopiesAtElevenMilliseconds)
{
    Rig<Ensemble> rig;
    const auto v = valuesWith ({ { pid::cortejoOn, 1.0f }, { pid::cortejoDepth, 0.0f }, { pid::cortejoMix, 1.0f } });
    Stereo settle (48000);
    rig.run (v, settle.l, settle.r); // the mix smoother reaches 1: only the wet signal is heard

    Stereo s (4000);
    s.l[0] = 1.0f;
    s.r[0] = 0.5f;
    rig.run (v, s.l, s.r);

    // 11 ms is 528 samples at 48 kHz; a read at delay 528 returns the sample stored 527 writes before.
    // (The float mix smoother settles just short of 1, so a trace of the dry impulse remains.)
    const int onset = firstAbove (s.l, 1.0e-3f);
    EXPECT_GE (onset, 527);
    EXPECT_LE (onset, 528);
    EXPECT_NEAR (sumOf (s.l, 0, 4000), 1.74, 0.01); // 3 x 0.58, low-passed at unity DC gain
    EXPECT_NEAR (sumOf (s.r, 0, 4000), 0.87, 0.005);
    EXPECT_LT (peakOf (s.l, onset + 40, 4000), 1.0e-5f); // one impulse, no walk, no shiver
}

TEST (Cortejo, StartsWithTheHistoryWrittenWhileOff)
{
    Rig<Ensemble> rig;
    const auto off = valuesWith ({ { pid::cortejoOn, 0.0f }, { pid::cortejoDepth, 0.0f }, { pid::cortejoMix, 1.0f } });
    auto on = off;
    on[pid::cortejoOn] = 1.0f;

    Stereo s (2000);
    s.l[0] = 1.0f;
    rig.run (off, s.l, s.r, 0, 100);
    EXPECT_EQ (s.l[0], 1.0f); // off: the bus is untouched
    rig.run (on, s.l, s.r, 100, 1900);
    EXPECT_GT (peakOf (s.l, 520, 540), 0.01f); // the impulse from before the switch is heard
}

TEST (Cortejo, FullRateAndDepthStayWithinTheRing)
{
    for (double fs : { 44100.0, 48000.0, 192000.0 })
    {
        Rig<Ensemble> rig (fs);
        const auto v = valuesWith ({ { pid::cortejoOn, 1.0f }, { pid::cortejoDepth, 1.0f }, { pid::cortejoRate, 1.0f },
                                     { pid::cortejoMix, 1.0f } });
        auto s = sine ((int) fs * 2, 330.0, fs);
        rig.run (v, s.l, s.r);
        // The walk moves the copies: the wet sine is modulated but stays around its input level.
        const float level = rmsOf (s.l, (int) fs, (int) fs * 2);
        EXPECT_GT (level, 0.3f) << fs;
        EXPECT_LT (level, 1.0f) << fs;
    }
}

// ---------------------------------------------------------------- ASCENSIÓN

TEST (Ascension, StandingRiseShiftsAToneToFixedRatios)
{
    struct Case { float height; };
    for (Case c : { Case { 0.0f }, Case { 1.0f } })
    {
        Rig<EndlessRise> rig; // rise phase 0 from construction
        const auto v = valuesWith ({ { pid::ascensionOn, 1.0f }, { pid::ascensionRise, 0.0f },
                                     { pid::ascensionHeight, c.height }, { pid::ascensionMix, 1.0f } });
        // 444.44 Hz fits exactly 20 cycles into half a grain (45 ms), so the two heads of a voice
        // agree in phase and the shifted tone is clean.
        const double fs = 48000.0, f0 = 20.0 / 0.045, up = std::exp2 (c.height);
        auto s = sine (96000, f0, fs, 0.3f);
        rig.run (v, s.l, s.r);
        const auto b = s.buffer();

        // Left: voice at 2^height silent, voice at 2^(0.5 + height) full. Right: 2^0.25 and 2^0.75, both 0.707.
        const auto left = spectralPeaks (b, 0, 48000, 32768, fs, 1, 0.05f);
        ASSERT_FALSE (left.empty());
        EXPECT_NEAR (left[0], f0 * std::sqrt (2.0) * up, 4.0 * up) << c.height;

        const auto right = spectralPeaks (b, 1, 48000, 32768, fs, 2, 0.05f);
        EXPECT_TRUE (nearAny (right, f0 * std::exp2 (0.25) * up, 4.0 * up)) << c.height;
        EXPECT_TRUE (nearAny (right, f0 * std::exp2 (0.75) * up, 4.0 * up)) << c.height;
        EXPECT_EQ (rig.context.moduleLevels[13], 0.0f);
    }
}

// "Nevada" played as one C6 with ASCENSIÓN its only effect: HALO at OCTAVE +2 puts partials up to
// 21 kHz into the shifter, whose heads read at 2 to 4 times speed. Nothing may fold back: frame by
// frame (43 ms, while the rise moves the ratios by 0.2 %), at least 90 % of the energy lies within
// 3 % of the note's harmonics or of their copies at the ratios of that side's two voices (HALO's
// FORM 1 puts most of its energy in the third to fifth harmonics, whose copies would all lie past
// the limit).
TEST (Ascension, TransposedPartialsDoNotFoldBackIntoTheBand)
{
    Harness h (48000.0, 512);
    h.processor().setCurrentProgram (62);
    ASSERT_EQ (h.processor().getProgramName (62), "Nevada");
    h.set ({ { pid::spaceOn, 0.0f }, { pid::peregrinoOn, 0.0f } });
    ASSERT_GE (h.get (pid::ascensionOn), 0.5f);
    const double fs = 48000.0, f0 = 440.0 * std::exp2 ((84 + 24 - 69) / 12.0);
    const double rise = h.get (pid::ascensionRise), height = h.get (pid::ascensionHeight);
    const double step = 0.25 * rise * std::abs (rise) / fs;
    constexpr int frame = 2048;
    constexpr double offsets[4] { 0.0, 0.5, 0.25, 0.75 };

    h.render (24000, { Harness::noteOn (0, 84) });
    double onPartials = 0.0, onHarmonics = 0.0, all = 0.0;
    for (int f = 0; f < 48; ++f)
    {
        const auto out = h.render (frame);
        const double end = h.engine().claustro.moduleLevels()[13];
        const double middle = end - step * frame / 2.0;
        for (int channel = 0; channel < 2; ++channel)
        {
            std::vector<double> expected, harmonics;
            for (double k = 1.0; k * f0 < fs / 2.0; k += 1.0)
                harmonics.push_back (k * f0);
            expected = harmonics;
            for (int v = 2 * channel; v < 2 * channel + 2; ++v)
            {
                const double q = middle + offsets[v] - std::floor (middle + offsets[v]);
                for (double k = 1.0; k * f0 * std::exp2 (q + height) < fs / 2.0; k += 1.0)
                    expected.push_back (k * f0 * std::exp2 (q + height));
            }
            const auto mag = spectrum (out, channel, 0, frame);
            auto near = [&] (const std::vector<double>& set, double hz)
            {
                for (double e : set)
                    if (std::abs (hz - e) <= 0.03 * e)
                        return true;
                return false;
            };
            for (size_t k = 1; k < mag.size(); ++k)
            {
                const double e = (double) mag[k] * mag[k], hz = (double) k * fs / frame;
                all += e;
                onPartials += near (expected, hz) ? e : 0.0;
                onHarmonics += near (harmonics, hz) ? e : 0.0;
            }
        }
    }
    ASSERT_GT (all, 0.0);
    EXPECT_GE (onPartials / all, 0.9);
    // What the ear hears of it: the copies that would land past the limit are gone, so the note's
    // own harmonics carry nearly all of the sound.
    EXPECT_GE (onHarmonics / all, 0.9);
}

// The published phase of a turning module after one second of silence, in odd sub-block sizes.
template <typename Module>
float phaseAfterOneSecond (std::initializer_list<std::pair<int, float>> settings, int levelIndex)
{
    Rig<Module> rig;
    Stereo s (48000);
    rig.run (valuesWith (settings), s.l, s.r, 0, -1, 37);
    return rig.context.moduleLevels[levelIndex];
}

TEST (Ascension, RiseCompletesAnOctaveInFourSecondsEitherWay)
{
    struct Case { float rise; float phase; };
    for (Case c : { Case { 1.0f, 0.25f }, Case { -1.0f, 0.75f }, Case { 0.5f, 0.0625f } })
        EXPECT_NEAR (phaseAfterOneSecond<EndlessRise> ({ { pid::ascensionOn, 1.0f }, { pid::ascensionRise, c.rise },
                                                        { pid::ascensionMix, 1.0f } }, 13),
                     c.phase, 1.0e-3) << c.rise;
}

TEST (Ascension, RisingToneKeepsASteadyLevel)
{
    Rig<EndlessRise> rig;
    const auto v = valuesWith ({ { pid::ascensionOn, 1.0f }, { pid::ascensionRise, 1.0f }, { pid::ascensionMix, 1.0f } });
    auto s = sine (48000 * 8, 300.0, 48000.0, 0.3f);
    rig.run (v, s.l, s.r);
    // Voices cross-fade as they wrap: the level over each half second stays within a few dB.
    float lo = 1.0e9f, hi = 0.0f;
    for (int start = 48000; start + 24000 <= (int) s.l.size(); start += 24000)
    {
        const float level = rmsOf (s.l, start, start + 24000);
        lo = std::min (lo, level);
        hi = std::max (hi, level);
    }
    EXPECT_GT (lo, 0.05f);
    EXPECT_LT (20.0f * std::log10 (hi / lo), 4.0f);
}

// ---------------------------------------------------------------- MANTO

TEST (Manto, TransformAgreesWithADirectTransform)
{
    VeilFft fft;
    fft.prepare();
    constexpr int n = VeilFft::size;
    std::mt19937 gen (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> x (n), re (n), im (n, 0.0f);
    for (int i = 0; i < n; ++i)
        re[(size_t) i] = x[(size_t) i] = dist (gen);

    fft.forward (re.data(), im.data());

    double largest = 0.0, worst = 0.0;
    std::vector<std::complex<double>> direct (n);
    for (int k = 0; k < n; ++k)
    {
        std::complex<double> acc;
        for (int t = 0; t < n; ++t)
            acc += (double) x[(size_t) t] * std::polar (1.0, -2.0 * M_PI * (double) k * t / n);
        direct[(size_t) k] = acc;
        largest = std::max (largest, std::abs (acc));
    }
    for (int k = 0; k < n; ++k)
        worst = std::max (worst, std::abs (direct[(size_t) k] - std::complex<double> (re[(size_t) k], im[(size_t) k])));
    EXPECT_LT (worst / largest, 1.0e-4);

    // The inverse is unscaled: a round trip gives the input times the size.
    fft.inverse (re.data(), im.data());
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (re[(size_t) i] / n, x[(size_t) i], 1.0e-4) << i;
}

TEST (Manto, WetOnsetComes3584SamplesAfterAnImpulse)
{
    for (float blur : { 0.1f, 2.5f, 12.0f })
    {
        Rig<SpectralVeil> rig;
        const auto v = valuesWith ({ { pid::mantoOn, 1.0f }, { pid::mantoBlur, blur }, { pid::mantoShimmer, 0.0f },
                                     { pid::mantoMix, 1.0f } });
        Stereo s (8192);
        s.l[0] = 1.0f;
        rig.run (v, s.l, s.r);
        EXPECT_EQ (firstAbove (s.l, 1.0e-6f, 1), 3584) << blur;
    }
}

TEST (Manto, SteadySineKeepsItsLevelWithoutShimmer)
{
    Rig<SpectralVeil> rig;
    const auto v = valuesWith ({ { pid::mantoOn, 1.0f }, { pid::mantoBlur, 0.1f }, { pid::mantoShimmer, 0.0f },
                                 { pid::mantoMix, 1.0f } });
    auto s = sine (48000 * 3, 997.0, 48000.0, 0.25f); // small enough for the wet tanh to stay nearly linear
    const float in = rmsOf (s.l, 96000, 144000);
    rig.run (v, s.l, s.r);
    for (auto* ch : { &s.l, &s.r })
        EXPECT_NEAR (20.0 * std::log10 (rmsOf (*ch, 96000, 144000) / in), 0.0, 0.5);
    EXPECT_NEAR (rig.context.moduleLevels[14], 0.25f, 0.01f); // the meter follows the left wet peak
}

TEST (Manto, LongBlurHoldsAChordAfterItStops)
{
    struct Case { float blur; bool audibleAfterTwoSeconds; };
    for (Case c : { Case { 12.0f, true }, Case { 0.1f, false } })
    {
        Rig<SpectralVeil> rig;
        const auto v = valuesWith ({ { pid::mantoOn, 1.0f }, { pid::mantoBlur, c.blur }, { pid::mantoShimmer, 0.35f },
                                     { pid::mantoMix, 1.0f } });
        auto s = sine (48000 * 6, 440.0, 48000.0, 0.5f);
        std::fill (s.l.begin() + 48000 * 3, s.l.end(), 0.0f);
        std::fill (s.r.begin() + 48000 * 3, s.r.end(), 0.0f);
        rig.run (v, s.l, s.r);
        const float tail = rmsOf (s.l, 48000 * 5, 48000 * 6);
        EXPECT_EQ (tail > 1.0e-3f, c.audibleAfterTwoSeconds) << c.blur << " " << tail;
    }
}

TEST (Manto, SwitchingOnSeesTheRecentInputAtTheFirstHop)
{
    Rig<SpectralVeil> rig;
    auto v = valuesWith ({ { pid::mantoOn, 0.0f }, { pid::mantoBlur, 0.1f }, { pid::mantoShimmer, 0.0f }, { pid::mantoMix, 1.0f } });
    auto s = sine (20000, 1000.0, 48000.0, 0.5f);
    rig.run (v, s.l, s.r, 0, 10000);
    v[pid::mantoOn] = 1.0f;
    rig.run (v, s.l, s.r, 10000, 10000);
    // The first hop lands 1537 samples after its own position, within 512 samples of switching on.
    EXPECT_GT (peakOf (s.l, 10000 + 512 + 1537, 10000 + 512 + 1537 + 512), 1.0e-3f);
}

// ---------------------------------------------------------------- PEREGRINO

TEST (Peregrino, EchoTimesFollowTheTempo)
{
    struct Case { float choice; int numerator; double beats; };
    for (Case c : { Case { 0, 4, 0.5 }, Case { 1, 4, 0.75 }, Case { 2, 4, 1.0 }, Case { 3, 4, 1.5 }, Case { 4, 4, 2.0 },
                    Case { 5, 4, 3.0 }, Case { 6, 3, 3.0 }, Case { 7, 4, 8.0 }, Case { 6, 1, 1.0 }, Case { 6, 0, 1.0 },
                    Case { -2, 4, 0.5 }, Case { 9, 4, 8.0 }, Case { 2.9f, 4, 1.0 } })
        EXPECT_EQ (WanderingEcho::beatsFor (c.choice, c.numerator), c.beats) << c.choice << " " << c.numerator;
}

TEST (Peregrino, QuarterAt120IsHalfASecondOnTheLeftThenTheRight)
{
    // WALK 0: no wobble, no diffusion; the two allpasses of a side are pure delays (521 left, 494 right).
    struct Case { float feedback; };
    for (Case c : { Case { 0.0f }, Case { 0.5f } })
    {
        Rig<WanderingEcho> rig;
        rig.control.tempo = 120.0;
        const auto v = valuesWith ({ { pid::peregrinoOn, 1.0f }, { pid::peregrinoTime, 2.0f }, { pid::peregrinoFeedback, c.feedback },
                                     { pid::peregrinoWalk, 0.0f }, { pid::peregrinoMix, 1.0f } });
        Stereo settle (48000);
        rig.run (v, settle.l, settle.r);

        Stereo s (60000);
        s.l[0] = s.r[0] = 1.0f;
        rig.run (v, s.l, s.r);
        EXPECT_EQ (firstAbove (s.l, 1.0e-6f, 1), 24000 + 521) << c.feedback;
        if (c.feedback == 0.0f)
        {
            EXPECT_LT (peakOf (s.r, 1, 60000), 1.0e-9f);
            EXPECT_LT (peakOf (s.l, 24521 + 200, 60000), 1.0e-6f); // exactly one echo
        }
        else
        {
            EXPECT_EQ (firstAbove (s.r, 1.0e-6f, 1), 24521 + 24000 + 494);
        }
    }
}

TEST (Peregrino, TempoGlidesWhileActiveAndJumpsOnSwitchOn)
{
    Rig<WanderingEcho> rig;
    const auto v = valuesWith ({ { pid::peregrinoOn, 1.0f }, { pid::peregrinoTime, 2.0f }, { pid::peregrinoFeedback, 0.0f },
                                 { pid::peregrinoWalk, 0.0f }, { pid::peregrinoMix, 1.0f } });
    rig.control.tempo = 60.0; // switching on at 60 BPM: one beat is 48000 samples at once
    Stereo s (100000);
    s.l[0] = 1.0f;
    rig.run (v, s.l, s.r);
    EXPECT_EQ (firstAbove (s.l, 1.0e-6f, 1), 48000 + 521);

    // A tempo of 0 counts as 20 BPM; the echo time glides there instead of jumping.
    rig.control.tempo = 0.0;
    Stereo later (2400);
    rig.run (v, later.l, later.r);
    EXPECT_TRUE (allFinite (later.buffer()));
}

TEST (Peregrino, SwitchingOffForgetsTheLinesWithoutEchoingOldSound)
{
    Rig<WanderingEcho> rig;
    rig.control.tempo = 120.0;
    auto v = valuesWith ({ { pid::peregrinoOn, 1.0f }, { pid::peregrinoTime, 2.0f }, { pid::peregrinoFeedback, 0.9f },
                           { pid::peregrinoWalk, 0.3f }, { pid::peregrinoMix, 1.0f } });
    Stereo s (120000);
    for (int i = 0; i < 2000; ++i)
        s.l[(size_t) i] = s.r[(size_t) i] = 0.5f * (float) std::sin (0.05 * i);
    rig.run (v, s.l, s.r, 0, 4000);

    // Off: the mix fades out, then the lines are emptied; on again soon after, long before the
    // memory wipe could have swept the whole line.
    v[pid::peregrinoOn] = 0.0f;
    rig.run (v, s.l, s.r, 4000, 16000);
    EXPECT_EQ (rig.context.moduleLevels[12], 0.0f);
    v[pid::peregrinoOn] = 1.0f;
    std::fill (s.l.begin() + 20000, s.l.end(), 0.0f);
    std::fill (s.r.begin() + 20000, s.r.end(), 0.0f);
    rig.run (v, s.l, s.r, 20000, 100000);
    EXPECT_EQ (peakOf (s.l, 20000, 120000), 0.0f);
    EXPECT_EQ (peakOf (s.r, 20000, 120000), 0.0f);
}

TEST (Peregrino, ExtremeTempiReadInsideTheLines)
{
    struct Case { double tempo; float choice; };
    for (Case c : { Case { 20.0, 7.0f }, Case { 1.0e9, 0.0f }, Case { std::nan (""), 3.0f }, Case { -5.0, 6.0f } })
    {
        Rig<WanderingEcho> rig;
        rig.control.tempo = c.tempo;
        const auto v = valuesWith ({ { pid::peregrinoOn, 1.0f }, { pid::peregrinoTime, c.choice }, { pid::peregrinoFeedback, 0.95f },
                                     { pid::peregrinoWalk, 1.0f }, { pid::peregrinoMix, 1.0f } });
        Stereo s (20000);
        fillStress (StressInput::noise, s.l, s.r, 0);
        rig.run (v, s.l, s.r);
        EXPECT_TRUE (allFinite (s.buffer())) << c.tempo;
        EXPECT_LT (peakOf (s.l, 0, 20000), 4.0f) << c.tempo;
    }
}

// ---------------------------------------------------------------- SUSURRO

TEST (Susurro, StandingDomePlacesSixTapsAroundTheListener)
{
    Rig<WhisperGallery> rig;
    const auto v = valuesWith ({ { pid::susurroOn, 1.0f }, { pid::susurroDome, 0.0f }, { pid::susurroTurn, 0.0f },
                                 { pid::susurroMix, 1.0f } });
    Stereo settle (24000);
    rig.run (v, settle.l, settle.r);

    // A short 3 kHz burst, so the 260 Hz input high-pass lets it through.
    Stereo s (20000);
    for (int i = 0; i < 48; ++i)
        s.l[(size_t) i] = s.r[(size_t) i] = (float) std::sin (2.0 * M_PI * 3000.0 * i / 48000.0);
    rig.run (v, s.l, s.r);

    const int spacing = 2400; // 50 ms at DOME 0
    auto energy = [&] (const std::vector<float>& x, int tap) { return rmsOf (x, tap * spacing - 10, tap * spacing + 200); };
    EXPECT_GE (firstAbove (s.l, 1.0e-6f, 100), spacing - 2);

    // In front (tap 1) and behind (tap 4): centred. The side taps lean right (60 and 120 degrees)
    // and left (240 and 300 degrees).
    for (int tap : { 1, 4 })
        EXPECT_NEAR (energy (s.l, tap), energy (s.r, tap), 1.0e-6f) << tap;
    for (int tap : { 2, 3 })
        EXPECT_GT (energy (s.r, tap), 2.0f * energy (s.l, tap)) << tap;
    for (int tap : { 5, 6 })
        EXPECT_GT (energy (s.l, tap), 2.0f * energy (s.r, tap)) << tap;
    // Behind is darker and softer than in front.
    EXPECT_GT (energy (s.l, 1), 3.0f * energy (s.l, 4));
}

TEST (Susurro, TurnRotatesEitherWay)
{
    struct Case { float turn; float phase; };
    for (Case c : { Case { 1.0f, 0.35f }, Case { -1.0f, 0.65f }, Case { 0.0f, 0.0f } })
        EXPECT_NEAR (phaseAfterOneSecond<WhisperGallery> ({ { pid::susurroOn, 1.0f }, { pid::susurroTurn, c.turn },
                                                           { pid::susurroMix, 1.0f } }, 15),
                     c.phase, 1.0e-3) << c.turn;
}

TEST (Susurro, LowEndStaysOutOfTheGallery)
{
    Rig<WhisperGallery> rig;
    const auto v = valuesWith ({ { pid::susurroOn, 1.0f }, { pid::susurroDome, 0.0f }, { pid::susurroTurn, 0.0f },
                                 { pid::susurroMix, 1.0f } });
    auto lowTone = sine (96000, 40.0, 48000.0, 0.5f);
    rig.run (v, lowTone.l, lowTone.r);
    Rig<WhisperGallery> rig2;
    auto midTone = sine (96000, 1500.0, 48000.0, 0.5f);
    rig2.run (v, midTone.l, midTone.r);
    EXPECT_LT (rmsOf (lowTone.l, 48000, 96000), 0.3f * rmsOf (midTone.l, 48000, 96000));
}

// ---------------------------------------------------------------- RESPIRO

TEST (Respiro, BreathShapesLevelAndBrightness)
{
    // PACE 1: the first breath lasts exactly 2 s. Top of the breath at 0.8 s, the pause from 1.8 s.
    struct Case { float depth, open; double hz; float topLevel, pauseLevel, tolerance; };
    for (Case c : { Case { 1.0f, 0.0f, 0.0, 1.0f, 0.15f, 0.01f },    // level only
                    Case { 0.0f, 0.0f, 0.0, 1.0f, 1.0f, 0.01f },     // nothing moves
                    Case { 0.0f, 1.0f, 4000.0, 0.95f, 0.0f, 0.05f } })  // 18 kHz at the top, 281 Hz in the pause
    {
        Rig<BreathFilter> rig;
        const auto v = valuesWith ({ { pid::respiroOn, 1.0f }, { pid::respiroPace, 1.0f }, { pid::respiroDepth, c.depth },
                                     { pid::respiroOpen, c.open } });
        const double fs = 48000.0;
        Stereo s (96000);
        for (int i = 0; i < 96000; ++i)
            s.l[(size_t) i] = s.r[(size_t) i] = c.hz == 0.0 ? 0.5f : 0.5f * (float) std::sin (2.0 * M_PI * c.hz * i / fs);
        rig.run (v, s.l, s.r, 0, 90000);
        const float top = rmsOf (s.l, 37440, 39360) / (c.hz == 0.0 ? 0.5f : 0.3536f);
        const float pause = rmsOf (s.l, 87000, 90000) / (c.hz == 0.0 ? 0.5f : 0.3536f);
        EXPECT_NEAR (top, c.topLevel, c.tolerance) << c.depth << " " << c.open;
        if (c.hz == 0.0)
            EXPECT_NEAR (pause, c.pauseLevel, c.tolerance) << c.depth;
        else
            EXPECT_LT (pause, 0.05f);
        EXPECT_EQ (rig.context.moduleLevels[17], 0.0f); // in the pause
        rig.run (v, s.l, s.r, 90000, 6000);
        EXPECT_GT (rig.context.moduleLevels[17], 0.0f); // the next breath has begun
    }
}

TEST (Respiro, BreathCurveRisesFallsAndRests)
{
    EXPECT_EQ (BreathFilter::breathAt (0.0), 0.0f);
    EXPECT_NEAR (BreathFilter::breathAt (0.2), 0.5f, 1.0e-6f);
    EXPECT_NEAR (BreathFilter::breathAt (0.4), 1.0f, 1.0e-6f);
    EXPECT_NEAR (BreathFilter::breathAt (0.65), 0.5f, 1.0e-6f);
    EXPECT_NEAR (BreathFilter::breathAt (0.9), 0.0f, 1.0e-6f);
    EXPECT_EQ (BreathFilter::breathAt (0.95), 0.0f);
}

TEST (AmountGate, SwitchingOffFadesThenLeavesTheSignalAlone)
{
    auto check = [] (auto& rig, ValueArray v, int onIndex) {
        Stereo s (48000);
        for (int i = 0; i < 48000; ++i)
            s.l[(size_t) i] = s.r[(size_t) i] = 0.4f * (float) std::sin (0.07 * i);
        const auto dry = s.l;
        rig.run (v, s.l, s.r, 0, 12000);
        EXPECT_GT (std::abs (s.l[11000] - dry[11000]) + std::abs (s.l[11500] - dry[11500]), 1.0e-4f);
        v[(size_t) onIndex] = 0.0f;
        rig.run (v, s.l, s.r, 12000, 36000);
        for (int i = 36000; i < 48000; ++i)
            ASSERT_EQ (s.l[(size_t) i], dry[(size_t) i]) << i; // amount below 1e-4: set to 0, processing stops
    };
    Rig<BreathFilter> breath;
    check (breath, valuesWith ({ { pid::respiroOn, 1.0f }, { pid::respiroPace, 1.0f }, { pid::respiroDepth, 1.0f } }), pid::respiroOn);
    Rig<CandleFlicker> candle;
    check (candle, valuesWith ({ { pid::veladoraOn, 1.0f }, { pid::veladoraFlame, 1.0f } }), pid::veladoraOn);
}

// ---------------------------------------------------------------- VELADORA

TEST (Veladora, StillFlameIsAFixedToneAndGlowSaturates)
{
    // FLAME 0: no flicker; a DC input comes out at 1.12 times itself (half dry, half low-passed).
    struct Case { float glow; float in; float out; };
    for (Case c : { Case { 0.0f, 0.5f, 0.56f }, Case { 1.0f, 1.0f / 1.12f, 0.7378f } })
    {
        Rig<CandleFlicker> rig;
        const auto v = valuesWith ({ { pid::veladoraOn, 1.0f }, { pid::veladoraFlame, 0.0f }, { pid::veladoraGlow, c.glow } });
        Stereo s (24000);
        std::fill (s.l.begin(), s.l.end(), c.in);
        std::fill (s.r.begin(), s.r.end(), c.in);
        rig.run (v, s.l, s.r);
        EXPECT_NEAR (s.l.back(), c.out, 1.0e-3f) << c.glow;
        EXPECT_EQ (rig.context.moduleLevels[19], 0.0f);
    }
}

TEST (Veladora, FlameFlickersWithoutASteadyPeriod)
{
    Rig<CandleFlicker> rig;
    const auto v = valuesWith ({ { pid::veladoraOn, 1.0f }, { pid::veladoraFlame, 1.0f }, { pid::veladoraDraft, 1.0f },
                                 { pid::veladoraGlow, 0.0f } });
    std::vector<float> flame;
    Stereo s (48000 * 4);
    std::fill (s.l.begin(), s.l.end(), 0.5f);
    std::fill (s.r.begin(), s.r.end(), 0.5f);
    for (int pos = 0; pos < (int) s.l.size(); pos += 480)
    {
        rig.run (v, s.l, s.r, pos, 480);
        flame.push_back (rig.context.moduleLevels[19]);
    }
    const auto [lo, hi] = std::minmax_element (flame.begin() + 10, flame.end());
    EXPECT_GT (*hi - *lo, 0.3f);
    EXPECT_LT (*hi, 1.0f);
    EXPECT_GT (*lo, -1.0f);
    // The level follows the flame: louder where it leans up.
    const float spread = peakOf (s.l, 4800, (int) s.l.size()) - (float) *std::min_element (s.l.begin() + 4800, s.l.end());
    EXPECT_GT (spread, 0.05f);
}

// ---------------------------------------------------------------- all seven under stress

namespace
{
struct AnyModule
{
    const char* name;
    std::function<void (double fs, StressInput kind, int block)> run;
};

template <typename Module>
void stress (const char* name, ValueArray v, double fs, StressInput kind, int block)
{
    Rig<Module> rig (fs);
    const int total = (int) (fs * 0.6);
    Stereo s (total);
    fillStress (kind, s.l, s.r, 0);
    // Switched off for the last tenth, so the fade and the stop clearing run too.
    std::size_t allocations = 0;
    {
        ScopedAllocationCount count;
        for (int pos = 0; pos < total; pos += block)
        {
            const int len = std::min (block, total - pos);
            if (pos >= total * 9 / 10)
                for (int on : { pid::cortejoOn, pid::ascensionOn, pid::peregrinoOn, pid::mantoOn, pid::susurroOn,
                                pid::respiroOn, pid::veladoraOn })
                    v[(size_t) on] = 0.0f;
            rig.run (v, s.l, s.r, pos, len);
        }
        allocations = count.allocations();
    }
    EXPECT_EQ (allocations, 0u) << name;
    // Active modules mend non-finite input; a wet path never runs away.
    EXPECT_TRUE (allFinite (s.buffer())) << name << " " << fs << " " << block << " " << (int) kind;
    EXPECT_LT (peakOf (s.l, 0, total), 8.0f) << name << " " << fs << " " << block << " " << (int) kind;
    EXPECT_LT (peakOf (s.r, 0, total), 8.0f) << name << " " << fs << " " << block << " " << (int) kind;
}
} // namespace

const std::vector<AnyModule>& stressedModules()
{
    static const std::vector<AnyModule> modules {
        { "CORTEJO", [] (double fs, StressInput k, int b) {
              stress<Ensemble> ("CORTEJO", valuesWith ({ { pid::cortejoOn, 1 }, { pid::cortejoDepth, 1 }, { pid::cortejoRate, 1 }, { pid::cortejoMix, 1 } }), fs, k, b); } },
        { "ASCENSION", [] (double fs, StressInput k, int b) {
              stress<EndlessRise> ("ASCENSION", valuesWith ({ { pid::ascensionOn, 1 }, { pid::ascensionRise, -1 }, { pid::ascensionHeight, 1 }, { pid::ascensionMix, 1 } }), fs, k, b); } },
        { "MANTO", [] (double fs, StressInput k, int b) {
              stress<SpectralVeil> ("MANTO", valuesWith ({ { pid::mantoOn, 1 }, { pid::mantoBlur, 12 }, { pid::mantoShimmer, 1 }, { pid::mantoMix, 1 } }), fs, k, b); } },
        { "PEREGRINO", [] (double fs, StressInput k, int b) {
              stress<WanderingEcho> ("PEREGRINO", valuesWith ({ { pid::peregrinoOn, 1 }, { pid::peregrinoTime, 0 }, { pid::peregrinoFeedback, 0.95f }, { pid::peregrinoWalk, 1 }, { pid::peregrinoMix, 1 } }), fs, k, b); } },
        { "SUSURRO", [] (double fs, StressInput k, int b) {
              stress<WhisperGallery> ("SUSURRO", valuesWith ({ { pid::susurroOn, 1 }, { pid::susurroDome, 0 }, { pid::susurroTurn, -1 }, { pid::susurroMix, 1 } }), fs, k, b); } },
        { "RESPIRO", [] (double fs, StressInput k, int b) {
              stress<BreathFilter> ("RESPIRO", valuesWith ({ { pid::respiroOn, 1 }, { pid::respiroPace, 1 }, { pid::respiroDepth, 1 }, { pid::respiroOpen, 1 } }), fs, k, b); } },
        { "VELADORA", [] (double fs, StressInput k, int b) {
              stress<CandleFlicker> ("VELADORA", valuesWith ({ { pid::veladoraOn, 1 }, { pid::veladoraFlame, 1 }, { pid::veladoraDraft, 1 }, { pid::veladoraGlow, 1 } }), fs, k, b); } },
    };
    return modules;
}

class ClaustroSecondHalfStress : public ::testing::TestWithParam<int> {};

TEST_P (ClaustroSecondHalfStress, StaysFiniteAtEveryRateAndBlockSize)
{
    const auto& m = stressedModules()[(size_t) GetParam()];
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (int block : { 1, 37, 256, 4096 })
                for (auto kind : { StressInput::silence, StressInput::noise, StressInput::dcStep, StressInput::nanBurst })
                    m.run (fs, kind, block);
}

INSTANTIATE_TEST_SUITE_P (EveryModule, ClaustroSecondHalfStress, ::testing::Range (0, 7),
                          [] (const ::testing::TestParamInfo<int>& p) { return std::string (stressedModules()[(size_t) p.param].name); });

// ---------------------------------------------------------------- in the instrument

namespace
{
constexpr int everyModuleOn[] { pid::bocaOn, pid::eolicaOn, pid::campanarioOn, pid::cortejoOn, pid::mantoOn, pid::ascensionOn,
                                pid::peregrinoOn, pid::susurroOn, pid::respiroOn, pid::veladoraOn, pid::spaceOn };
}

TEST (ClaustroChain, EveryModuleAndEspacioOnAllocateNothing)
{
    for (int block : { 512, 64, 4096 })
    {
        Harness h (48000.0, block);
        h.set (pid::voices, 8.0f);
        for (int on : everyModuleOn)
            h.set (on, 1.0f);
        auto& p = h.processor();
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const int blocks = 96000 / block;
        float loudest = 0.0f;
        {
            ScopedAllocationCount count;
            for (int b = 0; b < blocks; ++b)
            {
                buffer.clear();
                if (b == 0)
                    for (int k = 0; k < 12; ++k)
                        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * k, (juce::uint8) 100), k);
                if (b == blocks / 3) // everything off: fades and stop clearing, the long lines included
                    for (int on : everyModuleOn)
                        p.params[(size_t) on]->setValueNotifyingHost (0.0f);
                if (b == blocks / 2)
                    for (int on : everyModuleOn)
                        p.params[(size_t) on]->setValueNotifyingHost (1.0f);
                p.processBlock (buffer, midi);
                loudest = std::max (loudest, buffer.getMagnitude (0, block));
                ASSERT_TRUE (allFinite (buffer)) << block << " " << b;
            }
            EXPECT_EQ (count.allocations(), 0u) << block;
            EXPECT_EQ (count.frees(), 0u) << block;
        }
        EXPECT_GT (loudest, 0.001f) << block;
    }
}

TEST (ClaustroChain, EachSecondHalfModuleIsHeardInTheChain)
{
    auto render = [] (int onIndex) {
        Harness h (48000.0, 256);
        if (onIndex >= 0)
            h.set (onIndex, 1.0f);
        return h.render (48000, { Harness::noteOn (0, 60), Harness::noteOff (12000, 60) });
    };
    const auto dry = render (-1);
    for (int on : { pid::cortejoOn, pid::mantoOn, pid::ascensionOn, pid::peregrinoOn, pid::susurroOn, pid::respiroOn,
                    pid::veladoraOn })
    {
        const auto wet = render (on);
        double difference = 0.0;
        for (int i = 0; i < wet.getNumSamples(); ++i)
            difference += std::abs (wet.getSample (0, i) - dry.getSample (0, i));
        EXPECT_GT (difference / wet.getNumSamples(), 1.0e-4) << paramSpecs()[(size_t) on].id;
    }
}

TEST (ClaustroChain, PeregrinoFollowsTheHostTempo)
{
    // A short note with the echo fully wet: at 120 BPM "1/4" the echo (after the 521 samples of the
    // left diffusers) comes on the left only; at 60 BPM it comes twice as late.
    struct Case { double bpm; int echoAt; };
    for (Case c : { Case { 120.0, 24000 + 521 }, Case { 60.0, 48000 + 521 } })
    {
        Harness h (48000.0, 512);
        h.usePlayHead = true;
        h.playHead.bpm = c.bpm;
        h.set ({ { pid::peregrinoOn, 1.0f }, { pid::peregrinoTime, 2.0f }, { pid::peregrinoFeedback, 0.0f },
                 { pid::peregrinoWalk, 0.0f }, { pid::peregrinoMix, 1.0f }, { pid::attack, 0.005f }, { pid::release, 0.05f } });
        const auto out = h.render (c.echoAt + 12000, { Harness::noteOn (0, 69), Harness::noteOff (4800, 69) });
        const float before = rms (out, 0, c.echoAt - 6000, 5000);
        const float echo = rms (out, 0, c.echoAt, 4800);
        EXPECT_GT (echo, 0.01f) << c.bpm;
        EXPECT_GT (echo, 30.0f * before) << c.bpm;
        EXPECT_GT (echo, 30.0f * rms (out, 1, c.echoAt, 4800)) << c.bpm;
        EXPECT_LT (rms (out, 0, c.echoAt - 600, 500), 0.1f * echo) << c.bpm; // not early
    }
}
