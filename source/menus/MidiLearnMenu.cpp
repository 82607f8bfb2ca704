/*
 * Builds the MIDI learn menus for one target or a list of them, opens them and carries out the
 * picked item. A menu is built from the map as it stands; the picked id comes back later to an
 * apply function, which changes the map and returns a status line for the caller's callback.
 * Building and applying must agree on the ids: fixed ones for a single target, pairs counted from
 * listLearnBase for a list.
 */
#include "menus/MidiLearnMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/TargetName.h"

namespace orlo::candel::ui
{
namespace
{
const char* const learnHint = "  -  then move a knob or fader on your controller";

// The first link the map lists for the target. Every source is shown as a controller number.
std::optional<MidiLink> firstLinkOf (const MidiMap& map, int target)
{
    for (const auto& link : map.listLinks())
        if (link.target == target)
            return link;
    return std::nullopt;
}

juce::String linkText (const MidiLink& link)
{
    return "  (CC " + juce::String (link.number) + ", channel " + juce::String (link.channel) + ")";
}

juce::String armed (MidiMap& map, int target)
{
    map.arm (target);
    return "MIDI LEARN  |  " + targetName (target) + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER";
}

juce::String forgotten (MidiMap& map, int target)
{
    const bool saved = map.forgetTarget (target);
    return "MIDI  |  " + targetName (target) + "  |  FORGOTTEN" + map.takeSaveNote (saved);
}

juce::String cancelled (MidiMap& map)
{
    map.cancelLearn();
    return "MIDI LEARN  |  CANCELLED";
}

void addCancelItemIfArmed (juce::PopupMenu& menu, const MidiMap& map)
{
    // Zero or above means that some target is armed, not necessarily one this menu is for.
    if (map.learnTarget.load() >= 0)
        menu.addItem (midiCancelItem, "CANCEL MIDI LEARN");
}
} // namespace

juce::PopupMenu buildMidiMenu (const MidiMap& map, int target)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (targetName (target) + "  |  MIDI");
    menu.addItem (midiLearnItem, juce::String ("MIDI LEARN") + learnHint);
    if (const auto link = firstLinkOf (map, target))
        menu.addItem (midiForgetItem, "FORGET MIDI" + linkText (*link));
    addCancelItemIfArmed (menu, map);
    return menu;
}

juce::PopupMenu buildMidiMenuFor (const MidiMap& map, const juce::Array<int>& targets, const juce::String& title)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title + "  |  MIDI");
    for (int i = 0; i < targets.size(); ++i)
    {
        const auto name = targetName (targets[i]);
        // Each target owns two ids, the first for learn and the second for forget: index 3 gets
        // listLearnBase + 6 and + 7. The second stays reserved when there is no link to forget, so
        // the index can be worked out from the id.
        menu.addItem (listLearnBase + 2 * i, "MIDI LEARN " + name + learnHint);
        if (const auto link = firstLinkOf (map, targets[i]))
            menu.addItem (listLearnBase + 2 * i + 1, "FORGET MIDI " + name + linkText (*link));
    }
    addCancelItemIfArmed (menu, map);
    return menu;
}

juce::String applyMidiMenuChoice (MidiMap& map, int target, int result)
{
    switch (result)
    {
        case midiLearnItem:  return armed (map, target);
        case midiForgetItem: return forgotten (map, target);
        case midiCancelItem: return cancelled (map);
        // JUCE sends 0 for a dismissed menu, an id no item may have. The empty line returned for
        // it is dropped by tell.
        default:             return {};
    }
}

juce::String applyMidiMenuForChoice (MidiMap& map, const juce::Array<int>& targets, int result)
{
    if (result == midiCancelItem)
        return cancelled (map);
    if (result < listLearnBase)
        return {};
    // Reverses the numbering of buildMidiMenuFor: + 7 gives index 3 with remainder 1, which is
    // forget. The targets must be in the order the menu was built with.
    const int i = (result - listLearnBase) / 2;
    if (i >= targets.size())
        return {};
    return (result - listLearnBase) % 2 == 1 ? forgotten (map, targets[i]) : armed (map, targets[i]);
}

void showMidiMenu (OrloCandelProcessor& processor, int target, juce::Component* anchor, StatusFn status)
{
    // The menu answers later, when the processor may be gone, so the handler reaches the map only
    // through this weak reference.
    juce::WeakReference<OrloCandelProcessor> owner (&processor);
    showMenuNextTo (buildMidiMenu (*processor.midiMap, target), anchor,
                    [owner, target, status = std::move (status)] (int result)
                    {
                        if (auto* p = owner.get())
                            tell (status, applyMidiMenuChoice (*p->midiMap, target, result));
                    });
}

void showMidiMenuFor (OrloCandelProcessor& processor, const juce::Array<int>& targets, const juce::String& title,
                      juce::Component* anchor, StatusFn status)
{
    // The handler also takes its own copy of targets, since the ids are positions in that list and
    // the caller's array may be gone by then.
    juce::WeakReference<OrloCandelProcessor> owner (&processor);
    showMenuNextTo (buildMidiMenuFor (*processor.midiMap, targets, title), anchor,
                    [owner, targets, status = std::move (status)] (int result)
                    {
                        if (auto* p = owner.get())
                            tell (status, applyMidiMenuForChoice (*p->midiMap, targets, result));
                    });
}
} // namespace orlo::candel::ui
