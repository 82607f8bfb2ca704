/*
 * Offers what one shore can hold as a popup menu and turns the picked item id back into a change
 * of the processor's shores. Each id is a base plus a position in a list, so the handler must get
 * the same preset file array the menu was built from, or the id points at another file. A choice
 * runs from the id to a copy of the shores, which goes back to the processor in one call.
 * Everything that can fail returns before that call, so a refused choice leaves no trace.
 */
#include "menus/ShoreMenu.h"
#include "params/FactoryPresets.h"
#include "processor/OrloCandelProcessor.h"
#include "params/UpperCase.h"

namespace orlo::candel::ui
{
juce::String shoreLetter (int index)
{
    // The index is clamped to 0 to 7 before it becomes a letter: 2 gives "C", and 12 gives "H"
    // instead of a character past it.
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, index)));
}

juce::PopupMenu buildShoreMenu (const ShoreMenuState& state)
{
    using namespace shoreMenuIds;
    const auto letter = shoreLetter (state.index);

    juce::PopupMenu menu;
    if (state.padLayout)
    {
        // Pad corners are X, Y and Z for shores 1 to 3; a higher index is clamped, so shore 5
        // would still read "Z".
        const auto corner = juce::String::charToString ((juce::juce_wchar) ('W' + juce::jlimit (1, 3, state.index)));
        menu.addSectionHeader ("CORNER " + corner + "  (SHORE " + letter + ")");
    }
    else
    {
        menu.addSectionHeader ("SHORE " + letter);
    }

    menu.addItem (theKnobs, "THE KNOBS NOW  (" + orlo::toUpper (state.presetName) + ")");

    // One submenu per run of a category in the factory list, INIT first.
    juce::PopupMenu factory, category;
    juce::String categoryName;
    const auto& presets = factoryPresets();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& preset = presets[(size_t) i];
        // A change of category closes the submenu gathered so far. Only neighbours are compared,
        // so a category that came back later in the list would get a second submenu.
        if (i > 0 && preset.category != categoryName)
        {
            factory.addSubMenu (categoryName, category);
            category = {};
        }
        categoryName = preset.category;
        // The id counts through the whole factory list, not within the category: the preset at
        // position 12 is 112 in whichever submenu it sits.
        category.addItem (firstFactory + i, preset.name);
    }
    // The last category has no change after it to close it, so it is added here.
    if (! presets.empty())
        factory.addSubMenu (categoryName, category);
    menu.addSubMenu ("A FACTORY PRESET", factory);

    if (! state.userPresets.isEmpty())
    {
        juce::PopupMenu mine;
        for (int i = 0; i < state.userPresets.size(); ++i)
            mine.addItem (firstUserPreset + i, state.userPresets.getReference (i).getFileNameWithoutExtension());
        menu.addSubMenu ("MY PRESETS", mine);
    }

    menu.addSeparator();
    menu.addItem (empty, "EMPTY", state.stored);
    return menu;
}

std::optional<juce::String> applyShoreChoice (OrloCandelProcessor& processor, int index, int itemId,
                                              const juce::Array<juce::File>& userPresets)
{
    using namespace shoreMenuIds;
    // Shore 0 (A) is refused along with out-of-range indexes, which also guards the array access
    // below. Id 0 is what JUCE gives for a dismissed menu.
    if (index < 1 || index >= OrloCandelProcessor::numShoreSlots || itemId <= 0)
        return std::nullopt;

    // A preset file is read before the lock: a host's restore need not wait for the disk.
    std::optional<ValueArray> fileValues;
    // This range test must stay the same as the one in the file branch below, which dereferences
    // fileValues without checking it.
    if (itemId >= firstUserPreset && itemId - firstUserPreset < userPresets.size())
    {
        fileValues = processor.readPresetFile (userPresets.getReference (itemId - firstUserPreset));
        if (! fileValues.has_value())
            return std::nullopt; // not a preset of ours: the shores stay as they were
    }

    // The shores, the knobs and the preset name as they are now, changed and committed while no
    // host restore can land in between and be overwritten by what was read before it.
    const juce::ScopedLock hostIdle (processor.hostCalls());
    const auto letter = shoreLetter (index);
    // A working copy: the processor's own shores change only through changeShores, so the early
    // returns below leave them alone.
    auto next = processor.getShores();
    auto& shore = next[(size_t) index];
    juce::String label;
    const auto& presets = factoryPresets();

    if (itemId == empty)
    {
        // Emptying an empty shore ends here, before changeShores, so it adds no undo step.
        if (! shore.has_value())
            return std::nullopt;
        shore.reset();
        label = "EMPTY";
    }
    else if (itemId == theKnobs)
    {
        shore = OrloCandelProcessor::Shore { processor.held.presetName, processor.currentValues() };
        // Ids from firstUserPreset up belong to files even if the factory list grew past 900
        // entries, hence the third condition.
        label = processor.held.presetName + " (THE KNOBS)";
    }
    else if (itemId >= firstFactory && itemId - firstFactory < (int) presets.size() && itemId < firstUserPreset)
    {
        const auto& preset = presets[(size_t) (itemId - firstFactory)];
        shore = OrloCandelProcessor::Shore { preset.name, preset.values };
        label = preset.name;
    }
    else if (itemId >= firstUserPreset && itemId - firstUserPreset < userPresets.size())
    {
        const auto& file = userPresets.getReference (itemId - firstUserPreset);
        shore = OrloCandelProcessor::Shore { file.getFileNameWithoutExtension(), *fileValues };
        label = shore->name;
    }
    else
    {
        return std::nullopt;
    }

    processor.changeShores (next, "SHORE " + letter + "  " + label);

    // Read back from the processor, so the line reports what the shore holds after the change.
    const auto& now = processor.getShores()[(size_t) index];
    return "SHORE " + letter + "  |  " + (now.has_value() ? orlo::toUpper (now->name) : juce::String ("EMPTY"))
         + "  |  UNDO TAKES IT BACK";
}
} // namespace orlo::candel::ui
