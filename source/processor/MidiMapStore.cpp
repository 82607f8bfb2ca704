/*
 * Converts the link tables to a value tree and back, and keeps that tree on disk. Reading empties
 * both sets, passes each link element through readLink, which limits or drops what the tables
 * cannot hold, and then raises mapGeneration so the audio pass forgets its pickup state. Writing
 * starts from listLinks and sorts the links into groups that imply their source. storedFormLock
 * covers both directions and is taken again by nested calls, such as save calling toValueTree.
 */
#include "processor/MidiMap.h"
#include "params/UpperCase.h"
#include "platform/BoundedXml.h"
#include "platform/KeptCopy.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <cmath>
#include <limits>
#include <utility>

// The stored form of the map: a "MIDI_MAP" tree, kept in "MIDI Map.xml" and in the plug-in state.

namespace
{
const juce::Identifier midiMapType ("MIDI_MAP"), linkType ("LINK"), notesType ("NOTES"),
    nrpnsType ("NRPNS"), controllerMapType ("CONTROLLER_MAP");

// The numbers returned go straight into the low three bits of the option word. Unknown text counts
// as absolute rather than dropping the link.
int readMode (const juce::String& text)
{
    const auto m = text.trim().toLowerCase();
    if (m == "relative" || m == "relative-twos" || m == "twos") return 1;
    if (m == "relative-offset" || m == "offset" || m == "binoffset") return 2;
    if (m == "relative-signbit" || m == "signbit" || m == "signed") return 3;
    if (m == "14bit" || m == "14-bit" || m == "fine") return 4;
    return 0;
}

// A stored minimum or maximum becomes a 12-bit field; halves round to even, so a written value
// reads back as the same field.
std::uint32_t quantise (double value)
{
    // NaN would pass through the limit below unchanged and has no defined integer value.
    if (std::isnan (value))
        return 0;
    const float scaled = juce::jlimit (0.0f, 4095.0f, (float) value * 4095.0f);
    // 0.5 gives 2047.5, which rounds to 2048. That is written back as 2048 / 4095, about 0.50012,
    // and reads as 2048 again.
    return (std::uint32_t) std::nearbyint (scaled);
}

// The leading integer of a property's text (0 when there is none), saturated far beyond any number
// a link can hold, so that no stored text overflows.
juce::int64 readInteger (const juce::var& v)
{
    constexpr juce::int64 limit = (juce::int64) 1 << 40;
    // A tree parsed from XML holds its properties as text, while one built in memory can hold
    // numbers, so both forms are handled.
    if (v.isInt() || v.isInt64() || v.isBool())
        return juce::jlimit (-limit, limit, (juce::int64) v);
    if (v.isDouble())
    {
        const double d = (double) v;
        // Infinity and NaN become 0, since neither can be converted to an integer.
        return std::isfinite (d) ? (juce::int64) juce::jlimit (-(double) limit, (double) limit, d) : 0;
    }
    auto t = v.toString().getCharPointer();
    t.incrementToEndOfWhitespace();
    const bool negative = *t == '-';
    if (*t == '-' || *t == '+')
        ++t;
    juce::int64 n = 0;
    // The cap applies after each digit, so the next multiplication starts from at most 2 to the
    // power 40 and stays far inside 64 bits. "12abc" gives 12 and "abc" gives 0.
    for (; t.isDigit(); ++t)
        n = juce::jmin (limit, n * 10 + (juce::int64) (*t - '0'));
    return negative ? -n : n;
}

// The map a file holds, or an invalid tree when it holds none. The file comes from outside: the
// bounded reader refuses what JUCE's parser could not survive.
juce::ValueTree storedMapIn (const juce::File& f)
{
    const auto xml = orlo::parseBoundedXmlFile (f);
    return xml != nullptr && xml->hasTagName (midiMapType.toString()) ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// A regular file with something in it that is no map: one a save must not simply replace.
bool holdsSomethingElse (const juce::File& f)
{
    // storedMapIn gives an invalid tree for a missing file as well, so existence and size are
    // tested first. A missing or empty file has nothing to keep.
    return orlo::platform::isRegularFile (f) && f.getSize() > 0 && ! storedMapIn (f).isValid();
}
} // namespace

juce::File MidiMap::file() const
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Hollin Ravivaz")
        .getChildFile (folderName)
        .getChildFile ("MIDI Map.xml");
}

void MidiMap::loadFile()
{
    // The tables are emptied only inside fromValueTree, so a file without a map leaves them as
    // they were.
    if (const auto tree = storedMapIn (file()); tree.isValid())
        fromValueTree (tree, false);
}

