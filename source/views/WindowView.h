#pragma once

#include "look/Skin.h"
#include "views/AnimaPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrloCandelProcessor;

// The central picture of the editor, the rose window, holding its pane. Message thread; a member of
// the editor for the editor's whole life. It paints its whole area (it is repainted up to 30 times
// a second), so it is opaque and the content is not painted under it.
class WindowView : public juce::Component
{
public:
    explicit WindowView (OrloCandelProcessor& p) : pane (p, *this)
    {
        setOpaque (true);
        addAndMakeVisible (pane);
    }

    void resized() override { pane.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override { g.fillAll (orlo::candel::currentPalette()[orlo::candel::SkinPalette::deep]); }

    orlo::candel::ui::AnimaPane pane;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowView)
};
