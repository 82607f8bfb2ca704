#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace orlo::test
{
// One entry of a built popup menu as a test reads it.
struct MenuEntry
{
    juce::String text;
    int id = 0;
    bool enabled = true, ticked = false, header = false, separator = false;
    const juce::PopupMenu* subMenu = nullptr;
};

// The entries of a menu's top level, in order. The pointers into submenus live as long as the menu.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu);

// The submenu with this text at the menu's top level; null when there is none.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& text);

// The texts of a menu's top level, headers and items alike (separators as "-").
juce::StringArray textsOf (const juce::PopupMenu& menu);
} // namespace orlo::test
