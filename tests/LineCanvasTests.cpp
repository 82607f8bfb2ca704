/*
 * Checks how a canvas of float pixels gathers lines and is then laid over an image. Each test
 * sizes a canvas, adds lines, and reads back single pixels, the summed alpha or the range of
 * touched rows. Clearing between steps matters, because lines add to what is already there and
 * would otherwise mix with the next check.
 */
#include "look/LineCanvas.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using orlo::candel::ui::LineCanvas;

namespace
{
constexpr LineCanvas::Pixel white { 1.0f, 1.0f, 1.0f, 1.0f };

float totalAlpha (const LineCanvas& c)
{
    float sum = 0.0f;
    for (int y = 0; y < c.getHeight(); ++y)
        for (int x = 0; x < c.getWidth(); ++x)
            sum += c.at (x, y).a;
    return sum;
}
} // namespace

TEST (LineCanvas, ALineSpreadsItsWeightOverTwoPixelsPerStep)
{
    LineCanvas c;
    c.setSize (16, 8);
    // Six columns, 2 to 7, each get a weight of 1, split by the fraction of y: 3.25 puts 0.75 on
    // row 3 and 0.25 on row 4. The six weights make the total of 6.
    c.addLine (2.0f, 3.25f, 8.0f, 3.25f, white);
    EXPECT_FLOAT_EQ (c.at (2, 3).a, 0.75f);
    EXPECT_FLOAT_EQ (c.at (2, 4).a, 0.25f);
    EXPECT_FLOAT_EQ (c.at (8, 3).a, 0.0f) << "the end column is not drawn";
    EXPECT_FLOAT_EQ (totalAlpha (c), 6.0f);
    EXPECT_EQ (c.dirtyTop, 3);
    EXPECT_EQ (c.dirtyBottom, 4);

    // A diagonal is as bright per unit of length as a level line; lines add up.
    c.clearDirtyRows();
    EXPECT_FLOAT_EQ (totalAlpha (c), 0.0f);
    c.addLine (1.0f, 1.0f, 5.0f, 5.0f, white);
    c.addLine (1.0f, 1.0f, 5.0f, 5.0f, white);
    // Each diagonal is 4 x 1.414 = 5.66 long, so the two hold 11.31. Spread over at most eight
    // pixels, that is above 1 each on average, so stored alpha must not be clipped at 1.
    EXPECT_NEAR (totalAlpha (c), 2.0f * 4.0f * std::sqrt (2.0f), 1e-4f);
    // Steep lines walk the rows.
    c.clearDirtyRows();
    c.addLine (3.5f, 0.0f, 3.5f, 6.0f, white);
    EXPECT_FLOAT_EQ (c.at (3, 2).a, 0.5f);
    EXPECT_FLOAT_EQ (c.at (4, 2).a, 0.5f);
    EXPECT_EQ (c.dirtyTop, 0);
    EXPECT_EQ (c.dirtyBottom, 5);
}

TEST (LineCanvas, NothingIsWrittenOutsideTheBufferWhateverTheCoordinates)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Close to the largest float: the difference between big and -big overflows to infinity.
    // Likewise 1e20 + 10 rounds back to 1e20, so the last line has no width at all.
    const float big = 3.0e38f;
    struct Line { float x0, y0, x1, y1; };
    const Line lines[] = {
        { -50, 2, 80, 2 }, { -50, -0.5f, 80, -0.5f }, { 5, -40, 5, 90 }, { -0.5f, -30, -0.5f, 30 },
        { 15.9f, -3, 15.9f, 30 }, { -20, 30, 40, -20 }, { 0, 7.999f, 16, 7.999f }, { 0, 8, 16, 8 },
        { -1, -1, -1, -1 }, { 16, 8, 17, 9 }, { 0, 0, 1e6f, 1.0f }, { 0, 0, 1.0f, 1e6f }, { -big, 3, big, 4 },
        { 3, -big, 4, big }, { big, big, -big, -big }, { 3, 3, inf, 3 }, { nan, 1, 4, 4 }, { 1, 1, 4, nan },
        { -inf, -inf, inf, inf }, { 2, 1e-30f, 2e-30f, 7 }, { 1e20f, 2, 1e20f + 10, 5 },
    };
    LineCanvas c;
    c.setSize (16, 8);
    // One entry per column: rows 5 to 7 must stay empty in the second pass, while null in the
    // first means no limit.
    std::vector<float> limit (16, 5.0f);
    for (const float* rowLimit : { (const float*) nullptr, (const float*) limit.data() })
    {
        c.clearDirtyRows();
        c.setRowLimit (rowLimit);
        for (const auto& l : lines)
            c.addLine (l.x0, l.y0, l.x1, l.y1, white);
        c.setRowLimit (nullptr);
        EXPECT_GE (c.dirtyTop, 0);
        EXPECT_LE (c.dirtyBottom, 7);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // Since lines add up, a single NaN or infinity would stay in its pixel, so one
                // look after all the lines is enough.
                ASSERT_TRUE (std::isfinite (c.at (x, y).a)) << x << " " << y;
                if (rowLimit != nullptr && y >= 5)
                    EXPECT_EQ (c.at (x, y).a, 0.0f) << "a row at or below the column's limit stays empty";
            }
    }
}

TEST (LineCanvas, WhatIsDrawnSinceTheLastClearIsLaidOverTheImage)
{
    LineCanvas c;
    ASSERT_TRUE (c.setSize (12, 10));
    EXPECT_FALSE (c.setSize (12, 10)) << "the same size keeps the buffer";
    auto background = [] { juce::Image image (juce::Image::RGB, 12, 10, true); image.clear (image.getBounds(), juce::Colours::black); return image; };
    auto image = background();
    c.addLine (0, 3, 12, 3, white);
    c.blendOnto (image, false, nullptr);
    EXPECT_EQ (image.getPixelAt (5, 3).getBrightness(), 1.0f);
    EXPECT_EQ (image.getPixelAt (5, 4).getBrightness(), 0.0f) << "a line on a whole row leaves the row below untouched";

    c.clearDirtyRows();
    EXPECT_EQ (c.at (5, 3).a, 0.0f) << "clearing empties what was drawn";
    image = background();
    c.addLine (0, 6, 12, 6, white);
    c.blendOnto (image, false, nullptr);
    EXPECT_EQ (image.getPixelAt (5, 3).getBrightness(), 0.0f) << "a cleared line is laid over nothing again";
    EXPECT_EQ (image.getPixelAt (5, 6).getBrightness(), 1.0f);

    // A flash paints every drawn pixel in the given colour, at the pixel's own strength.
    c.clearDirtyRows();
    image = background();
    // Half strength takes green 0xc0 to 0x60 and red 0x20 to 0x10 over black. The line's own red
    // is higher than its green, so its own colour could not give this.
    c.addLine (0, 6, 12, 6, { 0.5f, 0.25f, 0.1f, 0.5f });
    const juce::Colour flash (0xff20c040);
    c.blendOnto (image, false, &flash);
    const auto p = image.getPixelAt (5, 6);
    EXPECT_NEAR (p.getGreen(), 0x60, 2);
    EXPECT_NEAR (p.getRed(), 0x10, 2);
}
