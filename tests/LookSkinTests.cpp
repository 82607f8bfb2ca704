/*
 * Checks the look at the level below whole controls: palette lookup, contrast correction, font
 * choice, panel headers, tooltip placement and the embedded fonts and drawings. Numbers and
 * colours are compared directly, and a few tests paint into a small image and probe it. The global
 * currentSkin selects palette and font, while the look-and-feel's own colours follow it only after
 * applySkinColours has run. Tests that change the global run on the LookTest fixture.
 */
#include "look/Fonts.h"
#include "look/LookAndFeel.h"
#include "look/Resources.h"
#include "look/Skin.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

using namespace orlo::candel;
using Slot = SkinPalette::Slot;
using orlo::test::LookTest;

TEST (Skins, PalettesByIndexWithOrloForAnythingElse)
{
    EXPECT_EQ (skinPalette (0)[Slot::background], juce::Colour (0xff1a1917));
    EXPECT_EQ (skinPalette (1)[Slot::background], juce::Colour (0xff151a21));
    EXPECT_EQ (skinPalette (2)[Slot::background], juce::Colour (0xff0a0b0b));
    EXPECT_EQ (skinPalette (2)[Slot::cool], juce::Colour (0xff5fb59a));
    EXPECT_EQ (skinPalette (1)[Slot::hot], juce::Colour (0xffc7a25e));
    // Addresses are compared, so an unknown index has to give the very same palette object and not
    // a copy with equal colours.
    EXPECT_EQ (&skinPalette (7), &skinPalette (0));
    EXPECT_EQ (&skinPalette (-1), &skinPalette (0));
    EXPECT_FALSE (skinPalette (0).useTitleFont);
    EXPECT_TRUE (skinPalette (1).useTitleFont);
    EXPECT_TRUE (skinPalette (2).useTitleFont);
    // This reads the global as it stands, so a test that ran earlier and left another skin behind
    // would make it fail.
    EXPECT_EQ (currentSkin, 1);

    for (int skin = 0; skin < 3; ++skin)
        for (auto c : skinPalette (skin).colours)
            EXPECT_TRUE (c.isOpaque());

    EXPECT_EQ (skinPalette (0).at (Slot::mainText, 0xd9), juce::Colour (0xd9e4e2da));
}

TEST (Skins, ReadableColourKeepsAReadableForegroundButOpaque)
{
    // White at a quarter of full alpha. Its contrast with black is already enough, so the colour
    // stays, but the result comes back opaque.
    const juce::Colour white40 (0x40ffffff);
    const auto r = readableColour (white40, juce::Colour (0xff000000), 5.0f);
    EXPECT_EQ (r, juce::Colour (0xffffffff));
}

TEST (Skins, ReadableColourLightensDimTextOnEveryPlate)
{
    for (int skin = 0; skin < 3; ++skin)
    {
        const auto& p = skinPalette (skin);
        const auto dim = p[Slot::dimText], plate = p[Slot::plate];
        // The dim text starts below the target in each skin, so readableColour has work to do; it
        // must lighten the text and keep its hue to within 0.02 of the full circle.
        EXPECT_LT (contrastRatio (dim, plate), 5.0f);
        const auto r = readableColour (dim, plate, 5.0f);
        EXPECT_NE (r, dim) << skin;
        EXPECT_GE (contrastRatio (r, plate), 5.0f) << skin;
        EXPECT_GT (r.getLightness(), dim.getLightness()) << skin;
        EXPECT_NEAR (r.getHue(), dim.getHue(), 0.02f) << skin;
        EXPECT_TRUE (r.isOpaque());
    }
    EXPECT_NEAR (contrastRatio (skinPalette (0)[Slot::dimText], skinPalette (0)[Slot::plate]), 3.6f, 0.15f);
}

