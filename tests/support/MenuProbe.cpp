/*
 * Reads the top level of a popup menu into plain entries; the other two functions work on that
 * list and never enter a submenu.
 */
#include "support/MenuProbe.h"

namespace orlo::test
{
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader,
                             item.isSeparator, item.subMenu.get() });
    }
    return entries;
}

const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& text)
{
    // The list is a temporary, but the returned pointer leads to a submenu the menu itself owns,
    // so it outlives this loop.
    for (const auto& e : entriesOf (menu))
        if (e.subMenu != nullptr && e.text == text)
            return e.subMenu;
    return nullptr;
}

juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& e : entriesOf (menu))
        texts.add (e.separator ? juce::String ("-") : e.text);
    return texts;
}
} // namespace orlo::test
