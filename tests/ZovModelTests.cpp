#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

using orlo::test::Harness;

namespace
{
constexpr double rate = 48000.0;
constexpr int fftSize = 16384;

// One held note of a model, dry and steady: no glass, space, sample layer, drift, motion or breath.
juce::AudioBuffer<float> play (int model, float form, int note, int voices = 1,
                               std::initializer_list<std::pair<int, float>> more = {})
{
    Harness h (rate, 512);
    h.set ({ { pid::glassOn, 0.0f }, { pid::spaceOn, 0.0f }, { pid::vozOn, 0.0f }, { pid::celosiaOn, 0.0f },
             { pid::drift, 0.0f }, { pid::motion, 0.0f }, { pid::breath, 0.0f }, { pid::attack, 0.005f },
             { pid::spread, 0.0f }, { pid::model, (float) model }, { pid::form, form }, { pid::voices, (float) voices } });
    h.set (more);
    return h.render ((int) rate + fftSize, { Harness::noteOn (0, note) });
}

double hz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

bool hasPeakNear (const std::vector<double>& peaks, double f, double tolerance)
{
    for (auto p : peaks)
        if (std::abs (p - f) <= tolerance * f)
            return true;
    return false;
}

// Energy of the spectrum within a few bins of a frequency.
double energyNear (const std::vector<float>& mag, double f)
{
    const int k = (int) std::round (f * fftSize / rate);
    double e = 0.0;
    for (int j = k - 4; j <= k + 4; ++j)
        e += (double) mag[(size_t) j] * mag[(size_t) j];
    return e;
}

// Share of the spectrum's energy at or above a fraction of the rate.
double energyAbove (const juce::AudioBuffer<float>& b, double fraction)
{
    const auto mag = orlo::test::spectrum (b, 0, (int) rate, fftSize);
    double all = 0.0, high = 0.0;
    for (size_t k = 0; k < mag.size(); ++k)
    {
        const double e = (double) mag[k] * mag[k];
        all += e;
        if ((double) k >= fraction * fftSize)
            high += e;
    }
    return all > 0.0 ? high / all : 0.0;
}
} // namespace

TEST (ZovModels, OrganoFormZeroIsTheFundamentalWithASecondHarmonicAtEightHundredths)
{
    const auto out = play (1, 0.0f, 57);
    const auto mag = orlo::test::spectrum (out, 0, (int) rate, fftSize);
    const auto peaks = orlo::test::spectralPeaks (out, 0, (int) rate, fftSize, rate, 4, 0.001f);
    ASSERT_FALSE (peaks.empty());
    EXPECT_NEAR (peaks[0], 220.0, 0.5);
    EXPECT_NEAR (orlo::test::relativeLevelAt (mag, 440.0, rate, fftSize), 0.08f, 0.01f);
    EXPECT_LT (orlo::test::relativeLevelAt (mag, 110.0, rate, fftSize), 0.003f);
    EXPECT_LT (orlo::test::relativeLevelAt (mag, 660.0, rate, fftSize), 0.003f);

    // FORM 1: the full fourth registration, from the sub-octave up to the eighth drawbar.
    const auto full = play (1, 1.0f, 57);
    const auto fullPeaks = orlo::test::spectralPeaks (full, 0, (int) rate, fftSize, rate, 12, 0.005f);
    for (double m : { 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0 })
        EXPECT_TRUE (hasPeakNear (fullPeaks, m * 220.0, 0.01)) << m;
}

TEST (ZovModels, CristalMorphsFromHarmonicsToBellPartials)
{
    const auto bell = play (2, 1.0f, 57);
    const auto peaks = orlo::test::spectralPeaks (bell, 0, (int) rate, fftSize, rate, 8, 0.001f);
    for (double ratio : { 1.0, 2.32, 4.25, 6.63, 9.38 })
        EXPECT_TRUE (hasPeakNear (peaks, ratio * 220.0, 0.005)) << ratio;
    EXPECT_FALSE (hasPeakNear (peaks, 440.0, 0.005));

    const auto harmonic = play (2, 0.0f, 57);
    const auto hp = orlo::test::spectralPeaks (harmonic, 0, (int) rate, fftSize, rate, 8, 0.001f);
    for (int m = 1; m <= 5; ++m)
        EXPECT_TRUE (hasPeakNear (hp, m * 220.0, 0.005)) << m;
}

TEST (ZovModels, HaloBellOfHarmonicsRisesWithForm)
{
    const auto low = play (4, 0.0f, 48);
    const auto lowPeaks = orlo::test::spectralPeaks (low, 0, (int) rate, fftSize, rate, 6, 0.01f);
    ASSERT_FALSE (lowPeaks.empty());
    EXPECT_NEAR (lowPeaks[0], hz (48), 0.5);
    for (int h = 2; h <= 4; ++h)
        EXPECT_TRUE (hasPeakNear (lowPeaks, h * hz (48), 0.005)) << h;

    const auto high = play (4, 1.0f, 48);
    const auto highPeaks = orlo::test::spectralPeaks (high, 0, (int) rate, fftSize, rate, 12, 0.01f);
    ASSERT_FALSE (highPeaks.empty());
    EXPECT_GE (highPeaks[0], 5.5 * hz (48));
    EXPECT_LE (highPeaks[0], 12.5 * hz (48));
}

