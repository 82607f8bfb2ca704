/*
 * Renders knobs, sliders, buttons, combo boxes, tooltips and header icons into images and compares
 * chosen pixels with the palette of the skin under test. State reaches the drawing code through
 * component properties such as style, side, bipolar and heard, and through the global currentSkin,
 * which has to be set before the snapshot is taken. The heard property is a number on sliders and
 * a flag on buttons and combo boxes, and on a button leaving it out differs from setting it to
 * false. Small tolerances absorb rounding and smoothed edges; where a colour is a blend, the
 * expected one is built with overlaidWith.
 */
#include "look/FeelSlider.h"
#include "look/Learnable.h"
#include "look/LookAndFeel.h"
#include "look/Skin.h"
#include "processor/OrloCandelProcessor.h"
#include "support/LookSupport.h"
#include "views/IconKey.h"
#include "views/SampleView.h"

#include <gtest/gtest.h>

using namespace orlo::candel;
using Slot = SkinPalette::Slot;
using orlo::test::colourDistance;
using orlo::test::over;
using orlo::test::pixel;

namespace
{
constexpr float scale = 4.0f; // knobs are drawn four times finer, so one-pixel ticks are easy to find

// A rotary slider together with the means to look up points of its snapshot by radius and angle.
// The angles come from the slider's own rotary parameters, so the probes follow the sweep the
// slider really has.
struct Knob
{
    orlo::feel::Slider slider;

    Knob (int size, double value, bool bipolar = false, const char* side = nullptr)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The range comes before the value, because setValue clamps to the range in force. With 0
        // to 1, a value is also its fraction of the sweep.
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setSize (size, size);
        if (bipolar)
            slider.getProperties().set ("bipolar", true);
        if (side != nullptr)
            slider.getProperties().set ("side", side);
    }

    KnobGeometry geometry() const { return KnobGeometry::of (0.0f, 0.0f, (float) slider.getWidth(), (float) slider.getHeight()); }
    float start() const { return slider.getRotaryParameters().startAngleRadians; }
    float end() const { return slider.getRotaryParameters().endAngleRadians; }

    // Turns a point in slider coordinates into an image pixel. The image must have been taken with
    // the same scale, or the probe lands elsewhere.
    juce::Colour at (const juce::Image& image, float radiusFromCentre, float angle) const
    {
        const auto pt = geometry().pointAt (radiusFromCentre, angle) * scale;
        return pixel (image, pt.x, pt.y);
    }

    // Ticks whose long lit stroke is drawn (only lit ticks reach 5 pixels inside the rim).
    int litTicks (const juce::Image& image) const
    {
        const auto k = geometry();
        int lit = 0;
        for (int i = 0; i < k.ticks; ++i)
            if (at (image, k.radius - 5.0f, k.tickAngle (i, start(), end())).getAlpha() > 128)
                ++lit;
        return lit;
    }

    // Ticks found at n evenly spaced angles, with clear gaps half way between them.
    bool hasTicks (const juce::Image& image, int n) const
    {
        const auto k = geometry();
        const float r = k.radius - 2.25f;
        for (int i = 0; i < n; ++i)
        {
            // The sweep is cut into n equal slices with a tick in the centre of each: for n = 28
            // the first sits at 1/56 of the sweep and the last at 55/56.
            const float a = start() + ((float) i + 0.5f) * (end() - start()) / (float) n;
            if (at (image, r, a).getAlpha() < 128)
                return false;
            // Half a slice further on lies the gap, which must be nearly clear; without this check
            // a solid ring would pass for any n. The last tick has no neighbour after it, so it is
            // left out.
            if (i + 1 < n && at (image, r, a + 0.5f * (end() - start()) / (float) n).getAlpha() > 60)
                return false;
        }
        return true;
    }
};
} // namespace

class KnobPaint : public orlo::test::LookTest
{
};

