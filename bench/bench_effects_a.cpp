// Times ESPACIO's six spaces, BOCA, EOLICA and CAMPANARIO, each alone at 48 kHz in the renderer's
// sub-blocks, and prints the share of one core each takes.
#include "dsp/ClaustroState.h"
#include "dsp/effects/BellTower.h"
#include "dsp/effects/SpaceReverb.h"
#include "dsp/effects/StringBank.h"
#include "dsp/effects/VowelMouth.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int subBlock = 64; // the renderer's usual sub-block inside a 64-sample slice
constexpr double seconds = 20.0;

// Noise from a generator with a fixed seed, so repeated runs and different modules are fed
// identical samples. The right channel is the left at half level.
struct Input
{
    std::vector<float> l, r;

    Input()
    {
        const auto n = (size_t) (rate * seconds);
        l.resize (n);
        r.resize (n);
        // Xorshift never leaves zero, so the seed has to be nonzero or the input would be
        // constant.
        std::uint32_t x = 1234567u;
        for (size_t i = 0; i < n; ++i)
        {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            // The top 24 bits fit a float exactly: 0 maps to -0.25 and 16777215 to just under
            // 0.25.
            l[i] = 0.25f * ((float) (x >> 8) * (2.0f / 16777216.0f) - 1.0f);
            r[i] = 0.5f * l[i];
        }
    }
};

// Runs body over the whole input in four quarters and returns the share of one core of the fastest
// quarter: on a shared machine the slower ones measure the neighbours.
double share (const std::function<void (int offset, int n)>& body)
{
    const int total = (int) (rate * seconds);
    // 960000 samples give quarters of 240000, or 3750 full sub-blocks. The quarters follow on from
    // one another and the body keeps its state between them, so any start-up cost falls in the
    // first.
    const int quarter = total / 4;
    double best = 1.0e9;
    for (int q = 0; q < 4; ++q)
    {
        // Processor time, not wall time: a busy machine that takes the core away is not counted.
        const auto start = std::clock();
        for (int pos = q * quarter; pos < (q + 1) * quarter; pos += subBlock)
            body (pos, std::min (subBlock, (q + 1) * quarter - pos));
        const double took = (double) (std::clock() - start) / CLOCKS_PER_SEC;
        // A quarter is 5 s of audio, so 0.1 s of processor time gives 0.02, printed as 2 %.
        best = std::min (best, took / (seconds / 4.0));
    }
    return best;
}

// Times one freshly built Module. The settings are pairs of parameter index and value laid over
// the defaults; chord and strikes choose whether the control block carries held pitch classes or a
// note-on every second.
template <typename Module>
double claustro (std::initializer_list<std::pair<int, float>> settings, bool chord, bool strikes)
{
    // Each instantiation of the template has its own input, filled before the clock starts.
    static Input in;
    ClaustroContext context;
    context.sampleRate = rate;
    // One-pole coefficient for a 30 ms time constant: 0.03 * 48000 = 1440 samples, so about
    // 0.00069 per sample.
    context.mixCoefficient = 1.0f - (float) std::exp (-1.0 / (0.03 * rate));
    Module module;
    module.prepare (context, 256);
    auto values = paramDefaults();
    for (auto [i, v] : settings)
        values[(size_t) i] = v;
    BlockControl control;
    // Pitch classes 0, 4 and 7 are C, E and G, a major triad.
    if (chord)
        control.pitchClassLevel[0] = control.pitchClassLevel[4] = control.pitchClassLevel[7] = 1.0f;
    control.lowestHeldNote = 48;
    // The module gets writable pointers, so it works on copies and the static input stays intact
    // for a later call.
    std::vector<float> l (in.l), r (in.r);
    int sinceStrike = 0;
    return share ([&] (int offset, int n) {
        control.n = n;
        // One second is 48000 / 64 = 750 sub-blocks, so the first strike comes on the 750th, not
        // at the start. With strikes false the count does not advance.
        if (strikes && (sinceStrike += n) >= (int) rate)
        {
            control.noteOnCount = 1;
            sinceStrike = 0;
        }
        module.process (values.data(), control, l.data() + offset, r.data() + offset, n, context);
        // Cleared after the call so that a strike lasts one sub-block; otherwise the following
        // ones would carry it too.
        control.noteOnCount = 0;
    });
}