TEST (Skins, ReadableColourDarkensOnBrightBackgroundsAndFallsBackToBlackOrWhite)
{
    // Find a grey whose luminance is as close to 0.18 from above as the bytes allow.
    juce::Colour grey;
    // The luminance of a grey rises with its byte value, so the first hit is the darkest grey that
    // reaches 0.18. White reaches it for certain, so the loop ends with grey set.
    for (int v = 0; v < 256; ++v)
        if (relativeLuminance (juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v)) >= 0.18f)
        {
            grey = juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v);
            break;
        }
    const auto mid = juce::Colour (0xff808080);
    const auto darker = readableColour (mid, grey, 2.0f);
    EXPECT_LT (darker.getLightness(), mid.getLightness());

    // No shade of the hue reaches 21:1 against mid grey.
    EXPECT_EQ (readableColour (juce::Colour (0xff3070a0), juce::Colour (0xff101010), 21.0f), juce::Colour (0xffffffff));
    // 21:1 is the ratio of pure white to pure black, out of reach for 101010 and f0f0f0. What
    // comes back is the better extreme: white on the dark background, black on the bright one.
    EXPECT_EQ (readableColour (juce::Colour (0xff3070a0), juce::Colour (0xfff0f0f0), 21.0f), juce::Colour (0xff000000));
}

TEST_F (LookTest, SkinFontHeights)
{
    struct Case
    {
        int skin;
        float size, height;
    };
    // Skin 0 enlarges small text: 10 becomes 14.0, a factor of 1.4, and 12 becomes 15.6, a factor
    // of 1.3, while 16 and 20 stay as they are. The other skins shrink it: 14 becomes 10.08 and 20
    // becomes 14.4, both 0.72 of the size, and 10 becomes 8.658, a milder cut of 0.866.
    const Case cases[] = { { 0, 10.0f, 14.0f }, { 0, 12.0f, 15.6f }, { 0, 16.0f, 16.0f }, { 0, 20.0f, 20.0f },
                           { 1, 10.0f, 8.658009f }, { 1, 14.0f, 10.08f }, { 2, 20.0f, 14.4f } };
    for (auto c : cases)
    {
        currentSkin = c.skin;
        const auto f = skinFont (c.size);
        EXPECT_NEAR (f.getHeight(), c.height, 1.0e-4f) << c.skin << " " << c.size;
        EXPECT_NEAR (f.getExtraKerningFactor(), c.skin == 0 ? 0.06f : 0.2f, 1.0e-6f);
    }

    currentSkin = 1;
    // The font must hold the same typeface object that titleTypeface returns, not a second one of
    // the same name.
    EXPECT_EQ (skinFont (12.0f).getTypefacePtr(), titleTypeface());
    EXPECT_TRUE (titleTypeface()->getName().containsIgnoreCase ("Syncopate"));

    // In ORLO the lettering comes from the default sans-serif face, which the look-and-feel replaced.
    currentSkin = 0;
    EXPECT_EQ (skinFont (12.0f).getTypefacePtr(), lookAndFeel->getLetteringTypeface());
    EXPECT_TRUE (lookAndFeel->getLetteringTypeface()->getName().containsIgnoreCase ("Saira"));
}

TEST (Skins, PanelHeaderTitlesSplitIntoTagAndTitle)
{
    struct Case
    {
        const char* title;
        const char* number;
        const char* rest;
    };
    // Only digits at the very start make a tag: A1 is part of the title, and 07 alone leaves no
    // title. Blanks after the tag, or before a title without one, are dropped. The two escaped
    // bytes are one accented letter in UTF-8, and the N after them is not a hex digit, so the
    // escape ends there.
    const Case cases[] = {
        { "01  EL ROSET\xc3\x93N", "01", "EL ROSET\xc3\x93N" },
        { "EL ROSET\xc3\x93N", "", "EL ROSET\xc3\x93N" },
        { "A1 THING", "", "A1 THING" },
        { "07", "07", "" },
        { " LEADING", "", "LEADING" },
        { "", "", "" },
    };
    for (auto c : cases)
    {
        const auto t = splitPanelTitle (juce::String::fromUTF8 (c.title));
        EXPECT_EQ (t.number, juce::String::fromUTF8 (c.number)) << c.title;
        EXPECT_EQ (t.rest, juce::String::fromUTF8 (c.rest)) << c.title;
    }

    // The outline is drawn in by half a pixel on each side: height 20 becomes 19 and x 3 becomes
    // 3.5. A width of 0.5 would give -0.5, and is held at 0.
    const auto tiny = panelHeaderOutline ({ 3.0f, 4.0f, 0.5f, 20.0f });
    EXPECT_EQ (tiny.getWidth(), 0.0f);
    EXPECT_EQ (tiny.getHeight(), 19.0f);
    EXPECT_EQ (tiny.getX(), 3.5f);
}

