/*
 * Drives a knob with hand-made mouse, wheel and key events and checks both its value and the order
 * of the gestures it reports. Time is simulated: the tests move the knob's clock forward and call
 * timerCallback themselves, so timeouts can be checked to the millisecond without waiting. Drags
 * and key steps report a dragStart and dragEnd pair, while a run of wheel steps shares one pair
 * wrapped in nudgeStart and nudgeEnd. An open wheel gesture has to close before another kind of
 * gesture begins, which several tests check through the shared event list.
 */
#include "look/FeelSlider.h"
#include "look/Learnable.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

namespace
{
using Knob = orlo::candel::ui::Learnable<orlo::feel::Slider>;

// A knob on a parent, with its own clock and a record of the gestures it opens and closes.
struct FeelFixture : ::testing::Test
{
    // Declared before the knob: a knob destroyed mid-gesture still reports its end.
    juce::uint32 now = 10000;
    std::vector<std::string> events;
    juce::Component parent;
    Knob knob;
    // The time stamped on mouse events, separate from the knob's clock. The knob tells a repeated
    // wheel event from a new one by it.
    juce::Time eventTime { (juce::int64) 1700000000000 };

    void SetUp() override
    {
        parent.setSize (300, 300);
        parent.addAndMakeVisible (knob);
        knob.setBounds (100, 100, 60, 60);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        // Set without notification, so the starting value leaves no trace in the event list.
        knob.setValue (0.2, juce::dontSendNotification);
        knob.clock = [this] { return now; };
        knob.onNudgeStart = [this] { events.push_back ("nudgeStart"); };
        knob.onNudgeEnd = [this] { events.push_back ("nudgeEnd"); };
        knob.onDragStart = [this] { events.push_back ("dragStart"); };
        knob.onDragEnd = [this] { events.push_back ("dragEnd"); };
    }

    juce::MouseEvent at (float x, float y, juce::ModifierKeys mods)
    {
        return orlo::test::mouseAt (knob, { x, y }, mods, eventTime);
    }

    static juce::ModifierKeys left (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra); }

    // Presses at from, drags through each point and releases at the last one, with the button no
    // longer in the modifiers. The path must not be empty, because the release reads its last
    // element.
    void drag (juce::Point<float> from, std::initializer_list<juce::Point<float>> path, int mods = 0)
    {
        knob.mouseDown (at (from.x, from.y, left (mods)));
        for (auto p : path)
            knob.mouseDrag (at (p.x, p.y, left (mods)));
        knob.mouseUp (at (path.end()[-1].x, path.end()[-1].y, juce::ModifierKeys (mods)));
    }

    void wheel (float deltaY, bool smooth = false, int mods = 0, float deltaX = 0.0f, bool reversed = false)
    {
        // Each call gets its own time stamp, otherwise a second step would be taken for the first
        // one arriving again.
        eventTime = eventTime + juce::RelativeTime::milliseconds (1);
        juce::MouseWheelDetails w { deltaX, deltaY, reversed, smooth, false };
        knob.mouseWheelMove (orlo::test::mouseAt (knob, { 30, 30 }, juce::ModifierKeys (mods), eventTime), w);
    }
};
} // namespace

TEST_F (FeelFixture, DragSensitivitiesByDirectionAndShift)
{
    struct Case
    {
        int mods;
        float dx, dy;
        double moved;
    };
    // Right and up add together, and 250 px cover the whole range: 100 px up give 0.4. Shift makes
    // this four times finer, so 100 px give 0.1. The second case would reach 0.3 + 0.8 = 1.1 and
    // is held at 1.0.
    const Case cases[] = { { 0, 0, -100, 0.4 }, { 0, 100, -100, 0.8 }, { juce::ModifierKeys::shiftModifier, 0, -100, 0.1 },
                           { juce::ModifierKeys::shiftModifier, 100, -100, 0.2 }, { 0, 50, 0, 0.2 }, { 0, 0, 50, -0.2 } };
    for (auto c : cases)
    {
        knob.setValue (0.3, juce::dontSendNotification);
        drag ({ 30, 30 }, { { 30 + c.dx * 0.5f, 30 + c.dy * 0.5f }, { 30 + c.dx, 30 + c.dy } }, c.mods);
        EXPECT_NEAR (knob.getValue(), juce::jlimit (0.0, 1.0, 0.3 + c.moved), 1.0e-9) << c.dx << " " << c.dy << " " << c.mods;
    }

    // One drag is one JUCE gesture.
    events.clear();
    drag ({ 30, 30 }, { { 30, 20 }, { 30, 10 } });
    EXPECT_EQ (events, (std::vector<std::string> { "dragStart", "dragEnd" }));

    // A vertical-only knob ignores the horizontal part.
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setValue (0.3, juce::dontSendNotification);
    // 100 px right and 50 px up: the vertical part alone gives 50 / 250 = 0.2.
    drag ({ 30, 30 }, { { 130, -20 } });
    EXPECT_NEAR (knob.getValue(), 0.5, 1.0e-9);
    knob.setSliderStyle (juce::Slider::LinearHorizontal);
    knob.setValue (0.3, juce::dontSendNotification);
    // The linear style is the reverse: 50 px right give 0.2 and the 230 px upwards count for
    // nothing.
    drag ({ 30, 30 }, { { 80, -200 } });
    EXPECT_NEAR (knob.getValue(), 0.5, 1.0e-9);
}

