#include "editor/ChoiceSteps.h"

namespace orlo::candel::ui
{
ChoiceSteps::ChoiceSteps (juce::ComboBox& b, const juce::RangedAudioParameter& p, std::function<void()> beginStep,
                          std::function<void()> endStep)
    : box (b), parameter (p), begin (std::move (beginStep)), end (std::move (endStep))
{
    box.addListener (this);
    // Runs after every listener, so after the attachment has written the pick.
    box.onChange = [this]
    {
        if (! picking)
            return;
        picking = false;
        if (end)
            end();
    };
}

ChoiceSteps::~ChoiceSteps()
{
    box.onChange = nullptr;
    box.removeListener (this);
}

void ChoiceSteps::comboBoxChanged (juce::ComboBox*)
{
    // The attachment's own index of the parameter: equal when the box only follows the parameter.
    const int own = juce::roundToInt (parameter.getValue() * (float) (box.getNumItems() - 1));
    if (box.getSelectedItemIndex() == own)
        return;
    picking = true;
    if (begin)
        begin();
}
} // namespace orlo::candel::ui
