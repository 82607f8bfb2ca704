/*
 * Puts the processor or a view into a known state, renders it to an image and compares single
 * pixels with palette colours within a tolerance. In the editor tests a parameter or meter value
 * is changed, a timer tick lets the editor take it up, and a snapshot is read at coordinates taken
 * from the layout. The button test works without pictures, through the toggle state and a click
 * count. The skin is a global shared by the drawing code, so the tests that switch it set it again
 * before their last comparison or at their end.
 */
#include "look/Learnable.h"
#include "look/Skin.h"
#include "support/EditorSupport.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "views/IconKey.h"
#include "views/LfoScope.h"

using namespace orlo::test;
using namespace orlo::candel;
using namespace orlo::candel::ui;
using Slot = SkinPalette::Slot;

namespace
{
// Tests on this fixture call open() before paintNow(), because the paint goes straight through the
// editor pointer.
class EditorPaint : public EditorTest
{
protected:
    juce::Image paintNow()
    {
        // The tick comes first so that what was stored since the last paint can reach the drawing;
        // without it a picture could show the earlier state.
        editor->runTimerTick();
        // Painting the content instead of the whole editor lets plate and knob rectangles serve
        // directly as pixel positions.
        return snapshot (editor->getContent());
    }
};

// Stands for the colour of text in a strip: the brightest pixel is the one least mixed with a
// darker ground. Equal brightness keeps the first pixel found, row by row, and an empty area
// returns the default transparent colour.
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best;
    // Starts below any real brightness, so that even a black first pixel is taken.
    float level = -1.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getPerceivedBrightness() > level)
            {
                level = c.getPerceivedBrightness();
                best = c;
            }
        }
    return best;
}
} // namespace

// The REC IN meter: full and hot at 0 dB and above, empty at -60 dB, two thirds at -20 dB.
TEST_F (EditorPaint, InputMeterFillsWithTheInputPeak)
{
    open();
    const auto& p = currentPalette();
    const auto meter = editor->getPlates().inputMeterArea; // 396, 510, 8, 24: inner 398 .. 402, 512 .. 532
    const int x = meter.getCentreX();
    auto& level = processor->engine.meters.inputLevel;

    // The stored level is a linear gain, so 1.0 is 0 dB. At that level the column is hot down to
    // its foot, which is why both ends are probed, one pixel inside the inner area.
    level.store (1.0f);
    auto image = paintNow();
    EXPECT_LT (colourDistance (pixel (image, (float) x, 513.0f), p[Slot::hot]), 8);
    EXPECT_LT (colourDistance (pixel (image, (float) x, 531.0f), p[Slot::hot]), 8);

    // A gain of zero has no finite dB value and must still draw as an empty column.
    level.store (0.0f);
    image = paintNow();
    EXPECT_LT (colourDistance (pixel (image, (float) x, 513.0f), p[Slot::deep]), 8);
    EXPECT_LT (colourDistance (pixel (image, (float) x, 531.0f), p[Slot::deep]), 8);

    // A gain of 0.1 is -20 dB, so the fill is (-20 + 60) / 60 = 2/3 of the 20 pixels, about 13.3,
    // and its top lies at 532 - 13.3 = 518.7. The probes at 516 and 521 stand on either side of
    // that edge.
    level.store (0.1f); // fill from 518.7 down
    image = paintNow();
    EXPECT_LT (colourDistance (pixel (image, (float) x, 516.0f), p[Slot::deep]), 8);
    EXPECT_LT (colourDistance (pixel (image, (float) x, 521.0f), p[Slot::cool]), 8);
    EXPECT_LT (colourDistance (pixel (image, (float) x, 531.0f), p[Slot::cool]), 8);
}

TEST_F (EditorPaint, ClaustroPlateLightsWhenOneOfItsModulesIsOn)
{
    open();
    const auto edge = currentPalette()[Slot::plateEdge];
    const auto plate = editor->getPlates().claustroArea;
    const juce::Point<float> onOutline ((float) plate.getX(), (float) plate.getCentreY());
    // Setting these to zero first makes the later switch the sole change between the two paints.
    for (int i : { 69, 73, 77, 81, 86, 90, 94, 98, 102, 106 })
        setFromHost (i, 0.0f);
    const auto dark = pixel (paintNow(), onOutline.x, onOutline.y);
    setFromHost (pid::mantoOn, 1.0f);
    const auto lit = pixel (paintNow(), onOutline.x, onOutline.y);
    // Two conditions are needed: the outline has to change visibly, and the change has to go
    // towards the edge colour.
    EXPECT_GT (colourDistance (dark, lit), 10);
    EXPECT_LT (colourDistance (lit, edge), colourDistance (dark, edge));
}

