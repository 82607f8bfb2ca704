#pragma once

#include "menus/MenuShow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiMap;
class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The MIDI learn menus: one for a single learn target (a knob, a switch, a window zone) and one for
// a titled list of targets (the pad axes, a module's ON keys). Learn arms the map so that the audio
// thread binds the next controller that moves; forget removes the target's links and rewrites
// "MIDI Map.xml"; cancel lets go of a waiting learn. Message thread only; the menus keep nothing
// between openings.

// Item ids of the single-target menu.
enum MidiMenuItem { midiLearnItem = 1, midiForgetItem = 2, midiCancelItem = 3 };
// The list menu's learn item for position i is listLearnBase + 2 i, its forget item one above.
constexpr int listLearnBase = 100;

juce::PopupMenu buildMidiMenu (const MidiMap&, int target);
juce::PopupMenu buildMidiMenuFor (const MidiMap&, const juce::Array<int>& targets, const juce::String& title);

// Act on a chosen id; the result is the status line to show (empty when nothing happened).
juce::String applyMidiMenuChoice (MidiMap&, int target, int result);
juce::String applyMidiMenuForChoice (MidiMap&, const juce::Array<int>& targets, int result);

// Build, open next to the anchor, act on the result. Return at once.
void showMidiMenu (OrloCandelProcessor&, int target, juce::Component* anchor, StatusFn);
void showMidiMenuFor (OrloCandelProcessor&, const juce::Array<int>& targets, const juce::String& title,
                      juce::Component* anchor, StatusFn);
} // namespace orlo::candel::ui