TEST_F (FeelFixture, ShiftMidDragReanchorsWithoutAJump)
{
    knob.setValue (0.2, juce::dontSendNotification);
    knob.mouseDown (at (30, 30, left()));
    knob.mouseDrag (at (30, 5, left()));                                      // +0.1
    EXPECT_NEAR (knob.getValue(), 0.3, 1.0e-9);
    // Pressing or releasing shift makes the current value and mouse position the new start of the
    // drag. Without that, the whole 30 px since the press would be measured at the fine rate and
    // the value would drop from 0.3 to 0.23. The 5 px of this event itself are given up.
    knob.mouseDrag (at (30, 0, left (juce::ModifierKeys::shiftModifier)));    // re-anchors: no jump
    EXPECT_NEAR (knob.getValue(), 0.3, 1.0e-9);
    knob.mouseDrag (at (30, -40, left (juce::ModifierKeys::shiftModifier)));  // fine: 40 px = 0.04
    EXPECT_NEAR (knob.getValue(), 0.34, 1.0e-9);
    knob.mouseDrag (at (30, -50, left()));                                    // re-anchors again
    EXPECT_NEAR (knob.getValue(), 0.34, 1.0e-9);
    knob.mouseDrag (at (30, -75, left()));
    EXPECT_NEAR (knob.getValue(), 0.44, 1.0e-9);
    knob.mouseUp (at (30, -75, {}));
}

// The value follows the total distance from the press, and is limited only afterwards. If the
// limited value were carried along instead, moving back 40 px from the far point would already
// lower it to 0.84.
TEST_F (FeelFixture, PastTheEndHoldsUntilTheMouseComesBack)
{
    knob.setValue (0.8, juce::dontSendNotification);
    knob.mouseDown (at (30, 30, left()));
    knob.mouseDrag (at (30, -70, left())); // would be 1.2
    EXPECT_DOUBLE_EQ (knob.getValue(), 1.0);
    knob.mouseDrag (at (30, -30, left())); // would be 1.04: still the end
    EXPECT_DOUBLE_EQ (knob.getValue(), 1.0);
    // 25 px above the press: 0.8 + 25 / 250 = 0.9.
    knob.mouseDrag (at (30, 5, left()));   // back under the end point
    EXPECT_NEAR (knob.getValue(), 0.9, 1.0e-9);
    knob.mouseUp (at (30, 5, {}));
}

TEST_F (FeelFixture, ReadoutStaysFor800msAfterADrag)
{
    EXPECT_FALSE (knob.showsValue());
    knob.mouseDown (at (30, 30, left()));
    EXPECT_TRUE (knob.showsValue());
    knob.mouseUp (at (30, 30, {}));
    now += 799;
    EXPECT_TRUE (knob.showsValue());
    // The timer must outlive the drag, since it is what notices that the readout has expired. It
    // stops itself once the 800 ms are over.
    knob.timerCallback();
    EXPECT_TRUE (knob.isTimerRunning());
    now += 1;
    EXPECT_FALSE (knob.showsValue());
    knob.timerCallback();
    EXPECT_FALSE (knob.isTimerRunning());
}