void MidiMap::fromValueTree (const juce::ValueTree& tree, bool saveAfter)
{
    // The tree is checked before anything is cleared: one of the wrong type must not cost the user
    // the present map.
    if (! tree.isValid() || ! tree.hasType (midiMapType))
        return;
    const juce::ScopedLock sl (storedFormLock);

    // The audio thread may run during the refill. It then finds a slot either empty or with a
    // finished link, because readLink stores the target or key last.
    clear (userLinks);
    clear (controllerMapLinks);
    controllerMapName = {};

    for (const auto child : tree)
    {
        // The group an element sits in sets its default source, and links directly under the root
        // are controllers. A source property on the element overrides this.
        if (child.hasType (linkType))
            readLink (child, userLinks, controllerSource);
        else if (child.hasType (notesType))
            for (const auto link : child)
                readLink (link, userLinks, noteSource);
        else if (child.hasType (nrpnsType))
            for (const auto link : child)
                readLink (link, userLinks, nrpnSource);
        else if (child.hasType (controllerMapType))
        {
            controllerMapName = orlo::boundedName (child.getProperty ("name").toString());
            for (const auto link : child)
                readLink (link, controllerMapLinks, controllerSource);
        }
    }

    bool anyMapLink = false;
    // Links can be dropped while reading, so the tables are asked what is really there. A name
    // without links would otherwise be saved as an empty group.
    for (const auto& l : listLinks())
        anyMapLink = anyMapLink || l.fromControllerMap;
    if (! anyMapLink)
        controllerMapName = {};

    storeAtomic (nrpnLinkCount, countNrpnEntries());
    // The generation moves after the tables and the count are complete, so the reset it triggers
    // in mapBlock applies to the new links.
    mapGeneration.fetch_add (1);

    if (saveAfter)
        save();
}

void MidiMap::readLink (const juce::ValueTree& element, LinkSet& set, int defaultSource)
{
    if (! element.hasType (linkType))
        return;

    const auto sourceText = element.getProperty ("source").toString();
    const int source = sourceText == "note" ? noteSource : sourceText == "nrpn" ? nrpnSource : defaultSource;

    // Numbers out of range are limited, not refused: channel 20 becomes 16 and controller 200
    // becomes 127. This keeps the slot index below inside the tables.
    const int channel = (int) juce::jlimit<juce::int64> (1, 16, element.hasProperty ("channel")
                                                                    ? readInteger (element["channel"]) : 1);
    const int number = (int) juce::jlimit<juce::int64> (0, source == nrpnSource ? 16383 : 127,
                                                         readInteger (element["cc"]));

    // The target stays -1 when the element names neither an action nor a known parameter, and the
    // link is then dropped. An action takes precedence over a parameter.
    juce::int64 target = -1;
    if (element.hasProperty ("action"))
        target = actionBase + readInteger (element["action"]);
    else if (element.hasProperty ("param"))
    {
        const auto id = element.getProperty ("param").toString();
        // Links name a parameter by its ID and get the index from the current list, so a stored
        // link survives a change in the list's order.
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i] != nullptr && parameters[i]->getParameterID() == id)
            {
                target = (juce::int64) i;
                break;
            }
    }
    // The table holds target + 1 in a 32-bit cell: an action number beyond that cannot be kept.
    if (target < 0 || target >= std::numeric_limits<int>::max())
        return;

    const int mode = readMode (element.getProperty ("mode", "absolute").toString());
    const auto minField = quantise (element.getProperty ("min", 0.0));
    const auto maxField = quantise (element.getProperty ("max", 1.0));
    const bool invert = element.getProperty ("invert", false);
    const bool pickup = element.getProperty ("pickup", false);
    // A range of 0 to 1 without flags gives 4095 << 20 = 0xFFF00000, the same word that learning
    // stores.
    const auto options = (maxField << 20) | (minField << 8) | (pickup ? 16u : 0u) | (invert ? 8u : 0u)
                         | (std::uint32_t) mode;
    const int stored = (int) target + 1;
    const int slot = slotOf (channel, number);

    if (source == controllerSource)
    {
        // Options go before the target, since the target makes the link visible to the audio
        // thread. A later element for the same slot replaces an earlier one.
        storeAtomic (set.controllerOptions[slot], (int) options);
        storeAtomic (set.controllerTargets[slot], stored);
    }
    else if (source == noteSource)
    {
        storeAtomic (set.noteTargets[slot], stored);
    }
    else
    {
        const int key = nrpnKeyOf (channel, number);
        int entry = -1;
        // An entry with the same key is reused before a free one is sought; otherwise a number
        // stored twice would take two entries, and the lookup would stop at the first.
        for (int e = 0; e < numNrpnEntries && entry < 0; ++e)
            if (set.nrpnEntries[e * 3].load() == key)
                entry = e;
        for (int e = 0; e < numNrpnEntries && entry < 0; ++e)
            if (set.nrpnEntries[e * 3].load() == 0)
                entry = e;
        // With all 128 entries of the set in use, a further number is dropped.
        if (entry < 0)
            return;
        // Zeroing the key withdraws the entry while its other cells change. The key returns last,
        // so a pass that then matches it reads the new target and options.
        storeAtomic (set.nrpnEntries[entry * 3], 0);
        storeAtomic (set.nrpnEntries[entry * 3 + 1], stored);
        storeAtomic (set.nrpnEntries[entry * 3 + 2], (int) options);
        storeAtomic (set.nrpnEntries[entry * 3], key);
    }
}

