#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo::candel::ui
{
// A control whose right-button presses are kept from it, so that they reach the editor's MIDI learn
// handling instead (the editor listens to the mouse events of all its children).
template <typename Control>
class Learnable : public Control
{
public:
    using Control::Control;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            Control::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            Control::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            Control::mouseUp (e);
    }
};
} // namespace orlo::candel::ui
