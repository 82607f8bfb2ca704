#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <optional>

namespace orlo::feel
{
// Every knob and fader of the editor. Mouse drags, the wheel and the arrow keys move the control by
// a fixed share of its range (a fine share with Shift); a run of wheel steps is one gesture, opened
// at the first step and closed 401 ms after the last, so the editor can make it one undo step.
// While a control moves, and for 800 ms after, showsValue() tells the editor to show its value.
class Slider : public juce::Slider,
               public juce::Timer
{
public:
    Slider();
    ~Slider() override;

    std::function<void()> onNudgeStart;
    std::function<void()> onNudgeEnd;

    // The millisecond clock the knob reads; tests put their own in.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void valueChanged() override;
    void timerCallback() override;

    bool showsValue() const;
    double stepValue (double delta); // changes nothing
    void setValueAsGesture (double value);
    void nudge (double step);
    void finishNudge();
    void repaintWithReadout();
    // Closes whatever the knob has open now (a press not yet released, a wheel run), telling its
    // listeners as a release would. The window calls it while it is still whole, before it goes:
    // JUCE's slider sends no drag end of its own when it is destroyed mid-drag.
    void endGestures();

    bool isNudging() const noexcept { return nudging; }
    bool isOwnDragging() const noexcept { return dragging; }

protected:
    void startedDragging() override { ++openDrags; }
    void stoppedDragging() override { --openDrags; }

private:
    bool isOwnDragStyle() const noexcept;
    juce::uint32 now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }
    void anchorAt (const juce::MouseEvent&);

    bool dragging = false;
    bool dragShift = false;
    bool nudging = false;
    int openDrags = 0; // JUCE's drag notifications begun and not yet ended
    juce::Point<float> dragAnchor;
    double anchorProportion = 0.0;
    juce::uint32 showValueUntil = 0;
    juce::uint32 lastNotchTime = 0;
    juce::Time lastWheelTime;
    std::optional<juce::Slider::ScopedDragNotification> dragNotification;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};
} // namespace orlo::feel