TEST_F (EditorPaint, AMovedKnobShowsItsValueInPlaceOfItsCaption)
{
    open();
    const auto& p = currentPalette();
    auto& tint = controlFor<OrloCandelEditor::Knob> (pid::tint);
    const auto b = tint.getBounds();
    // The strip under the knob reaches 18 pixels past it on both sides, so a text wider than the
    // knob is still caught.
    const juce::Rectangle<int> strip (b.getX() - 18, b.getBottom(), b.getWidth() + 36, 15);
    const auto label = readableColour (p[Slot::dimText], p[Slot::plate], 5.0f);

    const auto caption = brightestIn (paintNow(), strip);
    EXPECT_LT (colourDistance (caption, label), 40);
    tint.setValueAsGesture (1500.0);
    // Stops here if the knob is not in its value state, since the second paint would then just
    // measure the caption again.
    ASSERT_TRUE (tint.showsValue());
    const auto valueText = brightestIn (paintNow(), strip);
    EXPECT_LT (colourDistance (valueText, p[Slot::mainText]), 40);
    EXPECT_GT (colourDistance (valueText, caption), 20);
}

TEST_F (EditorPaint, StarsStayWhereTheyAreFromPaintToPaint)
{
    open();
    // Replays the sequence the stars are expected to follow: the same seed, and four draws per
    // star for x, y, size and one unused here. Dropping the fourth draw would shift every star
    // after the first.
    juce::Random stars (2026);
    std::vector<juce::Point<float>> centres;
    for (int i = 0; i < 140; ++i)
    {
        const float x = stars.nextFloat() * 1400.0f, y = stars.nextFloat() * 864.0f;
        const float d = 0.6f + 1.3f * stars.nextFloat();
        stars.nextFloat();
        if (y < 10.0f || (x > 1000.0f && y < 60.0f))
            centres.push_back ({ x + d / 2.0f, y + d / 2.0f });
    }
    // With no centres the loop at the end would pass without comparing anything.
    ASSERT_FALSE (centres.empty());
    const auto first = paintNow();
    // A paint in another skin comes between the two pictures, so the positions must survive a
    // change and return. The final comparison is exact, without a tolerance.
    orlo::candel::currentSkin = 0;
    paintNow();
    orlo::candel::currentSkin = 1;
    const auto again = paintNow();
    for (auto c : centres)
        EXPECT_EQ (pixel (first, c.x, c.y), pixel (again, c.x, c.y));
}

