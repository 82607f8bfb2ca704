#pragma once

#include "menus/MenuShow.h"
#include "processor/MidiMap.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The MIDI button's menu: what has been learned, forget all, and the instrument's own MIDI settings
// (the channel it listens on, whether program changes pick factory presets and, in the standalone
// program, the way to the audio and MIDI devices). Message thread only; built per click.

enum MidiLinksItem
{
    forgetAllItem = 1,
    omniItem = 1000,            // 1001 to 1016: that channel only
    programChangeItem = 1020,
    standalonePortsItem = 1041,
    hostPortsItem = 1063
};
constexpr int maxListedLinks = 48;

struct MidiLinksState
{
    std::vector<MidiLink> links;
    int channel = 0;            // 0 every channel
    bool programChange = true;
    bool standalone = false;
};

MidiLinksState midiLinksStateOf (const OrloCandelProcessor&);
juce::PopupMenu buildMidiLinksMenu (const MidiLinksState&);

// Acts on a chosen id and returns the status line (empty when nothing happened). showPorts opens the
// standalone program's device settings, if there are any to open.
juce::String applyMidiLinksChoice (OrloCandelProcessor&, int result, const std::function<void()>& showPorts);

// The MIDI button: while a learn is armed the click cancels it and opens nothing; otherwise it
// opens the menu next to the anchor.
void showMidiLinks (OrloCandelProcessor&, juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
