/*
 * Feeds synthetic mouse and wheel events to a Touch and checks which zone callbacks run, which
 * parameter gestures open and close, and which zone counts as hovered. The fixture builds four
 * overlapping zones whose callbacks write to one log and one list of drags, and the tests read
 * those together with Touch's own fields. Touch carries the active zone, the chosen axis and the
 * touched parameters from one call to the next, so a test presses, then drags, then releases; the
 * release closes the gestures and readies Touch for the next press.
 */
#include "anima/Touch.h"
#include "support/GestureCount.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

using orlo::anima::Drag;
using orlo::anima::Touch;
using orlo::anima::Zone;

namespace
{
// A host with three zones: "two" (two-axis, x < 100) over "one" (one-axis, x < 200) and "still"
// (no drag, x from 200 to 300) over "under" (x from 200), each logging what reaches it.
struct TouchTest : ::testing::Test
{
    juce::Component host;
    Touch touch;
    juce::AudioParameterFloat upDown { juce::ParameterID { "upDown", 1 }, "UP", 0.0f, 1.0f, 0.5f };
    juce::AudioParameterFloat side { juce::ParameterID { "side", 1 }, "SIDE", 0.0f, 1.0f, 0.5f };
    // Declared after upDown because members are built in order and the counter is given that
    // parameter.
    orlo::test::GestureCount gestures { upDown };
    juce::StringArray log;
    // Holds a copy of every step the zones receive, so a test can look at axis, offset and
    // position after the call has returned.
    std::vector<Drag> drags;
    juce::RangedAudioParameter* rightClicked = nullptr;

    void SetUp() override
    {
        host.setSize (400, 100);
        // The order of the zones decides overlaps: the first hit wins. At x = 50 both "two" and
        // "one" match, and "two" gets the event.
        touch.zones.push_back (zone ("two", true, [] (juce::Point<float> p) { return p.x < 100; }));
        touch.zones.push_back (zone ("one", false, [] (juce::Point<float> p) { return p.x < 200; }));
        auto still = zone ("still", false, [] (juce::Point<float> p) { return p.x >= 200 && p.x < 300; });
        // Without a drag callback this zone still claims its area, which is what hides "under"
        // between 200 and 300.
        still.drag = nullptr;
        touch.zones.push_back (still);
        touch.zones.push_back (zone ("under", false, [] (juce::Point<float> p) { return p.x >= 200; }));
        touch.onGesture = [this] (const juce::String& name) { log.add ("gesture " + name); };
        touch.onDoubleClick = [this] { log.add ("double"); };
        touch.onRightClick = [this] (juce::RangedAudioParameter* p, const juce::MouseEvent&) { rightClicked = p; };
    }

    // Builds a zone whose callbacks capture the fixture, so the zone and its copies may only be
    // used while the fixture lives.
    Zone zone (const char* id, bool twoAxis, std::function<bool (juce::Point<float>)> hit)
    {
        Zone z;
        z.id = id;
        z.hint = juce::String ("HINT ") + id;
        z.hit = std::move (hit);
        z.twoAxis = twoAxis;
        z.cursor = twoAxis ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::UpDownResizeCursor;
        // A juce::String copy that the callbacks capture by value, so they do not depend on the id
        // pointer.
        const juce::String name (id);
        z.press = [this, name] (juce::Point<float>) { log.add ("press " + name); };
        z.drag = [this, name] (const Drag& d, Touch& t)
        {
            log.add ("drag " + name);
            drags.push_back (d);
            // The zone contract: a touched parameter opens its gesture once per press.
            if (! t.touched.contains (&upDown))
            {
                t.touched.add (&upDown);
                upDown.beginChangeGesture();
            }
            t.readout = "READOUT";
        };
        z.axisName = [name] (int axis) { return name + (axis == 2 ? " SIDE" : " UP"); };
        // Axis 2 is sideways; other values give upDown, the parameter a right press is expected to
        // offer.
        z.parameter = [this] (int axis) -> juce::RangedAudioParameter* { return axis == 2 ? &side : &upDown; };
        return z;
    }

    // Takes the current position and the position of the press. Touch works out a drag's offset
    // from the two, so both must be right for a movement to be seen.
    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> down, int mods = juce::ModifierKeys::leftButtonModifier)
    {
        return orlo::test::mouseAt (host, p, juce::ModifierKeys (mods), juce::Time::getCurrentTime(), down);
    }

    bool press (juce::Point<float> p, int mods = juce::ModifierKeys::leftButtonModifier) { return touch.mouseDown (at (p, p, mods)); }
    // The offset counts from the press, not from the previous drag: { 0, -10 } followed by { 0,
    // -20 } is 20 pixels up in total, not 30.
    bool dragTo (juce::Point<float> from, juce::Point<float> offset, int mods = juce::ModifierKeys::leftButtonModifier)
    {
        return touch.mouseDrag (at (from + offset, from, mods));
    }
    // No button is held by default, and only the vertical wheel delta is set.
    bool wheel (juce::Point<float> p, float deltaY, int mods = 0)
    {
        juce::MouseWheelDetails w {};
        w.deltaX = 0.0f;
        w.deltaY = deltaY;
        return touch.mouseWheelMove (at (p, p, mods), w);
    }
};
} // namespace

