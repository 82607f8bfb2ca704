#pragma once

#include "views/AnimaPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrloCandelProcessor;

// The central picture of the editor, the rose window, holding its pane. Message thread; a member of
// the editor for the editor's whole life.
class WindowView : public juce::Component
{
public:
    explicit WindowView (OrloCandelProcessor& p) : pane (p, *this) { addAndMakeVisible (pane); }

    void resized() override { pane.setBounds (getLocalBounds()); }

    orlo::candel::ui::AnimaPane pane;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowView)
};