TEST_F (LookTest, PanelHeaderAndInsetBoxPaint)
{
    currentSkin = 0;
    const auto& p = skinPalette (0);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        drawPanelHeader (g, { 0.0f, 0.0f, 200.0f, 40.0f }, "01  EL ROSET\xc3\x93N", true);
    }
    // The tag plate at (12, 10, 20, 13), away from its digits, in slot 8 at alpha D1 over the plate.
    const auto plate = p.at (Slot::plate, 0xdb);
    EXPECT_LE (orlo::test::colourDistance (orlo::test::pixel (image, 13, 21), plate.overlaidWith (p.at (Slot::mainText, 0xd1))), 3);
    // Outside the tag, just the plate.
    EXPECT_LE (orlo::test::colourDistance (orlo::test::pixel (image, 100, 34), plate), 2);

    juce::Image noTag (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (noTag);
        drawPanelHeader (g, { 0.0f, 0.0f, 200.0f, 40.0f }, "EL ROSETON", true);
    }
    // Same pixel as in the tag check above: with no number in the title, the header leaves the tag
    // plate out.
    EXPECT_LE (orlo::test::colourDistance (orlo::test::pixel (noTag, 13, 21), plate), 2);

    juce::Image boxes (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (boxes);
        drawInsetBox (g, { 0.5f, 0.5f, 19.0f, 19.0f }, false);
        drawInsetBox (g, { 20.5f, 0.5f, 19.0f, 19.0f }, true);
    }
    EXPECT_EQ (orlo::test::pixel (boxes, 10, 10), p[Slot::deep]);
    // The last argument selects the fill: the deep slot for false, a slightly brightened face slot
    // for true.
    EXPECT_EQ (orlo::test::pixel (boxes, 30, 10), p[Slot::face].brighter (0.06f));
}

TEST_F (LookTest, SkinColoursFollowTheCurrentSkin)
{
    for (int skin = 0; skin < 3; ++skin)
    {
        currentSkin = skin;
        // findColour returns what was last stored, so changing currentSkin alone would leave the
        // colours of the skin before.
        lookAndFeel->applySkinColours();
        const auto& p = skinPalette (skin);
        EXPECT_EQ (lookAndFeel->findColour (juce::ResizableWindow::backgroundColourId), p[Slot::background]);
        EXPECT_EQ (lookAndFeel->findColour (juce::PopupMenu::highlightedBackgroundColourId), p.at (Slot::mainText, 0xd9));
        EXPECT_EQ (lookAndFeel->findColour (juce::TextEditor::outlineColourId), p[Slot::rule]);
        EXPECT_EQ (lookAndFeel->findColour (juce::BubbleComponent::outlineColourId), p[Slot::plateEdge]);
        EXPECT_EQ (lookAndFeel->findColour (juce::TextButton::buttonColourId), p[Slot::face]);
    }
}

