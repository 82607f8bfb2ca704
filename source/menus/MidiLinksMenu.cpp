/*
 * A click either cancels a waiting learn or opens a menu built from a snapshot of the links and
 * settings. The snapshot is a plain struct, so the builder never touches the processor. The chosen
 * id comes back later and is acted on against the live processor, which may have changed since the
 * menu was drawn. The ids tie the two halves together: one that the builder offers as enabled
 * needs a branch in the apply step, or choosing it does nothing.
 */
#include "menus/MidiLinksMenu.h"
#include "platform/StandaloneDevices.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/TargetName.h"

namespace orlo::candel::ui
{
namespace
{
juce::String channelName (int channel) { return channel == 0 ? juce::String ("OMNI") : juce::String (channel); }

// Read back after a store, so the status line shows the setting that has just taken effect.
juce::String settingsReport (const OrloCandelProcessor& p)
{
    return "MIDI  |  CHANNEL " + channelName (p.channel.load()) + "  |  PROGRAM CHANGE "
           + (p.programChange.load() ? "ON" : "OFF");
}

// The rows are for reading only: they are disabled and share the id -1, which no branch of the
// apply step handles.
void addLinkRows (juce::PopupMenu& menu, const std::vector<MidiLink>& links)
{
    const int count = (int) links.size();
    for (int i = 0; i < juce::jmin (count, maxListedLinks); ++i)
    {
        const auto& l = links[(size_t) i];
        menu.addItem (-1, "CC " + juce::String (l.number) + "  ch " + juce::String (l.channel) + "   >   "
                              + targetName (l.target), false);
    }
    // With 50 links the loop lists 48 and this row says "... and 2 more"; with exactly 48 it is
    // left out.
    if (count > maxListedLinks)
        menu.addItem (-1, "... and " + juce::String (count - maxListedLinks) + " more", false);
    if (count == 0)
        menu.addItem (-1, "Nothing learned yet", false);
}
} // namespace

MidiLinksState midiLinksStateOf (const OrloCandelProcessor& p)
{
    // The braces fill the struct by position, so this order must follow its field order.
    return { p.midiMap->listLinks(), p.channel.load(), p.programChange.load(), orlo::platform::isStandaloneProgram() };
}

juce::PopupMenu buildMidiLinksMenu (const MidiLinksState& s)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Right-click any knob, switch or fader > MIDI LEARN");
    addLinkRows (menu, s.links);
    menu.addSeparator();
    menu.addItem (-1, "PROGRAM CHANGE picks a factory preset", false);
    menu.addItem (forgetAllItem, "Forget all MIDI learn", ! s.links.empty());
    menu.addSeparator();
    menu.addSectionHeader ("MIDI SETTINGS  (kept with the project)");

    juce::PopupMenu channels;
    channels.addItem (omniItem, "OMNI  (every channel)", true, s.channel == 0);
    // Channel n gets id omniItem + n, so the apply step recovers it by subtraction; id 1005 gives
    // channel 5 and id 1000 gives 0, OMNI.
    for (int n = 1; n <= 16; ++n)
        channels.addItem (omniItem + n, "CHANNEL " + juce::String (n), true, s.channel == n);
    menu.addSubMenu ("LISTENS ON:  " + channelName (s.channel), channels);

    menu.addItem (programChangeItem, "PROGRAM CHANGE PICKS PRESETS", true, s.programChange);
    if (s.standalone)
        menu.addItem (standalonePortsItem, "PORTS ...  (the standalone's audio and MIDI devices)");
    else
        menu.addItem (hostPortsItem, "PORTS: the host's (in a DAW or any host, the host routes MIDI)", false);
    return menu;
}

juce::String applyMidiLinksChoice (OrloCandelProcessor& p, int result, const std::function<void()>& showPorts)
{
    if (result >= omniItem && result <= omniItem + 16)
    {
        p.channel.store (result - omniItem);
        return settingsReport (p);
    }
    if (result == programChangeItem)
    {
        // Flips the value as it stands now, not the one the tick showed when the menu was built.
        p.programChange.store (! p.programChange.load());
        return settingsReport (p);
    }
    if (result == standalonePortsItem)
    {
        if (showPorts)
            showPorts();
        return "MIDI  |  PORTS";
    }
    if (result == forgetAllItem)
    {
        // The line says the links are forgotten whatever this returns; the result only shapes the
        // note added at its end.
        const bool saved = p.midiMap->forgetAll();
        return "MIDI LEARN  |  ALL LINKS FORGOTTEN" + p.midiMap->takeSaveNote (saved);
    }
    // A dismissed menu's id 0 matches no branch and ends here.
    return {};
}

void showMidiLinks (OrloCandelProcessor& processor, juce::Component* anchor, StatusFn status)
{
    if (processor.midiMap->learnTarget.load() >= 0)
    {
        processor.midiMap->cancelLearn();
        tell (status, "MIDI LEARN  |  CANCELLED");
        return;
    }

    // The answer can arrive after this function has returned, so the callback holds a weak
    // reference and does nothing once the processor is gone.
    juce::WeakReference<OrloCandelProcessor> owner (&processor);
    showMenuNextTo (buildMidiLinksMenu (midiLinksStateOf (processor)), anchor,
                    [owner, status = std::move (status)] (int result)
                    {
                        if (auto* p = owner.get())
                            tell (status, applyMidiLinksChoice (*p, result, [] { orlo::platform::showStandaloneDeviceSettings(); }));
                    });
}
} // namespace orlo::candel::ui
