#include "editor/OrloCandelEditor.h"
#include "menus/MidiLinksMenu.h"
#include "menus/PresetMenu.h"
#include "menus/SampleCommands.h"
#include "menus/ViewMenu.h"
#include "menus/VoyageMenu.h"
#include "pad/PadPanel.h"
#include "processor/OrloCandelProcessor.h"
#include "views/HistoryPanel.h"
#include "views/RandomDock.h"
#include "views/VaivenStrip.h"

using namespace orlo::candel::ui;

// What the header and the section buttons run. The menus and the overlays each live in their own
// files; the editor only hands them its processor, the button they open at and its status line.
namespace
{
StatusFn statusOf (OrloCandelEditor& editor)
{
    juce::Component::SafePointer<OrloCandelEditor> self (&editor);
    return [self] (const juce::String& text)
    {
        if (self != nullptr)
            self->setStatus (text);
    };
}
} // namespace

void OrloCandelEditor::stepPreset (int direction)
{
    orlo::candel::ui::stepPreset (processor, direction, statusOf (*this));
}

void OrloCandelEditor::showPresetMenu()
{
    orlo::candel::ui::showPresetMenu (processor, presetButton, statusOf (*this));
}

void OrloCandelEditor::savePreset()
{
    orlo::candel::ui::savePreset (processor, controlNamed (control::save), statusOf (*this));
}

void OrloCandelEditor::showMidiLinks()
{
    cancelMidiLearn (true);
    orlo::candel::ui::showMidiLinks (processor, controlNamed (control::midi), statusOf (*this));
}

void OrloCandelEditor::showViewMenu()
{
    orlo::candel::ui::showViewMenu (processor, controlNamed (control::skin), statusOf (*this));
}

void OrloCandelEditor::showVoyageMenu()
{
    // The result refers to the files listed now, not to the folder when the answer comes.
    const auto files = userVoyageFiles();
    auto menu = buildVoyageMenu (processor.currentVoyageName(), files);
    menu.setLookAndFeel (&lookAndFeel);
    juce::Component::SafePointer<OrloCandelEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (bitacoraButton), [self, files] (int result)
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
    chooser = launchVoyageSaveChooser (processor, statusOf (*this));
}

void OrloCandelEditor::loadSampleFromChooser()
{
    orlo::candel::ui::loadSampleFromChooser (processor, controlNamed (control::load), statusOf (*this));
}

void OrloCandelEditor::clearSample()
{
    orlo::candel::ui::clearSample (processor, controlNamed (control::empty), statusOf (*this));
}

void OrloCandelEditor::keepVaiven()
{
    orlo::candel::ui::keepVaiven (processor, controlNamed (control::keep), statusOf (*this));
}

void OrloCandelEditor::undo()
{
    // A drag the tree has not recorded yet is the step to take back, not the one before it.
    processor.flushParametersIntoUndo();
    processor.undoManager.undo();
    repaint();
}

void OrloCandelEditor::redo()
{
    processor.flushParametersIntoUndo();
    processor.undoManager.redo();
    repaint();
}

// The overlays: the RANDOM dock, the RESET panel, the history panel and the ORLO PAD panel come
// with their own work; until then there is nothing to open.
void OrloCandelEditor::toggleRandomDock()
{
    if (randomDock != nullptr)
        randomDock.reset();
    layoutContent();
}

void OrloCandelEditor::toggleResetPanel()
{
    if (resetPanel != nullptr)
        resetPanel.reset();
    layoutContent();
}

void OrloCandelEditor::toggleHistory()
{
    if (historyPanel != nullptr)
        historyPanel.reset();
    layoutContent();
}

void OrloCandelEditor::toggleOrloPad()
{
    if (padPanel != nullptr)
    {
        padPanel.reset();
        if (orloPadKey != nullptr)
            orloPadKey->setToggleState (false, juce::dontSendNotification);
        cancelMidiLearn (false);
    }
    layoutContent();
}

void OrloCandelEditor::showThanks()
{
    if (randomDock != nullptr)
        toggleRandomDock();
    if (resetPanel != nullptr)
        toggleResetPanel();
    if (historyPanel != nullptr)
        toggleHistory();
    if (padPanel != nullptr)
        toggleOrloPad();
    thanksPage.showOver (content);
}

void OrloCandelEditor::closeThanks()
{
    thanksPage.stopTimer();
    thanksPage.setVisible (false);
    if (isShowing())
        grabKeyboardFocus();
}

// The module plates' menus come with their own work: until then a right click on a plate opens
// nothing and counts as an ordinary press.
bool OrloCandelEditor::showModuleMenuAt (juce::Point<int>)
{
    return false;
}
