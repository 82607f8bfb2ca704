#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

namespace orlo::candel::ui
{
// Makes a pick in a choice box (from its menu or with the arrow keys) one named undo step, as a
// knob's drag is: JUCE's attachment sets the parameter in a fresh, unnamed step of its own, so the
// pick opens the editor's gesture just before the attachment writes, and names it once written.
// A change that comes from the parameter (the host, undo, a preset) opens nothing. Added to the
// box after its attachment, because JUCE calls the last added listener first and this must see
// the value from before the pick. The editor owns one per box, message thread only.
class ChoiceSteps : private juce::ComboBox::Listener
{
public:
    ChoiceSteps (juce::ComboBox&, const juce::RangedAudioParameter&, std::function<void()> begin, std::function<void()> end);
    ~ChoiceSteps() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& box;
    const juce::RangedAudioParameter& parameter;
    std::function<void()> begin, end;
    bool picking = false;

    JUCE_DECLARE_NON_COPYABLE (ChoiceSteps)
};
} // namespace orlo::candel::ui