TEST (ZovModels, AlientoFiltersBreathIntoTheHarmonicsVoicesAsks)
{
    const auto out = play (3, 1.0f, 45, 8);
    const auto peaks = orlo::test::spectralPeaks (out, 0, (int) rate, fftSize, rate, 10, 0.02f);
    for (int h = 1; h <= 8; ++h)
        EXPECT_TRUE (hasPeakNear (peaks, h * 110.0, 0.01)) << h;

    const auto three = play (3, 1.0f, 45, 3);
    const auto mag = orlo::test::spectrum (three, 0, (int) rate, fftSize);
    // With VOICES 3 the fourth and fifth bands are silent: only the skirts of the three reach them.
    EXPECT_LT (energyNear (mag, 440.0), 0.05 * energyNear (mag, 330.0));
    EXPECT_LT (energyNear (mag, 550.0), 0.05 * energyNear (mag, 330.0));

    // WIDTH 0 makes the two channels one.
    Harness h (rate, 512);
    h.set ({ { pid::model, 3.0f }, { pid::width, 0.0f }, { pid::glassOn, 0.0f }, { pid::spaceOn, 0.0f } });
    const auto mono = h.render (9600, { Harness::noteOn (0, 60) });
    float diff = 0.0f;
    for (int i = 0; i < mono.getNumSamples(); ++i)
        diff = std::max (diff, std::abs (mono.getSample (0, i) - mono.getSample (1, i)));
    EXPECT_LT (diff, 1e-6f);
    EXPECT_GT (orlo::test::peak (mono), 0.0f);
}

TEST (ZovModels, CoroSingsItsVowelsOverAHarmonicPulse)
{
    // Vowel A in the low register: harmonics of the note, strongest near its first formant (600 Hz).
    const auto a = play (0, 0.5f, 48);
    const auto aPeaks = orlo::test::spectralPeaks (a, 0, (int) rate, fftSize, rate, 12, 0.01f);
    ASSERT_FALSE (aPeaks.empty());
    EXPECT_GT (aPeaks[0], 450.0);
    EXPECT_LT (aPeaks[0], 800.0);
    for (auto p : aPeaks)
        EXPECT_NEAR (p / hz (48), std::round (p / hz (48)), 0.02) << p;

    // Vowel I: the first formant sits at 250 Hz.
    const auto i = play (0, 1.0f, 48);
    const auto iPeaks = orlo::test::spectralPeaks (i, 0, (int) rate, fftSize, rate, 3, 0.01f);
    ASSERT_FALSE (iPeaks.empty());
    EXPECT_GT (iPeaks[0], 200.0);
    EXPECT_LT (iPeaks[0], 330.0);

    // E has a second formant at 1620 Hz that U (600 Hz) lacks.
    const auto e = play (0, 0.75f, 48);
    const auto u = play (0, 0.0f, 48);
    const auto eMag = orlo::test::spectrum (e, 0, (int) rate, fftSize);
    const auto uMag = orlo::test::spectrum (u, 0, (int) rate, fftSize);
    EXPECT_GT (orlo::test::relativeLevelAt (eMag, 12 * hz (48), rate, fftSize),
               4.0f * orlo::test::relativeLevelAt (uMag, 12 * hz (48), rate, fftSize));
}

TEST (ZovModels, NoPartialAtOrAboveFortyFiveHundredthsOfTheRate)
{
    // High notes lose their upper partials instead of folding them back.
    for (int model : { 0, 1, 2, 4 })
    {
        const auto out = play (model, 1.0f, 108, 8);
        EXPECT_TRUE (orlo::test::allFinite (out)) << model;
        EXPECT_GT (orlo::test::peak (out), 0.001f) << model;
        EXPECT_LT (energyAbove (out, 0.45), 1e-6) << model;
    }
}

TEST (ZovModels, EveryModelStaysFiniteAndBelowFullScaleWithTwelveNotes)
{
    for (int model = 0; model <= 4; ++model)
    {
        Harness h (rate, 512);
        h.set ({ { pid::model, (float) model }, { pid::voices, 8.0f }, { pid::breath, 1.0f }, { pid::motion, 1.0f },
                 { pid::attack, 0.005f } });
        std::vector<orlo::test::MidiEvent> notes;
        for (int k = 0; k < 12; ++k)
            notes.push_back (Harness::noteOn (0, 36 + 5 * k, 127));
        const auto out = h.render (48000, notes);
        EXPECT_TRUE (orlo::test::allFinite (out)) << model;
        EXPECT_LE (orlo::test::peak (out), 1.0f) << model;
        EXPECT_GT (orlo::test::rms (out, 0), 0.005f) << model;
    }
}

