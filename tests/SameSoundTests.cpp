#include "dsp/ScalarReference.h"
#include "dsp/TptFilter.h"
#include "params/ParamSpec.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using orlo::test::Harness;

// The voices' vector code against the plain one-lane code it was written from: a fixed 12-note
// chord (C3 to E5) rendered both ways must agree within -80 dB of the signal, for every ZOV
// model, every LA VOZ mode and the whole chain.
namespace
{
struct Case
{
    std::string name;
    std::vector<std::pair<int, float>> settings;
    bool sample = false;
    int stagger = 0; // samples between the notes' starts: odd values make stretches of every length
    int channels = 2;
};

std::shared_ptr<orlo::candel::Sample> testSample (int channels)
{
    auto s = std::make_shared<orlo::candel::Sample>();
    s->sampleRate = 44100.0; // every read interpolates in a 48 kHz engine
    s->name = "test";
    s->buffer.setSize (channels, 88200);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 88200; ++i)
            s->buffer.setSample (c, i, 0.5f * std::sin (0.0627f * (float) i + (float) c) + 0.1f * std::sin (0.31f * (float) i));
    s->computePeaks();
    return s;
}

juce::AudioBuffer<float> renderChord (const Case& c, bool plain, bool narrow = false)
{
    orlo::candel::scalarReference = plain;
    orlo::candel::narrowLanesOnly = narrow;
    Harness h (48000.0, 512);
    if (c.sample)
        h.processor().applySample (testSample (c.channels));
    for (auto [index, value] : c.settings)
        h.set (index, value);
    std::vector<orlo::test::MidiEvent> events;
    int start = 0;
    for (int note : { 48, 52, 55, 59, 60, 62, 64, 67, 71, 72, 74, 76 })
    {
        events.push_back (Harness::noteOn (start, note));
        start += c.stagger;
        events.push_back (Harness::noteOff (48000, note));
    }
    auto out = h.render (48000 * 3 / 2, events);
    orlo::candel::scalarReference = false;
    orlo::candel::narrowLanesOnly = false;
    return out;
}

// Level of the difference against the level of the reference, in dB, over both channels.
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& reference)
{
    double signal = 0.0, error = 0.0;
    for (int ch = 0; ch < reference.getNumChannels(); ++ch)
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const double r = reference.getSample (ch, i), d = a.getSample (ch, i) - r;
            signal += r * r;
            error += d * d;
        }
    return 10.0 * std::log10 ((error + 1.0e-30) / (signal + 1.0e-30));
}

double rms (const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return std::sqrt (sum / (b.getNumChannels() * b.getNumSamples()));
}
} // namespace

