#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class OrloCandelProcessor;

// The BITÁCORA menu: the built-in voyages by kind and by face (THE LINE, THE PAD), the player's own
// voyage files, saving the voyage and showing the folder of voyages. Built per click from the state
// at that moment; the handler carries a choice out and tells the editor what is left for it to do.
//
// Message thread only. The menu and the handler keep nothing between calls; the files a result
// refers to are the ones listed when the menu was built.
namespace orlo::candel::ui
{
// The player's files take every id from firstFile up, however many there are; the commands sit
// below them, past the built-in voyages, so no file can take a command's id.
namespace voyageMenuIds
{
enum : int
{
    firstBuiltIn = 1,
    save = 990,
    showFolder = 991,
    noneYet = 999,
    firstFile = 1000
};
}

// The player's voyage files directly inside the voyages folder, in natural order of their names
// ("name2" before "name10", case ignored).
juce::Array<juce::File> userVoyageFiles();

juce::PopupMenu buildVoyageMenu (const juce::String& voyageName, const juce::Array<juce::File>& files);

struct VoyageChoice
{
    enum Command { nothing, openSaveChooser };
    Command command = nothing;
    juce::String status; // a line for the editor to show; the processor reports a built-in voyage itself
};

// Opens the save chooser on the suggested voyage file (the folder made first) in the owner's chooser
// slot; when the player picks a file it is written and the line reported, unless the owner has gone.
// Without a display nothing opens.
void saveVoyage (OrloCandelProcessor&, std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner,
                 std::function<void (const juce::String&)> report);

// Carries out a result of the menu. The folder opener is the desktop's by default.
VoyageChoice applyVoyageChoice (OrloCandelProcessor&, int itemId, const juce::Array<juce::File>& files,
                                const std::function<void (const juce::File&)>& openFolder = {});
} // namespace orlo::candel::ui
