#include "pad/PadDrive.h"
#include "pad/PadEngine.h"
#include "processor/OrloCandelProcessor.h"

#include <gtest/gtest.h>
#include <cmath>

using orlo::pad::Engine;

namespace
{
class DriveTest : public ::testing::Test
{
protected:
    DriveTest()
    {
        engine.stopTimer();
        engine.clock = [this] { return nowMs; };
        engine.foreground = [] { return orlo::platform::Foreground::none; };
    }

    // Starts DRIVE from the dot's place with the given settings.
    void start (int shape, double size = 0.7, int rate = 2, float x = 0.5f, float y = 0.5f)
    {
        engine.axes[0]->setValueNotifyingHost (x);
        engine.axes[1]->setValueNotifyingHost (y);
        auto pad = engine.padState();
        pad.setProperty ("shape", shape, nullptr);
        pad.setProperty ("size", size, nullptr);
        pad.setProperty ("rate", rate, nullptr);
        engine.setDrive (true);
    }

    void tickAt (double ms) { nowMs = ms; engine.tick(); }
    float x() const { return engine.axes[0]->getValue(); }
    float y() const { return engine.axes[1]->getValue(); }

    OrloCandelProcessor p;
    Engine& engine { *p.padEngine };
    double nowMs = 1000.0;
};

struct ShapeCase
{
    int shape;
    double phase;
    double d, e; // expected offset in units of half the size
};
} // namespace

TEST_F (DriveTest, ShapesFollowTheHostPositionAsATable)
{
    const double s = std::sqrt (0.5);
    const double ease02 = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * 0.2);
    const ShapeCase cases[] = {
        { 0, 0.0, 1, 0 }, { 0, 0.25, 0, 1 }, { 0, 1.5, -1, 0 }, { 0, -0.25, 0, -1 },
        { 1, 0.125, s, 0.5 }, { 1, 0.25, 1, 0 }, { 1, 0.625, -s, 0.5 },
        { 2, 0.25, 1, 0 }, { 2, 0.75, -1, 0 }, { 2, 0.4, std::sin (0.8 * juce::MathConstants<double>::pi), 0 },
        { 3, 0.0, -1, 0 }, { 3, 0.5, 1, -1 }, { 3, 0.25, 0, 0.5 },
        { 4, 0.05, -1, 1 }, { 4, 0.3, 1, 1 }, { 4, 0.55, 1, -1 }, { 4, 0.8, -1, -1 },
        { 4, 0.01, -1, -1 + 2 * ease02 }, { 4, -0.2, -1, -1 }, { 4, -0.95, -1, 1 },
        { -7, 0.25, 0, 1 }, { -1, 0.0, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shape) + " at " + juce::String (c.phase));
        engine.setDrive (false);
        start (c.shape);
        engine.hostPlaying = true;
        engine.hostPpq = c.phase * 4.0; // rate 2: four beats a turn
        tickAt (nowMs + 16);
        EXPECT_NEAR (x(), 0.5 + 0.35 * c.d, 1e-5);
        EXPECT_NEAR (y(), 0.5 + 0.35 * c.e, 1e-5);
    }
}

TEST (DriveShapes, BounceTriangleAndSquareCornersAgreeWithTheirDefinitions)
{
    // tri is -1 at whole turns and +1 at half turns.
    EXPECT_DOUBLE_EQ (orlo::pad::driveTriangle (0.0), -1.0);
    EXPECT_DOUBLE_EQ (orlo::pad::driveTriangle (0.5), 1.0);
    EXPECT_DOUBLE_EQ (orlo::pad::driveTriangle (-0.25), 0.0);
    // BOUNCE at a quarter turn: tri(0.25) = 0 and tri(0.625) = 3 - 2.5.
    const auto b = orlo::pad::driveOffset (orlo::pad::bounce, 0.25);
    EXPECT_DOUBLE_EQ (b.x, 0.0);
    EXPECT_DOUBLE_EQ (b.y, 0.5);
    // The same four corners far into the song and far before it.
    for (double phase : { 1.0e9 + 0.05, -1.0e9 + 0.05 })
    {
        const auto q = orlo::pad::driveOffset (orlo::pad::square, phase);
        EXPECT_NEAR (std::abs (q.x), 1.0, 1e-6);
        EXPECT_NEAR (std::abs (q.y), 1.0, 1e-6);
    }
    EXPECT_EQ (orlo::pad::driveRateName (2), "1 BAR");
    EXPECT_EQ (orlo::pad::driveRateName (17), "8 BARS");
    EXPECT_EQ (orlo::pad::driveShapeName (1), "FIGURE 8");
    EXPECT_EQ (orlo::pad::driveShapeName (42), "DRIFT");
    EXPECT_EQ (orlo::pad::driveShapeName (-3), "CIRCLE");
}