double space (int type)
{
    static Input in;
    SpaceReverb reverb;
    reverb.prepare (rate, 256);
    auto values = paramDefaults();
    values[pid::spaceOn] = 1.0f;
    values[pid::spaceType] = (float) type;
    values[pid::spaceMix] = 0.5f;
    BlockControl control;
    // Separate outputs for the reverb, reused from their start at every sub-block; 256 samples
    // leave room above the 64 passed at most.
    std::vector<float> wl (256), wr (256);
    return share ([&] (int offset, int n) {
        control.n = n;
        reverb.process (values.data(), control, in.l.data() + offset, in.r.data() + offset, wl.data(), wr.data(), n);
    });
}
// The ten CLAUSTRO modules all on, then ESPACIO of the given type.
double wholeChain (int type)
{
    static Input in;
    ClaustroState claustro;
    claustro.prepare (rate, 256);
    claustro.reset();
    SpaceReverb reverb;
    reverb.prepare (rate, 256);
    auto values = paramDefaults();
    // spaceOn joins the ten module switches, while spaceMix keeps its default, unlike in space().
    for (int on : { pid::bocaOn, pid::eolicaOn, pid::campanarioOn, pid::cortejoOn, pid::mantoOn, pid::ascensionOn,
                    pid::peregrinoOn, pid::susurroOn, pid::respiroOn, pid::veladoraOn, pid::spaceOn })
        values[(size_t) on] = 1.0f;
    values[pid::spaceType] = (float) type;
    BlockControl control;
    control.pitchClassLevel[0] = control.pitchClassLevel[4] = control.pitchClassLevel[7] = 1.0f;
    control.lowestHeldNote = 48;
    std::vector<float> l (in.l), r (in.r), wl (256), wr (256);
    int sinceStrike = 0;
    return share ([&] (int offset, int n) {
        control.n = n;
        if ((sinceStrike += n) >= (int) rate)
        {
            control.noteOnCount = 1;
            sinceStrike = 0;
        }
        // The chain works on l and r in place and the reverb then reads the same pointers, so this
        // order feeds one into the other. Both see the same strike, which is cleared after them.
        claustro.process (values.data(), control, l.data() + offset, r.data() + offset, n);
        reverb.process (values.data(), control, l.data() + offset, r.data() + offset, wl.data(), wr.data(), n);
        control.noteOnCount = 0;
    });
}
} // namespace

int main()
{
    std::printf ("module            share of one core at 48 kHz\n");
    // The index t picks both the name and the type given to space(), so this order has to match
    // the type numbers of SpaceReverb.
    const char* names[6] = { "ESPACIO HALL", "ESPACIO ROOM", "ESPACIO PLATE", "ESPACIO SPRING", "ESPACIO SHIMMER",
                             "ESPACIO CLOUD" };
    for (int t = 0; t < 6; ++t)
        std::printf ("%-17s %6.2f %%\n", names[t], 100.0 * space (t));
    std::printf ("%-17s %6.2f %%\n", "BOCA",
                 100.0 * claustro<VowelMouth> ({ { pid::bocaOn, 1.0f }, { pid::bocaMove, 0.6f } }, false, false));
    // The string bank is timed with the triad held and the bell tower with strikes; the mouth gets
    // neither.
    std::printf ("%-17s %6.2f %%\n", "EOLICA", 100.0 * claustro<StringBank> ({ { pid::eolicaOn, 1.0f } }, true, false));
    std::printf ("%-17s %6.2f %%\n", "CAMPANARIO",
                 100.0 * claustro<BellTower> ({ { pid::campanarioOn, 1.0f } }, false, true));
    std::printf ("%-17s %6.2f %%\n", "CHAIN + HALL", 100.0 * wholeChain (SpaceReverb::hall));
    std::printf ("%-17s %6.2f %%\n", "CHAIN + SPRING", 100.0 * wholeChain (SpaceReverb::spring));
    return 0;
}