TEST_F (KnobPaint, TickCountFollowsTheDiameter)
{
    // Sizes 48 and 49 lie on either side of the switch from 20 to 28 ticks, as the diameter used
    // is 4 less than the size.
    Knob big (120, 0.3), small (48, 0.3), edge (49, 0.3);
    const auto bigImage = orlo::test::snapshot (big.slider, scale);
    EXPECT_TRUE (big.hasTicks (bigImage, 28));
    EXPECT_FALSE (big.hasTicks (bigImage, 20));

    const auto smallImage = orlo::test::snapshot (small.slider, scale); // D = 44: 20 ticks
    EXPECT_TRUE (small.hasTicks (smallImage, 20));
    EXPECT_FALSE (small.hasTicks (smallImage, 28));

    EXPECT_EQ (edge.geometry().ticks, 28); // D = 45
}

TEST_F (KnobPaint, LitTicksRunFromTheOriginToTheValue)
{
    for (int skin = 0; skin < 3; ++skin)
    {
        currentSkin = skin;
        // Tick i is centred at (i + 0.5) / 28 of the sweep. At 0.5 the ticks 0 to 13 lie below the
        // value, which makes 14; at 0 not even the first, at 1/56, is reached.
        Knob half (120, 0.5), zero (120, 0.0), full (120, 1.0);
        EXPECT_EQ (half.litTicks (orlo::test::snapshot (half.slider, scale)), 14);
        EXPECT_EQ (zero.litTicks (orlo::test::snapshot (zero.slider, scale)), 0);
        EXPECT_EQ (full.litTicks (orlo::test::snapshot (full.slider, scale)), 28);

        // The lit arc takes the colour of its side.
        Knob warm (120, 0.5, false, "light");
        const auto image = orlo::test::snapshot (warm.slider, scale);
        const auto k = warm.geometry();
        // Tick 3 lies at 3.5 / 28 = 0.125, well inside the lit half. Forcing the alpha to 255
        // leaves only the colour to compare, whatever the coverage of the edge.
        EXPECT_LE (colourDistance (warm.at (image, k.radius - 4.0f, k.tickAngle (3, warm.start(), warm.end())).withAlpha ((juce::uint8) 255),
                                   skinPalette (skin)[Slot::warm]), 12);
    }
}

TEST_F (KnobPaint, BipolarKnobsLightFromTheMiddle)
{
    // From the middle up to 0.75 lie ticks 14 to 20, whose last centre is at 0.732; the next, at
    // 0.768, stays dark. Down to 0.25 the count is the same, ticks 7 to 13. At exactly the middle
    // there is nothing between origin and value.
    Knob middle (120, 0.5, true), upper (120, 0.75, true), lower (120, 0.25, true);
    EXPECT_EQ (middle.litTicks (orlo::test::snapshot (middle.slider, scale)), 0);
    EXPECT_EQ (upper.litTicks (orlo::test::snapshot (upper.slider, scale)), 7);
    EXPECT_EQ (lower.litTicks (orlo::test::snapshot (lower.slider, scale)), 7);

    // The lower side lights the ticks just below the middle, not the first ones.
    const auto image = orlo::test::snapshot (lower.slider, scale);
    const auto k = lower.geometry();
    EXPECT_LT (lower.at (image, k.radius - 5.0f, k.tickAngle (0, lower.start(), lower.end())).getAlpha(), 60);
    EXPECT_GT (lower.at (image, k.radius - 5.0f, k.tickAngle (13, lower.start(), lower.end())).getAlpha(), 128);
}

