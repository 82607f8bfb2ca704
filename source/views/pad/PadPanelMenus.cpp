/*
 * Builds the popup menus for templates, targets and DRIVE choices, and carries out the item
 * picked. Builders turn a choice into an item id and handlers turn it back, so both must agree on
 * the id ranges and, for templates, on the same user list. The pad's slots are properties that
 * hold a target by its parameter ID. Changing slots by hand or at random clears the template name,
 * while saving sets it.
 */
#include "views/pad/PadPanelMenus.h"
#include "pad/PadDrive.h"
#include "pad/PadEngine.h"
#include "pad/PadTemplateFile.h"
#include "params/UpperCase.h"

namespace orlo::pad
{
namespace
{
// Joins a letter and a slot number, so "t" and 2 give "t2". Here "t" keys hold axis targets, "c"
// keys corner targets and "d" keys corner directions.
juce::Identifier slotKey (const char* letter, int slot) { return juce::String (letter) + juce::String (slot); }

// Rejects -1, an index past the end and a null entry, so a caller may dereference the target once
// this returns true.
bool validTarget (const Engine& engine, int t)
{
    return t >= 0 && t < (int) engine.targets.size() && engine.targets[(size_t) t] != nullptr;
}

const char* const axisHints[4] { " (left / right)", " (down / up)", " (the bar at the pad's right, or scroll)",
                                 " (the bar at the pad's left, or Shift+scroll)" };
} // namespace

// The same slot has another name in each mode: slot 0 is corner W but axis X. The label must
// therefore be made for the mode the slot belongs to.
juce::String slotLabel (bool corners, int slot)
{
    static const char* const cornerLabels[4] { "W", "X", "Y", "Z" };
    return corners ? cornerLabels[juce::jlimit (0, 3, slot)] : axisLabel (slot);
}

juce::String axisLabel (int axis)
{
    static const char* const labels[4] { "X", "Y", "Z", "W" };
    return labels[juce::jlimit (0, 3, axis)];
}

juce::String targetDisplayName (const Engine& engine, int t)
{
    return validTarget (engine, t) ? orlo::toUpper (engine.targets[(size_t) t]->getName (40)) : juce::String ("-");
}

juce::String targetValueText (const Engine& engine, int t, float v)
{
    if (! validTarget (engine, t))
        return {};
    auto& p = *engine.targets[(size_t) t];
    const auto text = p.getText (v, 12).trim();
    const auto label = p.getLabel().trim();
    // Adds the unit only when the text does not end with it: "50" with "Hz" becomes "50 Hz", while
    // "50 Hz" stays as it is.
    if (label.isEmpty() || text.endsWithIgnoreCase (label))
        return text;
    return text + " " + label;
}

float parameterValue (const juce::RangedAudioParameter* p) noexcept { return p != nullptr ? p->getValue() : 0.0f; }

float targetValue (const Engine& engine, int t)
{
    return validTarget (engine, t) ? engine.targets[(size_t) t]->getValue() : 0.0f;
}

//==============================================================================
namespace
{
// How well a template fits the pad as it is: nothing unless it carries the pad's template name, then
// more when the pad still holds its slots, and more again in its mode.
int fitOf (const Engine& engine, const juce::ValueTree& pad, const PadTemplate& t)
{
    // An empty name is turned away first, or a nameless template would match a pad that carries no
    // template name.
    if (t.name.isEmpty() || t.name != engine.templateName())
        return 0;
    // Axis and corner targets must both match, whichever mode is on.
    bool slots = true;
    for (int i = 0; i < 4; ++i)
        slots = slots && pad.getProperty (slotKey ("t", i)).toString() == t.t[i]
                && pad.getProperty (slotKey ("c", i)).toString() == t.c[i] && engine.cornerDown (i) == t.d[i];
    // Scores run from 1 to 4: the name alone gives 1, name and mode 2, name and slots 3, all three
    // 4. Matching slots thus outweigh a matching mode.
    return 1 + (slots ? 2 : 0) + (t.corners == engine.cornersMode() ? 1 : 0);
}

// The one template of the menu the pad counts as (factory ones first, then yours), -1 for none. A
// template of yours may carry a factory template's name, as names are saved in capitals: of those
// the best fit is ticked, the first of them on a tie.
int tickedTemplate (const Engine& engine, const std::vector<PadTemplate>& userList)
{
    const auto pad = engine.padState();
    const auto& factory = engine.factoryTemplates;
    int best = -1, bestFit = 0;
    // One index runs through both lists: with 10 factory templates, k = 12 is userList[2].
    // buildTemplatesMenu adds factoryCount to compare against the same index. As bestFit starts at
    // 0, a template that does not fit is not ticked.
    for (size_t k = 0; k < factory.size() + userList.size(); ++k)
    {
        const int fit = fitOf (engine, pad, k < factory.size() ? factory[k] : userList[k - factory.size()]);
        if (fit > bestFit)
            best = (int) k, bestFit = fit;
    }
    return best;
}
} // namespace

juce::PopupMenu buildTemplatesMenu (const Engine& engine, const std::vector<PadTemplate>& userList)
{
    juce::PopupMenu menu;
    const int ticked = tickedTemplate (engine, userList);
    const int factoryCount = (int) engine.factoryTemplates.size();
    menu.addSectionHeader ("PAD TEMPLATES");
    for (int i = 0; i < factoryCount; ++i)
    {
        const auto& t = engine.factoryTemplates[(size_t) i];
        // Ids start at 1 because JUCE reports 0 for a menu closed without a choice.
        menu.addItem (i + 1, t.name + (t.corners ? "   (CORNERS)" : ""), true, i == ticked);
    }

    if (! userList.empty())
    {
        menu.addSectionHeader ("YOURS");
        juce::PopupMenu remove;
        for (size_t j = 0; j < userList.size(); ++j)
        {
            menu.addItem (firstUserTemplate + (int) j, userList[j].name, true, factoryCount + (int) j == ticked);
            remove.addItem (firstDeleteTemplate + (int) j, userList[j].name);
        }
        menu.addSubMenu ("DELETE ONE OF YOURS", remove);
    }

    menu.addSeparator();
    menu.addItem (saveTemplate, "SAVE THIS PAD AS A TEMPLATE...");
    return menu;
}

TemplatesChoice applyTemplatesChoice (Engine& engine, int id, const std::vector<PadTemplate>& userList)
{
    if (id <= 0)
        return {};

    // The save id lies below firstUserTemplate, so it has to be picked out before the factory
    // range is decoded.
    if (id == saveTemplate)
        return { {}, true };

    if (id < firstDeleteTemplate)
    {
        const bool factory = id < firstUserTemplate;
        // Undoes the ids given by the builder: 3 is factoryTemplates[2] and 1002 is userList[2].
        // An index past the end of its list changes nothing.
        const auto index = (size_t) (factory ? id - 1 : id - firstUserTemplate);
        const auto& list = factory ? engine.factoryTemplates : userList;
        if (index >= list.size())
            return {};
        engine.applyTemplate (list[index], true);
        return { "PAD  |  " + engine.templateName() };
    }

    {
        const auto index = (size_t) (id - firstDeleteTemplate);
        if (index >= userList.size())
            return {};
        // The index belongs to the list the menu was built from, which may differ from the one
        // loaded now, so the template is looked up again by name. Each entry with that name is
        // removed.
        const auto victim = userList[index].name;
        auto now = loadUserTemplates (engine);
        now.erase (std::remove_if (now.begin(), now.end(), [&] (const PadTemplate& t) { return t.name == victim; }),
                   now.end());
        if (! saveUserTemplates (engine, now))
            return { "PAD  |  NOT DELETED: THE PAD TEMPLATES FILE CANNOT BE WRITTEN" };
        return { "PAD  |  TEMPLATE DELETED" };
    }
}

juce::String saveTemplateNamed (Engine& engine, int result, const juce::String& typed)
{
    const auto name = orlo::toUpper (typed.trim());
    if (result != 1 || name.isEmpty())
        return {};

    // An older template of the same name is dropped before the new one is appended, so saving
    // again replaces it and moves it to the end.
    auto list = loadUserTemplates (engine);
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const PadTemplate& t) { return t.name == name; }),
                list.end());

    PadTemplate t;
    t.name = name;
    t.corners = engine.cornersMode();
    // The slots of both modes are stored, not only those of the mode the pad is in.
    const auto pad = engine.padState();
    for (int i = 0; i < 4; ++i)
    {
        t.t[i] = pad.getProperty (slotKey ("t", i)).toString();
        t.c[i] = pad.getProperty (slotKey ("c", i)).toString();
        t.d[i] = engine.cornerDown (i);
    }
    list.push_back (t);

    // A file that cannot be written keeps its old list, and the pad does not count as saved.
    if (! saveUserTemplates (engine, list))
        return "PAD  |  NOT SAVED: THE PAD TEMPLATES FILE CANNOT BE WRITTEN";

    engine.setPadProperty ("template", name);
    return "PAD  |  SAVED AS " + name;
}

