/*
 * Walks a block's events once and passes controllers and notes to their handlers, which try an
 * armed learn target before they look up a link. NRPN data entry comes earlier still and can use
 * up the event. In each lookup the user's set is searched before the controller map's, and the
 * first link found ends the search. The option word then decides whether a value acts as a step, a
 * switch press or a position in a range, and positions pass through applyWithPickup, which may
 * hold them back. The scratch arrays share the tables' indices and are reset when mapGeneration
 * moves.
 */
#include "processor/MidiMap.h"

#include <algorithm>
#include <cmath>

// The audio thread's side of the map: capture while learning, and links turned into parameter
// changes and posted actions. Nothing here allocates, locks or waits.

namespace
{
constexpr auto acquire = std::memory_order_acquire;

// An option word of 0 stands for the full range. Decoded as fields it would give a maximum of 0,
// hence the separate case here and in maximumOf.
float minimumOf (std::uint32_t w) noexcept { return w == 0 ? 0.0f : (float) ((w >> 8) & 0xFFFu) / 4095.0f; }
float maximumOf (std::uint32_t w) noexcept { return w == 0 ? 1.0f : (float) ((w >> 20) & 0xFFFu) / 4095.0f; }
bool isFourteenBit (std::uint32_t w) noexcept { return (w & 4u) != 0; }
bool isInverted (std::uint32_t w) noexcept { return (w & 8u) != 0; }
bool hasPickup (std::uint32_t w) noexcept { return (w & 16u) != 0; }

// The step a relative controller value encodes; 0 for absolute and 14-bit links.
int relativeStep (std::uint32_t w, int v) noexcept
{
    // One step down is 127 in mode 1 (127 - 128), 63 in mode 2 (63 - 64) and 65 in mode 3 (bit 6
    // is the sign, the rest is 1). The 14-bit flag overrides the two low bits.
    switch (isFourteenBit (w) ? 0u : (w & 3u))
    {
        case 1: return v < 64 ? v : v - 128;
        case 2: return v - 64;
        case 3: return (v & 0x40) != 0 ? -(v & 0x3F) : (v & 0x3F);
        default: return 0;
    }
}

bool isRelative (std::uint32_t w) noexcept { return ! isFourteenBit (w) && (w & 3u) != 0; }

void toggle (juce::RangedAudioParameter& p) noexcept
{
    p.setValueNotifyingHost (p.getValue() >= 0.5f ? 0.0f : 1.0f);
}
} // namespace

bool MidiMap::isSwitchTarget (int target) const noexcept
{
    if (auto* p = parameterOf (target))
        return p->isBoolean() || p->getNumSteps() == 2;
    return false;
}

void MidiMap::fire (int target) noexcept
{
    if (isAction (target))
        storeAtomic (actionPost, target - actionBase);
    else if (auto* p = parameterOf (target))
        toggle (*p);
}

void MidiMap::mapBlock (const juce::MidiBuffer& midi) noexcept
{
    // This comes before the empty-block return, so a reloaded map takes effect in a block without
    // MIDI too. lastControllerValue is kept, since it records where the hardware stands and not
    // what a link did.
    if (const int g = mapGeneration.load(); g != seenGeneration)
    {
        seenGeneration = g;
        std::fill (std::begin (pickedUp), std::end (pickedUp), false);
        std::fill (std::begin (nrpnPickedUp), std::end (nrpnPickedUp), false);
        std::fill (std::begin (lastSent), std::end (lastSent), -1.0f);
        std::fill (std::begin (nrpnLastSent), std::end (nrpnLastSent), -1.0f);
    }

    if (midi.isEmpty())
        return;
    midiBlockCount.fetch_add (1);

    for (const auto meta : midi)
    {
        if (meta.numBytes < 1)
            continue;
        const int status = meta.data[0];
        const int channel = status >= 0xF0 ? 1 : (status & 0x0F) + 1;
        const int type = status & 0xF0;
        // A byte that the message lacks reads as 0, and the mask keeps the slot index within its
        // 128 numbers.
        const int d1 = meta.numBytes > 1 ? (meta.data[1] & 0x7F) : 0;
        const int d2 = meta.numBytes > 2 ? (meta.data[2] & 0x7F) : 0;

        if (status >= 0xF0)
            continue;
        // Only the last program change survives if several arrive before the cell is taken.
        // Further down, a note-on with velocity 0 is passed over because MIDI uses it as a
        // note-off.
        if (type == 0xC0)
            storeAtomic (programChangePost, d1);
        else if (type == 0xB0 && meta.numBytes > 2)
            handleController (channel, d1, d2);
        else if (type == 0x90 && meta.numBytes > 2 && d2 > 0)
            handleNote (channel, d1);
    }
}

