/*
 * Drives the pad engine of a real processor through time that the tests control: a test moves axis
 * parameters, sets the clock and ticks, then reads the target parameters, the grab state and the
 * undo history. Slots and settings live in the PAD child of the parameter tree, while the axes and
 * targets are ordinary parameters, and a tick carries a change from the first to the second. A
 * grab brackets that motion with one gesture per target and ends by timeout, by a switch or by a
 * replaced state. Tests that count undo actions call copyState first, since that flushes pending
 * parameter values into the tree.
 */
#include "pad/PadEngine.h"
#include "processor/FactoryPadTemplates.h"
#include "processor/OrloCandelProcessor.h"

#include "support/GestureCount.h"

#include <gtest/gtest.h>
#include <thread>

using orlo::pad::Engine;
using orlo::pad::PadTemplate;

using orlo::test::GestureCount;

namespace
{
// A processor whose pad engine runs on a clock and a front-window answer the test controls; the
// test calls the tick itself.
class PadEngineTest : public ::testing::Test
{
protected:
    PadEngineTest()
    {
        // Ticks are to come from tickAt, not from real time that passes while a test runs.
        engine.stopTimer();
        // The lambda captures this and reads nowMs at each call, so assigning nowMs before a tick
        // is enough to move time.
        engine.clock = [this] { return nowMs; };
        engine.foreground = [this] { return front; };
    }

    // The time is set first because the tick asks engine.clock for it.
    void tickAt (double ms) { nowMs = ms; engine.tick(); }
    // Counts on from the last tick: after tickAt (1000), advance (16) ticks at 1016.
    void advance (double ms) { tickAt (nowMs + ms); }
    // Takes a normalised value and writes it as a host would. The targets stay as they are until
    // the next tick.
    void moveAxis (int axis, float v) { engine.axes[(size_t) axis]->setValueNotifyingHost (v); }
    float axis (int a) const { return engine.axes[(size_t) a]->getValue(); }
    juce::RangedAudioParameter& param (int index) { return *p.params[(size_t) index]; }
    float value (int index) { return param (index).getValue(); }
    // Fetched anew at each call. A restored state or a removed child would leave a kept ValueTree
    // pointing at the old PAD child.
    juce::ValueTree pad() { return engine.padState(); }

    // Fills the corner slots in order from 0, so pass at most four ids and four flags. A true flag
    // makes its corner pull the target towards 0, a false one towards 1.
    void useCorners (std::initializer_list<const char*> ids, std::initializer_list<bool> down = { false, false, false, false })
    {
        PadTemplate t;
        t.corners = true;
        int i = 0;
        for (auto* id : ids) t.c[i++] = id;
        i = 0;
        for (bool d : down) t.d[i++] = d;
        // Applied with false, unlike in the test that undoes a template, which passes true.
        engine.applyTemplate (t, false);
    }

    // Declared before engine, which is bound to the pad engine that p owns.
    OrloCandelProcessor p;
    Engine& engine { *p.padEngine };
    // Equal to the time of the usual first tickAt (1000), so that tick lets no time pass.
    double nowMs = 1000.0;
    orlo::platform::Foreground front = orlo::platform::Foreground::none;
};
} // namespace

// Pins names and modes by position, because menu ids and other tests pick factory templates by
// index, such as 0 for an AXES one and 6 for a CORNERS one.
TEST (FactoryPadTemplates, TenInMenuOrderWithTheirPullDowns)
{
    const auto list = factoryPadTemplates();
    // Fatal on a wrong size, since the fixed indices below reach up to entry 9.
    ASSERT_EQ (list.size(), 10u);
    EXPECT_EQ (list.front().name, "THE WINDOW");
    EXPECT_EQ (list.back().name, "BREATH AND STONE");
    EXPECT_EQ (list[5].name, "THE SPACE");
    EXPECT_EQ (list[5].t[2], "spaceMix");
    EXPECT_EQ (list[5].t[3], "spacePre");

    for (const auto& t : list)
    {
        // These two templates have corner 2 pulling down; the other signs in the list stay up.
        const bool pulls = t.name == "DUSK TO DAWN" || t.name == "NEAR AND FAR";
        EXPECT_EQ (t.d[2], pulls) << t.name;
        EXPECT_FALSE (t.d[0] || t.d[1] || t.d[3]) << t.name;
        for (int i = 0; i < 4; ++i)
        {
            // A template uses one of its two slot arrays, chosen by its mode. The four ids there
            // must name known parameters and the other array must be blank, so a template never
            // carries slots for the mode it does not use.
            const auto& used = t.corners ? t.c[i] : t.t[i];
            EXPECT_GE (paramIndexOf (used), 0) << t.name;
            EXPECT_TRUE ((t.corners ? t.t[i] : t.c[i]).isEmpty()) << t.name;
        }
    }
    EXPECT_TRUE (list[6].corners);
    EXPECT_EQ (list[6].c[2], "spaceMix");
    EXPECT_EQ (list[9].c[1], "lowCut");
}