TEST_F (FeelFixture, NotchedWheelStepsFormOneGestureEnding401msAfterTheLast)
{
    for (int i = 0; i < 5; ++i)
    {
        wheel (0.25f);
        if (i < 4)
        {
            // The pauses add up to 1596 ms, yet the gesture stays open, because each step restarts
            // the 400 ms wait.
            now += 399;
            knob.timerCallback();
        }
    }
    EXPECT_NEAR (knob.getValue(), 0.3, 1.0e-9);
    EXPECT_EQ (events, (std::vector<std::string> { "nudgeStart", "dragStart" }));

    // Exactly 400 ms after the last step the gesture is still open; it takes one more millisecond
    // to close it.
    now += 400;
    knob.timerCallback();
    EXPECT_TRUE (knob.isNudging());
    now += 1;
    knob.timerCallback();
    EXPECT_FALSE (knob.isNudging());
    EXPECT_EQ (events, (std::vector<std::string> { "nudgeStart", "dragStart", "dragEnd", "nudgeEnd" }));
    // The readout outlasts the gesture, so the final value stays legible after the wheel has
    // stopped.
    EXPECT_TRUE (knob.showsValue());
}

TEST_F (FeelFixture, WheelStepSizes)
{
    struct Case
    {
        float deltaY, deltaX;
        bool smooth, reversed;
        int mods;
        double moved;
    };
    // A notched step moves 0.02 whether its delta is 0.25 or 0.2, while a smooth delta is scaled:
    // 0.1 × 0.15 = 0.015. Shift divides both by four, and a reversed wheel changes the sign.
    const Case cases[] = {
        { 0.25f, 0, false, false, 0, 0.02 },
        { -0.25f, 0, false, false, 0, -0.02 },
        { 0.25f, 0, false, false, juce::ModifierKeys::shiftModifier, 0.005 },
        { 0.1f, 0, true, false, 0, 0.015 },
        { 0.1f, 0, true, false, juce::ModifierKeys::shiftModifier, 0.00375 },
        { 0.25f, 0, false, true, 0, -0.02 },
        { 0.05f, 0.2f, false, false, 0, -0.02 }, // a larger horizontal delta counts, inverted
    };
    for (auto c : cases)
    {
        knob.setValue (0.5, juce::dontSendNotification);
        wheel (c.deltaY, c.smooth, c.mods, c.deltaX, c.reversed);
        EXPECT_NEAR (knob.getValue(), 0.5 + c.moved, 1.0e-6) << c.deltaY << " " << c.smooth << " " << c.mods;
        // Closes the gesture by hand, as the clock stands still here and the next case should
        // start without one open.
        knob.finishNudge();
    }

    // The same event reaching the knob twice moves it once; no delta moves nothing.
    knob.setValue (0.5, juce::dontSendNotification);
    wheel (0.25f);
    // Reuses the time of the event before, so the value stays at 0.52 instead of reaching 0.54.
    knob.mouseWheelMove (orlo::test::mouseAt (knob, { 30, 30 }, {}, eventTime), { 0.0f, 0.25f, false, false, false });
    EXPECT_NEAR (knob.getValue(), 0.52, 1.0e-9);
    wheel (0.0f);
    EXPECT_NEAR (knob.getValue(), 0.52, 1.0e-9);
}

