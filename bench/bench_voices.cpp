// Renders a held 12-note chord for 20 s of audio at 48 kHz through the processor, per ZOV model at
// VOICES 1 and 8, and prints the real-time factor and the share of one core (best of three runs),
// with the default chain and with the voices alone (ESPACIO off). The last line is the default
// sound with four notes; the LA VOZ table plays a two-second sample in each mode through VIDRIO and
// CELOSIA.
#include "dsp/ScalarReference.h"
#include "processor/OrloCandelProcessor.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double seconds = 20.0;

// The sample LA VOZ plays in the cases that install one.
std::shared_ptr<orlo::candel::Sample> benchSample;

// CPU time of this thread, so that time the machine gives to other work is not counted.
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// A two-second 44.1 kHz sample for the LA VOZ cases: in a 48 kHz engine every read interpolates.
void installBenchSample()
{
    benchSample = std::make_shared<orlo::candel::Sample>();
    benchSample->sampleRate = 44100.0;
    benchSample->buffer.setSize (2, 88200);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 88200; ++i)
            benchSample->buffer.setSample (c, i, 0.5f * std::sin (0.0627f * (float) i + (float) c));
}

void setPlain (OrloCandelProcessor& p, int index, float plain)
{
    auto* param = p.params[(size_t) index];
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

// Share of one core: seconds of work per second of audio.
double shareOnce (std::initializer_list<std::pair<int, float>> settings, int notes)
{
    OrloCandelProcessor p;
    if (benchSample != nullptr)
        p.applySample (benchSample);
    for (auto [i, v] : settings)
        setPlain (p, i, v);
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int chord[12] = { 36, 43, 48, 52, 55, 60, 64, 67, 71, 74, 79, 84 };
    for (int i = 0; i < notes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, chord[i], (juce::uint8) 100), 0);

    const int blocks = (int) (rate * seconds / blockSize);
    float sink = 0.0f;
    const double start = threadSeconds();
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        sink += buffer.getSample (0, 0);
    }
    const double took = threadSeconds() - start;
    if (! std::isfinite (sink))
        std::printf ("(non-finite output)\n");
    return took / (blocks * blockSize / rate);
}
// The best of three runs, so that other work on the machine counts as little as it can.
double share (std::initializer_list<std::pair<int, float>> settings, int notes)
{
    double best = 1.0e9;
    for (int run = 0; run < 3; ++run)
        best = std::min (best, shareOnce (settings, notes));
    return best;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc >= 2 && std::strcmp (argv[1], "full") == 0)
    {
        // The whole chain at VOICES 8 with 12 notes, for a profiler; "plain" as above.
        orlo::candel::scalarReference = argc == 3 && std::strcmp (argv[2], "plain") == 0;
        const double one = share ({ { pid::voices, 8.0f }, { pid::bocaOn, 1.0f }, { pid::eolicaOn, 1.0f }, { pid::campanarioOn, 1.0f },
                                    { pid::cortejoOn, 1.0f }, { pid::mantoOn, 1.0f }, { pid::ascensionOn, 1.0f },
                                    { pid::peregrinoOn, 1.0f }, { pid::susurroOn, 1.0f }, { pid::respiroOn, 1.0f },
                                    { pid::veladoraOn, 1.0f }, { pid::spaceOn, 1.0f } }, 12);
        std::printf ("%.1f%% of one core\n", 100.0 * one);
        return 0;
    }
    if (argc >= 3 && std::strcmp (argv[1], "voz") == 0)
    {
        // One LA VOZ mode alone (ZOV and ESPACIO off, VIDRIO on), for a profiler, by its number or its
        // name; "plain" as above, "narrow" for the 128-bit vector code where the machine has wider
        // registers.
        orlo::candel::scalarReference = argc == 4 && std::strcmp (argv[3], "plain") == 0;
        orlo::candel::narrowLanesOnly = argc == 4 && std::strcmp (argv[3], "narrow") == 0;
        installBenchSample();
        const auto& modes = paramSpecs()[(size_t) pid::vozMode].choices;
        const int named = modes.indexOf (juce::String (argv[2]).toUpperCase());
        const float mode = named >= 0 ? (float) named : (float) std::atof (argv[2]);
        const double one = share ({ { pid::zovOn, 0.0f }, { pid::spaceOn, 0.0f }, { pid::vozMode, mode },
                                    { pid::density, 1.0f }, { pid::grain, 1000.0f } }, 12);
        std::printf ("%.1f%% of one core\n", 100.0 * one);
        return 0;
    }
    if (argc == 4 || argc == 5)
    {
        // One case alone, for a profiler: model, VOICES, notes, and "plain" for the voices' plain
        // one-lane code instead of the vector code, or "narrow" for the 128-bit vector code.
        orlo::candel::scalarReference = argc == 5 && std::strcmp (argv[4], "plain") == 0;
        orlo::candel::narrowLanesOnly = argc == 5 && std::strcmp (argv[4], "narrow") == 0;
        const double one = share ({ { pid::model, (float) std::atof (argv[1]) }, { pid::voices, (float) std::atof (argv[2]) } },
                                  std::atoi (argv[3]));
        std::printf ("%.1f%% of one core\n", 100.0 * one);
        return 0;
    }
    const char* names[5] = { "CORO", "ORGANO", "CRISTAL", "ALIENTO", "HALO" };

    std::printf ("12 notes, 20 s at 48 kHz, block %d\n", blockSize);
    std::printf ("%-8s %6s %14s %14s %14s %14s\n", "model", "VOICES", "RTF chain", "core chain",
                 "RTF voices", "core voices");
    for (int model = 0; model < 5; ++model)
    {
        for (int voices : { 1, 8 })
        {
            const double chain = share ({ { pid::model, (float) model }, { pid::voices, (float) voices } }, 12);
            const double alone = share ({ { pid::model, (float) model }, { pid::voices, (float) voices },
                                          { pid::spaceOn, 0.0f } }, 12);
            std::printf ("%-8s %6d %14.1f %13.1f%% %14.1f %13.1f%%\n", names[model], voices, 1.0 / chain,
                         100.0 * chain, 1.0 / alone, 100.0 * alone);
        }
    }
    installBenchSample();
    std::printf ("\nLA VOZ alone (ZOV and ESPACIO off), 12 notes, DENSITY 1, GRAIN 1000 ms\n");
    std::printf ("%-8s %16s %16s %16s\n", "mode", "core no filters", "core VIDRIO", "core + CELOSIA");
    const auto& modes = paramSpecs()[(size_t) pid::vozMode].choices;
    for (int mode = 0; mode < modes.size(); ++mode)
    {
        auto row = [mode] (float glass, float lattice)
        {
            return share ({ { pid::zovOn, 0.0f }, { pid::spaceOn, 0.0f }, { pid::vozMode, (float) mode }, { pid::density, 1.0f },
                            { pid::grain, 1000.0f }, { pid::glassOn, glass }, { pid::celosiaOn, lattice } }, 12);
        };
        std::printf ("%-8s %15.1f%% %15.1f%% %15.1f%%\n", modes[mode].toRawUTF8(), 100.0 * row (0.0f, 0.0f), 100.0 * row (1.0f, 0.0f),
                     100.0 * row (1.0f, 1.0f));
    }
    benchSample.reset();

    const double def = share ({}, 4);
    std::printf ("default sound, 4 notes: RTF %.1f, %.1f%% of one core\n", 1.0 / def, 100.0 * def);
    return 0;
}