// Sideways wins only when |x| is more than 1.4 × |y|: for { 12, 8 } the limit is 11.2, so 12 gives
// axis 2. The sign plays no part. Each later movement points the other way, to show that the axis
// is not chosen again. { 0, -5 } is exactly 5 long and already counts.
TEST_F (TouchTest, TheFirstMovementChoosesTheAxisAndItStaysChosen)
{
    struct Case { juce::Point<float> first, later; int axis; };
    const Case cases[] = {
        { { 10, 8 }, { 40, 0 }, 1 },   // 10 is not more than 1.4 × 8
        { { 12, 8 }, { 0, 40 }, 2 },
        { { 0, -5 }, { 30, 0 }, 1 },
        { { -6, 0 }, { 0, -30 }, 2 },
    };
    const juce::Point<float> start { 50, 50 };
    for (const auto& c : cases)
    {
        // The cases share one fixture, so steps left from the case before would break the count of
        // two.
        drags.clear();
        ASSERT_TRUE (press (start));
        EXPECT_TRUE (dragTo (start, c.first));
        EXPECT_TRUE (dragTo (start, c.later));
        ASSERT_EQ (drags.size(), 2u);
        EXPECT_EQ (drags[0].axis, c.axis) << c.first.toString();
        EXPECT_EQ (drags[1].axis, c.axis) << "the axis stays after the mouse turns";
        EXPECT_EQ (drags[1].offset, c.later);
        EXPECT_EQ (drags[1].position, start + c.later);
        EXPECT_FALSE (drags[1].wheel);
        // Ends the press, so that the next case opens a new gesture and chooses its axis afresh.
        touch.mouseUp (at (start + c.later, start));
    }
}

// A two-axis zone waits for 5 pixels and a one-axis zone for 2. The limit itself counts: { 2, 0 }
// is accepted, and although it is purely sideways it is reported as axis 1.
TEST_F (TouchTest, SmallMovementsAreIgnoredUntilTheAxisIsChosen)
{
    const juce::Point<float> two { 50, 50 }, one { 150, 50 };
    press (two);
    EXPECT_FALSE (dragTo (two, { 3, 3 })); // length 4.2 < 5
    EXPECT_TRUE (drags.empty());
    touch.mouseUp (at (two, two));

    press (one);
    EXPECT_FALSE (dragTo (one, { 1, 1 })); // 1.4 < 2
    EXPECT_TRUE (dragTo (one, { 2, 0 }));
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0].axis, 1) << "a one-axis zone always moves up/down";
}

// Shift divides the movement by four before it is compared with the 5-pixel limit. 19 pixels
// become 4.75 and are ignored, 20 become 5 and pass, and { 40, 8 } arrives as { 10, 2 }.
TEST_F (TouchTest, ShiftNeedsTwentyPixelsOfRealMovementAndScalesEveryStep)
{
    const int shift = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
    const juce::Point<float> start { 50, 50 };
    press (start, shift);
    EXPECT_FALSE (dragTo (start, { 19, 0 }, shift));
    EXPECT_TRUE (drags.empty());
    EXPECT_TRUE (dragTo (start, { 20, 0 }, shift));
    EXPECT_TRUE (dragTo (start, { 40, 8 }, shift));
    ASSERT_EQ (drags.size(), 2u);
    EXPECT_EQ (drags[0].axis, 2);
    EXPECT_EQ (drags[0].offset, juce::Point<float> (5, 0));
    EXPECT_EQ (drags[1].offset, juce::Point<float> (10, 2));
}

// Pins the order of callbacks: press at once, then the gesture name and the first drag together. A
// press without movement must open no gesture, or a plain click would show up as a parameter
// change in the host.
TEST_F (TouchTest, APressAloneCallsOnlyPressAndTheGestureIsNamedOnceBeforeTheFirstStep)
{
    const juce::Point<float> start { 50, 50 };
    EXPECT_TRUE (press (start));
    EXPECT_TRUE (touch.mouseUp (at (start, start)));
    EXPECT_EQ (log, juce::StringArray ({ "press two" }));
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (touch.touched.isEmpty());

    log.clear();
    press (start);
    dragTo (start, { 0, -10 });
    dragTo (start, { 0, -20 });
    EXPECT_EQ (log, juce::StringArray ({ "press two", "gesture two UP", "drag two", "drag two" }));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 0) << "gestures end at the release and nowhere else";
    EXPECT_EQ (touch.readout, "READOUT");
    touch.mouseUp (at (start, start));
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_TRUE (touch.touched.isEmpty());
    EXPECT_TRUE (touch.readout.isEmpty());
    EXPECT_EQ (touch.active, nullptr);
}

