#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

namespace orlo::candel::ui
{
// Makes a pick in a choice box (its menu, the arrow keys) or a toggle's click (the mouse, Return)
// one named undo step, as a knob's drag is: JUCE's attachment writes the parameter in a fresh,
// unnamed step of its own, so the pick opens the editor's gesture just before the attachment
// writes and names it once written. A change that comes from the parameter (the host, undo, a
// preset) opens nothing. Made after the control's attachment, because JUCE calls the last added
// listener first and this must see the value from before the pick. The editor owns one per box
// and toggle; message thread only.
class PickSteps : private juce::ComboBox::Listener,
                  private juce::Button::Listener
{
public:
    using Step = std::function<void()>;
    PickSteps (juce::ComboBox&, const juce::RangedAudioParameter&, Step begin, Step end);
    PickSteps (juce::Button&, const juce::RangedAudioParameter&, Step begin, Step end);
    ~PickSteps() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void picked();
    void written();

    juce::ComboBox* box = nullptr;
    juce::Button* button = nullptr;
    const juce::RangedAudioParameter& parameter;
    Step begin, end;
    bool picking = false;

    JUCE_DECLARE_NON_COPYABLE (PickSteps)
};
} // namespace orlo::candel::ui