TEST_F (FeelFixture, StepsMoveAtLeastOneInterval)
{
    knob.setRange (0.0, 10.0, 1.0);
    knob.setValue (5.0, juce::dontSendNotification);
    // 0.02 of a range of 10 is 0.2, which would snap back to 5. The step is therefore widened to
    // one interval.
    wheel (0.25f);
    EXPECT_DOUBLE_EQ (knob.getValue(), 6.0);
    wheel (-0.25f);
    wheel (-0.25f);
    EXPECT_DOUBLE_EQ (knob.getValue(), 4.0);
    EXPECT_DOUBLE_EQ (knob.stepValue (-0.02), 3.0);
    knob.setValue (0.0, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (knob.stepValue (-0.02), 0.0); // never below the range
}

TEST_F (FeelFixture, WheelWithAButtonDownOrOnADisabledKnobIsJucesOwn)
{
    wheel (0.25f, false, juce::ModifierKeys::rightButtonModifier);
    // Whatever JUCE reports for this event is left open; what matters is that no wheel gesture of
    // the knob's own begins.
    EXPECT_TRUE (events.empty() || events.front() != "nudgeStart");
    EXPECT_FALSE (knob.isNudging());

    events.clear();
    // A JUCE component counts as disabled when its parent is, so the knob is tested without being
    // disabled itself.
    parent.setEnabled (false);
    knob.setValue (0.5, juce::dontSendNotification);
    wheel (0.25f);
    knob.mouseDown (at (30, 30, left()));
    knob.mouseDrag (at (30, -70, left()));
    knob.mouseUp (at (30, -70, {}));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_FALSE (knob.isNudging());
}

TEST_F (FeelFixture, RightClicksNeverReachTheKnob)
{
    knob.mouseDown (at (30, 30, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    knob.mouseDrag (at (30, -70, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    knob.mouseUp (at (30, -70, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.2);
    // Not even an empty start and end pair may appear. The same 100 px with the left button would
    // have moved the value by 0.4.
    EXPECT_TRUE (events.empty());
    EXPECT_FALSE (knob.isOwnDragging());
}

TEST_F (FeelFixture, KeysAreOneGestureEach)
{
    struct Case
    {
        int key, mods;
        double expected;
    };
    // Arrow keys use the notched wheel's step sizes, 0.02 or 0.005 with shift, and home and end go
    // to the limits of the range.
    const Case cases[] = { { juce::KeyPress::upKey, 0, 0.52 }, { juce::KeyPress::rightKey, 0, 0.52 },
                           { juce::KeyPress::downKey, 0, 0.48 }, { juce::KeyPress::leftKey, 0, 0.48 },
                           { juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0.505 },
                           { juce::KeyPress::homeKey, 0, 0.0 }, { juce::KeyPress::endKey, 0, 1.0 } };
    for (auto c : cases)
    {
        knob.setValue (0.5, juce::dontSendNotification);
        events.clear();
        EXPECT_TRUE (knob.keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.mods), 0)));
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-9) << c.key;
        // The gesture opens and closes within the key press, with no timeout and no nudge around
        // it.
        EXPECT_EQ (events, (std::vector<std::string> { "dragStart", "dragEnd" })) << c.key;
    }

    // A key step closes an open wheel gesture first.
    events.clear();
    wheel (0.25f);
    knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (events, (std::vector<std::string> { "nudgeStart", "dragStart", "dragEnd", "nudgeEnd", "dragStart", "dragEnd" }));

    // Returning false lets JUCE offer an unused key to the parent components.
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress ('a')));
}

TEST_F (FeelFixture, PlainRotaryKnobsKeepJucesMouseButUseOurKeys)
{
    knob.setSliderStyle (juce::Slider::Rotary);
    knob.setValue (0.5, juce::dontSendNotification);
    wheel (0.25f);
    EXPECT_FALSE (knob.isNudging());
    knob.mouseDown (at (30, 30, left()));
    EXPECT_FALSE (knob.isOwnDragging());
    knob.mouseUp (at (30, 30, {}));
    // JUCE's own wheel and mouse handling may have moved the value, so it is set again before the
    // key is tried.
    knob.setValue (0.5, juce::dontSendNotification);
    knob.keyPressed (juce::KeyPress (juce::KeyPress::endKey));
    EXPECT_DOUBLE_EQ (knob.getValue(), 1.0);
}

TEST_F (FeelFixture, AMouseDownEndsAWheelGestureFirst)
{
    wheel (0.25f);
    EXPECT_TRUE (knob.isNudging());
    knob.mouseDown (at (30, 30, left()));
    EXPECT_FALSE (knob.isNudging());
    knob.mouseUp (at (30, 30, {}));
    // The wheel gesture closes completely before the drag opens, so starts and ends stay paired
    // and the two never overlap.
    EXPECT_EQ (events, (std::vector<std::string> { "nudgeStart", "dragStart", "dragEnd", "nudgeEnd", "dragStart", "dragEnd" }));
}

TEST_F (FeelFixture, AltClickReturnsToTheDefaultWithoutADrag)
{
    // JUCE's third argument makes a single click with that modifier reset the value. The press
    // must not start a drag as well, or the 100 px that follow would push 0.7 up to the end of the
    // range.
    knob.setDoubleClickReturnValue (true, 0.7, juce::ModifierKeys::altModifier);
    knob.mouseDown (at (30, 30, left (juce::ModifierKeys::altModifier)));
    EXPECT_FALSE (knob.isOwnDragging());
    knob.mouseDrag (at (30, -70, left (juce::ModifierKeys::altModifier)));
    knob.mouseUp (at (30, -70, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.7);
}
