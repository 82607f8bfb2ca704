// Renders the same held 12-note chord (C3 to E5, velocity 100) at 48 kHz, one thread, through the
// built "ORLO CANDEL.vst3" in JUCE's VST3 host and through Debian's zynaddsubfx-lv2 in JUCE's LV2
// host, and prints for each sound the CPU time of processBlock over the length of audio it made
// (share of one core) and the worst single block as a share of that block's duration. The peer is
// run as a black box; when it is not installed its rows are skipped with a message.
//
// Each case plays half a second of silence first (not measured: a host runs an instrument before
// it is played), then the chord for the measured stretch. Times are this thread's CPU time, so
// work the machine gives to other processes is not counted. The cases take turns over five rounds
// and each keeps its best round. Arguments: [seconds] (default 10) [path of another build's
// ORLO CANDEL.vst3, to compare].
#include "params/ParamSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double rate = 48000.0;
const int chord[12] = { 48, 52, 55, 59, 60, 62, 64, 67, 71, 72, 74, 76 }; // C3 .. E5

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct Result
{
    double share = 0.0, worst = 0.0, rms = 0.0;
};

Result measureOnce (juce::AudioPluginInstance& plugin, int blockSize, double seconds)
{
    const int channels = std::max (2, std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer none, notes;
    for (int n : chord)
        notes.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);

    for (int b = 0; b < (int) (0.5 * rate / blockSize); ++b)
    {
        buffer.clear();
        plugin.processBlock (buffer, none);
    }
    const int blocks = (int) (seconds * rate / blockSize);
    const double blockSeconds = blockSize / rate;
    double total = 0.0, worst = 0.0;
    double energy = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        auto& midi = b == 0 ? notes : none;
        const double start = threadSeconds();
        plugin.processBlock (buffer, midi);
        const double took = threadSeconds() - start;
        midi.clear();
        total += took;
        worst = std::max (worst, took);
        for (int i = 0; i < blockSize; ++i)
            energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return { total / (blocks * blockSeconds), worst / blockSeconds, std::sqrt (energy / (blocks * blockSize)) };
}

void prepare (juce::AudioPluginInstance& plugin, int blockSize);

// One more play of the chord on an instance that has played before: the notes are released and
// the instance prepared again first.
Result replay (juce::AudioPluginInstance& plugin, int blockSize, double seconds, bool first)
{
    if (! first)
    {
        juce::MidiBuffer off;
        for (int n : chord)
            off.addEvent (juce::MidiMessage::noteOff (1, n), 0);
        juce::AudioBuffer<float> buffer (std::max (2, plugin.getTotalNumOutputChannels()), blockSize);
        plugin.processBlock (buffer, off);
        prepare (plugin, blockSize);
    }
    return measureOnce (plugin, blockSize, seconds);
}

void prepare (juce::AudioPluginInstance& plugin, int blockSize)
{
    plugin.releaseResources();
    plugin.setRateAndBufferSizeDetails (rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);
}

// Runs the message loop for a while (JUCE's own step of it on this system).
void pump (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < until)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (5);
    }
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& id, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, id);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
    if (instance != nullptr)
        instance->enableAllBuses();
    return instance;
}

// The table goes to a copy of the standard output taken before the peer is loaded: the peer talks
// on both standard streams while it plays, which would bury the figures, so they are silenced
// (ORLO_PEER_VERBOSE=1 keeps them).
FILE* report = stdout;

void quietPeer()
{
    std::fflush (stdout);
    if (std::getenv ("ORLO_PEER_VERBOSE") != nullptr)
        return;
    const int copy = dup (1);
    const int null = open ("/dev/null", O_WRONLY);
    if (copy < 0 || null < 0)
        return;
    if (FILE* f = fdopen (copy, "w"))
    {
        report = f;
        dup2 (null, 1);
        dup2 (null, 2);
    }
    close (null);
}

void row (const char* name, int blockSize, const Result& r, double peerShare)
{
    std::fprintf (report, "%-46s %5d %8.1f%% %10.1f%% %9.1f", name, blockSize, 100.0 * r.share, 100.0 * r.worst,
                 20.0 * std::log10 (r.rms + 1.0e-12));
    if (peerShare > 0.0)
        std::fprintf (report, " %8.2f", r.share / peerShare);
    std::fprintf (report, "\n");
}

// One of our sounds: a fresh instance with the given plain values over the defaults.
juce::String ourPath = ORLO_VST3_PATH;

