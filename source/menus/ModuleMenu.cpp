/*
 * Finds the parameters behind the controls on a plate, offers a menu for them and applies the
 * choice as one change to the whole value array. The same collected module must serve both the
 * menu and its result, because an ON key's id is its position in that list. Values are read again
 * when the choice is applied, so edits made while the menu was open are kept. A MIDI learn choice
 * changes no value and goes to the caller's callback instead.
 */
#include "menus/ModuleMenu.h"
#include "menus/MenuShow.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"

namespace orlo::candel::ui
{
int midiTargetOf (const juce::Component& c)
{
    if (const auto* v = c.getProperties().getVarPointer ("midiTarget"))
        return (int) *v;
    // The second test lets a child's own property of -1 end the search. A child without the
    // property whose subtree yields -1 is passed over, and its next sibling is tried.
    for (auto* child : c.getChildren())
        if (const int t = midiTargetOf (*child); t != -1 || child->getProperties().contains ("midiTarget"))
            return t;
    return -1;
}

CollectedModule collectModule (const juce::Component& content, const ModuleZone& zone)
{
    CollectedModule m;
    const auto& specs = paramSpecs();
    for (auto* child : content.getChildren())
    {
        if (! child->isVisible())
            continue;
        // Only direct children are tested, in the same coordinates as the zone. A control at x 90
        // with width 40 has its centre at 110, so it belongs to a plate spanning 100 to 200
        // although it starts outside. The right and bottom edges are excluded, so a centre on the
        // border of two adjoining plates counts for one of them.
        const auto b = child->getBounds();
        if (! zone.area.contains (b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2))
            continue;
        const int target = midiTargetOf (*child);
        // The range test also protects the table lookup below; targets that are not parameters are
        // dropped here.
        if (target < 0 || target >= numParams || std::find (m.members.begin(), m.members.end(), target) != m.members.end())
            continue;
        m.members.push_back (target);
        const auto& s = specs[(size_t) target];
        if (s.kind == ParamKind::Bool && s.id.endsWith ("On"))
            m.onKeys.push_back (target);
    }
    // Explicit keys replace the ones found rather than adding to them, and they need not be among
    // the members.
    if (! zone.onKeys.empty())
        m.onKeys = zone.onKeys;
    return m;
}

juce::String onKeyName (int param)
{
    // A number out of range takes the name at the nearest end instead of reading outside the
    // table.
    const auto name = paramSpecs()[(size_t) juce::jlimit (0, numParams - 1, param)].name;
    const int cut = name.indexOf (" ON");
    return cut < 0 ? name : name.substring (0, cut);
}

juce::PopupMenu buildModuleMenu (const ModuleZone& zone, const CollectedModule& m, const ValueArray& values)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (zone.title);
    // A single key needs no name, since the header already shows the module's title.
    const bool several = m.onKeys.size() >= 2;
    for (size_t i = 0; i < m.onKeys.size(); ++i)
    {
        const int key = m.onKeys[i];
        const auto label = several ? " " + onKeyName (key) : juce::String();
        const bool on = values[(size_t) key] >= 0.5f;
        menu.addItem (moduleTurnBase + (int) i, on ? "TURN OFF" + label + "  (EVERY SETTING STAYS)" : "TURN ON" + label);
    }
    menu.addItem (moduleReset, "RESET " + zone.title + "  (back to the start; UNDO takes it back)");
    if (! m.onKeys.empty())
    {
        menu.addSeparator();
        menu.addItem (moduleMidiLearn, juce::String ("MIDI LEARN ...  (its ON key") + (several ? "s" : "") + ")");
    }
    return menu;
}

ModuleChoice applyModuleChoice (OrloCandelProcessor& p, int r, const juce::String& title, const CollectedModule& m)
{
    auto values = p.currentValues();
    juce::String label;
    const int numKeys = (int) m.onKeys.size();
    // Id 101 means the second key. The base lies above the reset and learn ids, so the ranges
    // cannot meet.
    if (r >= moduleTurnBase && r < moduleTurnBase + numKeys)
    {
        const int key = m.onKeys[(size_t) (r - moduleTurnBase)];
        const bool wasOn = values[(size_t) key] >= 0.5f;
        values[(size_t) key] = wasOn ? 0.0f : 1.0f;
        label = (numKeys == 1 ? title : onKeyName (key)) + (wasOn ? "  OFF" : "  ON");
    }
    else if (r == moduleReset)
    {
        // The defaults go in first: the first ON key may itself be a member, and its default would
        // otherwise overwrite the 1 set afterwards. Further ON keys that are members keep their
        // defaults.
        const auto defaults = paramDefaults();
        for (int i : m.members)
            values[(size_t) i] = defaults[(size_t) i];
        if (! m.onKeys.empty())
            values[(size_t) m.onKeys.front()] = 1.0f; // a reset module ends up switched on
        label = "RESET  " + title;
    }
    else if (r == moduleMidiLearn && numKeys > 0)
    {
        // Returns before the values are applied, so opening MIDI learn leaves no undo step.
        return { {}, true };
    }
    else
    {
        return {};
    }

    p.applyValues (values, stampTransaction (label));
    return { label + (label.endsWith ("OFF") ? "   (EVERY SETTING STAYS)" : "   (UNDO TAKES IT BACK)"), false };
}

bool showModuleMenu (OrloCandelProcessor& p, const ModuleZone& zone, juce::Component& owner, juce::LookAndFeel* look,
                     std::function<void (const juce::String&)> status, LearnFn learn)
{
    const auto module = collectModule (owner, zone);
    if (module.members.empty())
        return false;

    auto menu = buildModuleMenu (zone, module, p.currentValues());
    menu.setLookAndFeel (look);
    // At the mouse, in the look given; the owner's safe pointer drops a late answer.
    showMenuNextTo (menu, nullptr,
                    [&p, safe = juce::Component::SafePointer<juce::Component> (&owner), title = zone.title, module,
                     status = std::move (status), learn = std::move (learn)] (int r)
                    {
                        // The processor is captured by reference, so this test must come before
                        // any use of it; it relies on the processor outliving the owner.
                        if (safe == nullptr || r == 0)
                            return;
                        const auto choice = applyModuleChoice (p, r, title, module);
                        if (choice.learn && learn)
                            learn (juce::Array<int> (module.onKeys.data(), (int) module.onKeys.size()), title);
                        tell (status, choice.status);
                    });
    return true;
}
} // namespace orlo::candel::ui
