#include "editor/OrloCandelEditor.h"
#include "editor/Overlays.h"
#include "processor/OrloCandelProcessor.h"
#include "views/VaivenStrip.h"

using namespace orlo::candel::ui;

void OrloCandelEditor::timerCallback()
{
    // The title's second word deciphers: repaint it until it has settled, once more after.
    const double now = juce::Time::getMillisecondCounterHiRes();
    const bool deciphering = ! titleDecipher.getRuns().empty() && titleDecipher.getEndTime() > now;
    if (deciphering || titleWasDeciphering)
        content.repaint (20, 12, titleWidth + 16, 32);
    titleWasDeciphering = deciphering;

    if (processor.held.presetName != shownPresetName)
    {
        shownPresetName = processor.held.presetName;
        presetDecipher.start (shownPresetName, juce::Time::getMillisecondCounterHiRes());
    }
    if (presetButton != nullptr)
    {
        const auto text = presetDecipher.textAt (juce::Time::getMillisecondCounterHiRes());
        if (presetButton->getButtonText() != text)
            presetButton->setButtonText (text);
    }
    if (bitacoraButton != nullptr)
    {
        const auto text = bitacoraButtonText (processor.voyageName);
        if (bitacoraButton->getButtonText() != text)
            bitacoraButton->setButtonText (text);
    }
    if ((processor.rawValues[pid::vaivenPad]->load() > 0.5f) != padModeLaidOut)
        layoutContent();
    // The strip follows the tide the engine plays.
    if (vaivenStrip != nullptr)
        vaivenStrip->repaint();
    overlays->tick();
}

juce::String OrloCandelEditor::windowCaption() const
{
    return {};
}
