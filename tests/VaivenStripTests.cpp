/*
 * Checks the VAIVÉN strip on three levels: the geometry functions that turn pixels into values,
 * the mouse handling that turns presses into parameter changes, menus and status messages, and the
 * drawing, which is probed pixel by pixel. The fixture sets a strip on a plate, connected to a
 * real processor, and records statuses and menus instead of showing them. Parameters flow from the
 * processor into the strip and back through its mouse handlers, while the heard positions come
 * from atomics that the tests fill by hand or by rendering audio. The strip refers to its
 * processor and must be destroyed before it.
 */
#include "look/Skin.h"
#include "menus/ShoreMenu.h"
#include "params/Voyages.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "support/GestureCount.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/MenuProbe.h"
#include "views/VaivenStrip.h"

#include <gtest/gtest.h>
#include <limits>

using namespace orlo::candel;
using namespace orlo::candel::ui;
using Slot = SkinPalette::Slot;
using orlo::test::colourDistance;
using orlo::test::pixel;

namespace
{
// Eight slots share the width, so one slot is 312 / 8 = 39 pixels, a step that many coordinates
// below are built from. The two heights belong to the line and the pad.
constexpr float lineW = 312.0f, lineH = 52.0f, padH = 132.0f;

// The section plate the editor paints behind the strip, so that pictures and probes see what a
// player sees.
struct Plate : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (currentPalette()[Slot::plate]); }
};

// Owns the processor and the strip and catches whatever the strip would send to the editor. The
// processor pointer may be aimed at another processor for a while, as the picture test does, so
// the helpers go through it and not through owned.
struct StripTest : orlo::test::LookTest
{
    std::unique_ptr<OrloCandelProcessor> owned;
    OrloCandelProcessor* processor = nullptr;
    Plate plate;
    std::unique_ptr<VaivenStrip> strip;
    juce::StringArray statuses;
    // A menu the strip asked for. A test reads its entries and calls onResult with an item id, as
    // if the player had chosen it.
    struct ShownMenu
    {
        juce::PopupMenu menu;
        juce::Rectangle<int> area;
        std::function<void (int)> onResult;
    };
    std::vector<ShownMenu> menus;
    // Parameter indexes and title of each MIDI menu asked for.
    std::vector<std::pair<juce::Array<int>, juce::String>> midiMenus;

    void SetUp() override
    {
        LookTest::SetUp();
        owned = std::make_unique<OrloCandelProcessor>();
        attach (*owned);
    }

    // Builds a new strip on the given processor and redirects its callbacks. The plate does not
    // own the strip. The processor must outlive it, and the pointer is set first because layOut
    // reads a parameter through it.
    void attach (OrloCandelProcessor& p)
    {
        processor = &p;
        strip = std::make_unique<VaivenStrip> (p);
        strip->onStatus = [this] (const juce::String& s) { statuses.add (s); };
        strip->showMenu = [this] (juce::PopupMenu m, juce::Rectangle<int> a, std::function<void (int)> r)
        { menus.push_back ({ std::move (m), a, std::move (r) }); };
        strip->openMidiMenu = [this] (const juce::Array<int>& t, const juce::String& title) { midiMenus.push_back ({ t, title }); };
        plate.addAndMakeVisible (*strip);
        layOut();
    }

    void TearDown() override
    {
        // The strip goes first because it was built on a reference to the processor; the look goes
        // last.
        strip.reset();
        owned.reset();
        LookTest::TearDown();
    }

    // Takes a plain value and converts it, since the host call expects 0 to 1. It lays the strip
    // out again because a change of vaivenPad also changes its height.
    void set (int index, float plain)
    {
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
        layOut();
    }
    float get (int index) const { return processor->rawValues[(size_t) index]->load(); }