TEST_F (KnobPaint, HeardValueMovesTheArcAndShowsTheNeedle)
{
    currentSkin = 1;
    const auto& p = skinPalette (1);

    Knob plain (120, 0.2);
    const auto k = plain.geometry();
    // Just outside the rim a plain knob draws next to nothing, so ink found at this radius in the
    // next cases belongs to the needle.
    EXPECT_LT (plain.at (orlo::test::snapshot (plain.slider, scale), k.radius + 0.4f, plain.start()).getAlpha(), 30);

    Knob over (120, 0.2);
    // Heard values beyond the range are held at its ends. The slider's own 0.2 would light only 6
    // ticks, so 28 shows that the heard value sets the arc; further down, 0.6 would light 17 but
    // -0.2 lights none.
    over.slider.getProperties().set ("heard", 1.3);
    auto image = orlo::test::snapshot (over.slider, scale);
    EXPECT_EQ (over.litTicks (image), 28);
    EXPECT_LE (colourDistance (over.at (image, k.radius + 0.4f, over.end()), p[Slot::warm]), 24);

    Knob under (120, 0.6);
    under.slider.getProperties().set ("heard", -0.2);
    image = orlo::test::snapshot (under.slider, scale);
    EXPECT_EQ (under.litTicks (image), 0);
    EXPECT_LE (colourDistance (under.at (image, k.radius + 0.4f, under.start()), p[Slot::warm]), 24);

    // A warm arc gets a needle in the main text colour instead.
    Knob warm (120, 0.2, false, "light");
    warm.slider.getProperties().set ("heard", 0.9);
    image = orlo::test::snapshot (warm.slider, scale);
    const float ha = warm.start() + 0.9f * (warm.end() - warm.start());
    EXPECT_LE (colourDistance (warm.at (image, k.radius + 0.4f, ha), p[Slot::mainText]), 24);
}

TEST_F (KnobPaint, DisabledKnobsLightNothingAndDimThePointer)
{
    // Enabled, a value of 0.8 would light 22 ticks, so a count of 0 comes from the disabled state.
    Knob knob (120, 0.8);
    knob.slider.setEnabled (false);
    const auto image = orlo::test::snapshot (knob.slider, scale);
    EXPECT_EQ (knob.litTicks (image), 0);

    const float va = knob.start() + 0.8f * (knob.end() - knob.start());
    const auto k = knob.geometry();
    const auto pointer = knob.at (image, 0.6f * (k.radius - 9.0f), va);
    const auto& p = currentPalette();
    EXPECT_LE (colourDistance (pointer, p[Slot::deep].overlaidWith (p.at (Slot::mainText, 0x59))), 40);
}

namespace
{
// An 80 by 24 button whose style and heard state are given as properties. Its short text stays in
// the middle, so pixel (72, 12) shows the bare plate.
struct Button
{
    juce::TextButton button { "GO" };

    // heard has three states: -1 leaves the property out so the toggle decides, 0 stores false and
    // 1 stores true, and either of these overrules the toggle in the light cases below.
    Button (const char* style, bool toggle, int heard = -1)
    {
        button.setSize (80, 24);
        if (style != nullptr)
            button.getProperties().set ("style", style);
        button.setToggleState (toggle, juce::dontSendNotification);
        if (heard >= 0)
            button.getProperties().set ("heard", heard == 1);
    }
};
} // namespace

TEST_F (KnobPaint, ButtonsLitUnlitAndHeard)
{
    for (int skin = 0; skin < 3; ++skin)
    {
        currentSkin = skin;
        const auto& p = skinPalette (skin);

        // JUCE's own buttons (no style) draw as an unlit pill: the deep inset plate.
        Button plain (nullptr, false);
        auto image = orlo::test::snapshot (plain.button);
        EXPECT_EQ (pixel (image, 72, 12), p[Slot::deep]);

        Button lit ("pill", true);
        image = orlo::test::snapshot (lit.button);
        EXPECT_LE (colourDistance (pixel (image, 72, 12), p.at (Slot::mainText, 0xd9)), 2);
        EXPECT_TRUE (isLit (lit.button));

        // A light whose engine says "off" draws unlit with a warm dot and a ring in slot 8.
        Button lightHeardOff ("light", true, 0);
        EXPECT_FALSE (isLit (lightHeardOff.button));
        image = orlo::test::snapshot (lightHeardOff.button);
        EXPECT_EQ (pixel (image, 72, 12), p[Slot::deep]);
        EXPECT_LE (colourDistance (pixel (image, 6.5f, 12.0f), p[Slot::deep].overlaidWith (p.at (Slot::warm, 0x73))), 3);
        // Which of the two colours is nearer is enough to tell the ring from the usual edge,
        // without fixing the exact blend at the rim.
        EXPECT_LT (colourDistance (pixel (image, 40, 1), p[Slot::mainText]), colourDistance (pixel (image, 40, 1), p[Slot::plateEdge]));

        // And the other way round: lit by the engine while the toggle is off, the dot in slot 3.
        Button lightHeardOn ("light", false, 1);
        image = orlo::test::snapshot (lightHeardOn.button);
        EXPECT_LE (colourDistance (pixel (image, 72, 12), p.at (Slot::warm, 0xd9)), 2);
        EXPECT_LE (colourDistance (pixel (image, 6.5f, 12.0f), p[Slot::deep]), 3);

        // A tab that is off draws no background at all; on, a short bar under its centre.
        Button tabOff ("tab", false), tabOn ("tab", true);
        image = orlo::test::snapshot (tabOff.button);
        EXPECT_EQ (pixel (image, 72, 12).getAlpha(), 0);
        EXPECT_EQ (pixel (image, 40, 22).getAlpha(), 0);
        image = orlo::test::snapshot (tabOn.button);
        EXPECT_EQ (pixel (image, 40, 22), p[Slot::mainText]);
        // The bar covers x = 40 but not x = 20, so it is shorter than the tab is wide.
        EXPECT_EQ (pixel (image, 20, 22).getAlpha(), 0);
    }
}

