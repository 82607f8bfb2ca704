#include "editor/OrloCandelEditor.h"
#include "look/Skin.h"
#include "menus/MenuShow.h"
#include "menus/MidiLearnMenu.h"
#include "menus/MidiLinksMenu.h"
#include "menus/PresetMenu.h"
#include "menus/SampleCommands.h"
#include "menus/VoyageMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "views/HistoryPanel.h"
#include "views/PadStyle.h"
#include "views/RandomDock.h"
#include "views/VaivenStrip.h"

using namespace orlo::candel::ui;

// What the header and the section buttons run. The menus and the overlays each live in their own
// files; the editor only hands them its processor, the button they open at and its status line.
std::function<void (const juce::String&)> OrloCandelEditor::statusCallback()
{
    juce::Component::SafePointer<OrloCandelEditor> self (this);
    return [self] (const juce::String& text)
    {
        if (self != nullptr)
            self->setStatus (text);
    };
}

void OrloCandelEditor::stepPreset (int direction)
{
    orlo::candel::ui::stepPreset (processor, direction, statusCallback());
}

void OrloCandelEditor::showPresetMenu()
{
    orlo::candel::ui::showPresetMenu (processor, presetButton, statusCallback());
}

void OrloCandelEditor::savePreset()
{
    orlo::candel::ui::savePreset (processor, chooser, this, statusCallback());
}

void OrloCandelEditor::showMidiLinks()
{
    // While a learn is armed the click only cancels it; the menu opens on the next click.
    orlo::candel::ui::showMidiLinks (processor, controlNamed (control::midi), statusCallback());
}

void OrloCandelEditor::showVoyageMenu()
{
    // The result refers to the files listed now, not to the folder when the answer comes.
    const auto files = userVoyageFiles();
    juce::Component::SafePointer<OrloCandelEditor> self (this);
    showMenuNextTo (buildVoyageMenu (processor.currentVoyageName(), files), bitacoraButton, [self, files] (int result)
                    {
                        if (self != nullptr && result > 0)
                            self->carryOutVoyageChoice (result, files);
                    });
}

void OrloCandelEditor::carryOutVoyageChoice (int result, const juce::Array<juce::File>& files)
{
    const auto choice = applyVoyageChoice (processor, result, files);
    if (choice.status.isNotEmpty())
        setStatus (choice.status);
    if (choice.command == VoyageChoice::openSaveChooser)
        saveVoyage();
    // The BITÁCORA button and the strip show the new voyage and shores at once.
    if (bitacoraButton != nullptr)
        bitacoraButton->setButtonText (bitacoraButtonText (processor.currentVoyageName()));
    if (vaivenStrip != nullptr)
        vaivenStrip->repaint();
    layoutContent();
}

void OrloCandelEditor::saveVoyage()
{
    orlo::candel::ui::saveVoyage (processor, chooser, this, statusCallback());
}

void OrloCandelEditor::loadSampleFromChooser()
{
    orlo::candel::ui::loadSampleFromChooser (processor, chooser, this);
}

void OrloCandelEditor::clearSample()
{
    orlo::candel::ui::clearSample (processor);
}

void OrloCandelEditor::keepVaiven()
{
    orlo::candel::ui::keepVaiven (processor, statusCallback());
}

void OrloCandelEditor::undo()
{
    {
        // A restore on the host's thread clears the history this walks.
        const juce::ScopedLock hostIdle (processor.hostCalls());
        // A drag the tree has not recorded yet is the step to take back, not the one before it.
        processor.flushParametersIntoUndo();
        processor.undoManager.undo();
        processor.settleParametersAfterUndo();
    }
    repaint();
}

void OrloCandelEditor::redo()
{
    {
        const juce::ScopedLock hostIdle (processor.hostCalls());
        processor.flushParametersIntoUndo();
        processor.undoManager.redo();
        processor.settleParametersAfterUndo();
    }
    repaint();
}

void OrloCandelEditor::closeThanks()
{
    thanksPage.stopTimer();
    thanksPage.setVisible (false);
    if (isShowing())
        grabKeyboardFocus();
}