juce::ValueTree MidiMap::writeLink (const MidiLink& link) const
{
    juce::ValueTree e (linkType);
    e.setProperty ("channel", link.channel, nullptr);
    e.setProperty ("cc", link.number, nullptr);
    // A target that matches no parameter is written without a param property, and readLink drops
    // such an element.
    if (link.target < actionBase)
    {
        if (auto* p = parameterOf (link.target))
            e.setProperty ("param", p->getParameterID(), nullptr);
    }
    else
    {
        e.setProperty ("action", link.target - actionBase, nullptr);
    }

    static const char* const modeNames[] = { "relative-twos", "relative-offset", "relative-signbit", "14bit" };
    // Mode 0 is left out because readLink assumes absolute. The names start at mode 1, hence the
    // index of mode - 1.
    if (link.mode >= 1 && link.mode <= 4)
        e.setProperty ("mode", modeNames[link.mode - 1], nullptr);
    else if (link.mode > 4)
        e.setProperty ("mode", "absolute", nullptr);

    // The range is written only where it differs from the 0 and 1 that readLink assumes.
    if (link.minimum > 0.0f)
        e.setProperty ("min", (double) link.minimum, nullptr);
    if (link.maximum < 1.0f)
        e.setProperty ("max", (double) link.maximum, nullptr);
    if (link.invert)
        e.setProperty ("invert", true, nullptr);
    if (link.pickup)
        e.setProperty ("pickup", true, nullptr);
    // User notes and NRPNs get their source from their group. The controller map keeps all kinds
    // in one group that defaults to controllers, so the others must say what they are.
    if (link.fromControllerMap && link.source != controllerSource)
        e.setProperty ("source", link.source == noteSource ? "note" : "nrpn", nullptr);
    return e;
}

juce::ValueTree MidiMap::toValueTree() const
{
    // The lock keeps the controller map's name and the links together while a load or forget may
    // run on another thread.
    const juce::ScopedLock sl (storedFormLock);
    juce::ValueTree root (midiMapType);
    root.setProperty ("version", 2, nullptr);
    juce::ValueTree notes (notesType), nrpns (nrpnsType);

    const auto links = listLinks();
    bool anyMapLink = false;
    for (const auto& l : links)
    {
        if (l.fromControllerMap)
        {
            // Controller map links are only noted here and go into their own group at the end, so
            // that reading puts them back into the right set.
            anyMapLink = true;
            continue;
        }
        auto e = writeLink (l);
        (l.source == noteSource ? notes : l.source == nrpnSource ? nrpns : root).appendChild (e, nullptr);
    }
    if (notes.getNumChildren() > 0)
        root.appendChild (notes, nullptr);
    if (nrpns.getNumChildren() > 0)
        root.appendChild (nrpns, nullptr);

    // A controller map is written whenever it has a name or links: one read from a file without a
    // name still works, and must not vanish at the next save.
    if (controllerMapName.isNotEmpty() || anyMapLink)
    {
        juce::ValueTree group (controllerMapType);
        group.setProperty ("name", controllerMapName, nullptr);
        for (const auto& l : listLinks())
            if (l.fromControllerMap)
                group.appendChild (writeLink (l), nullptr);
        root.appendChild (group, nullptr);
    }
    return root;
}

bool MidiMap::save() const
{
    const juce::ScopedLock sl (storedFormLock);
    const auto f = file();
    // createDirectory also succeeds when the folder is already there, so this stops only where it
    // cannot be made.
    if (! f.getParentDirectory().createDirectory())
        return false;
    const auto xml = toValueTree().createXml();
    // Whole or not at all, and a file that holds no map is copied aside once the new one is written.
    return xml != nullptr && orlo::platform::replaceFileWithXml (f, *xml, [this, &f]
    {
        // The test needs the old file still in place. True lets the replacement go ahead, and
        // false, after a failed copy, calls it off.
        if (! holdsSomethingElse (f))
            return true;
        const auto copy = orlo::platform::unreadableCopyOf (f);
        if (! orlo::platform::copyWholeFile (f, copy))
            return false;
        // The copy is only remembered here; takeSaveNote turns it into text later.
        keptCopy = copy;
        return true;
    });
}

juce::String MidiMap::takeSaveNote (bool saved)
{
    // A failure is reported before keptCopy is touched, so a copy still waiting to be mentioned is
    // kept for the next successful save.
    if (! saved)
        return "  |  THE MIDI MAP COULD NOT BE SAVED";
    const juce::ScopedLock sl (storedFormLock);
    // Taking the copy's name also clears it, so the note appears once.
    const auto kept = std::exchange (keptCopy, juce::File());
    return kept == juce::File() ? juce::String()
                                : "  |  THE UNREADABLE MAP IS KEPT AS " + orlo::toUpper (kept.getFileName());
}
