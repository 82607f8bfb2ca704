/*
 * Fills, empties and lists the two link tables and serves the menu actions that arm learning or
 * forget links. The tables hold target + 1, so 0 marks a free slot, and the code here subtracts 1
 * when it lists a link. Each forget edits both sets, recounts the NRPN entries for the audio pass
 * and then saves, in that order, under one lock.
 */
#include "processor/MidiMap.h"

#include <algorithm>

MidiMap::LinkSet::LinkSet() noexcept
{
    // Atomics of an array are not zeroed by their default constructor.
    for (auto& c : controllerTargets) c.store (0);
    for (auto& c : noteTargets) c.store (0);
    for (auto& c : controllerOptions) c.store (0);
    for (auto& c : nrpnEntries) c.store (0);
}

MidiMap::MidiMap (std::vector<juce::RangedAudioParameter*> learnable, const juce::String& folder)
    : parameters (std::move (learnable)), folderName (folder)
{
    // Minus one means no value has been seen yet. Real values lie in 0 to 1, so the pickup test
    // can tell a first movement from a later one.
    std::fill (std::begin (lastSent), std::end (lastSent), -1.0f);
    std::fill (std::begin (nrpnLastSent), std::end (nrpnLastSent), -1.0f);
}

juce::RangedAudioParameter* MidiMap::parameterOf (int target) const noexcept
{
    // The negative test is needed: mapDataEntry can read a target cell that clear has just zeroed,
    // which gives 0 - 1 = -1.
    return target >= 0 && target < (int) parameters.size() ? parameters[(size_t) target] : nullptr;
}

//==============================================================================
void MidiMap::clear (LinkSet& set) noexcept
{
    for (auto& c : set.controllerTargets) storeAtomic (c, 0);
    for (auto& c : set.noteTargets) storeAtomic (c, 0);
    for (auto& c : set.controllerOptions) storeAtomic (c, 0);
    for (auto& c : set.nrpnEntries) storeAtomic (c, 0); // key first, within each entry
}

void MidiMap::forget (LinkSet& set, int target) noexcept
{
    const int stored = target + 1;
    for (int s = 0; s < numSlots; ++s)
    {
        if (set.controllerTargets[s].load() == stored)
        {
            // The target goes first, so a pass that looks afterwards finds no link and never
            // reaches the option word.
            storeAtomic (set.controllerTargets[s], 0);
            storeAtomic (set.controllerOptions[s], 0);
        }
        if (set.noteTargets[s].load() == stored)
            storeAtomic (set.noteTargets[s], 0);
    }
    // Freeing an entry zeroes its key alone. The target cell may keep an old number, which counts
    // only while the key is above 0.
    for (int e = 0; e < numNrpnEntries; ++e)
        if (set.nrpnEntries[e * 3].load() > 0 && set.nrpnEntries[e * 3 + 1].load() == stored)
            storeAtomic (set.nrpnEntries[e * 3], 0);
}

// The callers publish the result in nrpnLinkCount. While that is 0, handleController treats
// controllers 6 and 38 as ordinary ones and skips the entry search.
int MidiMap::countNrpnEntries() const noexcept
{
    int n = 0;
    for (const auto* set : { &userLinks, &controllerMapLinks })
        for (int e = 0; e < numNrpnEntries; ++e)
            if (set->nrpnEntries[e * 3].load() > 0)
                ++n;
    return n;
}

//==============================================================================
namespace
{
// Bits 0 to 2 hold the mode, bit 3 invert, bit 4 pickup, bits 8 to 19 the minimum and bits 20 to
// 31 the maximum. 0xFFF00000 thus gives mode 0, minimum 0 and maximum 4095 / 4095 = 1.
void decodeOptions (std::uint32_t w, MidiLink& link)
{
    if (w == 0)
        return; // the defaults: absolute, 0 to 1
    const int mode = (int) (w & 7u);
    link.mode = mode < 4 ? mode : 4;
    link.invert = (w & 8u) != 0;
    link.pickup = (w & 16u) != 0;
    link.minimum = (float) ((w >> 8) & 0xFFFu) / 4095.0f;
    link.maximum = (float) ((w >> 20) & 0xFFFu) / 4095.0f;
}

void listSet (const MidiMap::LinkSet& set, bool fromControllerMap, std::vector<MidiLink>& out)
{
    auto add = [&] (int channel, int number, int stored, int source, std::uint32_t options)
    {
        MidiLink link;
        link.channel = channel;
        link.number = number;
        link.target = stored - 1;
        link.source = source;
        decodeOptions (options, link);
        link.fromControllerMap = fromControllerMap;
        out.push_back (link);
    };

    // Slot 130 lists as channel 130 / 128 + 1 = 2, number 130 % 128 = 2.
    for (int s = 0; s < MidiMap::numSlots; ++s)
        if (const int t = set.controllerTargets[s].load(); t > 0)
            add (s / 128 + 1, s % 128, t, MidiMap::controllerSource,
                 (std::uint32_t) set.controllerOptions[s].load());
    for (int s = 0; s < MidiMap::numSlots; ++s)
        if (const int t = set.noteTargets[s].load(); t > 0)
            add (s / 128 + 1, s % 128, t, MidiMap::noteSource, 0);
    // This undoes nrpnKeyOf: key 16390 less 1 is 16389, which is channel 1, number 5.
    for (int e = 0; e < MidiMap::numNrpnEntries; ++e)
        if (const int k = set.nrpnEntries[e * 3].load(); k > 0)
            add ((k - 1) / 16384, (k - 1) % 16384, set.nrpnEntries[e * 3 + 1].load(), MidiMap::nrpnSource,
                 (std::uint32_t) set.nrpnEntries[e * 3 + 2].load());
}
} // namespace

std::vector<MidiLink> MidiMap::listLinks() const
{
    std::vector<MidiLink> out;
    listSet (userLinks, false, out);
    listSet (controllerMapLinks, true, out);
    return out;
}

//==============================================================================
void MidiMap::arm (int target)
{
    learnArmedAt = juce::Time::getMillisecondCounter();
    midiBlocksAtArm = midiBlockCount.load();
    keysAtArm = keyCount.load();
    learnHintShown = false;
    keyHintShown = false;
    // The target is stored last, because the audio thread may capture the very next event once it
    // sees it; the counters must be noted before that.
    storeAtomic (learnTarget, target);
}

bool MidiMap::forgetTarget (int target)
{
    const juce::ScopedLock sl (storedFormLock);
    forget (userLinks, target);
    forget (controllerMapLinks, target);
    storeAtomic (nrpnLinkCount, countNrpnEntries());
    // save takes the same lock again, which juce::CriticalSection allows on one thread. The tables
    // have changed even when this returns false.
    return save();
}

bool MidiMap::forgetAll()
{
    const juce::ScopedLock sl (storedFormLock);
    clear (userLinks);
    clear (controllerMapLinks);
    // toValueTree writes a controller map group for a name alone, so the name must go with the
    // links.
    controllerMapName = {};
    storeAtomic (nrpnLinkCount, countNrpnEntries());
    return save();
}