TEST_F (LookTest, PopupMenusAndFonts)
{
    EXPECT_EQ (lookAndFeel->getPopupMenuBorderSize(), 4);
    EXPECT_FLOAT_EQ (lookAndFeel->getPopupMenuFont().getHeight(), 15.0f);
    juce::ComboBox box;
    EXPECT_FLOAT_EQ (lookAndFeel->getComboBoxFont (box).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lookAndFeel->getComboBoxFont (box).getExtraKerningFactor(), 0.06f);

    currentSkin = 2;
    juce::Image image (juce::Image::ARGB, 50, 30, true);
    {
        juce::Graphics g (image);
        lookAndFeel->drawPopupMenuBackground (g, 50, 30);
    }
    const auto& p = skinPalette (2);
    EXPECT_EQ (orlo::test::pixel (image, 25, 15), p[Slot::deep]);
    // Column 0 is the border, 0x4c or about 30 % of the main text colour over the deep plate.
    EXPECT_LE (orlo::test::colourDistance (orlo::test::pixel (image, 0, 15), p[Slot::deep].overlaidWith (p.at (Slot::mainText, 0x4c))), 2);
}

TEST_F (LookTest, TooltipsOpenAwayFromTheNearestEdgesAndStayInside)
{
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    const juce::String tip ("FORM: how the voice is shaped");
    const auto layout = layoutTooltipText (tip, 300.0f);
    const int w = (int) std::ceil (layout.getWidth()) + 22, h = (int) std::ceil (layout.getHeight()) + 16;

    const auto topLeft = lookAndFeel->getTooltipBounds (tip, { 100, 100 }, area);
    EXPECT_EQ (topLeft, juce::Rectangle<int> (116, 120, w, h));

    // From the lower right the box opens the other way, its right edge 12 pixels left of the mouse
    // and its bottom 8 above it. In the upper left it starts 16 right and 20 below, so (100, 100)
    // gives (116, 120).
    const auto bottomRight = lookAndFeel->getTooltipBounds (tip, { 900, 700 }, area);
    EXPECT_EQ (bottomRight, juce::Rectangle<int> (900 - w - 12, 700 - h - 8, w, h));

    // At the very centre it opens below and to the right (the centre itself is not "right of" it).
    EXPECT_EQ (lookAndFeel->getTooltipBounds (tip, { 500, 400 }, area).getPosition(), juce::Point<int> (516, 420));

    // A long tip wraps at 300 pixels, and a narrow parent cuts it to its own width.
    const juce::String longTip ("RESONANCE: how strongly the lattice rings at its cutoff, from a soft shelf to a singing whistle that "
                                "follows every note you play and every breath of the envelope");
    const auto wrapped = layoutTooltipText (longTip, 300.0f);
    EXPECT_LE (wrapped.getWidth(), 300.0f);
    EXPECT_GT (wrapped.getNumLines(), 1);
    const juce::Rectangle<int> narrow (0, 0, 120, 400);
    // Opening at 26 with a width of 120 would end at 146, past the parent, so the box has to be
    // moved back as well as cut.
    const auto cut = lookAndFeel->getTooltipBounds (longTip, { 10, 10 }, narrow);
    EXPECT_EQ (cut.getWidth(), 120);
    EXPECT_TRUE (narrow.contains (cut));
}

TEST (Resources, FontsLicencesAndDrawingsAreEmbedded)
{
    EXPECT_GT (resources::letteringFont().size, 10000);
    EXPECT_GT (resources::titleFont().size, 10000);
    EXPECT_GT (resources::kanaFont().size, 1000);

    const auto kana = kanaTypeface();
    ASSERT_NE (kana, nullptr);
    EXPECT_EQ (kana->getName(), "ORLO DESCIFRE Kana");

    const auto licences = resources::fontLicences();
    // An ASSERT, because the checks below index the three entries.
    ASSERT_EQ (licences.size(), 3u);
    EXPECT_TRUE (licences[0].text.contains ("SIL Open Font License"));
    EXPECT_TRUE (licences[1].text.contains ("Apache License"));
    EXPECT_TRUE (licences[2].text.contains ("SIL Open Font License"));

    for (auto name : { "Emblem", "Rosette" })
    {
        auto d = resources::drawing (name);
        ASSERT_NE (d, nullptr) << name;
        EXPECT_GT (d->getDrawableBounds().getWidth(), 50.0f) << name;
    }
    // A name that is not embedded gives null, not an empty drawing.
    EXPECT_EQ (resources::drawing ("Nothing"), nullptr);
}