//==============================================================================
juce::PopupMenu buildTargetMenu (const Engine& engine, int slot)
{
    juce::PopupMenu menu;
    const bool corners = engine.cornersMode();
    const auto label = slotLabel (corners, slot);
    if (corners)
    {
        menu.addSectionHeader ("CORNER " + label);
    }
    else
    {
        menu.addSectionHeader (label + axisHints[juce::jlimit (0, 3, slot)]);
        menu.addItem (learnAxis, "MIDI LEARN " + label + "  -  right-click the pad for all four");
    }

    // A negative target means an empty slot, which ticks NOTHING.
    const int current = engine.slotTarget (slot);
    menu.addItem (noTarget, "NOTHING", true, current < 0);
    menu.addSeparator();

    juce::StringArray groupNames;
    std::vector<juce::PopupMenu> groups;
    for (int i = 0; i < (int) engine.targets.size(); ++i)
    {
        // Groups appear in the order of their first target. groupNames and groups grow together,
        // so k fits both. Without a targetGroup callback, the targets share one group with an
        // empty name.
        const auto g = engine.targetGroup ? engine.targetGroup (i) : juce::String();
        int k = groupNames.indexOf (g);
        if (k < 0)
        {
            k = groupNames.size();
            groupNames.add (g);
            groups.emplace_back();
        }
        groups[(size_t) k].addItem (i + 1, targetDisplayName (engine, i), true, i == current);
    }

    // When the unnamed group is the only one, its targets go straight into the menu instead of
    // under a single OTHER submenu. The ids are the same either way, so applyTargetChoice need not
    // know which form was shown.
    if (groupNames.size() == 1 && groupNames[0].isEmpty())
    {
        for (int i = 0; i < (int) engine.targets.size(); ++i)
            menu.addItem (i + 1, targetDisplayName (engine, i), true, i == current);
    }
    else
    {
        for (int k = 0; k < groupNames.size(); ++k)
            menu.addSubMenu (groupNames[k].isEmpty() ? juce::String ("OTHER") : groupNames[k], groups[(size_t) k]);
    }
    return menu;
}

