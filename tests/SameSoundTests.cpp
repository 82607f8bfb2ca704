#include "dsp/ScalarReference.h"
#include "params/ParamSpec.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using orlo::test::Harness;

// The voices' vector code against the plain one-lane code it was written from: a fixed 12-note
// chord (C3 to E5) rendered both ways must agree within -80 dB of the signal, for every ZOV
// model, every LA VOZ mode and the whole chain.
namespace
{
struct Case
{
    const char* name;
    std::vector<std::pair<int, float>> settings;
    bool sample = false;
};

std::shared_ptr<orlo::candel::Sample> testSample()
{
    auto s = std::make_shared<orlo::candel::Sample>();
    s->sampleRate = 44100.0; // every read interpolates in a 48 kHz engine
    s->name = "test";
    s->buffer.setSize (2, 88200);
    for (int c = 0; c < 2; ++c)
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
        h.processor().applySample (testSample());
    for (auto [index, value] : c.settings)
        h.set (index, value);
    std::vector<orlo::test::MidiEvent> events;
    for (int note : { 48, 52, 55, 59, 60, 62, 64, 67, 71, 72, 74, 76 })
    {
        events.push_back (Harness::noteOn (0, note));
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
            cases.push_back ({ models[m], { { pid::model, (float) m }, { pid::voices, voices }, { pid::spaceOn, 0.0f } } });
    // CELOSIA and the VIDRIO switches, with the model that uses the most lanes.
    cases.push_back ({ "CORO with CELOSIA, BLOOM 1", { { pid::voices, 8.0f }, { pid::celosiaOn, 1.0f }, { pid::bloom, 1.0f } } });
    cases.push_back ({ "CORO without VIDRIO", { { pid::voices, 3.0f }, { pid::glassOn, 0.0f } } });
    // ESPACIO's network: the default CLOUD runs in every case above with ESPACIO on.
    cases.push_back ({ "ESPACIO HALL", { { pid::spaceType, 0.0f } } });
    cases.push_back ({ "ESPACIO SHIMMER", { { pid::spaceType, 4.0f }, { pid::spaceDecay, 8.0f } } });
    const char* modes[4] = { "LOOP", "STRETCH", "FREEZE", "SMEAR" };
    for (int mode = 0; mode < 4; ++mode)
        cases.push_back ({ modes[mode],
                           { { pid::zovOn, 0.0f }, { pid::vozMode, (float) mode }, { pid::density, 1.0f }, { pid::grain, 1000.0f },
                             { pid::celosiaOn, 1.0f }, { pid::spaceOn, 0.0f } },
                           true });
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
        const double wide = differenceDb (renderChord (c, false), reference);
        // The 128-bit code too, where the machine would otherwise take the wider one.
        const double narrow = differenceDb (renderChord (c, false, true), reference);
        std::printf ("[ same sound ] %-28s %8.1f dB %8.1f dB (128-bit)\n", c.name, wide, narrow);
        EXPECT_LT (wide, -80.0);
        EXPECT_LT (narrow, -80.0);
    }
}
