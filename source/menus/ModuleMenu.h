#pragma once

#include "params/ParamSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class OrloCandelProcessor;

// The module menu: a right click on the empty background of a module's plate switches the module
// (or one of its sub-modules) on or off, puts all its controls back to their defaults, or opens MIDI
// learn for its ON keys. Each change is one named undo step. The zone's parameters are those of the
// visible controls whose centre lies on its plate. Built per click on the message thread; nothing
// survives from one menu to the next.
namespace orlo::candel::ui
{
struct ModuleZone
{
    juce::String title;            // "02  LA ZOV"
    juce::Rectangle<int> area;     // the plate, in content coordinates
    std::vector<int> onKeys;       // explicit ON keys; empty: found among the zone's controls
};

struct CollectedModule
{
    std::vector<int> members; // parameters 0 .. 117 of the zone's controls, each once, in child order
    std::vector<int> onKeys;
};

// The MIDI target of a control: its "midiTarget" property, else the first found among its
// children (depth first), else -1.
int midiTargetOf (const juce::Component&);

CollectedModule collectModule (const juce::Component& content, const ModuleZone&);

// A key's name in the menu and in its step: the display name cut before the first " ON".
juce::String onKeyName (int param);

enum ModuleMenuItem
{
    moduleReset = 1,
    moduleMidiLearn = 2,
    moduleTurnBase = 100 // + position of the ON key
};

// The menu as the values stand now.
juce::PopupMenu buildModuleMenu (const ModuleZone&, const CollectedModule&, const ValueArray& values);

// What a menu result asks for: a status line after a change, or the MIDI learn menu for the keys.
struct ModuleChoice
{
    juce::String status;
    bool learn = false;
};

// Carries a result out on the processor (one undo step) and says what to report.
ModuleChoice applyModuleChoice (OrloCandelProcessor&, int result, const juce::String& title, const CollectedModule&);

using LearnFn = std::function<void (const juce::Array<int>& targets, const juce::String& title)>;

// Opens the menu at the mouse, in the editor's look; false (and no menu) when the zone holds no
// parameter. The result acts only while `owner` (the editor's content) still exists.
bool showModuleMenu (OrloCandelProcessor&, const ModuleZone&, juce::Component& owner, juce::LookAndFeel* look,
                     std::function<void (const juce::String&)> status, LearnFn learn);
} // namespace orlo::candel::ui