// One of our sounds: a fresh instance with the given plain values over the defaults.
std::unique_ptr<juce::AudioPluginInstance> ours (std::initializer_list<std::pair<int, float>> settings, int blockSize)
{
    juce::VST3PluginFormat format;
    auto plugin = load (format, ourPath, blockSize);
    if (plugin == nullptr)
    {
        std::fprintf (report, "could not load %s\n", ourPath.toRawUTF8());
        std::exit (1);
    }
    const auto& specs = paramSpecs();
    for (auto [index, plain] : settings)
        plugin->getParameters()[index]->setValue (specs[(size_t) index].normalise (plain));
    prepare (*plugin, blockSize);
    return plugin;
}

struct Case
{
    juce::String name;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    int blockSize = 512;
    Result best { 1.0e9, 1.0e9, 0.0 };
};

// The peer's program, as it names its presets; -1 when it has no program of that name.
int programNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;
    return -1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    constexpr int rounds = 5;
    if (argc > 2)
        ourPath = argv[2];

    std::fprintf (report, "12-note chord, 48 kHz, one thread, %.0f s per case and round, best of 5 rounds; share = CPU time of processBlock / audio length,\n"
                 "worst = the slowest block's CPU time / its duration; dBFS = RMS of the left channel;\n"
                 "ratio = share / the peer's \"Super Pad\" share\n\n",
                 seconds);

    quietPeer();
    std::vector<Case> cases;
    juce::LV2PluginFormat lv2;
    {
        juce::String uri;
        for (auto& found : lv2.searchPathsForPlugins (lv2.getDefaultLocationsToSearch(), true))
            if (found.containsIgnoreCase ("zynaddsubfx") && ! found.containsIgnoreCase ("zynaddsubfx.sf.net/lv2/plugins"))
                uri = found;
        for (auto& found : lv2.searchPathsForPlugins (lv2.getDefaultLocationsToSearch(), true))
            if (found.endsWithIgnoreCase ("zynaddsubfx.sf.net/lv2") || found == "http://zynaddsubfx.sourceforge.net")
                uri = found; // the synthesiser itself, not one of its effects
        std::unique_ptr<juce::AudioPluginInstance> peer;
        if (uri.isNotEmpty())
            peer = load (lv2, uri, 512);
        if (peer == nullptr)
        {
            std::fprintf (report, "zynaddsubfx-lv2 is not installed: the peer rows are skipped (apt-get install zynaddsubfx-lv2)\n\n");
        }
        else
        {
            for (const char* program : { "Collection: 0124-Super Pad.xiz", "Collection: 0125-Hyper Pad.xiz" })
            {
                const int index = programNamed (*peer, program);
                if (index < 0)
                {
                    std::fprintf (report, "the peer has no program \"%s\"\n", program);
                    continue;
                }
                auto instance = load (lv2, uri, 512);
                prepare (*instance, 512);
                instance->setCurrentProgram (index);
                pump (1500); // the peer loads its programs on a thread of its own
                cases.push_back ({ juce::String ("ZynAddSubFX ") + program, std::move (instance), 512 });
            }
        }
    }
    const int peerCases = (int) cases.size();

    const std::initializer_list<std::pair<int, float>> none {};
    const std::initializer_list<std::pair<int, float>> full {
        { pid::voices, 8.0f }, { pid::bocaOn, 1.0f }, { pid::eolicaOn, 1.0f }, { pid::campanarioOn, 1.0f },
        { pid::cortejoOn, 1.0f }, { pid::mantoOn, 1.0f }, { pid::ascensionOn, 1.0f }, { pid::peregrinoOn, 1.0f },
        { pid::susurroOn, 1.0f }, { pid::respiroOn, 1.0f }, { pid::veladoraOn, 1.0f }, { pid::spaceOn, 1.0f }
    };
    cases.push_back ({ "ORLO CANDEL INIT", ours (none, 512), 512 });
    cases.push_back ({ "ORLO CANDEL INIT, VOICES 8", ours ({ { pid::voices, 8.0f } }, 512), 512 });
    cases.push_back ({ "ORLO CANDEL full chain, VOICES 8", ours (full, 512), 512 });
    cases.push_back ({ "ORLO CANDEL full chain, VOICES 8", ours (full, 64), 64 });

    // The cases take turns, so that a busy spell of the machine falls on all of them alike; each
    // keeps its least share and its least worst block over the rounds.
    for (int round = 0; round < rounds; ++round)
        for (auto& c : cases)
        {
            const auto r = replay (*c.plugin, c.blockSize, seconds, round == 0);
            c.best = { std::min (c.best.share, r.share), std::min (c.best.worst, r.worst), r.rms };
        }

    const double peerShare = peerCases > 0 ? cases[0].best.share : 0.0;
    std::fprintf (report, "%-46s %5s %9s %11s %9s %8s\n", "sound", "block", "share", "worst", "dBFS", "ratio");
    for (auto& c : cases)
        row (c.name.toRawUTF8(), c.blockSize, c.best, peerShare);
    std::fflush (report);
    return 0;
}