// Nothing has ticked yet in this test, so the seeding seen here took place while the processor was
// constructed.
TEST_F (PadEngineTest, FreshProcessorIsSeededFromTheWindowWithoutAnUndoStep)
{
    EXPECT_EQ (engine.factoryTemplates.size(), 10u);
    EXPECT_EQ (engine.targets.size(), OrloCandelProcessor::padTargetIndices().size());
    EXPECT_EQ (engine.padTemplateFile.getFileName(), "Pad Templates.xml");
    EXPECT_TRUE (engine.offerRandom);
    EXPECT_EQ (engine.targetGroup (0), "LA ZOV");

    const auto state = pad();
    EXPECT_EQ (state.getProperty ("template").toString(), "THE WINDOW");
    const char* expected[] { "tint", "depth", "light", "spaceMix" };
    for (int i = 0; i < 4; ++i)
    {
        // The same slot is read twice: here as the id text stored in the tree, and below as the
        // index into engine.targets that axisTarget finds for it.
        EXPECT_EQ (state.getProperty (juce::String ("t") + juce::String (i)).toString(), expected[i]);
        EXPECT_EQ (state.getProperty (juce::String ("c") + juce::String (i)).toString(), "");
        EXPECT_EQ (engine.targets[(size_t) engine.axisTarget (i)]->paramID, expected[i]);
    }
    EXPECT_FALSE (engine.cornersMode());
    // The player must not be able to undo the seeding: there is neither a step to take back nor an
    // action waiting in the open transaction.
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), 0);
}

// Each reader falls back to a default of its own, so an emptied PAD child still gives a usable
// pad: on, in AXES, without targets.
TEST_F (PadEngineTest, MissingPropertiesReadAsTheirDefaults)
{
    pad().removeAllProperties (nullptr);
    EXPECT_TRUE (engine.padOn());
    EXPECT_FALSE (engine.cornersMode());
    EXPECT_FALSE (engine.holdOn());
    EXPECT_FALSE (engine.driveOn());
    EXPECT_EQ (engine.driveRate(), 2);
    EXPECT_EQ (engine.driveShape(), 0);
    EXPECT_FLOAT_EQ (engine.driveSize(), 0.7f);
    EXPECT_EQ (engine.templateName(), "");
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (engine.axisTarget (i), -1);
        EXPECT_EQ (engine.cornerTarget (i), -1);
        EXPECT_FALSE (engine.cornerDown (i));
    }

    // The rate is clamped to 0..5 when it is read, so 9 gives 5 and -3 gives 0.
    pad().setProperty ("rate", 9, nullptr);
    EXPECT_EQ (engine.driveRate(), 5);
    pad().setProperty ("rate", -3, nullptr);
    EXPECT_EQ (engine.driveRate(), 0);
    pad().setProperty ("t0", "vozTune", nullptr); // a parameter the pad cannot drive
    pad().setProperty ("t1", "nonsense", nullptr);
    // The counter-case to the two ids above: a drivable parameter resolves, so -1 comes from the
    // id and not from the slot.
    pad().setProperty ("t2", "lfo2Depth", nullptr);
    EXPECT_EQ (engine.axisTarget (0), -1);
    EXPECT_EQ (engine.axisTarget (1), -1);
    EXPECT_EQ (engine.targets[(size_t) engine.axisTarget (2)]->paramID, "lfo2Depth");

    // The PAD child itself may be missing: readers create it without an undo step.
    p.apvts.state.removeChild (pad(), nullptr);
    EXPECT_TRUE (engine.padOn());
    // getChildWithName creates nothing, so a valid child here was made by the padOn call above.
    EXPECT_TRUE (p.apvts.state.getChildWithName ("PAD").isValid());
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST_F (PadEngineTest, RestoredStateWithoutSlotsIsSeededAgainAtTheNextTick)
{
    struct Case { const char* key; const char* value; bool seeded; };
    // The key decides, not its value. An empty t0 or c0 still counts as a stored pad, so one that
    // the player emptied stays empty, while t1 or hold alone does not prevent seeding.
    const Case cases[] { { "t1", "form", true }, { "c0", "", false }, { "t0", "", false }, { "hold", "1", true } };

    for (const auto& c : cases)
    {
        auto state = p.apvts.copyState();
        auto padChild = state.getChildWithName ("PAD");
        // state is a copy, so the live pad is untouched until setStateInformation takes the block.
        padChild.removeAllProperties (nullptr);
        // padOn defaults to true, so this false would show at once if seeding replaced the stored
        // settings.
        padChild.setProperty ("on", false, nullptr);
        padChild.setProperty (c.key, c.value, nullptr);
        if (auto xml = state.createXml())
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
            p.setStateInformation (block.getData(), (int) block.getSize());
        }
        advance (16);
        EXPECT_EQ (engine.templateName(), c.seeded ? "THE WINDOW" : "") << c.key;
        EXPECT_EQ (pad().getProperty ("t0").toString(), c.seeded ? "tint" : "") << c.key;
        EXPECT_FALSE (engine.padOn()) << "seeding leaves the other settings alone";
        EXPECT_FALSE (p.undoManager.canUndo());
    }
}

