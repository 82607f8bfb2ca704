// Times CORTEJO, ASCENSIÓN, MANTO, PEREGRINO, SUSURRO, RESPIRO and VELADORA, each alone at 48 kHz in
// the renderer's sub-blocks, then the whole instrument: twelve notes at VOICES 8 with every CLAUSTRO
// module and ESPACIO on. Prints the share of one core and the worst block against its budget.
#include "dsp/effects/BreathFilter.h"
#include "dsp/effects/CandleFlicker.h"
#include "dsp/effects/EndlessRise.h"
#include "dsp/effects/Ensemble.h"
#include "dsp/effects/SpectralVeil.h"
#include "dsp/effects/WanderingEcho.h"
#include "dsp/effects/WhisperGallery.h"
#include "params/ParamSpec.h"
#include "processor/OrloCandelProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double seconds = 20.0;
using Clock = std::chrono::steady_clock;

// All three figures are fractions, where 1.0 is the whole of the time available; row() turns them
// into percentages.
struct Timing
{
    double share = 0.0;      // of one core
    double worstBlock = 0.0; // of one block's real-time budget
    double p999Block = 0.0;  // the block that 99.9 % of blocks stay under (a loaded machine's preemptions aside)
};

// Runs body over `seconds` of audio in blocks of `block` samples.
Timing time (int block, const std::function<void (int offset, int n)>& body)
{
    const int total = (int) (rate * seconds);
    std::vector<double> loads;
    // Reserved up front so that push_back does not reallocate inside the timed stretch. The extra
    // place is for a shorter last block.
    loads.reserve ((size_t) (total / block + 1));
    const auto start = Clock::now();
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = std::min (block, total - pos);
        const auto t0 = Clock::now();
        body (pos, n);
        const std::chrono::duration<double> took = Clock::now() - t0;
        // The budget is the block's own duration, so a shorter last block is judged fairly: 64
        // samples last 1.33 ms, and 0.1 ms of work gives 0.075.
        loads.push_back (took.count() / (n / rate));
    }
    // The share comes from the whole loop, so it also takes in the clock reads and the
    // bookkeeping. This is wall time: work by other processes counts against it.
    const std::chrono::duration<double> took = Clock::now() - start;
    // Ascending order puts the worst block last. With 15000 blocks of 64 the 99.9 % index is 14999
    // * 0.999, cut to 14984, which leaves 15 blocks above it; with 1875 blocks of 512 it is 1872,
    // which leaves two.
    std::sort (loads.begin(), loads.end());
    return { took.count() / seconds, loads.back(), loads[(size_t) ((double) (loads.size() - 1) * 0.999)] };
}

// Times one Module on its own, built anew at each call so that no state carries over between the
// runs of bestOf().
template <typename Module>
Timing module (std::initializer_list<std::pair<int, float>> settings)
{
    static std::vector<float> inL, inR;
    // The noise is made on the first call for this Module and reused by later runs, outside the
    // timed stretch.
    if (inL.empty())
    {
        const auto n = (size_t) (rate * seconds);
        inL.resize (n);
        inR.resize (n);
        std::uint32_t x = 1234567u;
        for (size_t i = 0; i < n; ++i)
        {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            inL[i] = 0.25f * ((float) (x >> 8) * (2.0f / 16777216.0f) - 1.0f);
            inR[i] = 0.5f * inL[i];
        }
    }

    ClaustroContext context;
    context.sampleRate = rate;
    context.mixCoefficient = 1.0f - (float) std::exp (-1.0 / (0.03 * rate));
    auto m = std::make_unique<Module>();
    m->prepare (context, 256);
    // Reset follows prepare, with the same context, before any audio is processed.
    m->reset (context);
    auto values = paramDefaults();
    for (auto [i, v] : settings)
        values[(size_t) i] = v;
    // Apart from n, the control block keeps its defaults throughout: this bench sets no chord and
    // no note-ons for the single modules.
    BlockControl control;
    // Fresh copies for each run, because process() gets writable pointers and the next run has to
    // start from the same noise.
    std::vector<float> l (inL), r (inR);
    return time (64, [&] (int offset, int n) { // the renderer's usual sub-block inside a 64-sample slice
        control.n = n;
        m->process (values.data(), control, l.data() + offset, r.data() + offset, n, context);
    });
}