    // The editor's two placements of the strip.
    void layOut()
    {
        // The plate leaves 4 pixels round the strip: 320 × 60 for the line and 320 × 140 for the
        // pad. The margin gives room for a puck at the edge, which reaches outside the square.
        const bool pad = get (pid::vaivenPad) > 0.5f;
        plate.setSize ((int) lineW + 8, (int) (pad ? padH : lineH) + 8);
        strip->setBounds (4, 4, (int) lineW, (int) (pad ? padH : lineH));
    }

    // Shores are applied as a whole set, so this copies the present ones, replaces one and hands
    // them all back. Index 1 is shore B.
    void store (int index, const juce::String& name)
    {
        auto next = processor->getShores();
        next[(size_t) index] = OrloCandelProcessor::Shore { name, paramDefaults() };
        processor->applyShores (next);
    }

    // The press position equals the current one even for drags, so the strip has to follow the
    // absolute position and not an offset.
    juce::MouseEvent at (float x, float y, bool right = false)
    {
        const auto mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        return orlo::test::mouseAt (*strip, { x, y }, juce::ModifierKeys (mods), juce::Time::getCurrentTime(), { x, y });
    }
    void press (float x, float y, bool right = false) { strip->mouseDown (at (x, y, right)); }
    void drag (float x, float y) { strip->mouseDrag (at (x, y)); }
    void release (float x, float y) { strip->mouseUp (at (x, y)); }

    // The name of the newest undo step, passed through unstampTransaction so that it can be
    // compared with plain text.
    juce::String lastStep() const { return unstampTransaction (processor->undoManager.getUndoDescription()); }
    int steps() const { return processor->undoManager.getUndoDescriptions().size(); }

    // The strip as drawn over its plate; probe coordinates are the strip's own.
    juce::Image image() { return orlo::test::snapshot (plate); }
    // Adds the plate's 4-pixel margin. It expects an image at normal scale, not the doubled one
    // used for saved pictures.
    juce::Colour colourAt (const juce::Image& img, float x, float y) { return pixel (img, x + 4.0f, y + 4.0f); }

    // Pixels of a box in the strip that lie close to a colour.
    int pixelsNear (const juce::Image& img, juce::Rectangle<float> box, juce::Colour c, int tolerance = 40)
    {
        int n = 0;
        for (int y = (int) box.getY(); y < (int) box.getBottom(); ++y)
            for (int x = (int) box.getX(); x < (int) box.getRight(); ++x)
                n += colourDistance (colourAt (img, (float) x, (float) y), c) <= tolerance ? 1 : 0;
        return n;
    }
};
} // namespace

