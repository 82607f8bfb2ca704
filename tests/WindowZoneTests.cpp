/*
 * Sends synthetic mouse events to the window's view and checks which zone answers, which parameter
 * moves, how far, and under what undo name. The tests share a fixture that fixes size and horizon,
 * so probe points are written as fractions of w, h and R. A gesture runs from the view through the
 * zone under the press to a drag law, and ends as a parameter value plus a named undo step. Some
 * tests skip the gesture and ask the hit table or the laws directly, which tells a wrong zone from
 * a wrong law.
 */
#include "processor/Transactions.h"
#include "support/WindowFixture.h"
#include "views/AnimaPaneGeometry.h"
#include "views/AnimaPaneZones.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;

namespace
{
// The window at its layout size, 576 × 282, with the horizon where the animated window keeps it
// (0.86 of the height) unless a test says otherwise.
struct WindowZoneTest : orlo::test::WindowFixture
{
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Written after the base setup so that nothing there can overwrite it. With h = 282 the
        // horizon lies at y = 242.52.
        pane().glass.horizonFraction = 0.86f;
    }

    // Turns the null result for a point outside the window into "none", so that misses can stand
    // in the same table as hits.
    juce::String idAt (juce::Point<float> p)
    {
        const auto* z = pane().touch.zoneAt (p);
        return z != nullptr ? z->id : juce::String ("none");
    }

    // A press at p, a drag by each offset in turn, and the release.
    void drag (juce::Point<float> p, std::initializer_list<juce::Point<float>> offsets,
               int mods = juce::ModifierKeys::leftButtonModifier)
    {
        view->mouseDown (at (p, p, mods));
        // Starts at the press, so an empty list of offsets releases where it pressed.
        auto last = p;
        for (auto o : offsets)
        {
            // Each offset counts from the press, not from the previous position: { 0, -10 } then {
            // 0, -70 } ends 70 px up, not 80.
            last = p + o;
            view->mouseDrag (at (last, p, mods));
        }
        view->mouseUp (at (last, p, mods));
    }

    void wheel (juce::Point<float> p, float deltaY)
    {
        // The braces zero the remaining fields, which would otherwise hold indeterminate values.
        juce::MouseWheelDetails d {};
        d.deltaY = deltaY;
        view->mouseWheelMove (at (p, p, 0), d);
    }

    juce::String lastStep() { return unstampTransaction (processor->undoManager.getUndoDescription()); }
};
} // namespace