TEST_F (PadEngineTest, AxesModeWritesEachMovedAxisIntoItsSlot)
{
    tickAt (1000);
    // Read after the first tick, so that whatever that tick changes is not counted.
    const int rev = engine.revision;
    moveAxis (3, 0.8f); // W drives spaceMix
    advance (16);
    EXPECT_NEAR (value (pid::spaceMix), 0.8f, 1e-6f);
    EXPECT_EQ (engine.revision, rev + 1);
    EXPECT_TRUE (engine.grabbing);

    // Three axes in one tick raise the revision once.
    moveAxis (0, 0.1f); moveAxis (1, 0.2f); moveAxis (2, 0.3f);
    advance (16);
    EXPECT_EQ (engine.revision, rev + 2);
    EXPECT_NEAR (value (pid::tint), 0.1f, 1e-6f);
    EXPECT_NEAR (value (pid::depth), 0.2f, 1e-6f);
    EXPECT_NEAR (value (pid::light), 0.3f, 1e-6f);

    // A move of 1e-6 or less is no change.
    moveAxis (0, 0.1f + 0.9e-6f);
    // 0.1 and 0.1000009 are different floats, whose spacing there is below 1e-8. It is the
    // threshold that hides the move, not rounding.
    advance (16);
    EXPECT_EQ (engine.revision, rev + 2);

    // An empty slot writes nothing.
    pad().setProperty ("t3", "", nullptr);
    // Read after the property write, so only the rise that belongs to the axis move is counted.
    const int emptied = engine.revision;
    const float mix = value (pid::spaceMix);
    moveAxis (3, 0.2f);
    advance (16);
    EXPECT_EQ (value (pid::spaceMix), mix);
    EXPECT_EQ (engine.revision, emptied + 1);
}

// The revision follows the axes themselves, so it rises even with the pad off; the grab and the
// target writes depend on the pad being on.
TEST_F (PadEngineTest, PadOffRaisesTheRevisionButMovesNothing)
{
    pad().setProperty ("on", false, nullptr);
    tickAt (1000);
    const int rev = engine.revision;
    const float tint = value (pid::tint);
    moveAxis (0, 0.9f);
    advance (16);
    EXPECT_EQ (engine.revision, rev + 1);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (value (pid::tint), tint);
}

