#include "editor/PickSteps.h"

namespace orlo::candel::ui
{
// The control's own change callback runs after every listener, so after the attachment's write.
PickSteps::PickSteps (juce::ComboBox& b, const juce::RangedAudioParameter& p, Step beginStep, Step endStep)
    : box (&b), parameter (p), begin (std::move (beginStep)), end (std::move (endStep))
{
    box->addListener (this);
    box->onChange = [this] { written(); };
}

PickSteps::PickSteps (juce::Button& b, const juce::RangedAudioParameter& p, Step beginStep, Step endStep)
    : button (&b), parameter (p), begin (std::move (beginStep)), end (std::move (endStep))
{
    button->addListener (this);
    button->onClick = [this] { written(); };
}

PickSteps::~PickSteps()
{
    if (box != nullptr)
    {
        box->onChange = nullptr;
        box->removeListener (this);
    }
    if (button != nullptr)
    {
        button->onClick = nullptr;
        button->removeListener (this);
    }
}

// The attachments' own readings of the parameter: equal when the control only follows it.
void PickSteps::comboBoxChanged (juce::ComboBox*)
{
    if (box->getSelectedItemIndex() != juce::roundToInt (parameter.getValue() * (float) (box->getNumItems() - 1)))
        picked();
}

void PickSteps::buttonClicked (juce::Button*)
{
    if (button->getToggleState() != (parameter.getValue() >= 0.5f))
        picked();
}

void PickSteps::picked()
{
    picking = true;
    if (begin)
        begin();
}

void PickSteps::written()
{
    if (! picking)
        return;
    picking = false;
    if (end)
        end();
}
} // namespace orlo::candel::ui