//==============================================================================
TEST (SmallButtons, ARightPressOnALearnableButtonNeitherTogglesNorClicks)
{
    Learnable<juce::TextButton> button ("HOLD");
    // Makes the toggle state follow clicks, so a press that got through would show in two places.
    button.setClickingTogglesState (true);
    button.setBounds (0, 0, 80, 24);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    const juce::Point<float> centre (40.0f, 12.0f);
    auto right = mouseAt (button, centre, juce::ModifierKeys::rightButtonModifier);
    button.mouseDown (right);
    button.mouseUp (mouseAt (button, centre, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 0);

    // The left press shows that the same button does react; without it the expectations above
    // would also hold for a dead button.
    button.mouseDown (mouseAt (button, centre, juce::ModifierKeys::leftButtonModifier));
    button.mouseUp (mouseAt (button, centre, {}));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (clicks, 1);
}

namespace
{
class SmallViews : public LookTest
{
};
} // namespace

TEST_F (SmallViews, ADisabledIconKeyKeepsItsDisabledColourWhenToggled)
{
    const auto& p = currentPalette();
    IconKey key ("RANDOM", 0);
    key.setBounds (0, 0, 26, 26);
    // The key stays toggled for all the snapshots, so enabling is the one thing that differs
    // between the two colours.
    key.setToggleState (true, juce::dontSendNotification);
    const juce::Point<float> middleDot (13.0f, 13.0f); // the die's centre dot
    const auto enabled = pixel (snapshot (key), middleDot.x, middleDot.y);
    key.setEnabled (false);
    const auto disabled = pixel (snapshot (key), middleDot.x, middleDot.y);

    // The pill's opacity depends on the skin: 0x24 with the title font, 0x33 otherwise. The dot's
    // expected colour is blended over this pill, not over the bare ground.
    const auto pill = p.at (Slot::cool, p.useTitleFont ? 0x24 : 0x33);
    EXPECT_LT (colourDistance (disabled, over (p.at (Slot::dimText, 0x59), pill)), 12);
    EXPECT_GT (colourDistance (enabled, disabled), 30);
    // The pill behind still shows while toggled.
    EXPECT_LT (colourDistance (pixel (snapshot (key), 3.0f, 13.0f), pill), 12);
}

TEST_F (SmallViews, AFreshScopeDrawsItsFlatLineWithTheDotAtTheRightEnd)
{
    auto processor = std::make_unique<OrloCandelProcessor>();
    // Switched off before the scope is built, so the scope has a resting LFO from the start.
    processor->params[pid::lfo1On]->setValueNotifyingHost (0.0f);
    LfoScope scope (*processor, 0);
    scope.setBounds (0, 0, 76, 24); // trace at y 12 from x 5 to 71
    const auto& p = currentPalette();
    const auto image = snapshot (scope);
    const auto trace = over (p[Slot::dimText].withAlpha (0.45f), p[Slot::deep]);
    EXPECT_LT (colourDistance (pixel (image, 38.0f, 12.0f), trace), 24);
    EXPECT_LT (colourDistance (pixel (image, 38.0f, 7.0f), p[Slot::deep]), 8);
    // One pixel below the line at the right end still has the trace colour because the dot is
    // thicker than the line; at y 16 the ground shows again.
    EXPECT_LT (colourDistance (pixel (image, 71.0f, 13.0f), trace), 24);
    EXPECT_LT (colourDistance (pixel (image, 71.0f, 16.0f), p[Slot::deep]), 8);
}

//==============================================================================
// The editor while a chord plays with an LFO and the VAIVÉN tide moving, in each skin, for a person
// to look at: the heard marks, the REC IN meter, the scopes and the lit plates.
TEST (EditorPicturesAtWork, WhileAChordPlaysWithAnLfoAndTheTideMoving)
{
    writeEditorSettings ([] { juce::StringPairArray v; v.set ("descifre", "0"); return v; }());
    // A fixed display keeps the editor's first size independent of the machine that runs the test.
    ScopedDisplaySource screen (oneDisplay ({ 0, 0, 1920, 1080 }));
    const int savedSkin = orlo::candel::currentSkin;
    {
        // The inner block destroys the editor before the harness whose processor it uses, and both
        // before the skin and settings are put back.
        Harness h;
        h.usePlayHead = true; // a playing host moves the LFOs and the tide
        h.playHead.playing = true;
        auto& p = h.processor();
        auto shores = p.getShores();
        // The second shore starts as a copy of the current values and differs in three of them,
        // which gives the tide something to move.
        OrloCandelProcessor::Shore far { "FAR", p.currentValues() };
        far.values[pid::light] = 2000.0f;
        far.values[pid::spaceSize] = 0.95f;
        far.values[pid::breath] = 0.9f;
        shores[1] = far;
        p.changeShores (shores, "SHORE B");
        h.set ({ { pid::vaivenOn, 1.0f }, { pid::vaivenTide, 1.0f }, { pid::vaivenTideRate, 2.0f }, { pid::lfo1On, 1.0f },
                 { pid::lfo1Rate, 3.0f }, { pid::lfo1Depth, 1.0f }, { pid::lfo2On, 1.0f }, { pid::lfo2Rate, 5.0f },
                 { pid::lfo2Depth, 1.0f }, { pid::vaivenPos, 0.6f },
                 { pid::spaceType, 0.0f } });
        OrloCandelEditor editor (p);
        h.render (48000, { Harness::noteOn (0, 60), Harness::noteOn (0, 64), Harness::noteOn (0, 67) });
        for (int i = 0; i < 60; ++i)
        {
            // Audio and ticks alternate, so the editor sees the modulation at 60 different
            // moments, 96660 samples in all.
            h.render (1611);
            editor.runTimerTick();
        }
        int marked = 0;
        for (const auto& link : editor.getHeardKnobs())
            marked += link.control->getProperties().contains ("heard") ? 1 : 0;
        EXPECT_GE (marked, 3); // FORM and TINT by the LFOs, LIGHT, BREATH and SIZE by the tide
        EXPECT_GT (editor.getMeters().outputLevel, 0.0f);
        const char* names[] = { "orlo", "noche", "azabache" };
        for (int skin = 0; skin < 3; ++skin)
        {
            orlo::candel::currentSkin = skin;
            savePng (snapshot (editor), juce::String ("editor-at-work-") + names[skin]);
        }
    }
    orlo::candel::currentSkin = savedSkin;
    writeEditorSettings ({});
}