TEST_F (WindowZoneTest, TheHitTableAtTheLayoutSize)
{
    // The sun's place depends on LIGHT and it covers its neighbours, so a middle value keeps it
    // off the points probed below.
    set (pid::light, 5000.0f);
    struct Case { juce::Point<float> p; const char* id; };
    // Heights near the horizon are close together: the candle is probed at y = 230.52, the mist at
    // 235.52 and the lattice at 239.52. The last rows show that x = w and y = h already lie
    // outside.
    const Case cases[] = {
        { { cx, cy }, "rose" },
        { { cx, cy - (0.36f * R + 0.01f) }, "petals" },  // the inner edge belongs to the petals
        { { cx, cy - (0.36f * R - 0.01f) }, "rose" },
        { { cx, cy - (0.93f * R - 0.01f) }, "petals" },  // so does the rim
        { { cx, cy - 0.94f * R }, "sky" },                // between the rim and the frame: the sky
        { { 0.83f * w, 0.13f * h }, "lips" },
        { { 0.835f * w, 0.86f * h - 12.0f }, "candle" },
        { { 557.0f, 200.0f }, "tower" },
        { { cx - 1.32f * R, cy }, "arch" },
        { { 0.5f * w, 0.03f * 0.86f * h }, "dome" },
        { { 50.0f, 0.86f * h - 7.0f }, "mist" },
        { { 300.0f, 0.86f * h - 3.0f }, "lattice" },
        { { cx + 1.05f * R, cy }, "frame" },
        { { cx - 100.0f, 50.0f }, "motes" },
        { { 400.0f, 120.0f }, "echoes" },
        { { 60.0f, 100.0f }, "harp" },
        { { 400.0f, 200.0f }, "shafts" },
        { { 500.0f, 10.0f }, "sky" },
        { { -1.0f, 10.0f }, "none" },
        { { w, 10.0f }, "none" },
        { { 10.0f, h }, "none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (idAt (c.p), c.id) << c.p.toString();

    // The sun stands over its neighbours: at the bottom of its track it covers part of the candle,
    // at the top part of the lips.
    set (pid::light, 300.0f);
    // At the lowest LIGHT the sun is centred at (506.88, 238.52), 4 px above the horizon. The next
    // point is about 16 px from that centre, the candle's about 42 px.
    EXPECT_EQ (pane().sunPosition(), juce::Point<float> (0.88f * w, 0.86f * h - 4.0f));
    EXPECT_EQ (idAt ({ 492.0f, 233.0f }), "sun");
    EXPECT_EQ (idAt ({ 0.835f * w - 15.0f, 0.86f * h - 12.0f }), "candle");
    set (pid::light, 18000.0f);
    EXPECT_EQ (idAt ({ 490.0f, 85.0f }), "sun");
    EXPECT_EQ (idAt ({ 0.83f * w, 0.13f * h }), "lips");
}

TEST_F (WindowZoneTest, TheZonesFollowTheSizeAndTheHorizon)
{
    // Before the first animation step the horizon sits at 0.58: the candle stands higher.
    pane().glass.horizonFraction = 0.58f;
    EXPECT_EQ (idAt ({ 0.835f * w, 0.58f * h - 12.0f }), "candle");
    // Twice the layout size in both directions, so doubled layout coordinates must meet the same
    // zones.
    view->setSize (1152, 564);
    EXPECT_EQ (idAt ({ 2.0f * cx, 2.0f * cy }), "rose");
    EXPECT_EQ (idAt ({ 2.0f * 0.83f * w, 2.0f * 0.13f * h }), "lips");
}

TEST_F (WindowZoneTest, EveryZoneHasItsCursorHintAxesAndParameters)
{
    // ASSERT ends the test here if the table is short, before the zone constants index past its
    // end.
    ASSERT_EQ (pane().touch.zones.size(), 16u);
    const auto& zones = pane().touch.zones;
    EXPECT_EQ (zones[sunZone].cursor, juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ (zones[skyZone].cursor, juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ (zones[petalsZone].cursor, juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ (zones[lipsZone].cursor, juce::MouseCursor::DraggingHandCursor);
    EXPECT_FALSE ((bool) zones[petalsZone].drag);
    EXPECT_FALSE ((bool) zones[petalsZone].parameter);
    // Axis 1 is the vertical one and axis 2 the horizontal one, as the lips' drags show.
    EXPECT_EQ (zones[petalsZone].axisName (1), "PLAY");
    EXPECT_EQ (zones[lipsZone].axisName (1), "MOVE");
    EXPECT_EQ (zones[lipsZone].axisName (2), "MOUTH VOWEL");
    EXPECT_EQ (zones[lipsZone].parameter (0), processor->params[pid::bocaMove]);
    EXPECT_EQ (zones[lipsZone].parameter (2), processor->params[pid::bocaVowel]);
    EXPECT_EQ (zones[roseZone].parameter (2), processor->params[pid::tint]);
    EXPECT_EQ (zones[echoesZone].axisName (1), "REPEAT");
    EXPECT_EQ (zones[echoesZone].parameter (1), processor->params[pid::peregrinoFeedback]);
    // The literal is split after the escape because A is a hex digit and would be read as part of
    // it.
    EXPECT_TRUE (zones[latticeZone].hint.startsWith (juce::String::fromUTF8 ("LA CELOS\xc3\x8d" "A, THE LATTICE")));
    EXPECT_EQ (zones[skyZone].hint,
               juce::String::fromUTF8 ("THE SKY: UP = THE LIGHT COMES SLOWER, DOWN = SOONER (ATTACK)  \xc2\xb7  DOUBLE-CLICK: HOLD"));
    for (const auto& z : zones)
        EXPECT_TRUE (z.hint.isNotEmpty()) << z.id;
}

TEST_F (WindowZoneTest, TheDragLawsAtTheirExtremes)
{
    // The laws take the start value, the signed drag and the length it is measured against; up is
    // negative. LIGHT grows by a ratio: 0.62 of H (about 150 px) multiplies it by 60, from 300 to
    // 18000. Computed ends get a tolerance, clamped ones must be exact.
    const float H = 0.86f * h;
    EXPECT_NEAR (laws::light (300.0f, -0.62f * H, H), 18000.0f, 1.0f);
    EXPECT_EQ (laws::light (300.0f, -2.0f * H, H), 18000.0f);
    EXPECT_EQ (laws::light (300.0f, 50.0f, H), 300.0f);
    // A law that multiplies could never leave zero. From 0.005, a drag of 0.9 of the height
    // multiplies by 4000 and gives 20.
    EXPECT_FLOAT_EQ (laws::attack (0.0f, 0.0f, h), 0.005f) << "ATTACK at 0 starts from 0.005";
    EXPECT_NEAR (laws::attack (0.0f, -0.9f * h, h), 20.0f, 0.01f);
    EXPECT_NEAR (laws::depth (0.0f, -0.496f * h, h), 1.0f, 1e-5f);
    EXPECT_NEAR (laws::tint (200.0f, 0.6f * w, w), 4000.0f, 0.5f);
    EXPECT_NEAR (laws::spaceDecay (0.5f, 0.5f * w, w), 30.0f, 0.01f);
    EXPECT_EQ (laws::spaceMix (0.4f, -h, h), 1.0f);

    // The sun from 300 Hz, dragged up over its track and beyond, reaches 18000 and stays there.
    set (pid::light, 300.0f);
    // A copy taken before the drag, since the sun moves with LIGHT and the press must hit it where
    // it stands at 300.
    const auto sun = pane().sunPosition();
    drag (sun, { { 0, -40 }, { 0, -0.62f * H - 30.0f } });
    EXPECT_FLOAT_EQ (get (pid::light), 18000.0f);
    EXPECT_EQ (lastStep(), "LIGHT");
}

TEST_F (WindowZoneTest, TheLipsCoverMoveAndVowelOverHalfTheHeightAndAThirdOfTheWidth)
{
    set (pid::bocaOn, 1.0f);
    const juce::Point<float> lips { 0.83f * w, 0.13f * h };
    struct Case { int param; juce::Point<float> offset; int mods; float start, expected; };
    const int shift = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
    const int left = juce::ModifierKeys::leftButtonModifier;
    // Half of 282 is 141 px, and 0.3 of 576 is 172.8, rounded to 173. Dragging 86 px left from 1
    // gives 1 - 86 / 172.8 = 0.502, which the tolerance of 0.006 admits.
    const Case cases[] = {
        { pid::bocaMove, { 0, -141 }, left, 0.0f, 1.0f },
        { pid::bocaMove, { 0, 141 }, left, 1.0f, 0.0f },
        { pid::bocaMove, { 0, -141 }, shift, 0.0f, 0.25f },  // Shift: four times as far
        { pid::bocaMove, { 0, -564 }, shift, 0.0f, 1.0f },
        { pid::bocaVowel, { 173, 0 }, left, 0.0f, 1.0f },
        { pid::bocaVowel, { -86, 0 }, left, 1.0f, 0.5f },
        { pid::bocaVowel, { 173, 0 }, shift, 0.0f, 0.25f },
    };
    for (const auto& c : cases)
    {
        set (c.param, c.start);
        // The short first move would add a tenth of the way if drags were summed, enough to fail
        // the check.
        drag (lips, { c.offset * 0.1f, c.offset }, c.mods);
        EXPECT_NEAR (get (c.param), c.expected, 0.006f) << c.offset.toString();
        EXPECT_EQ (lastStep(), c.param == pid::bocaMove ? "MOVE" : "MOUTH VOWEL");
    }
}

TEST_F (WindowZoneTest, AWheelNotchIsOneUndoStepNamedAfterItsAxis)
{
    // JUCE's copyState() below writes these start values into the state tree before the first
    // notch, so the undos have them to come back to.
    set (pid::bocaOn, 1.0f);
    set (pid::bocaMove, 0.2f);
    set (pid::light, 3000.0f);
    (void) processor->apvts.copyState();

    wheel ({ 0.83f * w, 0.13f * h }, 0.1f);
    EXPECT_EQ (lastStep(), "MOVE");
    // A notch of 0.1 counts like a 6 px drag on the 141 px scale: 0.2 + 0.0426 = 0.2426.
    EXPECT_NEAR (get (pid::bocaMove), 0.2f + 6.0f / 141.0f, 1e-4f);
    // A notch leaves no axis name or readout behind, unlike a drag in progress.
    EXPECT_TRUE (pane().lastAxisName.isEmpty());
    EXPECT_TRUE (pane().touch.readout.isEmpty());

    wheel (pane().sunPosition(), 0.1f);
    EXPECT_EQ (lastStep(), "LIGHT");
    EXPECT_GT (get (pid::light), 3000.0f);

    // Steps come back newest first, so MOVE must keep its notch until the second undo.
    processor->undoManager.undo();
    EXPECT_NEAR (get (pid::light), 3000.0f, 0.5f) << "undo takes back the sun's notch only";
    EXPECT_NEAR (get (pid::bocaMove), 0.2f + 6.0f / 141.0f, 1e-4f);
    processor->undoManager.undo();
    EXPECT_NEAR (get (pid::bocaMove), 0.2f, 1e-4f);
}

TEST_F (WindowZoneTest, TheHeartAndTheSkyMoveTheirValuesFromWhereTheyStood)
{
    set (pid::depth, 0.3f);
    set (pid::tint, 900.0f);
    // DEPTH is linear over 0.496 of the height, so half of that adds 0.5 to 0.3. Summing both
    // moves would give about 0.87.
    drag ({ cx, cy }, { { 0, -10 }, { 0, -0.248f * h } });
    EXPECT_NEAR (get (pid::depth), 0.8f, 0.01f);
    EXPECT_EQ (lastStep(), "DEPTH");
    // The full 0.6 of the width multiplies by 20; 900 would become 18000 and is held at 4000.
    drag ({ cx, cy }, { { 10, 0 }, { 0.6f * w, 0 } });
    EXPECT_NEAR (get (pid::tint), 4000.0f, 1.0f);
    EXPECT_EQ (lastStep(), "TINT");

    set (pid::attack, 1.0f);
    // Downwards shortens ATTACK. Half of the 0.9 h range divides by the square root of 4000, so 1
    // becomes about 0.0158.
    drag ({ 500, 10 }, { { 0, 5 }, { 0, 0.45f * h } });
    EXPECT_NEAR (get (pid::attack), 1.0f / std::sqrt (4000.0f), 0.001f);
    EXPECT_EQ (lastStep(), "ATTACK");
}

TEST_F (WindowZoneTest, ADoubleClickTogglesHoldExceptOnThePetals)
{
    auto doubleClick = [this] (juce::Point<float> p) { view->mouseDoubleClick (at (p, p, juce::ModifierKeys::leftButtonModifier, 2)); };
    doubleClick ({ 500, 10 });
    EXPECT_EQ (get (pid::hold), 1.0f);
    EXPECT_EQ (lastStep(), "HOLD  ON");
    // 0.6 R lies between the petals' edges at 0.36 R and 0.93 R. HOLD is on at this point, so a
    // wrong toggle would show as 0.
    doubleClick ({ cx, cy - 0.6f * R });
    EXPECT_EQ (get (pid::hold), 1.0f);
    doubleClick ({ cx, cy });
    EXPECT_EQ (get (pid::hold), 0.0f);
}

TEST_F (WindowZoneTest, TheTextLineShowsTheReadoutWhileDraggingAndTheHintAfter)
{
    set (pid::bocaOn, 1.0f);
    const juce::Point<float> lips { 0.83f * w, 0.13f * h };
    // A global flag shared with other tests, set back to true at the end. The checks are EXPECTs,
    // so a failed one still reaches that line.
    orlo::candel::descifreOn = false;
    view->mouseMove (at (lips, lips, 0));
    EXPECT_EQ (pane().textLine (0), pane().touch.zones[lipsZone].hint);
    view->mouseDown (at (lips, lips));
    view->mouseDrag (at (lips + juce::Point<float> (0, -20), lips));
    EXPECT_EQ (pane().textLine (0), "MOVE  " + processor->params[pid::bocaMove]->getCurrentValueAsText());
    // Released 20 px above the press, at y = 16.66, and the line still returns to the lips' hint.
    view->mouseUp (at (lips + juce::Point<float> (0, -20), lips));
    EXPECT_EQ (pane().textLine (0), pane().touch.zones[lipsZone].hint);
    orlo::candel::descifreOn = true;
}
