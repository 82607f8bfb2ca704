#include "menus/PresetFile.h"
#include "menus/UserFiles.h"
#include "platform/WholeFile.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"

namespace orlo::candel::ui
{
const char* const presetFilePattern = "*.candel";

juce::Array<juce::File> userPresetFiles()
{
    return userFilesIn (presetsFolder(), presetFilePattern);
}

juce::File suggestedPresetFile (const juce::String& presetName)
{
    const auto folder = presetsFolder();
    // Leading dots would hide the file or, as "..", leave the folder.
    auto name = juce::File::createLegalFileName (presetName).trim();
    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();
    if (name.isEmpty())
        name = "My Preset";
    auto file = folder.getChildFile (name + ".candel");
    if (file.getParentDirectory() != folder)
        file = folder.getChildFile ("My Preset.candel");
    return file;
}

std::unique_ptr<juce::FileChooser> makePresetSaveChooser (const juce::String& presetName)
{
    (void) presetsFolder().createDirectory(); // a failure shows when the save itself fails
    return std::make_unique<juce::FileChooser> ("Save these settings", suggestedPresetFile (presetName), presetFilePattern);
}

juce::String savePresetTo (OrloCandelProcessor& p, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto target = saveTargetFor (chosen, ".candel", presetsFolder());
    if (target.refusal.isNotEmpty())
        return "PRESET  |  NOT SAVED  |  " + target.refusal;
    const auto& file = target.file;
    const auto& name = target.name;

    std::unique_ptr<juce::XmlElement> xml;
    juce::String previous;
    {
        const juce::ScopedLock sl (p.hostCalls());
        previous = p.held.presetName;
        p.held.presetName = name;
        auto tree = p.captureState();
        // A restored state may have left other children in the tree; a preset carries none of them.
        for (const auto* type : { "MIDI_MAP", "MIDI_SETTINGS", "VAIVEN", "SAMPLE" })
            for (auto child = tree.getChildWithName (type); child.isValid(); child = tree.getChildWithName (type))
                tree.removeChild (child, nullptr);
        xml = tree.createXml();
    }

    // Replaced only by a copy known to be whole: a full disk leaves the old preset as it was.
    const bool written = xml != nullptr && file.getParentDirectory().createDirectory().wasOk()
                         && orlo::platform::replaceFileWithXml (file, *xml);
    if (! written)
    {
        const juce::ScopedLock sl (p.hostCalls());
        p.held.presetName = previous;
        return "PRESET  |  COULD NOT SAVE  |  " + orlo::toUpper (name);
    }
    return "SAVED  |  " + orlo::toUpper (name) + "  |  " + savedPlace (file, presetsFolder(), "MY PRESETS");
}

juce::String loadUserPreset (OrloCandelProcessor& p, const juce::File& file)
{
    auto values = p.readPresetFile (file);
    if (! values.has_value()) // damaged, not a preset, or gone since the menu listed it
        return "PRESET  |  " + orlo::toUpper (file.getFileName()) + " IS NOT A PRESET CANDEL CAN READ";
    const auto name = file.getFileNameWithoutExtension();

    const juce::ScopedLock sl (p.hostCalls());
    p.carryOverKept (*values);
    const auto before = p.held;
    p.applyValues (*values, stampTransaction ("PRESET  " + name));
    p.held = { name, 0 };
    p.addHeldStep (before);
    p.forgetRandomMemory();
    return "PRESET  |  " + orlo::toUpper (name);
}
} // namespace orlo::candel::ui