TEST_F (DriveTest, SizeAndEdgesBoundEveryShape)
{
    for (int shape = 0; shape <= 5; ++shape)
    {
        engine.setDrive (false);
        start (shape, 0.0, 2, 0.3f, 0.8f);
        engine.hostPlaying = true;
        for (double ppq : { 0.3, 1.1, 2.7 })
        {
            engine.hostPpq = ppq;
            tickAt (nowMs + 16);
            EXPECT_NEAR (x(), 0.3f, 1e-6) << shape;
            EXPECT_NEAR (y(), 0.8f, 1e-6) << shape;
        }
    }

    // A large size from an off-centre dot flattens against the edge instead of leaving the pad.
    engine.setDrive (false);
    start (0, 1.0, 2, 0.9f, 0.5f);
    engine.hostPlaying = true;
    engine.hostPpq = 0.0;
    tickAt (nowMs + 16);
    EXPECT_EQ (x(), 1.0f);
}

TEST_F (DriveTest, TempoDrivesThePhaseWhileTheHostIsStopped)
{
    start (0);
    engine.hostPlaying = false;
    engine.hostBpm = 120.0;
    tickAt (1000); // first tick: no time has passed
    EXPECT_NEAR (x(), 0.85f, 1e-5);

    // Rate 2 at 120 BPM: a turn takes 2 s, so 0.5 s of ticks is a quarter turn.
    for (int i = 1; i <= 125; ++i)
        tickAt (1000 + 4.0 * i);
    EXPECT_NEAR (engine.drivePhase, 0.25, 1e-9);
    EXPECT_NEAR (x(), 0.5f, 1e-5);
    EXPECT_NEAR (y(), 0.85f, 1e-5);

    // A long gap counts as at most 0.25 s.
    tickAt (5000);
    EXPECT_NEAR (engine.drivePhase, 0.25 + 0.125, 1e-9);

    // The targets follow one tick behind the dot.
    const auto* tint = p.params[pid::tint];
    const float dotX = x();
    tickAt (5016);
    EXPECT_NEAR (tint->getValue(), dotX, 1e-6f);
    const double freePhase = engine.drivePhase;

    // While the host plays its position rules and the free phase does not move.
    engine.hostPlaying = true;
    engine.hostPpq = 6.0;
    tickAt (5032);
    EXPECT_NEAR (x(), 0.15f, 1e-5);
    EXPECT_NEAR (y(), 0.5f, 1e-5);
    EXPECT_EQ (engine.drivePhase, freePhase);

    // Paused while the pad is off or the pointer holds the dot.
    engine.hostPlaying = false;
    engine.dragging = true;
    tickAt (5048);
    EXPECT_EQ (engine.drivePhase, freePhase);
    engine.dragging = false;
    engine.padState().setProperty ("on", false, nullptr);
    tickAt (5064);
    EXPECT_EQ (engine.drivePhase, freePhase);
}

TEST_F (DriveTest, DriftEasesFromLegToLegWithinReachOfTheCentre)
{
    start (5, 0.5, 0, 0.6f, 0.4f); // rate 0: one beat a turn, a leg every quarter beat
    engine.hostPlaying = true;

    // From a count-in before bar 1 well into the song: the dot never jumps and never leaves the reach.
    float lastX = 0.6f, lastY = 0.4f;
    for (int i = 0; i <= 400; ++i)
    {
        engine.hostPpq = -2.0 + i * 0.01;
        tickAt (nowMs + 16);
        EXPECT_LE (std::abs (x() - 0.6f), 0.25f + 1e-6f) << i;
        EXPECT_LE (std::abs (y() - 0.4f), 0.25f + 1e-6f) << i;
        // A leg covers at most the whole reach (0.5) over 25 ticks, eased: no step is larger than 0.08.
        EXPECT_LT (std::abs (x() - lastX), 0.08f) << i;
        EXPECT_LT (std::abs (y() - lastY), 0.08f) << i;
        lastX = x();
        lastY = y();
    }

    // A new leg starts where the last one ended.
    engine.hostPpq = 10.24;
    tickAt (nowMs + 16);
    const float endX = engine.driftToX, endY = engine.driftToY;
    engine.hostPpq = 10.25;
    tickAt (nowMs + 16);
    EXPECT_EQ (engine.driftFromX, endX);
    EXPECT_EQ (engine.driftFromY, endY);
    EXPECT_NEAR (x(), endX, 1e-6f);
    EXPECT_NEAR (y(), endY, 1e-6f);
}
