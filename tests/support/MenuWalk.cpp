/*
 * Copies a popup menu into a tree of rows with submenus nested inside, so the lookups no longer
 * need the menu. findRow searches down the whole tree, while itemIds stays on one level. A pointer
 * from findRow leads into the caller's rows, so those must outlive it.
 */
#include "support/MenuWalk.h"

namespace orlo::test
{
std::vector<MenuRow> walkMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        MenuRow row { item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader, item.isSeparator, {} };
        if (item.subMenu != nullptr)
            row.submenu = walkMenu (*item.subMenu);
        rows.push_back (std::move (row));
    }
    return rows;
}

namespace
{
// Depth first: a row is tested before its submenu, and that submenu before the next row, so the
// match listed higher wins.
template <typename Match>
const MenuRow* find (const std::vector<MenuRow>& rows, Match&& match)
{
    for (const auto& r : rows)
    {
        if (match (r))
            return &r;
        if (const auto* inner = find (r.submenu, match))
            return inner;
    }
    return nullptr;
}
} // namespace

const MenuRow* findRow (const std::vector<MenuRow>& rows, int id)
{
    return find (rows, [id] (const MenuRow& r) { return r.id == id && ! r.header && ! r.separator; });
}

const MenuRow* findRow (const std::vector<MenuRow>& rows, const juce::String& text)
{
    return find (rows, [&text] (const MenuRow& r) { return r.text == text; });
}

std::vector<int> itemIds (const std::vector<MenuRow>& rows)
{
    std::vector<int> ids;
    // A row whose submenu exists but is empty still counts.
    for (const auto& r : rows)
        if (! r.header && ! r.separator && r.submenu.empty())
            ids.push_back (r.id);
    return ids;
}
} // namespace orlo::test
