#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"

using namespace orlo::candel::ui;

void OrloCandelEditor::timerCallback()
{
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
}

juce::String OrloCandelEditor::windowCaption() const
{
    return {};
}