// Corner weights are (1-X)Y, XY, (1-X)(1-Y) and X(1-Y) for corners 0 to 3. A target moves from its
// base towards its goal by its corner's weight.
TEST_F (PadEngineTest, CornersBlendFromTheValuesAtTheGrab)
{
    useCorners ({ "form", "depth", "light", "bloom" }, { false, false, true, false });
    param (pid::form).setValueNotifyingHost (0.2f);
    param (pid::light).setValueNotifyingHost (0.6f);
    tickAt (1000);

    // X = 0, Y = 1 is corner 0: form goes all the way up.
    moveAxis (0, 0.0f); moveAxis (1, 1.0f);
    // This tick opens the grab and takes 0.2 and 0.6 as bases. Later ticks of the same grab blend
    // from these bases, not from the values they wrote themselves.
    advance (16);
    EXPECT_NEAR (value (pid::form), 1.0f, 1e-6f);
    EXPECT_NEAR (value (pid::light), 0.6f, 1e-6f);

    // At the middle each target moves a quarter of the way from its base to its goal.
    moveAxis (0, 0.5f); moveAxis (1, 0.5f);
    advance (16);
    // 0.2 + 0.2 = 0.4. Blending from the current value, 1.0 after the first move, would have left
    // form at 1.0.
    EXPECT_NEAR (value (pid::form), 0.2f + 0.25f * 0.8f, 1e-6f);
    EXPECT_NEAR (value (pid::light), 0.6f - 0.25f * 0.6f, 1e-6f); // corner 2 pulls down

    // X = 0, Y = 0 is corner 2.
    moveAxis (1, 0.0f); moveAxis (0, 0.0f);
    advance (16);
    EXPECT_NEAR (value (pid::light), 0.0f, 1e-6f);
    // Corner 0 has weight 0 here, so form is back at its base although it was written twice in
    // between.
    EXPECT_NEAR (value (pid::form), 0.2f, 1e-6f);
}

TEST_F (PadEngineTest, CornersSharingATargetAddTheirPullsAndUnknownIdsAreIgnored)
{
    useCorners ({ "form", "form", "nonsense", "form" }, { false, true, false, true });
    param (pid::form).setValueNotifyingHost (0.4f);
    tickAt (1000);
    moveAxis (0, 0.25f); moveAxis (1, 0.5f);
    advance (16);
    // w0 = 0.375 up, w1 = 0.125 down, w3 = 0.125 down.
    const float expected = 0.4f + (1.0f - 0.4f) * 0.375f + (0.0f - 0.4f) * 0.125f + (0.0f - 0.4f) * 0.125f;
    // 0.4 + 0.225 - 0.05 - 0.05 = 0.525. The unknown id at corner 2 has the weight 0.375, which is
    // dropped without scaling up the others.
    EXPECT_NEAR (value (pid::form), expected, 1e-6f);

    // Pulled by all four corners a target lands on the weighted mean of their goals, whatever its base.
    useCorners ({ "depth", "depth", "depth", "depth" }, { false, false, true, true });
    // Applying the new corners ended the running grab, so the next move takes 0.9 as a fresh base.
    param (pid::depth).setValueNotifyingHost (0.9f);
    moveAxis (1, 0.3f);
    advance (16);
    // X is still 0.25, but the two upper corners together weigh Y = 0.3 at any X. 0.9 + 0.3 x 0.1
    // - 0.7 x 0.9 = 0.3: the weights add up to 1, so the base cancels out.
    EXPECT_NEAR (value (pid::depth), 0.3f, 1e-6f);
}

// The blend depends on X and Y, so Z and W have nothing to write here. Their change still counts
// as the player's hand on the pad.
TEST_F (PadEngineTest, ZOrWAloneInCornersModeGrabsButWritesNothing)
{
    useCorners ({ "form", "depth", "light", "bloom" });
    tickAt (1000);
    const float before[] { value (pid::form), value (pid::depth), value (pid::light), value (pid::bloom) };
    const int rev = engine.revision;
    moveAxis (2, 0.7f);
    moveAxis (3, 0.4f);
    advance (16);
    EXPECT_EQ (engine.revision, rev + 1);
    EXPECT_TRUE (engine.grabbing);
    const float after[] { value (pid::form), value (pid::depth), value (pid::light), value (pid::bloom) };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (after[i], before[i]);
}

