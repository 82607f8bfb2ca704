// Cost of the MIDI learn and mapping pass on the audio thread, for a block of controller messages
// through learned links (absolute with pickup, relative, 14-bit pairs, NRPN data entry; each one
// sets a parameter and notifies the host) and for a block of unlinked messages. Prints nanoseconds
// per block and per event.
#include "support/TestEnvironment.cpp"
#include "processor/OrloCandelProcessor.h"

#include <chrono>
#include <cstdio>

namespace
{
void link (MidiMap& m, int channel, int cc, int target, std::uint32_t options)
{
    const int s = MidiMap::slotOf (channel, cc);
    storeAtomic (m.userLinks.controllerOptions[s], (int) options);
    storeAtomic (m.userLinks.controllerTargets[s], target + 1);
}

juce::MidiBuffer sweep (int events, bool linked)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < events; ++i)
    {
        const int v = i % 128;
        const int kind = i % 4;
        const int cc = ! linked ? 70 + kind : kind == 0 ? 20 : kind == 1 ? 21 : kind == 2 ? 1 : 6;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, kind == 1 ? 1 + (i & 1) * 126 : v), i * 512 / events);
    }
    return midi;
}

double nanosecondsPerBlock (MidiMap& m, const juce::MidiBuffer& midi, int blocks)
{
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
        m.mapBlock (midi);
    return std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / blocks;
}
} // namespace

int main()
{
    orlo::test::isolateHome();
    {
        juce::ScopedJuceInitialiser_GUI juce;
        OrloCandelProcessor p;
        auto& m = *p.midiMap;
        link (m, 1, 20, pid::form, MidiMap::learnedOptions | 16u);
        link (m, 1, 21, pid::depth, MidiMap::learnedOptions | 1u);
        link (m, 1, 1, pid::light, MidiMap::learnedOptions | 4u);
        storeAtomic (m.userLinks.nrpnEntries[1], pid::bloom + 1);
        storeAtomic (m.userLinks.nrpnEntries[2], (int) MidiMap::learnedOptions);
        storeAtomic (m.userLinks.nrpnEntries[0], MidiMap::nrpnKeyOf (1, 0));
        storeAtomic (m.nrpnLinkCount, 1);

        const int blocks = 2000;
        std::printf ("events  learned links  (per event)   no links  (per event)\n");
        for (int events : { 16, 128, 1024 })
        {
            const double linked = nanosecondsPerBlock (m, sweep (events, true), blocks);
            const double plain = nanosecondsPerBlock (m, sweep (events, false), blocks);
            std::printf ("%6d %11.0f ns %9.1f ns %9.0f ns %9.1f ns\n", events, linked, linked / events, plain,
                         plain / events);
        }
    }
    orlo::test::testHome().deleteRecursively();
    return 0;
}
