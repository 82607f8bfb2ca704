#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace orlo::test
{
// One entry of a built popup menu, as a person would read it.
struct MenuRow
{
    juce::String text;
    int id = 0;
    bool enabled = false, ticked = false, header = false, separator = false;
    std::vector<MenuRow> submenu;
};

// The menu's entries in order, submenus included, walked with JUCE's own iterator.
std::vector<MenuRow> walkMenu (const juce::PopupMenu&);
// The first row (submenus searched) with this id or this text; null when there is none.
const MenuRow* findRow (const std::vector<MenuRow>&, int id);
const MenuRow* findRow (const std::vector<MenuRow>&, const juce::String& text);
// The ids of the selectable rows (not headers or separators, submenus not entered).
std::vector<int> itemIds (const std::vector<MenuRow>&);
} // namespace orlo::test
