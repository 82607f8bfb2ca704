/*
 * Checks the functions that turn a module's switch, knobs and levels into strengths, counts,
 * colours and positions, by calling them directly with hand-worked numbers. The last test goes
 * through a real window instead: it gives the engine's played values and the knobs different
 * numbers and lets the age of the heartbeat decide which of the two the pictures read.
 */
#include "support/WindowFixture.h"
#include "views/AnimaPanePictures.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui::pictures;

TEST (WindowPictureLaws, PetalColoursTurnWithTintAndSaturateWithDepth)
{
    // Brightness runs from 0.55 at b = 0 to 1 at b = 1, so the last row's b = 0.5 gives 0.55 +
    // 0.45 × 0.5 = 0.775.
    struct Case { int pc; float b, tint, depth, hue, saturation, brightness; };
    const Case cases[] = {
        { 0, 1.0f, 200.0f, 0.0f, 0.08f, 0.18f, 1.0f },        // amber and clear
        { 3, 0.0f, 4000.0f, 1.0f, 0.6397f, 0.8f, 0.55f },      // 0.08 + 0.52 + 0.05 sin 7.2: blue and deep
        { 0, 0.5f, 50.0f, -1.0f, 0.08f, 0.18f, 0.775f },       // below the range: clamped
    };
    for (const auto& c : cases)
    {
        const auto colour = petalColour (c.pc, c.b, c.tint, c.depth);
        EXPECT_NEAR (colour.getHue(), c.hue, 0.005f);
        EXPECT_NEAR (colour.getSaturation(), c.saturation, 0.01f);
        EXPECT_NEAR (colour.getBrightness(), c.brightness, 0.01f);
        EXPECT_EQ (colour.getAlpha(), 255);
    }
}

TEST (WindowPictureLaws, WithEveryModuleOffThePicturesKeepTheirQuietStrengths)
{
    // With the other arguments high, a strength that forgot its switch would show here.
    EXPECT_TRUE (echoStrengths (false, 1.0f, 0.9f, 1.0f).empty()) << "no echoes";
    EXPECT_EQ (moteCount (false), 0) << "no motes";
    const auto flame = candleFlame (false, 1.0f, 1.0f);
    EXPECT_EQ (flame.height, 9.0f) << "an upright 9 px flame";
    EXPECT_EQ (flame.lean, 0.0f);
    EXPECT_FLOAT_EQ (flame.alpha, 0.12f);
    EXPECT_FLOAT_EQ (mistStrength (false, 1.0f, 1.0f), 0.08f);
    EXPECT_FLOAT_EQ (shaftStrength (false, 1.0f), 0.05f);
    EXPECT_EQ (bellSwing (false, 1.0f, 0.3f), 0.0f) << "the bell hangs still";
    EXPECT_EQ (breath (false, 1.0f, 1.0f), 0.0f);

    // And on, for contrast.
    EXPECT_FLOAT_EQ (shaftStrength (true, 1.0f), 0.4f);
    // With both values at zero this is 0.08, the same as with the switch off, so switching on
    // alone makes no jump.
    EXPECT_FLOAT_EQ (mistStrength (true, 0.0f, 0.0f), 0.4f * 0.2f);
    EXPECT_EQ (moteCount (true), 22);
    EXPECT_LT (moteSpeed (-0.5f), 0.0f) << "a negative rise makes the motes fall";
    const auto lit = candleFlame (true, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (lit.height, 18.0f);
    EXPECT_FLOAT_EQ (lit.lean, 3.0f);
}

TEST (WindowPictureLaws, EchoesFadeByTheirFeedbackAndAFirstOneStaysAtNone)
{
    // The weakest start, 0.25 × (0.4 + 0.6 × 0.3) = 0.145, times the floor 0.15 is 0.02175: one echo.
    const auto faint = echoStrengths (true, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ (faint.size(), 1u);
    EXPECT_NEAR (faint[0], 0.02175f, 1e-6f);
    // With mix 1 and a loud echo: 0.75 × 1 × 0.15 = 0.1125, then 0.0169 ends the row.
    const auto one = echoStrengths (true, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_NEAR (one[0], 0.1125f, 1e-6f);
    EXPECT_EQ (echoStrengths (true, 1.0f, 1.0f, 1.0f).size(), 6u);
}

TEST (WindowPictureLaws, AHeldNoteIsMarkedByItsOctave)
{
    // A whole octave shares one place: 48 and 59 both give 0.17, 60 starts the middle one, and 72
    // and 83 both give 0.83.
    EXPECT_FLOAT_EQ (heldMarkFraction (48), 0.17f);
    EXPECT_FLOAT_EQ (heldMarkFraction (59), 0.17f);
    EXPECT_FLOAT_EQ (heldMarkFraction (60), 0.5f);
    EXPECT_FLOAT_EQ (heldMarkFraction (72), 0.83f);
    EXPECT_FLOAT_EQ (heldMarkFraction (83), 0.83f);
    EXPECT_LT (heldMarkFraction (-1), 0.0f);
}

struct WindowLiveValueTest : orlo::test::WindowFixture {};

TEST_F (WindowLiveValueTest, ThePicturesAndTheSunFollowTheEngineFor399MillisecondsAfterItsLastBlock)
{
    std::uint32_t now = 50000;
    // The reader's clock reads now through a reference, so raising it ages the heartbeat without
    // any waiting.
    pane().reader.clock = [&now] { return now; };
    set (pid::tint, 900.0f);
    set (pid::light, 300.0f);
    processor->heardValues[pid::tint].store (1500.0f);
    processor->heardValues[pid::light].store (18000.0f);
    processor->heartbeat.store (now - 399u);
    EXPECT_FLOAT_EQ (pane().liveValue (pid::tint), 1500.0f);
    EXPECT_FLOAT_EQ (pane().sunPosition().y, 0.58f * h - 4.0f - 0.62f * 0.58f * h) << "the sun at the top of its track";
    now += 1;
    EXPECT_FLOAT_EQ (pane().liveValue (pid::tint), 900.0f) << "400 ms after the last block: the knob";
    EXPECT_FLOAT_EQ (pane().sunPosition().y, 0.58f * h - 4.0f);
    // In unsigned 32-bit arithmetic now minus this heartbeat wraps to 4294967291, far past the
    // limit of 400.
    processor->heartbeat.store (now + 5u);
    EXPECT_FLOAT_EQ (pane().liveValue (pid::tint), 900.0f) << "a heartbeat from the future counts as old";
}