TEST_F (KnobPaint, ComboBoxesRingWhatTheEngineHears)
{
    currentSkin = 0;
    const auto& p = skinPalette (0);
    juce::ComboBox box;
    box.addItem ("HALL", 1);
    box.setSize (120, 24);
    auto image = orlo::test::snapshot (box);
    // Both probes show the bare plate first, which makes the change at (60, 1) further down the
    // work of the heard property alone.
    EXPECT_EQ (pixel (image, 60, 3), p[Slot::deep]);
    EXPECT_EQ (pixel (image, 60, 1), p[Slot::deep]);

    box.getProperties().set ("heard", true);
    image = orlo::test::snapshot (box);
    EXPECT_LT (colourDistance (pixel (image, 60, 1), p[Slot::warm]), colourDistance (p[Slot::deep], p[Slot::warm]) / 2);
    // The arrow sits 9 pixels in from the right edge.
    EXPECT_LE (colourDistance (pixel (image, 110, 11), p[Slot::deep].overlaidWith (p.at (Slot::mainText, 0x99))), 3);
}

// The entry the engine plays is drawn in place of the box's own, which stays selected.
TEST_F (KnobPaint, ComboBoxesShowTheEntryTheEngineHears)
{
    currentSkin = 0;
    juce::ComboBox box;
    box.addItemList ({ "CLOUD", "HALL", "SHIMMER" }, 1);
    box.setSize (120, 24);
    // The border is cropped away because a heard entry also gets a ring, and that alone would make
    // the images differ.
    const auto text = [&box]
    {
        auto image = orlo::test::snapshot (box);
        return image.getClippedImage ({ 4, 3, 96, 18 }).createCopy(); // inside the ring and before the arrow
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    // Reference pictures of the two entries as ordinary selections. If they looked alike, the
    // comparisons further down would prove nothing, hence the ASSERT.
    box.setSelectedId (3, juce::dontSendNotification);
    const auto shimmer = text();
    box.setSelectedId (1, juce::dontSendNotification);
    const auto cloud = text();
    ASSERT_FALSE (same (shimmer, cloud));

    // markHeardChoice reports whether it changed anything, so a repeated call with the same entry
    // returns false.
    EXPECT_TRUE (markHeardChoice (box, true, "SHIMMER"));
    EXPECT_FALSE (markHeardChoice (box, true, "SHIMMER")) << "nothing to change";
    EXPECT_TRUE (same (text(), shimmer));
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (shownChoiceText (box), "SHIMMER");

    EXPECT_TRUE (markHeardChoice (box, false, "CLOUD"));
    EXPECT_TRUE (same (text(), cloud));
    EXPECT_EQ (shownChoiceText (box), "CLOUD");
    EXPECT_FALSE ((bool) box.getProperties()["heard"]);
}

TEST_F (KnobPaint, LinearSlidersFillFromTheirOrigin)
{
    currentSkin = 1;
    const auto& p = skinPalette (1);
    juce::Slider bipolar (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    bipolar.setRange (-1.0, 1.0);
    bipolar.setSize (200, 20);

    // One probe sits halfway between the centre and the thumb, the other 20 pixels past the thumb.
    // At -0.5 the fill lies left of the centre and at 0.5 right of it; a fill that began at the
    // left end would fail at -0.5.
    for (double v : { -0.5, 0.5 })
    {
        bipolar.setValue (v, juce::dontSendNotification);
        const auto image = orlo::test::snapshot (bipolar);
        const float pos = (float) bipolar.getPositionOfValue (v);
        const float mid = (float) bipolar.getPositionOfValue (0.0);
        const float between = (pos + mid) / 2.0f;
        const float beyond = v < 0 ? pos - 20.0f : pos + 20.0f;
        EXPECT_GT (pixel (image, between, 9.5f).getBrightness(), 0.6f) << v;
        EXPECT_LT (pixel (image, beyond, 9.5f).getBrightness(), 0.4f) << v;
    }

    // A vertical fader fills up to what the engine hears, with a mark there.
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setRange (0.0, 1.0);
    fader.setValue (0.9, juce::dontSendNotification);
    fader.setSize (30, 200);
    fader.getProperties().set ("heard", 0.25);
    const auto image = orlo::test::snapshot (fader);
    const float top = (float) fader.getPositionOfValue (1.0), bottom = (float) fader.getPositionOfValue (0.0);
    // Vertical positions grow downwards, so the top has the smaller y and a quarter of the way up
    // is bottom minus a quarter of the length.
    const float heardY = bottom - 0.25f * (bottom - top);
    EXPECT_LE (colourDistance (pixel (image, 15, heardY + 20.0f), p[Slot::deep].overlaidWith (p.at (Slot::cool, 0xbf))), 3);
    // This point lies below the slider's own 0.9, so it would be filled if the fader followed its
    // value.
    EXPECT_EQ (pixel (image, 15, heardY - 30.0f), p[Slot::deep]);
    EXPECT_EQ (pixel (image, 20, heardY - 0.5f), p[Slot::warm]);
}

namespace
{
// The ink colour of a button's text: the pixel that stands out most from the plate under it.
juce::Colour textInk (const juce::Image& image, juce::Colour plate)
{
    // Starts from the plate itself with a distance of -1, so the first pixel scanned is accepted
    // even if it equals the plate. On a tie the earlier pixel stays.
    juce::Colour best = plate;
    int bestDistance = -1;
    // The margins keep the rim and the dot at x = 6.5 out of the search, as these could stand out
    // more than the text.
    for (int y = 4; y < image.getHeight() - 4; ++y)
        for (int x = 12; x < image.getWidth() - 12; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const int d = colourDistance (c, plate);
            if (d > bestDistance)
            {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}
} // namespace

TEST_F (KnobPaint, ButtonTextColoursByStateAndStyle)
{
    for (int skin = 0; skin < 3; ++skin)
    {
        currentSkin = skin;
        const auto& p = skinPalette (skin);
        // The dim text is lifted to 5:1 against the plate slot, although the unlit button paints
        // it on the deep slot.
        const auto dim = readableColour (p[Slot::dimText], p[Slot::plate], 5.0f);

        Button unlit ("pill", false);
        unlit.button.setButtonText ("WWW");
        EXPECT_LE (colourDistance (textInk (orlo::test::snapshot (unlit.button), p[Slot::deep]), dim), 6) << skin;

        Button lit ("pill", true);
        lit.button.setButtonText ("WWW");
        EXPECT_LE (colourDistance (textInk (orlo::test::snapshot (lit.button), p.at (Slot::mainText, 0xd9)), p[Slot::deep]), 6) << skin;

        // Disabled: slot 7 blended 35 % towards slot 1, raised to 3:1 against slot 1 when needed.
        juce::Component parent;
        Button off ("light", true);
        off.button.setButtonText ("WWW");
        parent.addAndMakeVisible (off.button);
        // isEnabled also looks at the parents, so disabling the parent disables the button without
        // touching the button's own flag. It stays lit, so its text is judged against the warm
        // plate.
        parent.setEnabled (false);
        auto expected = p[Slot::dimText].interpolatedWith (p[Slot::plate], 0.35f);
        // The blend is lifted only when it falls short of 3:1; a skin whose blend is readable
        // enough keeps it unchanged.
        if (contrastRatio (expected, p[Slot::plate]) < 3.0f)
            expected = readableColour (expected, p[Slot::plate], 3.0f);
        EXPECT_LE (colourDistance (textInk (orlo::test::snapshot (off.button), p.at (Slot::warm, 0xd9)), expected), 6) << skin;
    }
}

TEST_F (KnobPaint, TooltipsHaveADeepPlateAnEdgeAndABar)
{
    currentSkin = 2;
    const auto& p = skinPalette (2);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        lookAndFeel->drawTooltip (g, "X", 200, 40);
    }
    const auto edge = p[Slot::deep].overlaidWith (p.at (Slot::mainText, 0x66));
    EXPECT_EQ (pixel (image, 150, 20), p[Slot::deep]);
    EXPECT_LE (colourDistance (pixel (image, 1, 20), edge), 2);      // the bar at the left edge
    EXPECT_LE (colourDistance (pixel (image, 150, 0), edge), 2);     // the outline
    // Four pixels in, the plate shows again, so the bar has ended by there.
    EXPECT_EQ (pixel (image, 4, 20), p[Slot::deep]);
}

TEST_F (KnobPaint, LearnableButtonsIgnoreTheRightButton)
{
    orlo::candel::ui::Learnable<juce::TextButton> button ("HOLD");
    // With toggling on, a right click that got through would show as a changed toggle state.
    button.setClickingTogglesState (true);
    button.setSize (80, 24);
    button.setVisible (true);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // juce::Button makes the mouse handlers protected, while Component has them public. The call
    // through the base is virtual and still runs the button's own handler.
    juce::Component& asComponent = button;
    asComponent.mouseDown (orlo::test::mouseAt (button, { 10, 10 }, right));
    EXPECT_FALSE (button.isDown());
    asComponent.mouseUp (orlo::test::mouseAt (button, { 10, 10 }, right));
    EXPECT_FALSE (button.getToggleState());

    // A left press does reach it.
    asComponent.mouseDown (orlo::test::mouseAt (button, { 10, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (button.isDown());
}

//==============================================================================
// A header key's glyph: dim at rest, bright under the mouse, the cool colour while its overlay is
// open (whatever the mouse does), in every skin.
TEST (IconKeyGlyphs, ColoursAtRestUnderTheMouseAndLit)
{
    // This is a plain TEST, so it puts the global skin back by itself. The loop uses EXPECT only,
    // as a failed ASSERT would return before the restore.
    const int savedSkin = currentSkin;
    struct Case
    {
        bool lit, hover;
        Slot slot;
    };
    const Case cases[] = { { false, false, Slot::dimText }, { false, true, Slot::mainText },
                           { true, false, Slot::cool }, { true, true, Slot::cool } };
    for (int skin = 0; skin < 3; ++skin)
    {
        currentSkin = skin;
        const auto& p = currentPalette();
        for (const auto& c : cases)
        {
            orlo::candel::ui::IconKey key ("RANDOM", 0);
            key.setBounds (0, 0, 26, 26);
            key.setToggleState (c.lit, juce::dontSendNotification);
            juce::Image image (juce::Image::ARGB, 26 * 4, 26 * 4, true); // four times finer: no edge in the probe
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (4.0f));
                key.paintButton (g, c.hover, false);
            }
            // A lit key has a wash of the cool colour behind the glyph, and its strength depends
            // on the skin: 0x33, 20 %, in skin 0 and 0x24, 14 %, in skins 1 and 2.
            const auto behind = c.lit ? p.at (Slot::cool, p.useTitleFont ? 0x24 : 0x33) : juce::Colours::transparentBlack;
            // The die's middle dot.
            EXPECT_LT (colourDistance (pixel (image, 52.0f, 52.0f), over (p[c.slot], behind)), 3)
                << "skin " << skin << (c.lit ? " lit" : " unlit") << (c.hover ? " under the mouse" : "");
        }
    }
    currentSkin = savedSkin;
}

// The MIDI key is a DIN socket: five pins on a circle of radius 4 round the middle, the key notch
// at the top, and nothing in the middle itself.
TEST (IconKeyGlyphs, TheMidiSocketHasFivePins)
{
    constexpr int k = 8; // the 14 x 14 box drawn eight times larger
    juce::Image image (juce::Image::ARGB, 14 * k, 14 * k, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) k));
        g.setColour (juce::Colours::white);
        orlo::candel::ui::IconKey::drawGlyph (g, 5);
    }
    {
        juce::Image shown (juce::Image::RGB, image.getWidth(), image.getHeight(), true); // white on black
        juce::Graphics (shown).drawImageAt (image, 0, 0);
        orlo::test::savePng (shown, "icon-key-midi");
    }
    const auto inked = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; };
    const auto at = [] (float units) { return juce::roundToInt (units * (float) k); };

    // The pins, counted as separate blobs of ink inside the ring, leaving out the notch.
    std::vector<std::vector<int>> blob ((size_t) image.getHeight(), std::vector<int> ((size_t) image.getWidth(), 0));
    // Ink counts as a pin only within 5.4 units of the middle, inside the ring, and outside the
    // box around the notch, which reaches down to 2.8 and 1.5 to either side.
    const auto counts = [&] (int x, int y)
    {
        const float dx = (float) x / k - 7.0f, dy = (float) y / k - 7.0f;
        const bool inNotch = (float) y / k < 2.8f && std::abs (dx) < 1.5f;
        return std::hypot (dx, dy) < 5.4f && ! inNotch && inked (x, y);
    };
    int pins = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // blob holds 0 for a pixel not yet reached and otherwise the number of its pin. Each
            // unreached ink pixel starts a new pin, and the fill below then claims the rest of it,
            // so a pin is counted once.
            if (! counts (x, y) || blob[(size_t) y][(size_t) x] != 0)
                continue;
            ++pins;
            std::vector<juce::Point<int>> todo { { x, y } };
            blob[(size_t) y][(size_t) x] = pins;
            while (! todo.empty())
            {
                const auto p = todo.back();
                todo.pop_back();
                for (auto d : { juce::Point<int> (1, 0), { -1, 0 }, { 0, 1 }, { 0, -1 } })
                {
                    const auto q = p + d;
                    // The bounds test has to come first: a coordinate of -1 cast to size_t would
                    // index far outside the grid.
                    if (image.getBounds().contains (q) && blob[(size_t) q.y][(size_t) q.x] == 0 && counts (q.x, q.y))
                    {
                        // Marked when pushed, not when taken out, so that no pixel is put on the
                        // list twice.
                        blob[(size_t) q.y][(size_t) q.x] = pins;
                        todo.push_back (q);
                    }
                }
            }
        }
    EXPECT_EQ (pins, 5);

    EXPECT_FALSE (inked (at (7.0f), at (7.0f))) << "no pin in the middle";
    // Offsets of the pins from the middle, each 4 units long. The lowest, (0, 4), is looked up at
    // pixel (56, 88), and the first at (82, 37).
    for (auto [x, y] : { std::pair { 3.2339857f, -2.3540044f }, { 3.5648296f, 1.8143843f }, { 0.0f, 4.0f },
                         { -3.5648298f, 1.8143836f }, { -3.2339852f, -2.3540049f } })
        EXPECT_TRUE (inked (at (7.0f + x), at (7.0f + y))) << x << ", " << y;
    EXPECT_TRUE (inked (at (7.0f), at (1.6f))) << "the notch";
}