// The line runs from the centre of the first slot to the centre of the route's last one, and
// positions beyond either end are held at 0 or 1. With three shores the line is 78 long, so x = 78
// gives (78 - 19.5) / 78 = 0.75.
TEST (StripGeometry, TheLineMapsPositionsToTheRoute)
{
    const float sw = lineW / 8.0f;
    EXPECT_FLOAT_EQ (strip::slotWidth (lineW), 39.0f);
    for (int route = 2; route <= 8; ++route)
    {
        SCOPED_TRACE (route);
        EXPECT_FLOAT_EQ (strip::ferryValueAt (lineW, route, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ (strip::ferryValueAt (lineW, route, sw / 2.0f), 0.0f);
        EXPECT_FLOAT_EQ (strip::ferryValueAt (lineW, route, ((float) route - 0.5f) * sw), 1.0f);
        EXPECT_FLOAT_EQ (strip::ferryValueAt (lineW, route, lineW + 50.0f), 1.0f);
        EXPECT_FLOAT_EQ (strip::lineX (lineW, route, 1.0f), ((float) route - 0.5f) * sw);
    }
    EXPECT_FLOAT_EQ (strip::ferryValueAt (lineW, 3, 2.0f * sw), 0.75f);
    // A strip too narrow for a line still gives a position.
    EXPECT_FLOAT_EQ (strip::ferryValueAt (4.0f, 2, 3.0f), 1.0f);

    struct Hit { float x, y; int slot; };
    // Slot k covers x from 39k + 2 up to, but not including, 39k + 37, and y from 0 to below 30.
    // Slot 0 therefore ends before 37 and slot 1 starts at 41; the gap between them belongs to
    // neither.
    const Hit hits[] { { 2.0f, 0.0f, 0 }, { 36.9f, 29.9f, 0 }, { 37.0f, 10.0f, -1 }, { 40.5f, 10.0f, -1 },
                       { 41.0f, 10.0f, 1 }, { 311.0f, 5.0f, -1 }, { 300.0f, 5.0f, 7 }, { 50.0f, 30.0f, -1 },
                       { 50.0f, -1.0f, -1 } };
    for (const auto& h : hits)
        EXPECT_EQ (strip::slotAt (lineW, { h.x, h.y }), h.slot) << h.x << ", " << h.y;
}

// The side stops growing at 131, and values run from pixel 0.5 to 131.5 with y turned over, so
// that 1 is at the top. The puck can be caught up to 4 pixels beyond that: from -3.5 inclusive to
// side + 4.5 exclusive.
TEST (StripGeometry, ThePadMapsPointsCornersAndRows)
{
    const float s = strip::padSide (padH);
    EXPECT_FLOAT_EQ (s, 131.0f);
    EXPECT_FLOAT_EQ (strip::padSide (400.0f), 131.0f);
    EXPECT_EQ (strip::padPixel (s, 0.0f, 0.0f), juce::Point<float> (0.5f, 131.5f));
    EXPECT_EQ (strip::padPixel (s, 1.0f, 1.0f), juce::Point<float> (131.5f, 0.5f));
    EXPECT_EQ (strip::padValueAt (s, { -20.0f, 200.0f }), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (strip::padValueAt (s, { 66.0f, 66.0f }), juce::Point<float> (0.5f, 0.5f));

    EXPECT_TRUE (strip::inPuckArea (s, { -3.5f, -3.5f }));
    EXPECT_TRUE (strip::inPuckArea (s, { s + 4.4f, s + 4.4f }));
    EXPECT_FALSE (strip::inPuckArea (s, { s + 4.5f, 10.0f }));
    EXPECT_FALSE (strip::inPuckArea (s, { 10.0f, -3.6f }));

    // Each weight is a product of the distances along both axes: (1 - 0.25) × (1 - 0.5) = 0.375
    // for the first and 0.25 × 0.5 = 0.125 for the second. The four add up to 1.
    const auto w = strip::cornerWeights (0.25f, 0.5f);
    EXPECT_FLOAT_EQ (w[0], 0.375f);
    EXPECT_FLOAT_EQ (w[1], 0.125f);
    EXPECT_FLOAT_EQ (w[2], 0.375f);
    EXPECT_FLOAT_EQ (w[3], 0.125f);

    struct Row { float y; int row; };
    // Rows are 19 high and repeat every 21 pixels, so y = 19 falls in a gap, 21 starts row 1, and
    // the last row ends before 63 + 19 = 82.
    for (const auto& r : { Row { 0, 0 }, Row { 18.9f, 0 }, Row { 19, -1 }, Row { 21, 1 }, Row { 42, 2 }, Row { 81.9f, 3 },
                           Row { 82, -1 }, Row { 100, -1 } })
        EXPECT_EQ (strip::cornerRowAt (lineW, { 200.0f, r.y }), r.row) << r.y;
    EXPECT_EQ (strip::cornerRowAt (lineW, { 159.9f, 5.0f }), -1);
    EXPECT_EQ (strip::cornerRowAt (lineW, { lineW, 5.0f }), -1);
}

// A path has 96 steps and a closing point, which makes 97, with 24 steps to a quarter. The centre
// (0.9, 0.1) moves to (0.7, 0.3), so the circle starts at x = 0.7 + 0.3 = 1 and is at y = 0.6 a
// quarter later.
TEST (StripGeometry, TheTidePathFollowsItsShape)
{
    const auto circle = strip::tidePath (0, 0.9f, 0.1f); // the centre is kept 0.3 from the edges
    ASSERT_EQ (circle.size(), 97u);
    EXPECT_NEAR (circle[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR (circle[0].y, 0.3f, 1e-6f);
    EXPECT_NEAR (circle[24].x, 0.7f, 1e-5f);
    EXPECT_NEAR (circle[24].y, 0.6f, 1e-5f);
    EXPECT_EQ (circle.front(), circle.back());
    EXPECT_EQ (strip::tidePath (9, 0.9f, 0.1f), circle); // an unknown shape draws the circle
    EXPECT_EQ (strip::tidePath (-1, 0.9f, 0.1f), circle);

    // This shape jumps from corner to corner, one corner to each quarter. Index 30 lies in the
    // second quarter, 50 in the third and 80 in the fourth.
    const auto step = strip::tidePath (2, 0.5f, 0.5f);
    EXPECT_EQ (step[0], juce::Point<float> (0, 0));
    EXPECT_EQ (step[30], juce::Point<float> (1, 0));
    EXPECT_EQ (step[50], juce::Point<float> (1, 1));
    EXPECT_EQ (step[80], juce::Point<float> (0, 1));

    const auto hold = strip::tidePath (3, 0.5f, 0.5f);
    EXPECT_EQ (hold[6], juce::Point<float> (0, 0));   // rests the first half of its quarter
    // The glide fills indexes 12 to 24, so 18 is its middle.
    EXPECT_NEAR (hold[18].x, 0.5f, 1e-5f);            // halfway through the glide to X
    EXPECT_EQ (hold[24], juce::Point<float> (1, 0));

    for (const auto& p : strip::tidePath (1, 0.7f, 0.7f))
    {
        EXPECT_GE (p.x, 0.0f);
        EXPECT_LE (p.x, 1.0f);
    }
}

// The route parameter counts from two shores, so a plain 2 means four, and the line spans 3 × 39 =
// 117 pixels from x = 19.5. A press left of that gives 0, and a drag goes on following x even at y
// = 60, below the strip.
TEST_F (StripTest, AFerryDragIsOneNamedStepFromFarLeftToFarRight)
{
    set (pid::vaivenOn, 1.0f);
    set (pid::vaivenRoute, 2.0f); // four shores
    set (pid::vaivenPos, 0.4f);
    // Moves the settings above into the undo history first, so that the count afterwards grows by
    // the drag alone.
    processor->flushParametersIntoUndo();
    const int before = steps();

    press (1.0f, 44.0f);
    EXPECT_TRUE (strip->isDraggingFerry());
    EXPECT_FLOAT_EQ (get (pid::vaivenPos), 0.0f);
    drag (100.0f, 60.0f);
    EXPECT_NEAR (get (pid::vaivenPos), (100.0f - 19.5f) / 117.0f, 1e-4f);
    drag (3.5f * 39.0f, 44.0f);
    EXPECT_FLOAT_EQ (get (pid::vaivenPos), 1.0f);
    release (3.5f * 39.0f, 44.0f);

    EXPECT_FALSE (strip->isDraggingFerry());
    EXPECT_TRUE (statuses.isEmpty()); // VAIVÉN is on: nothing to say
    EXPECT_EQ (steps(), before + 1);
    EXPECT_EQ (lastStep(), juce::String::fromUTF8 ("VAIVÉN  THE FERRY"));
    // A single undo must go back to the value before the press, not to a position passed on the
    // way.
    processor->undoManager.undo();
    EXPECT_NEAR (get (pid::vaivenPos), 0.4f, 1e-6f);
}

// A drag moves two parameters at once, and both must still fit into one undo step. The press lands
// on the pixel of value (0, 0); the drag leaves the square and is held at 1 on both axes.
TEST_F (StripTest, APuckDragIsOneNamedStepAndAnsweredWhenVaivenIsOff)
{
    set (pid::vaivenPad, 1.0f);
    set (pid::vaivenPadX, 0.2f);
    processor->flushParametersIntoUndo();
    const int before = steps();
    // Created before the press so that they hear both gestures begin.
    orlo::test::GestureCount padX (*processor->params[pid::vaivenPadX]), padY (*processor->params[pid::vaivenPadY]);

    press (0.5f, 131.5f);
    EXPECT_TRUE (strip->isDraggingPuck());
    EXPECT_EQ (std::make_pair (padX.open(), padY.open()), std::make_pair (1, 1)) << "both axes in a gesture";
    EXPECT_FLOAT_EQ (get (pid::vaivenPadX), 0.0f);
    EXPECT_FLOAT_EQ (get (pid::vaivenPadY), 0.0f);
    drag (300.0f, -40.0f); // past the square: held at its far corner
    EXPECT_FLOAT_EQ (get (pid::vaivenPadX), 1.0f);
    EXPECT_FLOAT_EQ (get (pid::vaivenPadY), 1.0f);
    release (300.0f, -40.0f);
    EXPECT_EQ (std::make_pair (padX.ends, padY.ends), std::make_pair (1, 1)) << "letting go ends both gestures";

    EXPECT_EQ (statuses, juce::StringArray (juce::String::fromUTF8 ("VAIVÉN IS OFF  |  TURN IT ON TO HEAR THE PAD")));
    EXPECT_EQ (steps(), before + 1);
    EXPECT_EQ (lastStep(), juce::String::fromUTF8 ("VAIVÉN  THE PUCK"));
    processor->undoManager.undo();
    EXPECT_NEAR (get (pid::vaivenPadX), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ (get (pid::vaivenPadY), 0.0f);

    // The ferry's answer when VAIVÉN is off.
    statuses.clear();
    // Back to the line with VAIVÉN still off; the message now speaks of the crossing instead of
    // the pad.
    set (pid::vaivenPad, 0.0f);
    press (100.0f, 44.0f);
    release (100.0f, 44.0f);
    EXPECT_EQ (statuses, juce::StringArray (juce::String::fromUTF8 ("VAIVÉN IS OFF  |  TURN IT ON TO HEAR THE CROSSING")));
}

// Shore A and corner W stand for the knobs themselves, so a press there gives an explanation and
// no menu. The gap at x = 38 and the space at y = 31 do nothing.
TEST_F (StripTest, PressesOnTheKnobsExplainAndShoresOpenTheirMenu)
{
    press (10.0f, 10.0f);
    EXPECT_EQ (statuses, juce::StringArray ("SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES"));
    press (38.0f, 10.0f); // between A and B
    press (50.0f, 31.0f); // between the slots and the line
    EXPECT_TRUE (menus.empty());

    // x = 127 lies in slot 3, shore D.
    press (3.0f * 39.0f + 10.0f, 10.0f);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (orlo::test::entriesOf (menus[0].menu).front().text, "SHORE D");
    // The menu area is the slot in screen coordinates: 3 × 39 + 2 = 119 from the left, 35 wide and
    // 30 high.
    const auto origin = strip->localPointToGlobal (juce::Point<int> (119, 0));
    EXPECT_EQ (menus[0].area, juce::Rectangle<int> (origin.x, origin.y, 35, 30));

    set (pid::vaivenPad, 1.0f);
    statuses.clear();
    press (200.0f, 5.0f);
    EXPECT_EQ (statuses, juce::StringArray ("CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES"));
    // y = 50 is in row 2 (42 to 61), which is corner Y and opens the menu of shore C. y = 90 is
    // below the last row, so the count stays at two.
    press (200.0f, 50.0f);
    press (200.0f, 90.0f); // below the rows
    ASSERT_EQ (menus.size(), 2u);
    EXPECT_EQ (orlo::test::entriesOf (menus[1].menu).front().text, "CORNER Y  (SHORE C)");
}

// The MIDI menu covers both pad axes together. The press at (-3, 134) is outside the square but
// within the puck's margin, and it must neither start a drag nor open a shore menu.
TEST_F (StripTest, ARightPressOpensTheMidiMenuOnlyOverThePad)
{
    press (60.0f, 44.0f, true);
    EXPECT_TRUE (midiMenus.empty());
    EXPECT_FALSE (strip->isDraggingFerry());

    set (pid::vaivenPad, 1.0f);
    press (200.0f, 30.0f, true); // the rows
    EXPECT_TRUE (midiMenus.empty());
    press (-3.0f, 134.0f, true);
    ASSERT_EQ (midiMenus.size(), 1u);
    EXPECT_EQ (midiMenus[0].first, juce::Array<int> ((int) pid::vaivenPadX, (int) pid::vaivenPadY));
    EXPECT_EQ (midiMenus[0].second, "THE PAD");
    EXPECT_FALSE (strip->isDraggingPuck());
    EXPECT_TRUE (menus.empty());
}

// The answer reaches the processor only through the stored callback, so the test plays the menu's
// part by calling it with an id.
TEST_F (StripTest, AShoreMenuAnsweredThroughTheStripStoresTheShore)
{
    press (39.0f + 10.0f, 10.0f);
    ASSERT_EQ (menus.size(), 1u);
    menus[0].onResult (shoreMenuIds::theKnobs);
    ASSERT_TRUE (processor->getShores()[1].has_value());
    EXPECT_EQ (statuses, juce::StringArray ("SHORE B  |  INIT  |  UNDO TAKES IT BACK"));

    // A late answer after the strip is gone does nothing.
    auto late = strip->shoreMenuResult (2, {});
    strip.reset();
    late (shoreMenuIds::theKnobs);
    EXPECT_FALSE (processor->getShores()[2].has_value());
}

// B and C are both stored, but a route of 0 means two shores, A and B. The difference between the
// two slots therefore comes from the route and not from what is stored.
TEST_F (StripTest, TheRouteLightsItsShoresAndDimsTheRest)
{
    const auto& p = currentPalette();
    store (1, "B1");
    store (2, "C1");
    set (pid::vaivenOn, 1.0f);
    set (pid::vaivenRoute, 0.0f); // two shores: A and B
    auto img = image();

    // The lit colour is a thin layer of cool, alpha 0x2e of 0xff, over the slot's own background.
    const auto lit = orlo::test::over (p.at (Slot::cool, 0x2e), p[Slot::deep]);
    EXPECT_LE (colourDistance (colourAt (img, 39.0f + 6.0f, 6.0f), lit), 3);          // B lights
    EXPECT_LE (colourDistance (colourAt (img, 78.0f + 6.0f, 6.0f), p[Slot::deep]), 3); // C, off the route, does not

    // Only letters on the route are drawn in the main text colour.
    auto letterBox = [] (int k) { return juce::Rectangle<float> ((float) k * 39.0f + 2.0f, 2.0f, 35.0f, 14.0f); };
    EXPECT_GT (pixelsNear (img, letterBox (0), p[Slot::mainText]), 0);
    EXPECT_GT (pixelsNear (img, letterBox (1), p[Slot::mainText]), 0);
    // The tolerance is tighter than the default 40, so that dimmer letters do not pass for the
    // main text colour.
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ (pixelsNear (img, letterBox (k), p[Slot::mainText], 24), 0) << k;

    // VAIVÉN off: nothing lights.
    set (pid::vaivenOn, 0.0f);
    img = image();
    EXPECT_LE (colourDistance (colourAt (img, 39.0f + 6.0f, 6.0f), p[Slot::deep]), 3);
}

// No audio runs here, so the test writes the heard positions itself. With eight shores, 0.2 lies
// at (0.5 + 0.2 × 7) × 39 = 74.1 and 0.8 at 237.9, far enough apart to tell the two marks from
// each other. With VAIVÉN off, the mark stays at the knob's position in the dim colour.
TEST_F (StripTest, TheFerryAndPuckShowTheEngineOnlyWhileVaivenIsOn)
{
    const auto& p = currentPalette();
    set (pid::vaivenRoute, 6.0f);
    set (pid::vaivenPos, 0.2f);
    processor->vaiven.heardLinePosition.store (0.8f);
    const float knobX = strip::lineX (lineW, 8, 0.2f), heardX = strip::lineX (lineW, 8, 0.8f);

    auto img = image();
    EXPECT_LE (colourDistance (colourAt (img, knobX, 41.0f), p[Slot::dimText].withAlpha ((juce::uint8) 255)), 3);
    EXPECT_LE (colourDistance (colourAt (img, heardX, 41.0f), p[Slot::plate]), 3);

    set (pid::vaivenOn, 1.0f);
    img = image();
    EXPECT_LE (colourDistance (colourAt (img, heardX, 41.0f), p[Slot::cool]), 3);
    EXPECT_LE (colourDistance (colourAt (img, knobX, 41.0f), p[Slot::plate]), 3); // the ring alone: hollow

    // The pad follows the same rule: the heard point (0.75, 0.75) is at pixel (98.75, 33.25) and
    // the knobs' point (0.25, 0.25) at (33.25, 98.75).
    set (pid::vaivenPad, 1.0f);
    set (pid::vaivenPadX, 0.25f);
    set (pid::vaivenPadY, 0.25f);
    processor->vaiven.heardPadX.store (0.75f);
    processor->vaiven.heardPadY.store (0.75f);
    const float s = strip::padSide (padH);
    const auto puck = strip::padPixel (s, 0.75f, 0.75f);
    img = image();
    EXPECT_LE (colourDistance (colourAt (img, puck.x, puck.y), p[Slot::cool]), 3);
    set (pid::vaivenOn, 0.0f);
    img = image();
    const auto knob = strip::padPixel (s, 0.25f, 0.25f);
    EXPECT_LE (colourDistance (colourAt (img, knob.x, knob.y), p[Slot::dimText].withAlpha ((juce::uint8) 255)), 3);

    // A spoilt position from the engine (NaN, infinite) is not drawn: the knobs' own stands in.
    set (pid::vaivenOn, 1.0f);
    processor->vaiven.heardPadX.store (std::numeric_limits<float>::quiet_NaN());
    processor->vaiven.heardPadY.store (std::numeric_limits<float>::infinity());
    processor->vaiven.heardLinePosition.store (-std::numeric_limits<float>::infinity());
    // The pad is the face on show, so the ferry's fallback cannot be seen in the picture; reading
    // the state checks all three values.
    const auto spoilt = readStripState (*processor);
    EXPECT_EQ (juce::Point<float> (spoilt.heardPadX, spoilt.heardPadY), juce::Point<float> (0.25f, 0.25f));
    EXPECT_EQ (spoilt.heardLine, spoilt.pos);
    img = image();
    EXPECT_LE (colourDistance (colourAt (img, knob.x, knob.y), p[Slot::cool]), 3);
}

// Pictures for a person: each face in each skin, shores filled, the tide running for a while.
TEST_F (StripTest, PicturesOfBothFacesInEverySkin)
{
    const auto& list = orlo::candel::voyages::builtInVoyages();
    const int lineVoyage = 17, padVoyage = 14; // Compostela (five shores), Sombra (a figure of eight)
    // The voyages are picked by index, so a change in the list could swap them; these checks stop
    // the test before it draws the wrong face.
    ASSERT_FALSE (list[(size_t) lineVoyage].pad);
    ASSERT_TRUE (list[(size_t) padVoyage].pad);

    for (const int v : { lineVoyage, padVoyage })
    {
        // Lives for one pass of the loop only, so the strip attached to its processor has to go
        // before the pass ends.
        orlo::test::Harness h;
        h.processor().loadVoyage (list[(size_t) v]);
        // Set after loading, so that these tide values hold whatever the voyage brings with it.
        h.set (pid::vaivenTide, 1.0f);
        h.set (pid::vaivenTideRate, 1.0f);
        // The tide has to run for a while to carry the heard position away from the knobs; without
        // this the distance checks below could not pass.
        h.render (48000 * 3 / 4, { orlo::test::Harness::noteOn (0, 60) });
        strip.reset();
        attach (h.processor());
        const auto state = readStripState (h.processor());
        ASSERT_TRUE (state.on);
        for (int skin = 0; skin < 3; ++skin)
        {
            currentSkin = skin;
            // Colours held by the look and feel must follow the new skin before anything is drawn.
            lookAndFeel->applySkinColours();
            auto img = orlo::test::snapshot (plate, 2.0f);
            ASSERT_TRUE (img.isValid());
            orlo::test::savePng (img, juce::String ("vaiven-strip-") + (v == padVoyage ? "pad" : "line") + "-skin" + juce::String (skin));

            // What the pictures show: the ferry or the puck where the tide has carried the sound,
            // away from the knobs; on the line, the stored shores of the route lit, the rest not.
            const auto& p = currentPalette();
            // Drawn again at normal scale, because the probes count in strip pixels and the saved
            // picture is twice as large.
            img = image();
            if (v == lineVoyage)
            {
                const float heardX = strip::lineX (lineW, state.route, state.heardLine);
                EXPECT_GT (std::abs (heardX - strip::lineX (lineW, state.route, state.pos)), 6.0f) << "the tide moved the ferry";
                EXPECT_LE (colourDistance (colourAt (img, heardX, 43.0f), p[Slot::cool]), 12) << skin;
                // The probes below rely on this length: B is on a route of five, and H, the eighth
                // slot, is not.
                ASSERT_EQ (state.route, 5);
                const float sw = strip::slotWidth (lineW);
                EXPECT_GT (colourDistance (colourAt (img, sw + 6.0f, 6.0f), p[Slot::deep]), 6) << skin << ": shore B lit";
                EXPECT_LE (colourDistance (colourAt (img, 7.0f * sw + 6.0f, 6.0f), p[Slot::deep]), 3) << skin << ": H beyond the route";
            }
            else
            {
                const float side = strip::padSide (padH);
                const auto puck = strip::padPixel (side, state.heardPadX, state.heardPadY);
                // The two points are compared in pixels, so more than 6 means a shift that can be
                // seen in the picture.
                EXPECT_GT (puck.getDistanceFrom (strip::padPixel (side, state.padX, state.padY)), 6.0f) << "the tide moved the puck";
                EXPECT_LE (colourDistance (colourAt (img, puck.x, puck.y), p[Slot::cool]), 12) << skin;
            }
        }
        // The strip must not outlive the harness's processor, and the pointer returns to the
        // fixture's own so that it does not dangle.
        strip.reset();
        processor = owned.get();
    }
}

// The weight decides how far a row's bar reaches. At (1, 0) corner X has 1 × (1 - 0) = 1, so its
// bar covers x = 300 near the right edge, but only once VAIVÉN is on.
TEST_F (StripTest, ThePadRowsFillWithTheirWeightOnlyWhileVaivenIsOn)
{
    const auto& p = currentPalette();
    store (1, "X1");
    set (pid::vaivenPad, 1.0f);
    processor->vaiven.heardPadX.store (1.0f);
    processor->vaiven.heardPadY.store (0.0f); // all of the weight on X
    // The middle of row 1, corner X: 21 + 10 = 31.
    const float rowMiddle = strip::rowPitch + 10.0f;

    auto img = image();
    EXPECT_LE (colourDistance (colourAt (img, 300.0f, rowMiddle), p[Slot::deep]), 3);

    set (pid::vaivenOn, 1.0f);
    img = image();
    EXPECT_LE (colourDistance (colourAt (img, 300.0f, rowMiddle), orlo::test::over (p[Slot::cool].withAlpha (0.45f), p[Slot::deep])), 3);
    // W weighs nothing: its bar is the 8 % stub.
    EXPECT_LE (colourDistance (colourAt (img, 300.0f, 10.0f), p[Slot::deep]), 3);
    // Close to the row's left end, where even the stub of a corner without weight shows.
    EXPECT_GT (colourDistance (colourAt (img, 163.0f, 10.0f), p[Slot::deep]), 3);
}