// Times the complete processor, built anew at each call. With modulesOn false the same notes play
// with the eleven effect switches off, which leaves a baseline to compare against.
Timing instrument (int block, bool modulesOn = true)
{
    OrloCandelProcessor proc;
    proc.setRateAndBufferSizeDetails (rate, block);
    proc.prepareToPlay (rate, block);
    auto set = [&] (int index, float plain) {
        // Parameters are set through the host's 0 to 1 range, so the plain value is converted
        // first; 8 voices would otherwise be out of range.
        auto* p = proc.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    set (pid::voices, 8.0f);
    // The switches are written in both cases, so the result does not depend on which of them are
    // on by default.
    for (int on : { pid::bocaOn, pid::eolicaOn, pid::campanarioOn, pid::cortejoOn, pid::mantoOn, pid::ascensionOn,
                    pid::peregrinoOn, pid::susurroOn, pid::respiroOn, pid::veladoraOn, pid::spaceOn })
        set (on, modulesOn ? 1.0f : 0.0f);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    bool first = true;
    return time (block, [&] (int, int n) {
        // The last argument avoids reallocation, so a shorter block reuses the memory already
        // held. Old samples are not cleared here, hence the clear() that follows.
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        // Emptied before every block so that the note-ons go out once. No note-offs follow, so the
        // chord is held to the end.
        midi.clear();
        if (first)
            for (int k = 0; k < 12; ++k) // twelve notes over three octaves
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + k * 3, (juce::uint8) 100), 0);
        first = false;
        proc.processBlock (buffer, midi);
    });
}

// On a shared machine other processes preempt the bench: each figure is the best of three runs.
Timing bestOf (const std::function<Timing()>& measure)
{
    Timing best = measure();
    for (int run = 1; run < 3; ++run)
    {
        const auto t = measure();
        // The minima are taken separately, so one row may combine figures from different runs. The
        // 99.9 % figure still cannot exceed the worst block.
        best = { std::min (best.share, t.share), std::min (best.worstBlock, t.worstBlock),
                 std::min (best.p999Block, t.p999Block) };
    }
    return best;
}

// A worst block above 100 % took longer to compute than it lasts as audio.
void row (const char* name, Timing t)
{
    std::printf ("%-30s %7.2f %%   %7.2f %%   %7.2f %%\n", name, 100.0 * t.share, 100.0 * t.worstBlock,
                 100.0 * t.p999Block);
}
} // namespace

int main()
{
    std::printf ("%-30s %9s   %9s   %9s\n", "48 kHz", "of a core", "worst block", "99.9 % block");
    row ("CORTEJO", bestOf ([] { return module<Ensemble> ({ { pid::cortejoOn, 1.0f }, { pid::cortejoMix, 1.0f } }); }));
    row ("ASCENSION", bestOf ([] { return module<EndlessRise> ({ { pid::ascensionOn, 1.0f }, { pid::ascensionMix, 1.0f } }); }));
    row ("MANTO", bestOf ([] { return module<SpectralVeil> ({ { pid::mantoOn, 1.0f }, { pid::mantoMix, 1.0f } }); }));
    row ("PEREGRINO", bestOf ([] { return module<WanderingEcho> ({ { pid::peregrinoOn, 1.0f }, { pid::peregrinoMix, 1.0f } }); }));
    row ("SUSURRO", bestOf ([] { return module<WhisperGallery> ({ { pid::susurroOn, 1.0f }, { pid::susurroMix, 1.0f } }); }));
    row ("RESPIRO", bestOf ([] { return module<BreathFilter> ({ { pid::respiroOn, 1.0f } }); }));
    row ("VELADORA", bestOf ([] { return module<CandleFlicker> ({ { pid::veladoraOn, 1.0f } }); }));
    // The two sizes show how the budget matters: 1.33 ms for 64 samples and 10.67 ms for 512.
    for (int block : { 64, 512 })
    {
        char name[64];
        std::snprintf (name, sizeof name, "instrument, 12 notes, %d", block);
        row (name, bestOf ([block] { return instrument (block); }));
        std::snprintf (name, sizeof name, "  same, every module off, %d", block);
        row (name, bestOf ([block] { return instrument (block, false); }));
    }
    return 0;
}