bool applyTargetChoice (Engine& engine, int slot, int id)
{
    if (id <= 0)
        return false;
    // Choosing learn leaves the slot and the template name as they are.
    if (id == learnAxis)
        return true;

    // NOTHING becomes -1, which validTarget rejects, so the slot is written with an empty ID.
    const int index = id == noTarget ? -1 : id - 1;
    // A grab belongs to the targets in the slots at that time, so it ends before a slot changes.
    engine.endGrab();
    const auto paramId = validTarget (engine, index) ? engine.targets[(size_t) index]->paramID : juce::String();
    engine.setPadProperty (slotKey (engine.cornersMode() ? "c" : "t", slot), paramId);
    engine.setPadProperty ("template", juce::String());
    return false;
}

juce::PopupMenu buildChoiceMenu (const juce::String& title, int current, int count, juce::String (*name) (int))
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    for (int i = 0; i < count; ++i)
        menu.addItem (i + 1, name (i), true, i == current);
    return menu;
}

void applyShapeChoice (Engine& engine, int shape)
{
    engine.setPadProperty ("shape", clampDriveShape (shape));
    // A new DRIFT leg starts from the centre.
    engine.driftLeg = false;
    engine.driftStep = -1;
}

void applyRateChoice (Engine& engine, int rate)
{
    engine.setPadProperty ("rate", clampDriveRate (rate));
}

juce::String applyRandomTargets (Engine& engine, juce::Random& random)
{
    if (! engine.offerRandom)
        return {};

    std::vector<int> candidates;
    for (int i = 0; i < (int) engine.targets.size(); ++i)
        if (validTarget (engine, i) && engine.targets[(size_t) i]->getNumSteps() > 16)
            candidates.push_back (i);
    // Checked before anything is written, so a pad with too few candidates keeps its slots and its
    // template name.
    if (candidates.size() < 4)
        return {};

    // A Fisher-Yates shuffle: nextInt (j + 1) gives 0..j, so an entry may also stay in place. Each
    // index occurs once, which makes the first four entries different targets.
    for (int j = (int) candidates.size() - 1; j >= 1; --j)
        std::swap (candidates[(size_t) j], candidates[(size_t) random.nextInt (j + 1)]);

    engine.endGrab();
    const bool corners = engine.cornersMode();
    juce::StringArray names;
    for (int j = 0; j < 4; ++j)
    {
        const int t = candidates[(size_t) j];
        // Only the current mode's slots are written; the other mode keeps its own targets.
        engine.setPadProperty (slotKey (corners ? "c" : "t", j), engine.targets[(size_t) t]->paramID);
        if (corners)
            engine.setPadProperty (slotKey ("d", j), random.nextBool());
        names.add (targetDisplayName (engine, t));
    }
    engine.setPadProperty ("template", juce::String());
    return "PAD  |  RANDOM  |  " + names.joinIntoString (" / ");
}
} // namespace orlo::pad