TEST (ZovModels, HighNotesKeepTheirEnergyOnTheirOwnPartials)
{
    // OCTAVE +2, the widest SPREAD, full MOTION and DRIFT, the highest notes: whatever the sub-voices,
    // drifts and octave do to a partial's speed, one that would pass the rate's 0.45 is dropped, so
    // it can never fold back. Folded partials land anywhere; the measure is the share of energy
    // within 3 % of the partials the model means to play: the harmonics of the note (of half the
    // note for ORGANO's sub-octave drawbar), or CRISTAL's bell ratios at FORM 1. CORO's formants
    // sit far below such notes and its jitter fills the space between them, so CORO is judged
    // by the note past the ceiling below.
    const double bell[] = { 1.0, 2.32, 4.25, 6.63, 9.38 };
    const auto settings = { std::pair<int, float> { pid::octave, 2.0f }, { pid::spread, 40.0f }, { pid::motion, 1.0f },
                            { pid::drift, 1.0f } };
    struct Case { int model; float form; int note; };
    const Case cases[] = { { 1, 1.0f, 84 }, { 1, 1.0f, 96 }, { 1, 1.0f, 102 }, { 2, 0.0f, 84 }, { 2, 1.0f, 84 },
                           { 2, 1.0f, 96 }, { 3, 1.0f, 84 }, { 3, 1.0f, 96 }, { 4, 1.0f, 84 }, { 4, 1.0f, 96 },
                           { 4, 0.3f, 102 } };
    for (const auto& c : cases)
    {
        const auto out = play (c.model, c.form, c.note, 8, settings);
        ASSERT_TRUE (orlo::test::allFinite (out));
        const double f0 = hz (c.note + 24);
        const double step = c.model == 1 ? f0 / 2 : f0;
        std::vector<double> partials;
        for (int k = 1; k * step < rate / 2; ++k)
            if (c.model != 2 || c.form < 0.5f)
                partials.push_back (k * step);
        if (c.model == 2 && c.form >= 0.5f)
            for (double b : bell)
                partials.push_back (b * f0);

        double all = 0.0, onPartials = 0.0;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto mag = orlo::test::spectrum (out, ch, (int) (0.5 * rate), fftSize);
            for (size_t k = 1; k < mag.size(); ++k)
            {
                const double f = (double) k * rate / fftSize, e = (double) mag[k] * mag[k];
                all += e;
                for (double p : partials)
                    if (std::abs (f - p) <= 0.03 * p)
                    {
                        onPartials += e;
                        break;
                    }
            }
        }
        ASSERT_GT (all, 0.0) << "model " << c.model << " note " << c.note;
        EXPECT_GE (onPartials / all, 0.9) << "model " << c.model << " form " << c.form << " note " << c.note;
    }

    // A note whose fundamental itself passes 0.45 of the rate has nothing left to play (BREATH 0).
    for (int model = 0; model <= 4; ++model)
    {
        const auto out = play (model, 0.5f, 127, 8, settings);
        EXPECT_LT (orlo::test::peak (out, -1, (int) (0.5 * rate)), 1.0e-4f) << "model " << model;
    }
}

// CORO keeps its air filters between ticks; the filters are shared with the other models, so after
// one of them has used them, or when the rate changes, CORO must set them again.
TEST (ZovModels, CoroSetsItsAirFiltersAgainAfterAnotherModelOrRate)
{
    auto engine = std::make_unique<VoiceEngine>();
    auto voice = std::make_unique<Voice>();
    auto values = paramDefaults();
    const auto expectCoroAir = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        const double sr = engine->sampleRate, ceiling = (double) (0.45f * (float) sr);
        TptFilter left, right;
        left.set (std::min (3500.0, ceiling), 1.4285715f, sr);
        right.set (std::min (3600.0, ceiling), 1.4285715f, sr);
        for (auto [got, want] : { std::pair { &voice->modelFilter[0], &left }, std::pair { &voice->modelFilter[1], &right } })
        {
            EXPECT_EQ (got->g, want->g);
            EXPECT_EQ (got->k, want->k);
            EXPECT_EQ (got->a1, want->a1);
            EXPECT_EQ (got->a3, want->a3);
        }
    };
    const auto tick = [&] (int model)
    {
        values[pid::model] = (float) model;
        zov::setModelFilters (*engine, *voice, values.data(), 220.0);
    };

    engine->sampleRate = 48000.0;
    tick (0);
    expectCoroAir ("first tick");
    tick (0);
    expectCoroAir ("second tick");
    for (int other = 1; other <= 4; ++other)
    {
        tick (other);
        tick (0);
        expectCoroAir ("after another model");
    }
    engine->sampleRate = 22050.0; // 3500 Hz and 3600 Hz both below the ceiling, at other coefficients
    tick (0);
    expectCoroAir ("at a new rate");
    engine->sampleRate = 7000.0; // both at the ceiling
    tick (0);
    expectCoroAir ("at a rate whose ceiling holds them");
}