TEST_F (PadEngineTest, GrabOpensOneGestureSlotTargetAndTimesOutAfter400Ms)
{
    pad().setProperty ("t2", "tint", nullptr); // the same target twice: one gesture
    GestureCount tint (param (pid::tint)), mix (param (pid::spaceMix));
    tickAt (1000);
    moveAxis (0, 0.3f);
    // The grab starts at the tick that finds the move, so its 400 ms count from 2000, not from the
    // earlier tick at 1000.
    tickAt (2000);
    ASSERT_TRUE (engine.grabbing);
    // The slots name tint, depth, tint and spaceMix, which makes three different targets.
    EXPECT_EQ (engine.grabbed.size(), 3u);
    EXPECT_EQ (tint.begins, 1);
    // A grab opens gestures for the targets of slots whose axis did not move, too: W stands still
    // and spaceMix is opened all the same.
    EXPECT_EQ (mix.begins, 1);
    EXPECT_FLOAT_EQ (engine.grabX, 0.3f);

    // Exactly 400 ms after the change still belongs to the grab; at 401 it ends.
    tickAt (2400);
    EXPECT_TRUE (engine.grabbing);
    EXPECT_EQ (tint.ends, 0);
    tickAt (2401);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_TRUE (engine.grabbed.empty());
    EXPECT_EQ (tint.ends, 1);
    EXPECT_EQ (mix.ends, 1);

    // HOLD does not keep it; the pointer holding the dot does.
    engine.setHold (true);
    moveAxis (0, 0.6f);
    tickAt (3000);
    tickAt (3401);
    EXPECT_FALSE (engine.grabbing);
    moveAxis (0, 0.7f);
    tickAt (4000);
    engine.dragging = true;
    // Five seconds without a change: only the dragging flag keeps the grab alive.
    tickAt (9000);
    EXPECT_TRUE (engine.grabbing);
    engine.dragging = false;
    // The last change is 5001 ms old by now, so the first tick without the pointer ends the grab.
    tickAt (9001);
    EXPECT_FALSE (engine.grabbing);

    // A grab started before the pad was switched off still times out.
    moveAxis (0, 0.1f);
    tickAt (10000);
    pad().setProperty ("on", false, nullptr);
    tickAt (10401);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (tint.begins, tint.ends);
}

TEST_F (PadEngineTest, GrabTimeoutSurvivesTheMillisecondCounterWrapping)
{
    // 100 ms before 2^32, where a 32-bit millisecond count starts again at zero. The checks below
    // lie 400 and 401 ms later, on the far side, and must come out as they do elsewhere.
    tickAt (4294967296.0 - 100.0);
    moveAxis (0, 0.3f);
    tickAt (4294967296.0 - 100.0);
    ASSERT_TRUE (engine.grabbing);
    tickAt (4294967296.0 + 300.0);
    EXPECT_TRUE (engine.grabbing);
    tickAt (4294967296.0 + 301.0);
    EXPECT_FALSE (engine.grabbing);
}

// With nothing to follow the engine ticks slowly and changes nothing; a move on the message thread
// brings the 16 ms tick back before any tick runs, and one from another thread (a host's automation
// in its audio block) is taken in by the next slow tick.
TEST_F (PadEngineTest, TicksSlowlyWhileIdleAndFollowsAChangeAtOnce)
{
    // The fixture stopped the timer; here its interval is what is examined.
    engine.startTimer (Engine::busyTickMs);
    auto& timer = static_cast<juce::Timer&> (engine);
    // Goes through timerCallback, the entry the real timer uses, instead of calling tick()
    // directly.
    auto tickBy = [&] (double ms) { nowMs += ms; timer.timerCallback(); };

    tickBy (16);
    EXPECT_EQ (engine.getTimerInterval(), Engine::idleTickMs);
    const int revision = engine.revision;
    const float tint = value (pid::tint);
    for (int i = 0; i < 5; ++i)
        tickBy (Engine::idleTickMs);
    EXPECT_EQ (engine.revision, revision);
    EXPECT_EQ (value (pid::tint), tint);
    EXPECT_EQ (engine.getTimerInterval(), Engine::idleTickMs);

    moveAxis (0, 0.3f);
    EXPECT_EQ (engine.getTimerInterval(), Engine::busyTickMs);
    tickBy (Engine::busyTickMs);
    EXPECT_FLOAT_EQ (value (pid::tint), 0.3f);

    // The open grab keeps the fast tick until it ends, 401 ms after the change.
    tickBy (384);
    EXPECT_TRUE (engine.grabbing);
    EXPECT_EQ (engine.getTimerInterval(), Engine::busyTickMs);
    // 384 + 17 = 401 ms since the tick that took in the move, one past the life of a grab.
    tickBy (17);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (engine.getTimerInterval(), Engine::idleTickMs);

    // join() completes the move before the interval is read, so the check below cannot pass just
    // because the thread was late.
    std::thread ([this] { moveAxis (0, 0.6f); }).join();
    EXPECT_EQ (engine.getTimerInterval(), Engine::idleTickMs) << "no timer is started from another thread";
    tickBy (Engine::idleTickMs);
    EXPECT_FLOAT_EQ (value (pid::tint), 0.6f);
    // The slow tick that finds the move opens a grab, and the open grab asks for the fast rate.
    EXPECT_EQ (engine.getTimerInterval(), Engine::busyTickMs);
}

