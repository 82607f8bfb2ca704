#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"
#include "views/VaivenStrip.h"
#include "views/WindowView.h"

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
    // The rose window: what the engine plays moves it, at the rate the view menu chose.
    meters = MeterSnapshot::read (processor);
    if (windowView != nullptr && windowView->pane.frameStep (meters, windowView->isShowing(), now))
        windowView->repaint();
    // The strip follows the tide the engine plays.
    if (vaivenStrip != nullptr)
        vaivenStrip->repaint();
}

juce::String OrloCandelEditor::windowCaption() const
{
    return {};
}