TEST (SameSound, VectorVoicesMatchThePlainCode)
{
    std::vector<Case> cases;
    const char* models[5] = { "CORO", "ORGANO", "CRISTAL", "ALIENTO", "HALO" };
    for (int m = 0; m < 5; ++m)
        for (float voices : { 5.0f, 8.0f })
            cases.push_back ({ std::string (models[m]) + ", VOICES " + std::to_string ((int) voices), { { pid::model, (float) m }, { pid::voices, voices }, { pid::spaceOn, 0.0f } } });
    // CORO's sub-voices fill its registers partly, wholly or one past (the other counts).
    // Notes starting apart make the voices' stretches between control ticks of every length.
    for (float voices : { 1.0f, 3.0f, 5.0f, 8.0f })
        cases.push_back ({ "CORO, VOICES " + std::to_string ((int) voices) + ", notes 37 samples apart",
                           { { pid::model, 0.0f }, { pid::voices, voices }, { pid::spaceOn, 0.0f } }, false, 37 });
    // CELOSIA and the VIDRIO switches, with the model that uses the most lanes.
    cases.push_back ({ "CORO with CELOSIA, BLOOM 1", { { pid::voices, 8.0f }, { pid::celosiaOn, 1.0f }, { pid::bloom, 1.0f } } });
    cases.push_back ({ "CORO without VIDRIO", { { pid::voices, 3.0f }, { pid::glassOn, 0.0f } } });
    // A short attack and decay settle on SUSTAIN well inside the held second.
    cases.push_back ({ "CORO, ATTACK 5 ms, DECAY 50 ms", { { pid::attack, 0.005f }, { pid::decay, 0.05f }, { pid::sustain, 0.6f }, { pid::spaceOn, 0.0f } } });
    // ESPACIO's network: the default CLOUD runs in every case above with ESPACIO on.
    cases.push_back ({ "ESPACIO HALL", { { pid::spaceType, 0.0f } } });
    cases.push_back ({ "ESPACIO SHIMMER", { { pid::spaceType, 4.0f }, { pid::spaceDecay, 8.0f } } });
    cases.push_back ({ "ESPACIO SPRING", { { pid::spaceType, 3.0f }, { pid::spaceDecay, 4.0f } } });
    // The instrument as it opens: CORO, VIDRIO and ESPACIO as they come.
    cases.push_back ({ "INIT", {} });
    const char* modes[4] = { "LOOP", "STRETCH", "FREEZE", "SMEAR" };
    for (int mode = 0; mode < 4; ++mode)
        cases.push_back ({ modes[mode],
                           { { pid::zovOn, 0.0f }, { pid::vozMode, (float) mode }, { pid::density, 1.0f }, { pid::grain, 1000.0f },
                             { pid::celosiaOn, 1.0f }, { pid::spaceOn, 0.0f } },
                           true });
    // Grains that start and end within a block and leave most slots idle, reversed ones among them.
    cases.push_back ({ "SMEAR, short sparse grains",
                       { { pid::zovOn, 0.0f }, { pid::vozMode, 3.0f }, { pid::density, 0.15f }, { pid::grain, 20.0f },
                         { pid::smear, 1.0f }, { pid::spaceOn, 0.0f } },
                       true });
    // Grains that run past both ends of the sample, where reads turn to silence.
    cases.push_back ({ "STRETCH across the sample's ends",
                       { { pid::zovOn, 0.0f }, { pid::vozMode, 1.0f }, { pid::start, 0.97f }, { pid::smear, 1.0f },
                         { pid::scan, 1.0f }, { pid::density, 0.6f }, { pid::grain, 400.0f }, { pid::spaceOn, 0.0f } },
                       true });
    cases.push_back ({ "FREEZE, mono sample",
                       { { pid::zovOn, 0.0f }, { pid::vozMode, 2.0f }, { pid::density, 1.0f }, { pid::grain, 300.0f },
                         { pid::spaceOn, 0.0f } },
                       true, 0, 1 });
    // Each CLAUSTRO module alone on the chord, ESPACIO off, so a module's own difference shows.
    const std::pair<const char*, int> modules[] { { "EOLICA", pid::eolicaOn }, { "CAMPANARIO", pid::campanarioOn },
                                                  { "CORTEJO", pid::cortejoOn }, { "MANTO", pid::mantoOn },
                                                  { "ASCENSION", pid::ascensionOn }, { "PEREGRINO", pid::peregrinoOn },
                                                  { "SUSURRO", pid::susurroOn }, { "VELADORA", pid::veladoraOn } };
    for (auto [name, on] : modules)
        cases.push_back ({ name, { { on, 1.0f }, { pid::spaceOn, 0.0f } } });
    // MANTO's scattered phases and ASCENSION falling, with a full mix.
    cases.push_back ({ "MANTO SHIMMER", { { pid::mantoOn, 1.0f }, { pid::mantoShimmer, 0.7f }, { pid::mantoMix, 1.0f }, { pid::spaceOn, 0.0f } } });
    cases.push_back ({ "ASCENSION falling", { { pid::ascensionOn, 1.0f }, { pid::ascensionRise, -0.8f }, { pid::ascensionHeight, 0.6f },
                                             { pid::ascensionMix, 1.0f }, { pid::spaceOn, 0.0f } } });
    Case full { "full chain", { { pid::voices, 8.0f }, { pid::celosiaOn, 1.0f } }, true };
    for (int on : { pid::bocaOn, pid::eolicaOn, pid::campanarioOn, pid::cortejoOn, pid::mantoOn, pid::ascensionOn,
                    pid::peregrinoOn, pid::susurroOn, pid::respiroOn, pid::veladoraOn, pid::spaceOn })
        full.settings.push_back ({ on, 1.0f });
    cases.push_back (full);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = renderChord (c, true);
        ASSERT_GT (rms (reference), 1.0e-3); // the case sounds
        const double fast = differenceDb (renderChord (c, false), reference);
        // The 128-bit code too, where the machine would otherwise take the wider one.
        const double narrow = differenceDb (renderChord (c, false, true), reference);
        // The error is summed from exact zeros when the two agree to the bit: the floor of 1e-30
        // leaves about -330 dB, shown as such.
        auto shown = [] (double db) { return db < -300.0 ? std::string ("bit-exact") : juce::String (db, 1).toStdString() + " dB"; };
        std::printf ("  %-28s %12s %12s (128-bit)\n", c.name.c_str(), shown (fast).c_str(), shown (narrow).c_str());
        // The figures also go to the test's XML report (--gtest_output=xml).
        RecordProperty (c.name + ": dB", shown (fast));
        RecordProperty (c.name + ": 128-bit dB", shown (narrow));
        EXPECT_LT (fast, -80.0);
        EXPECT_LT (narrow, -80.0);
    }
}

// The coefficient rule's fast tan against the plain double tan: every coefficient must come out the
// same to the bit, over the whole cutoff range at the usual rates, and at cutoffs chosen so that
// tan lands right next to a point halfway between two floats, where rounding is decided by the
// last bits of the double.
TEST (SameSound, FilterCoefficientsMatchThePlainRuleToTheBit)
{
    auto coefficients = [] (double cutoff, float damping, double rate, bool plain)
    {
        orlo::candel::scalarReference = plain;
        TptFilter f;
        f.set (cutoff, damping, rate);
        orlo::candel::scalarReference = false;
        return std::array<float, 4> { f.g, f.a1, f.a2, f.a3 };
    };
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int i = 0; i <= 100000; ++i)
        {
            const double cutoff = 5.0 * std::pow (0.5 * rate / 5.0, i / 100000.0);
            ASSERT_EQ (coefficients (cutoff, 0.7f, rate, true), coefficients (cutoff, 0.7f, rate, false)) << cutoff << " Hz at " << rate;
        }
        for (int i = 0; i < 2000; ++i)
        {
            const float g = (float) std::tan (3.14159265358979323846 * (10.0 + i * (0.45 * rate - 10.0) / 2000.0) / rate);
            const double halfway = 0.5 * ((double) g + (double) std::nextafter (g, 1.0e9f));
            for (double nudge : { -1.0e-16, 0.0, 1.0e-16 })
            {
                const double cutoff = std::atan (halfway * (1.0 + nudge)) * rate / 3.14159265358979323846;
                ASSERT_EQ (coefficients (cutoff, 1.0f, rate, true), coefficients (cutoff, 1.0f, rate, false)) << cutoff << " Hz at " << rate;
                }
        }
    }
}