TEST (PadEngineRate, WhatKeepsTheFastTickAndWhatBringsItBack)
{
    struct Case
    {
        const char* what;
        std::function<void (OrloCandelProcessor&)> act;
        // busy is the rate the engine wants after the act; wakes tells whether its timer was
        // switched to that rate at once, without a tick.
        bool busy, wakes;
    };
    // The two flags differ in two rows. A move on another thread is work that no timer start
    // announces, and DRIVE with the pad off restarts the timer although nothing needs the fast
    // rate.
    const Case cases[] {
        { "an axis moved on the message thread", [] (auto& p) { p.padEngine->axes[2]->setValueNotifyingHost (0.4f); }, true, true },
        { "an axis moved on another thread", [] (auto& p) { std::thread ([&p] { p.padEngine->axes[3]->setValueNotifyingHost (0.4f); }).join(); }, true, false },
        { "DRIVE switched on", [] (auto& p) { p.padEngine->setDrive (true); }, true, true },
        { "DRIVE on with the pad off", [] (auto& p) { p.padEngine->setPadProperty ("on", false); p.padEngine->setDrive (true); }, false, true },
        { "a state restored", [] (auto& p) { p.apvts.replaceState (p.apvts.copyState()); }, true, true },
        { "the pointer taking the dot", [] (auto& p) { p.padEngine->dragging = true; p.padEngine->grab(); }, true, true },
    };
    for (const auto& c : cases)
    {
        // A processor for each case, so no grab or DRIVE setting is left over from the row before.
        OrloCandelProcessor p;
        auto& engine = *p.padEngine;
        engine.clock = [] { return 1000.0; };
        engine.foreground = [] { return orlo::platform::Foreground::none; };
        // One callback with nothing to follow settles the timer at the idle rate. Without that
        // start, a wake could not be told from a timer that was fast already.
        static_cast<juce::Timer&> (engine).timerCallback();
        ASSERT_EQ (engine.getTimerInterval(), Engine::idleTickMs) << c.what;

        c.act (p);
        EXPECT_EQ (engine.wantedTickMs(), c.busy ? Engine::busyTickMs : Engine::idleTickMs) << c.what;
        EXPECT_EQ (engine.getTimerInterval(), c.wakes ? Engine::busyTickMs : Engine::idleTickMs) << c.what;
    }
}

TEST_F (PadEngineTest, ReplacingTheStateDuringAGrabClosesItsGestures)
{
    GestureCount tint (param (pid::tint));
    tickAt (1000);
    moveAxis (0, 0.3f);
    advance (16);
    ASSERT_TRUE (engine.grabbing);
    ASSERT_EQ (tint.begins, 1);

    auto state = p.apvts.copyState();
    // In the copied tree a parameter is a child with an id and a value, so editing two of them
    // makes a state whose dot stands elsewhere than the live one.
    for (auto child : state)
        if (child.getProperty ("id").toString() == "padX")
            child.setProperty ("value", 0.8f, nullptr);
        else if (child.getProperty ("id").toString() == "padY")
            child.setProperty ("value", 0.1f, nullptr);
    p.apvts.replaceState (state);

    // No tick lies between the replacement and this check.
    EXPECT_EQ (tint.ends, 1) << "closed at once, not a tick later";
    EXPECT_FALSE (engine.grabbing);
    // The mark for the next tick to take the axes as they are: X has gone from 0.3 to 0.8, yet no
    // grab opens.
    EXPECT_TRUE (engine.resync.load());

    const float tintAfterRestore = value (pid::tint);
    advance (16);
    EXPECT_FALSE (engine.grabbing) << "the restored axes are no change of the player's";
    EXPECT_EQ (value (pid::tint), tintAfterRestore);
    // DRIVE now turns around the restored dot.
    EXPECT_FLOAT_EQ (engine.driveCentreX, 0.8f);
    EXPECT_FLOAT_EQ (engine.driveCentreY, 0.1f);
    EXPECT_EQ (tint.begins, tint.ends);
}

