/*
 * Shows the built-in voyages and the player's files in one menu and carries out the picked item.
 * Loading happens right away in the handler, whereas saving needs two steps: the handler only
 * returns a command, and the caller then opens the chooser, whose callback writes the file. File
 * ids are positions in the array passed in, so the menu and the handler must be given the same
 * array.
 */
#include "menus/VoyageMenu.h"
#include "menus/MenuShow.h"
#include "menus/UserFiles.h"
#include "menus/VoyageFile.h"
#include "params/Voyages.h"
#include "platform/ShowFolder.h"
#include "processor/OrloCandelProcessor.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"

namespace orlo::candel::ui
{
juce::Array<juce::File> userVoyageFiles()
{
    return userFilesIn (voyagesFolder(), juce::String ("*") + voyageExtension);
}

namespace
{
// Walks the whole list twice, first for the line and then for the pad, so the two groups stay
// apart whatever the list's order. A voyage of another kind is skipped.
juce::PopupMenu kindMenu (const juce::String& kind, const juce::String& voyageName)
{
    const auto& list = orlo::candel::voyages::builtInVoyages();
    juce::PopupMenu menu;
    for (const bool pad : { false, true })
    {
        bool headed = false;
        for (int i = 0; i < (int) list.size(); ++i)
        {
            const auto& v = list[(size_t) i];
            if (v.kind != kind || v.pad != pad)
                continue;
            // The header waits for the first match, so a kind with no pad voyages shows no empty
            // "THE PAD" section.
            if (! headed)
                menu.addSectionHeader (pad ? "THE PAD" : "THE LINE");
            headed = true;
            // The id keeps the position in the full list, not in this submenu: the voyage at
            // position 4 is id 5 in either kind, and the handler can look it up directly.
            menu.addItem (voyageMenuIds::firstBuiltIn + i, orlo::toUpper (v.name) + "   " + v.description, true,
                          v.name == voyageName);
        }
    }
    return menu;
}
} // namespace

juce::PopupMenu buildVoyageMenu (const juce::String& voyageName, const juce::Array<juce::File>& files)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String::fromUTF8 ("BITÁCORA: HOW VAIVÉN MOVES, WHAT IT CROSSES TO"));
    menu.addSubMenu ("TEMPLATES  (FIT ANY SOUND)", kindMenu ("TEMPLATES", voyageName));
    menu.addSubMenu ("PRESETS  (THE FACTORY SOUNDS)", kindMenu ("PRESETS", voyageName));

    juce::PopupMenu mine;
    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = files.getReference (i).getFileNameWithoutExtension();
        // The tick compares the name as the file spells it; upper case is for display only. A file
        // that shares its name with a built-in voyage is ticked along with it.
        mine.addItem (voyageMenuIds::firstFile + i, orlo::toUpper (name), true, name == voyageName);
    }
    // A disabled line keeps the submenu from being empty. Its id matches no branch in
    // applyVoyageChoice, so it would do nothing even if it arrived there.
    if (files.isEmpty())
        mine.addItem (voyageMenuIds::noneYet, "NONE YET: SAVE ONE", false);
    menu.addSubMenu ("MY VOYAGES", mine);

    menu.addSeparator();
    menu.addItem (voyageMenuIds::save, "SAVE THIS VOYAGE ...");
    // This system's file browser is the file manager.
    menu.addItem (voyageMenuIds::showFolder, "SHOW MY VOYAGES IN THE FILE MANAGER");
    return menu;
}

void saveVoyage (OrloCandelProcessor& processor, std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner,
                 std::function<void (const juce::String&)> report)
{
    (void) voyagesFolder().createDirectory(); // a folder that cannot be made shows up as a failed save
    // The chooser answers later, when the processor may already be deleted. The callback holds a
    // weak reference and does nothing once that is empty; a captured plain reference would dangle.
    juce::WeakReference<OrloCandelProcessor> target (&processor);
    openChooser (chooser,
                 std::make_unique<juce::FileChooser> ("Save this VAIVEN voyage", suggestedVoyageFile (processor.currentVoyageName()),
                                                      juce::String ("*") + voyageExtension),
                 juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, owner,
                 [target, report = std::move (report)] (const juce::File& chosen)
                 {
                     if (auto* p = target.get())
                         tell (report, saveVoyageFile (*p, chosen));
                 });
}

VoyageChoice applyVoyageChoice (OrloCandelProcessor& processor, int itemId, const juce::Array<juce::File>& files,
                                const std::function<void (const juce::File&)>& openFolder)
{
    using namespace voyageMenuIds;
    const auto& list = orlo::candel::voyages::builtInVoyages();
    VoyageChoice choice;

    // Built-in voyages are tested first, so the list must stay shorter than 990 entries or it
    // would take over the ids of the commands.
    if (itemId >= firstBuiltIn && itemId < firstBuiltIn + (int) list.size())
    {
        processor.loadVoyage (list[(size_t) (itemId - firstBuiltIn)]); // reports its own status line
    }
    else if (itemId >= firstFile && itemId < firstFile + files.size())
    {
        // Success and failure both come back as text: a file that is not a voyage gives a status
        // line too.
        choice.status = loadVoyageFile (processor, files.getReference (itemId - firstFile));
    }
    else if (itemId == save)
    {
        // The chooser and its owner belong to the caller, so only the request is returned;
        // saveVoyage does the work.
        choice.command = VoyageChoice::openSaveChooser;
    }
    else if (itemId == showFolder)
    {
        const auto folder = voyagesFolder();
        (void) folder.createDirectory(); // a folder that cannot be made is not shown, quietly
        // Checked after the attempt to create it, because that result is ignored; an empty path is
        // refused as well.
        if (folder.getFullPathName().isNotEmpty() && folder.isDirectory())
        {
            // A caller's own opener takes the place of the desktop's file manager.
            if (openFolder)
                openFolder (folder);
            else
                orlo::platform::showFolder (folder);
        }
    }
    return choice;
}
} // namespace orlo::candel::ui