void MidiMap::handleController (int channel, int cc, int value) noexcept
{
    const int slot = slotOf (channel, cc);
    // The old value must be read before it is overwritten: switch links compare the two to find a
    // press. The new one is stored for every controller, as a 14-bit LSB later needs its MSB from
    // here.
    const int previous = lastControllerValue[slot];
    lastControllerValue[slot] = (std::uint8_t) value;
    const int c = channel - 1;

    // Controllers 99 and 98 each replace one 7-bit half: 99 = 2 and 98 = 5 select number 2 * 128 +
    // 5 = 261. Neither returns, so both can still be learned or linked as plain controllers.
    if (cc == 99)
        nrpnNumber[c] = (value << 7) | (nrpnNumber[c] & 0x7F);
    else if (cc == 98)
        nrpnNumber[c] = (nrpnNumber[c] & 0x3F80) | value;
    else if ((cc == 6 || cc == 38) && nrpnLinkCount.load (std::memory_order_relaxed) > 0)
    {
        if (cc == 6)
            dataEntryMsb[c] = (std::uint8_t) value;
        // A new MSB starts with a low half of 0. Controller 6 at 64 gives 8192, and controller 38
        // at 10 then refines it to 8202.
        const int value14 = (dataEntryMsb[c] << 7) | (cc == 38 ? value : 0);
        // Without an entry for the selected number, the event goes on as an ordinary controller.
        if (mapDataEntry (channel, value14))
            return;
    }

    if (const int t = learnTarget.load(); t >= 0)
    {
        // A target keeps one link, so learning it again moves it here from wherever it was in
        // either set.
        forget (userLinks, t);
        forget (controllerMapLinks, t);
        storeAtomic (userLinks.controllerOptions[slot], (int) learnedOptions);
        storeAtomic (userLinks.controllerTargets[slot], t + 1);
        storeAtomic (controllerMapLinks.controllerTargets[slot], 0);
        // The report is stored before learning is switched off, so a thread that sees learnTarget
        // at -1 can already find it.
        storeAtomic (learnReport, slot + 1);
        storeAtomic (learnTarget, -1);
        return;
    }

    // The LSB of a 14-bit pair refines the value its MSB link set.
    if (cc >= 32 && cc <= 63)
    {
        // Controllers 32 to 63 carry the LSB for 0 to 31, so 33 refines 1. If the MSB has no
        // 14-bit link, the LSB is looked up below under its own number.
        const int msbSlot = slot - 32;
        for (const auto* set : { &userLinks, &controllerMapLinks })
        {
            const int stored = set->controllerTargets[msbSlot].load (acquire);
            if (stored <= 0)
                continue;
            const auto w = (std::uint32_t) set->controllerOptions[msbSlot].load (acquire);
            // The null test here is what lets applyFourteenBitLsb use the parameter without a test
            // of its own.
            if (isFourteenBit (w) && parameterOf (stored - 1) != nullptr)
            {
                applyFourteenBitLsb (stored - 1, w, msbSlot, value);
                return;
            }
            break; // the user's link decides, whatever it is
        }
    }

    for (const auto* set : { &userLinks, &controllerMapLinks })
    {
        if (const int stored = set->controllerTargets[slot].load (acquire); stored > 0)
        {
            // Writers store the options before the target, so they are read here after it: a
            // target just published comes with its own option word.
            const auto w = (std::uint32_t) set->controllerOptions[slot].load (acquire);
            applyControllerLink (stored - 1, w, slot, value, previous);
            return;
        }
    }
}

void MidiMap::handleNote (int channel, int note) noexcept
{
    const int slot = slotOf (channel, note);
    if (const int t = learnTarget.load(); t >= 0)
    {
        // A key can press but not set a position, so only actions and two-state parameters capture
        // notes. For other targets learning stays armed, the key is counted, and its existing link
        // still fires.
        if (isAction (t) || isSwitchTarget (t))
        {
            forget (userLinks, t);
            forget (controllerMapLinks, t);
            storeAtomic (userLinks.noteTargets[slot], t + 1);
            storeAtomic (learnReport, 65536 + slot + 1);
            storeAtomic (learnTarget, -1);
            return;
        }
        keyCount.fetch_add (1);
    }

    for (const auto* set : { &userLinks, &controllerMapLinks })
    {
        if (const int stored = set->noteTargets[slot].load (acquire); stored > 0)
        {
            fire (stored - 1);
            return;
        }
    }
}