TEST_F (PadEngineTest, ApplyingATemplateEndsTheGrabAndKeepsTheOtherSettings)
{
    useCorners ({ "form", "depth", "light", "bloom" }, { true, true, true, true });
    // Hold, rate and size get values other than their defaults (off, 2 and 0.7), so a template
    // that reset them would show.
    pad().setProperty ("hold", true, nullptr);
    pad().setProperty ("rate", 4, nullptr);
    pad().setProperty ("size", 0.3, nullptr);
    GestureCount form (param (pid::form));
    tickAt (1000);
    moveAxis (0, 0.3f);
    advance (16);
    ASSERT_EQ (form.begins, 1);

    p.undoManager.beginNewTransaction ("template");
    engine.applyTemplate (engine.factoryTemplates[1], true);
    EXPECT_EQ (form.ends, 1);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_FALSE (engine.cornersMode());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (engine.padState().getProperty (juce::String ("c") + juce::String (i)).toString(), "");
        EXPECT_FALSE (engine.cornerDown (i));
    }
    EXPECT_EQ (engine.templateName(), "THE VOICES");
    EXPECT_TRUE (engine.holdOn());
    EXPECT_EQ (engine.driveRate(), 4);
    EXPECT_FLOAT_EQ (engine.driveSize(), 0.3f);

    // One undo brings back mode and signs together, because the whole template was written into
    // the single transaction opened above.
    p.undoManager.undo();
    EXPECT_TRUE (engine.cornersMode());
    EXPECT_TRUE (engine.cornerDown (3));
}

TEST_F (PadEngineTest, DriveSwitchWritesOnceAndSwitchingOffEndsTheGrab)
{
    moveAxis (0, 0.3f);
    moveAxis (1, 0.6f);
    // Flushes the two axis moves now, so that they do not count in the step opened next.
    p.apvts.copyState();
    p.undoManager.beginNewTransaction ("drive");
    engine.setDrive (true);
    // The second call finds DRIVE on and writes nothing, hence one action.
    engine.setDrive (true);
    EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), 1);
    EXPECT_FLOAT_EQ (engine.driveCentreX, 0.3f);
    EXPECT_FLOAT_EQ (engine.driveCentreY, 0.6f);

    GestureCount tint (param (pid::tint));
    tickAt (1000);
    // 60 x 16 = 960 ms, well beyond the 400 ms after which a grab would otherwise end.
    for (int i = 0; i < 60; ++i)
        advance (16);
    EXPECT_TRUE (engine.grabbing) << "DRIVE keeps the grab";
    engine.setDrive (false);
    EXPECT_FALSE (engine.grabbing);
    EXPECT_EQ (tint.begins, 1);
    EXPECT_EQ (tint.ends, 1);
}

TEST_F (PadEngineTest, AutomaticMotionStaysOutOfTheUndoHistory)
{
    useCorners ({ "form", "depth", "light", "bloom" });
    p.undoManager.beginNewTransaction ("player");
    engine.setDrive (true);
    p.apvts.copyState(); // the tree flushes with the undo manager
    const int actions = p.undoManager.getNumActionsInCurrentTransaction();
    ASSERT_EQ (actions, 1);
    const float formBefore = value (pid::form);

    tickAt (1000);
    // The tree is flushed during the 9.6 seconds of motion as well as after them, so a target
    // write that went through the undo manager would raise the count.
    for (int i = 0; i < 600; ++i)
    {
        advance (16);
        if (i % 5 == 0)
            p.apvts.copyState();
    }
    p.apvts.copyState();
    EXPECT_NE (value (pid::form), formBefore) << "DRIVE moved the targets";
    EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), actions);

    // Host automation of an axis moves the targets past the history as well (the axis itself is the host's).
    p.undoManager.beginNewTransaction ("stop");
    engine.setDrive (false);
    p.undoManager.beginNewTransaction ("automation");
    moveAxis (0, 0.05f);
    advance (16);
    p.apvts.copyState();
    EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), 1) << "only padX";

    // The probe is sound: a plain parameter write does land in the open step.
    param (pid::tint).setValueNotifyingHost (0.123f);
    p.apvts.copyState();
    EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), 2);

    // Undo takes back the player's switch, not the motion.
    p.undoManager.undo();
    // The first undo took back the automation step with padX and tint; this one takes back the
    // switching off, and the third the switching on.
    p.undoManager.undo();
    EXPECT_TRUE (engine.driveOn());
    p.undoManager.undo();
    EXPECT_FALSE (engine.driveOn());
}

