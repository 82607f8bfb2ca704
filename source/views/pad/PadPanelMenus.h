#pragma once

#include "pad/PadTemplate.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// The pad panel's menus as builders (pure: they read the engine and return the menu) and handlers
// (they act on the engine for an item id and return what to report), plus the names the panel shows.
// The panel only shows them and finds itself again when a result arrives. Message thread only.
namespace orlo::pad
{
class Engine;

// "W X Y Z" for the corners, "X Y Z W" for the axes; slots clamped into 0..3.
juce::String slotLabel (bool corners, int slot);
juce::String axisLabel (int axis);

// A target's name in capitals ("-" for no target), and its value text at a normalised value with its
// unit once (empty for no target).
juce::String targetDisplayName (const Engine& engine, int target);
juce::String targetValueText (const Engine& engine, int target, float normalised);
float targetValue (const Engine& engine, int target); // 0 for no target
float parameterValue (const juce::RangedAudioParameter* p) noexcept; // normalised; 0 when missing

//==============================================================================
// TEMPLATES. Ids: 1.. factory, 990 save, 1000 + j yours, 1 << 29 plus j delete yours. The save
// sits below yours and the deletes far above: a templates file holds a few million at most (its
// size is bounded), so no template of yours reaches another range.
enum TemplateMenuId { saveTemplate = 990, firstUserTemplate = 1000, firstDeleteTemplate = 1 << 29 };

// Ticks one item at most: the template the pad counts as. A template of yours may carry a factory
// template's name; then the one whose slots the pad still holds is ticked.
juce::PopupMenu buildTemplatesMenu (const Engine& engine, const std::vector<PadTemplate>& userList);

struct TemplatesChoice
{
    juce::String status;  // the line to report; empty for none
    bool askName = false; // the save item: the panel asks for a name
};
TemplatesChoice applyTemplatesChoice (Engine& engine, int id, const std::vector<PadTemplate>& userListAtMenuTime);

// The name prompt's result: the typed text trimmed and in capitals; nothing for CANCEL (result 0) or
// a blank name. Returns the line to report.
juce::String saveTemplateNamed (Engine& engine, int result, const juce::String& typed);

//==============================================================================
// The target menu of a slot. Ids: 1.. target index + 1, 90000 learn (AXES), 90001 NOTHING.
enum TargetMenuId { learnAxis = 90000, noTarget = 90001 };

juce::PopupMenu buildTargetMenu (const Engine& engine, int slot);

// Writes the chosen target into the slot; returns true when the learn item was chosen (the panel
// then asks for MIDI learn of the slot's axis).
bool applyTargetChoice (Engine& engine, int slot, int id);

// One of six DRIVE choices (ids 1..6 for 0..5), ticking the current one.
juce::PopupMenu buildChoiceMenu (const juce::String& title, int current, int count, juce::String (*name) (int));
void applyShapeChoice (Engine& engine, int shape);
void applyRateChoice (Engine& engine, int rate);

// RANDOM: four different targets with more than 16 steps, in CORNERS mode with random directions.
// Returns the line to report, empty when it changed nothing.
juce::String applyRandomTargets (Engine& engine, juce::Random& random);
} // namespace orlo::pad