// A right press goes to onRightClick alone: it returns false, makes no zone active and leaves the
// log empty, so the drag after it has nothing to act on.
TEST_F (TouchTest, ARightPressOffersTheUpDownParameterAndARightDragIsIgnored)
{
    const int right = juce::ModifierKeys::rightButtonModifier;
    const juce::Point<float> start { 50, 50 };
    EXPECT_FALSE (press (start, right));
    EXPECT_EQ (rightClicked, &upDown);
    EXPECT_EQ (touch.active, nullptr);
    EXPECT_FALSE (dragTo (start, { 30, 0 }, right));
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString (", ");

    // A left press already in progress is not moved by the right button either.
    press (start);
    EXPECT_FALSE (dragTo (start, { 30, 0 }, right | juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (drags.empty());
}

// One wheel call runs press, name, drag and the end of the gesture. The offset is -60 × the delta,
// so 0.25 gives 15 pixels up; with shift, -0.5 gives 30 / 4 = 7.5 down.
TEST_F (TouchTest, AWheelNotchIsOneWholeGesture)
{
    const juce::Point<float> p { 150, 50 };
    EXPECT_TRUE (wheel (p, 0.25f));
    EXPECT_EQ (log, juce::StringArray ({ "press one", "gesture one UP", "drag one" }));
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_TRUE (drags[0].wheel);
    EXPECT_EQ (drags[0].axis, 1);
    EXPECT_EQ (drags[0].offset, juce::Point<float> (0, -15));
    EXPECT_EQ (drags[0].position, p);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_TRUE (touch.readout.isEmpty());
    EXPECT_EQ (touch.active, nullptr) << "a wheel step leaves the press state alone";

    drags.clear();
    wheel (p, -0.5f, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0].offset, juce::Point<float> (0, 7.5f));
}

// At x = 250 both "still" and "under" match. The first match ends the search even though it cannot
// be dragged; at 350 only "under" is left.
TEST_F (TouchTest, AZoneWithoutADragTakesTheWheelFromTheZonesBehindIt)
{
    EXPECT_FALSE (wheel ({ 250, 50 }, 1.0f));
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (wheel ({ 350, 50 }, 1.0f));
    EXPECT_EQ (log[0], "press under");
}

// The return value of a move or an exit asks for a repaint, so it is true only when the hovered
// zone changes.
TEST_F (TouchTest, HoverFollowsTheMouseAndAPressOutsideEveryZoneDoesNothing)
{
    auto move = [this] (juce::Point<float> p) { return touch.mouseMove (at (p, p, 0), host); };
    EXPECT_TRUE (move ({ 50, 50 }));
    EXPECT_EQ (touch.hovered->id, "two");
    EXPECT_EQ (host.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    EXPECT_FALSE (move ({ 60, 50 })) << "the same zone asks for no repaint";
    EXPECT_TRUE (move ({ 150, 50 }));
    EXPECT_EQ (host.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // Leaving during a press keeps the zone; releasing over another makes that one hovered.
    press ({ 150, 50 });
    EXPECT_FALSE (touch.mouseExit (at ({ 150, 50 }, { 150, 50 })));
    EXPECT_EQ (touch.hovered->id, "one");
    // The event was pressed at x = 150 and released at 50; hover is taken from the release
    // position.
    touch.mouseUp (at ({ 50, 50 }, { 150, 50 }));
    EXPECT_EQ (touch.hovered->id, "two");
    EXPECT_TRUE (touch.mouseExit (at ({ 50, 50 }, { 50, 50 })));
    EXPECT_EQ (touch.hovered, nullptr);

    // No zone: the cursor is the normal one, a press clears the state and its drags are ignored.
    Touch empty;
    empty.zones.push_back (touch.zones[0]);
    // A stale hover set by hand, so that the press outside can be seen to clear it. It points into
    // zones, so the zone has to be added first.
    empty.hovered = &empty.zones[0];
    EXPECT_FALSE (empty.mouseDown (at ({ 300, 50 }, { 300, 50 })));
    EXPECT_EQ (empty.hovered, nullptr);
    EXPECT_EQ (empty.active, nullptr);
    EXPECT_FALSE (empty.mouseDrag (at ({ 200, 50 }, { 300, 50 })));
    // Earlier moves gave the host a zone's cursor, so this shows that it is put back.
    empty.mouseMove (at ({ 300, 50 }, { 300, 50 }, 0), host);
    EXPECT_EQ (host.getMouseCursor(), juce::MouseCursor());
}

TEST_F (TouchTest, ADoubleClickReachesTheHandlerOnlyOverAZone)
{
    // A separate Touch with only "two", because in the fixture x = 150 would land on "one".
    Touch one;
    one.zones.push_back (touch.zones[0]);
    int doubles = 0;
    one.onDoubleClick = [&doubles] { ++doubles; };
    EXPECT_TRUE (one.mouseDoubleClick (at ({ 50, 50 }, { 50, 50 })));
    EXPECT_FALSE (one.mouseDoubleClick (at ({ 150, 50 }, { 150, 50 })));
    EXPECT_EQ (doubles, 1);
}
