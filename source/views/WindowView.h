#pragma once

#include "views/AnimaPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrloCandelProcessor;

// The rose window in the middle of the editor: a picture whose petals play notes, whose heart lets
// them all go, whose module pictures switch their modules on and whose sixteen touch zones steer
// the sound. Its whole state is its pane. Message thread; lives with the editor.
class WindowView : public juce::Component
{
public:
    explicit WindowView (OrloCandelProcessor&);
    ~WindowView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Ends a press in progress as its release would, letting no petal go (the window stopped being
    // seen under the hand).
    void letGo();

    orlo::candel::ui::AnimaPane pane;

private:
    juce::Point<float> inArea (const juce::MouseEvent& e) const { return e.position - pane.area.getPosition(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowView)
};