TEST_F (PadEngineTest, MovesOfThePlayersPointerJoinTheOpenUndoStep)
{
    tickAt (1000);
    p.undoManager.beginNewTransaction ("drag");
    // The dragging flag marks the motion as the player's. The same axis move without it leaves the
    // target out of the history.
    engine.dragging = true;
    moveAxis (0, 0.9f);
    advance (16);
    p.apvts.copyState();
    EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), 2) << "padX and tint";
    engine.dragging = false;
    p.undoManager.undo();
    // The spec keeps its default in the parameter's own units, while value() is normalised.
    EXPECT_NEAR (value (pid::tint), param (pid::tint).convertTo0to1 (paramSpecs()[pid::tint].defaultValue), 1e-6f);
}

TEST_F (PadEngineTest, AnotherApplicationInFrontDemotesOnceAndComesBack)
{
    tickAt (1000);
    EXPECT_FALSE (engine.windowsDemoted);
    front = orlo::platform::Foreground::otherProcess;
    advance (16);
    EXPECT_TRUE (engine.windowsDemoted);
    // A second tick with the same answer changes nothing.
    advance (16);
    EXPECT_TRUE (engine.windowsDemoted);
    front = orlo::platform::Foreground::thisProcess;
    advance (16);
    EXPECT_FALSE (engine.windowsDemoted);
    EXPECT_TRUE (engine.demotedWindows.empty());
    // Outside the standalone program the system cannot tell who is in front: nothing is demoted.
    EXPECT_EQ (orlo::platform::foregroundOwner(), orlo::platform::Foreground::none);
}

// Uses no fixture, because the engine is destroyed on purpose and the fixture keeps a reference to
// it.
TEST (PadEngineLifetime, DestroyingTheProcessorDuringAGrabClosesTheGestures)
{
    auto p = std::make_unique<OrloCandelProcessor>();
    auto& engine = *p->padEngine;
    engine.clock = [] { return 1000.0; };
    GestureCount tint (*p->params[pid::tint]);
    engine.axes[0]->setValueNotifyingHost (0.2f);
    engine.tick();
    ASSERT_EQ (tint.begins, 1);
    // Just the engine goes; the parameter and its counter live on to see the gesture end. The
    // engine reference must not be used after this.
    p->padEngine.reset();
    EXPECT_EQ (tint.ends, 1);
}

// The processor runs the pad engine with or without a window: nothing on its side of the tree may
// reach the pad's panel (a view) or any other window code.
TEST (PadEngineLayout, TheProcessorsSideReachesNoWindowCode)
{
    // Two levels up from the fixtures folder is the folder that holds source.
    const auto source = juce::File (ORLO_TEST_FIXTURES).getParentDirectory().getParentDirectory().getChildFile ("source");
    // With a wrong path the loops would find no files and the test would pass without reading
    // anything; this check and the final count prevent that.
    ASSERT_TRUE (source.getChildFile ("pad").getChildFile ("PadEngine.h").existsAsFile());
    struct Side
    {
        const char* folder;
        bool withSubfolders;
    };
    int read = 0;
    for (const auto side : { Side { "pad", true }, Side { "processor", true }, Side { "dsp", true }, Side { "params", true } })
        for (const auto& f : source.getChildFile (side.folder).findChildFiles (juce::File::findFiles, side.withSubfolders))
        {
            ++read;
            for (const auto& line : juce::StringArray::fromLines (f.loadFileAsString()))
            {
                if (! line.trimStart().startsWith ("#include"))
                    continue;
                // Searched for anywhere in the include line, so a name below a folder counts too:
                // views/pad/PadPanel.h contains views/.
                for (const auto* windowSide : { "editor/", "views/", "menus/", "look/", "juce_gui_basics", "juce_gui_extra" })
                {
                    EXPECT_FALSE (line.contains (windowSide)) << f.getFullPathName() << ": " << line;
                }
            }
        }
    EXPECT_GT (read, 20);
}