bool MidiMap::mapDataEntry (int channel, int value14) noexcept
{
    const int key = nrpnKeyOf (channel, nrpnNumber[channel - 1]);
    const LinkSet* sets[] = { &userLinks, &controllerMapLinks };
    for (int s = 0; s < 2; ++s)
    {
        for (int e = 0; e < numNrpnEntries; ++e)
        {
            // A free entry has key 0 and never matches, as the smallest real key is 16384 + 0 + 1
            // = 16385.
            if (sets[s]->nrpnEntries[e * 3].load (acquire) != key)
                continue;
            const int target = sets[s]->nrpnEntries[e * 3 + 1].load (acquire) - 1;
            const auto w = (std::uint32_t) sets[s]->nrpnEntries[e * 3 + 2].load (acquire);
            // User entries use scratch indices 0 to 127 and controller map entries 128 to 255, so
            // map entry 3 becomes 131.
            applyNrpnEntry (s * numNrpnEntries + e, target, w, value14);
            return true;
        }
    }
    return false;
}

void MidiMap::applyControllerLink (int target, std::uint32_t w, int slot, int value, int previous) noexcept
{
    auto* param = parameterOf (target);
    const bool switchLike = isAction (target) || isSwitchTarget (target);

    if (isRelative (w))
    {
        const int step = relativeStep (w, value);
        if (step == 0)
            return;
        // A switch fires once per non-zero message, whatever the size or direction of the step.
        if (switchLike)
        {
            fire (target);
            return;
        }
        if (param == nullptr)
            return;
        // The bounds are sorted because a link may have its minimum above its maximum, while
        // jlimit needs the lower one first.
        const float lo = std::min (minimumOf (w), maximumOf (w));
        const float hi = std::max (minimumOf (w), maximumOf (w));
        // The link's range is divided into 128 steps: with 0 to 1, a step of 2 moves the parameter
        // by 2 / 128 = 0.015625.
        float increment = (hi - lo) / 128.0f;
        if (isInverted (w))
            increment = -increment;
        param->setValueNotifyingHost (juce::jlimit (lo, hi, param->getValue() + (float) step * increment));
        return;
    }

    if (switchLike)
    {
        // Only a rise through 64 fires: 0 to 100 does, 100 to 110 does not until the value has
        // dropped below 64.
        if (previous < 64 && value >= 64)
            fire (target);
        return;
    }
    if (param == nullptr)
        return;

    // An MSB alone counts with an LSB of 0, so 127 gives 16256 / 16383, about 0.992; the LSB
    // supplies the rest.
    float x = isFourteenBit (w) ? (float) (value * 128) / 16383.0f : (float) value / 127.0f;
    if (isInverted (w))
        x = 1.0f - x;
    const float lo = minimumOf (w);
    // A minimum above the maximum reverses the travel: from 1 to 0, x = 0.25 gives 0.75.
    applyWithPickup (*param, lo + (maximumOf (w) - lo) * x, hasPickup (w), pickedUp[slot], lastSent[slot]);
}

void MidiMap::applyFourteenBitLsb (int target, std::uint32_t w, int msbSlot, int lsbValue) noexcept
{
    auto* param = parameterOf (target);
    float x = (float) (lastControllerValue[msbSlot] * 128 + lsbValue) / 16383.0f;
    if (isInverted (w))
        x = 1.0f - x;
    const float lo = minimumOf (w);
    // Pickup state is kept under the MSB's slot, so both halves count as one control.
    applyWithPickup (*param, lo + (maximumOf (w) - lo) * x, hasPickup (w), pickedUp[msbSlot], lastSent[msbSlot]);
}

void MidiMap::applyNrpnEntry (int entry, int target, std::uint32_t w, int value14) noexcept
{
    float x = (float) value14 / 16383.0f;
    if (isAction (target) || isSwitchTarget (target))
    {
        // Here nrpnLastSent holds the last position, not a sent value. Starting at -1, it lets a
        // first value of 8192 or more fire at once.
        if (x >= 0.5f && nrpnLastSent[entry] < 0.5f)
            fire (target);
        nrpnLastSent[entry] = x;
        return;
    }
    auto* param = parameterOf (target);
    if (param == nullptr)
        return;
    if (isInverted (w))
        x = 1.0f - x;
    const float lo = minimumOf (w);
    applyWithPickup (*param, lo + (maximumOf (w) - lo) * x, hasPickup (w), nrpnPickedUp[entry], nrpnLastSent[entry]);
}

void MidiMap::applyWithPickup (juce::RangedAudioParameter& param, float value, bool pickup, bool& caught,
                               float& previous) noexcept
{
    if (pickup && ! caught)
    {
        const float current = param.getValue();
        const float before = previous;
        // The position is remembered even when held back, or the next call could not detect a
        // crossing.
        previous = value;
        // The control catches within 0.03 of the parameter or on passing it. With the parameter at
        // 0.5, a move from 0.4 to 0.7 catches because the two differences have opposite signs; a
        // first value of 0.7 does not.
        if (std::abs (value - current) > 0.03f && ! (before >= 0.0f && (before - current) * (value - current) <= 0.0f))
            return;
        caught = true;
    }
    previous = value;
    param.setValueNotifyingHost (value);
}
