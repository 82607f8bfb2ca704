/*
 * Translates menu ids and step buttons into preset loads, and hands the SAVE button's file choice
 * to the preset writer. Ids from 1 to 999 point into the factory list and ids from 1000 into the
 * player's files. The file list read when the menu opens travels with the callback, so an id still
 * means the same file if the folder changes meanwhile. The load functions return the status text,
 * and the outer functions pass it on.
 */
#include "menus/PresetMenu.h"
#include "menus/PresetFile.h"
#include "params/FactoryPresets.h"
#include "processor/OrloCandelProcessor.h"
#include "params/UpperCase.h"

namespace orlo::candel::ui
{
namespace
{
juce::String loadFactory (OrloCandelProcessor& p, int index)
{
    // The load comes first because the status line reads the name the processor holds afterwards.
    p.loadProgram (index);
    return "PRESET  |  " + orlo::toUpper (p.held.presetName) + "  |  UNDO BRINGS BACK WHAT YOU HAD";
}
} // namespace

juce::PopupMenu buildPresetMenu (int currentProgram, const juce::String& presetName, const juce::Array<juce::File>& userFiles)
{
    juce::PopupMenu menu;
    const auto& list = factoryPresets();
    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& preset = list[(size_t) i];
        // A header appears whenever the category differs from the previous entry's, so presets of
        // one category must stand together in the list or its header repeats. The test for 0 keeps
        // the lookup from reaching index -1.
        if (i == 0 || preset.category != list[(size_t) i - 1].category)
            menu.addSectionHeader (preset.category);
        // Ids start at 1 because 0 means a dismissed menu. The name is compared too, since loading
        // a user preset sets the program index to 0 and the index alone would tick the first
        // factory preset.
        menu.addItem (i + 1, preset.name, true, currentProgram == i && presetName == preset.name);
    }

    if (! userFiles.isEmpty())
    {
        juce::PopupMenu mine;
        for (int j = 0; j < userFiles.size(); ++j)
            mine.addItem (userPresetBase + j, userFiles[j].getFileNameWithoutExtension());
        menu.addSubMenu ("MY PRESETS", mine);
    }
    return menu;
}

juce::String applyPresetChoice (OrloCandelProcessor& p, int result, const juce::Array<juce::File>& userFiles)
{
    if (result <= 0)
        return {};
    if (result < userPresetBase)
        return result - 1 < (int) factoryPresets().size() ? loadFactory (p, result - 1) : juce::String();
    // Id 1002 gives position 2 in the captured list; a position past its end loads nothing.
    const int j = result - userPresetBase;
    return j < userFiles.size() ? loadUserPreset (p, userFiles[j]) : juce::String();
}

// With 10 presets, a step of -1 from index 0 gives -1, then 9 after adding 10, so it lands on the
// last one; +1 from 9 gives 0.
juce::String applyPresetStep (OrloCandelProcessor& p, int delta)
{
    const int n = (int) factoryPresets().size();
    if (n == 0)
        return {};
    // The double modulo keeps any delta, however large or negative, inside the list.
    return loadFactory (p, ((p.getCurrentProgram() + delta) % n + n) % n);
}

void stepPreset (OrloCandelProcessor& p, int direction, StatusFn status)
{
    tell (status, applyPresetStep (p, direction));
}

void savePreset (OrloCandelProcessor& processor, std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner, StatusFn status)
{
    // The chooser answers later, so the processor is looked up again through this weak reference
    // before anything is written.
    juce::WeakReference<OrloCandelProcessor> target (&processor);
    openChooser (chooser, makePresetSaveChooser (processor.held.presetName),
                 juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, owner,
                 [target, status = std::move (status)] (const juce::File& chosen)
                 {
                     if (auto* p = target.get())
                         tell (status, savePresetTo (*p, chosen));
                 });
}

void showPresetMenu (OrloCandelProcessor& processor, juce::Component* anchor, StatusFn status)
{
    auto files = userPresetFiles();
    juce::WeakReference<OrloCandelProcessor> owner (&processor);
    showMenuNextTo (buildPresetMenu (processor.getCurrentProgram(), processor.held.presetName, files), anchor,
                    [owner, files, status = std::move (status)] (int result)
                    {
                        if (auto* p = owner.get())
                            tell (status, applyPresetChoice (*p, result, files));
                    });
}
} // namespace orlo::candel::ui
