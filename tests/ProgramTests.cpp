/*
 * Drives a bare processor through its program, undo, hold and record-in calls and checks what the
 * host, the undo history and the stored values show afterwards. Values go in either as a whole
 * array through applyValues or one at a time as host changes, and are read back from the
 * processor's raw atomics in each parameter's own units. Steps are recognised by the undo
 * description with its stamp removed. Tests that ask whether anything can be undone first flush
 * the start-up values and clear the history, so that what they find there came from the call under
 * test.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "processor/Transactions.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace
{
// Counts what the host hears: value changes and gestures per parameter index.
struct HostEar : juce::AudioProcessorListener
{
    // Indexing these maps with [] creates a missing entry, so a test that wants to know whether a
    // parameter stayed silent has to use count(), and has to read size() before it indexes
    // changes.
    std::map<int, int> changes, gestures;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++gestures[index]; }
};

float plain (OrloCandelProcessor& p, int i) { return p.rawValues[(size_t) i]->load(); }

// Takes v in the parameter's own units and converts it first, because setValueNotifyingHost
// expects 0..1: a tempo goes in as 133, not as a fraction.
void setPlain (OrloCandelProcessor& p, int i, float v)
{
    auto* param = p.params[(size_t) i];
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

juce::String undoLabel (OrloCandelProcessor& p) { return unstampTransaction (p.undoManager.getUndoDescription()); }

// Makes the knobs' current values part of the tree without an undo step, as a fresh session would have.
void settle (OrloCandelProcessor& p)
{
    (void) p.apvts.copyState();
    // This has to come after copyState: the flush writes into a tree that the undo manager may be
    // watching, so clearing first could leave the flush behind as a step.
    p.undoManager.clearUndoHistory();
}
} // namespace

TEST (ApplyValues, OneNamedStepTouchingOnlyWhatDiffers)
{
    OrloCandelProcessor p;
    settle (p);
    HostEar ear;
    p.addListener (&ear);

    // Four entries are altered but just two may be reported. Starting from currentValues makes the
    // remaining entries compare equal, so they stay out of the count.
    auto v = p.currentValues();
    v[pid::form] = 0.9f;
    v[pid::tint] = 2000.0f;
    v[pid::spread] += 5.0e-7f;                                   // within 1e-6: no change
    v[pid::depth] = std::numeric_limits<float>::quiet_NaN();     // never a change
    p.applyValues (v, stampTransaction ("TEST  STEP"));
    p.removeListener (&ear);

    EXPECT_EQ (ear.changes.size(), 2u);
    EXPECT_EQ (ear.gestures[pid::form], 1);
    EXPECT_EQ (ear.gestures[pid::tint], 1);
    EXPECT_EQ (ear.changes.count (pid::spread), 0u);
    EXPECT_EQ (ear.changes.count (pid::depth), 0u);
    EXPECT_NEAR (plain (p, pid::form), 0.9f, 1e-6f);

    // Recorded inside its own transaction at once: undo, with no timer having run, takes both back.
    ASSERT_TRUE (p.undoManager.canUndo());
    EXPECT_EQ (undoLabel (p), "TEST  STEP");
    // A single undo has to restore both parameters and leave the history empty. Had each value
    // opened its own transaction, tint or form would still be changed and canUndo would stay true.
    p.undoManager.undo();
    EXPECT_NEAR (plain (p, pid::form), paramDefaults()[pid::form], 1e-6f);
    // Looser than for form because tint reaches into the thousands, where a float that has been
    // through 0..1 and back can't be exact to 1e-6.
    EXPECT_NEAR (plain (p, pid::tint), paramDefaults()[pid::tint], 1e-3f);
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (ApplyValues, TwoCallsAreTwoStepsAndAnUnchangedArrayLeavesItsNamePending)
{
    OrloCandelProcessor p;
    settle (p);
    auto v = p.currentValues();
    v[pid::form] = 0.6f;
    p.applyValues (v, stampTransaction ("FIRST"));
    // The array still holds 0.6 from the first call, so the second step covers 0.6 to 0.7 and
    // undoing it must land on 0.6, not on the default.
    v[pid::form] = 0.7f;
    p.applyValues (v, stampTransaction ("SECOND"));
    EXPECT_EQ (undoLabel (p), "SECOND");
    p.undoManager.undo();
    EXPECT_NEAR (plain (p, pid::form), 0.6f, 1e-6f);
    EXPECT_EQ (undoLabel (p), "FIRST");
    p.undoManager.redo();

    // Nothing differs: no host message, and the next undoable action opens the step under that name.
    HostEar ear;
    p.addListener (&ear);
    p.applyValues (p.currentValues(), stampTransaction ("PENDING"));
    p.removeListener (&ear);
    EXPECT_TRUE (ear.changes.empty());
    EXPECT_EQ (undoLabel (p), "SECOND");
    // The shores were empty already, yet the call still records an undoable action, and that
    // action turns the pending name into a real step.
    p.changeShores ({}, {});
    EXPECT_EQ (undoLabel (p), "PENDING");
}

TEST (ApplyValues, InfinityIsClampedAndPadAxesAreNeverTouched)
{
    OrloCandelProcessor p;
    auto v = p.currentValues();
    // Infinity differs from a finite value, so unlike a NaN it passes the change test and is then
    // limited to the range: tint ends at its top, 4000, and -50 for spaceMix ends at 0.
    v[pid::tint] = std::numeric_limits<float>::infinity();
    v[pid::spaceMix] = -50.0f;
    const float padX = p.apvts.getParameter ("padX")->getValue();
    p.applyValues (v, stampTransaction ("CLAMP"));
    EXPECT_EQ (plain (p, pid::tint), 4000.0f);
    EXPECT_EQ (plain (p, pid::spaceMix), 0.0f);
    EXPECT_EQ (p.apvts.getParameter ("padX")->getValue(), padX);
}

TEST (Programs, HostProgramList)
{
    OrloCandelProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 157);
    EXPECT_EQ (p.getProgramName (0), "INIT");
    EXPECT_EQ (p.getProgramName (1), "Lux Aeterna");
    // fromUTF8 is needed for the accented letter, since juce::String's plain char pointer
    // constructor expects ASCII.
    EXPECT_EQ (p.getProgramName (156), juce::String::fromUTF8 ("Vela tras Celosía"));
    // Valid indexes run from 0 to 156. One past the end and -1 both give an empty name instead of
    // reading outside the table.
    EXPECT_EQ (p.getProgramName (157), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    // Renaming has no effect, as the names keep coming from the factory table.
    p.changeProgramName (3, "RENAMED");
    EXPECT_EQ (p.getProgramName (3), factoryPresets()[3].name);

    settle (p);
    p.setCurrentProgram (0); // the current program: nothing happens
    EXPECT_FALSE (p.undoManager.canUndo());

    p.setCurrentProgram (62);
    EXPECT_EQ (p.getCurrentProgram(), 62);
    EXPECT_EQ (p.held.presetName, "Nevada");
    EXPECT_EQ (undoLabel (p), "PRESET  Nevada");
    EXPECT_NEAR (plain (p, pid::light), 16000.0f, 0.5f);

    // An index outside the list must leave both the current program and the parameter values as
    // they were, here still those of program 62.
    for (int bad : { 157, -1, 100000 })
    {
        const auto before = p.currentValues();
        p.loadProgram (bad);
        EXPECT_EQ (p.getCurrentProgram(), 62);
        EXPECT_EQ (p.currentValues(), before);
    }
}

// Runs an ordinary preset and INIT (program 0), each with the mix lock off and on, because the two
// conditions protect different groups of parameters.
TEST (Programs, CarryOverKeepsWhatAPresetChangeMustNotTouch)
{
    struct Case { int program; bool mixLock; };
    for (const auto& c : { Case { 5, false }, Case { 5, true }, Case { 0, false }, Case { 0, true } })
    {
        SCOPED_TRACE (juce::String (c.program) + (c.mixLock ? " lock" : " free"));
        OrloCandelProcessor p;
        // Starting from 30 makes both targets, 5 and 0, a real change of program.
        p.loadProgram (30);
        p.voyageName = "Claraboya";
        const std::pair<int, float> mine[] = { { pid::root, 48 }, { pid::tempo, 133 }, { pid::hold, 1 }, { pid::vaivenOn, 1 },
                                               { pid::vaivenPos, 0.4f }, { pid::vaivenRoute, 3 }, { pid::vaivenTide, 1 },
                                               { pid::vaivenTideRate, 2 }, { pid::vaivenTideShape, 1 }, { pid::vaivenCrossing, 7 },
                                               { pid::vaivenPad, 1 }, { pid::vaivenPadX, 0.3f }, { pid::vaivenPadY, 0.6f },
                                               { pid::zovLevel, 0.33f }, { pid::vozLevel, 0.22f }, { pid::output, -7 },
                                               { pid::mixLock, c.mixLock ? 1.0f : 0.0f } };
        for (const auto& [i, v] : mine)
            setPlain (p, i, v);

        p.loadProgram (c.program);
        const auto& preset = factoryPresets()[(size_t) c.program].values;
        const bool init = c.program == 0;
        for (const auto& [i, v] : mine)
        {
            const bool alwaysKept = i == pid::root || i == pid::tempo || i == pid::mixLock;
            const bool level = i == pid::zovLevel || i == pid::vozLevel || i == pid::output;
            // Root, tempo and the lock itself survive each load. The three levels survive when the
            // lock is on, and the others survive unless INIT is loaded. With program 0 and the
            // lock on, zovLevel stays at 0.33 but hold takes the preset's value; with program 5
            // and no lock it is the other way round.
            const bool kept = alwaysKept || (level ? c.mixLock : ! init);
            EXPECT_NEAR (plain (p, i), kept ? v : preset[(size_t) i], 1e-4f) << paramSpecs()[(size_t) i].id;
        }
        EXPECT_NEAR (plain (p, pid::light), preset[pid::light], 0.5f);
        EXPECT_EQ (p.voyageName, init ? "" : "Claraboya");
    }
}

TEST (Programs, UndoAndRedoMoveValuesAndTheHeldPresetTogether)
{
    OrloCandelProcessor p;
    p.loadProgram (3);
    p.loadProgram (40);
    EXPECT_EQ (p.held.presetName, "Congelar");
    EXPECT_EQ (plain (p, pid::vozMode), 2.0f);

    // The held preset has to travel in the same transaction as the values. If it were recorded
    // separately, one undo would leave the name of one preset beside the sound of another.
    p.undoManager.undo();
    EXPECT_EQ (p.held.presetName, factoryPresets()[3].name);
    EXPECT_EQ (p.held.program, 3);
    EXPECT_NEAR (plain (p, pid::light), factoryPresets()[3].values[pid::light], 0.5f);
    EXPECT_EQ (plain (p, pid::vozOn), 0.0f);

    p.undoManager.redo();
    EXPECT_EQ (p.held.presetName, "Congelar");
    EXPECT_EQ (p.held.program, 40);
    EXPECT_EQ (plain (p, pid::vozOn), 1.0f);

    // The preset already loaded, loaded again: a step holding only the held preset.
    p.loadProgram (40);
    EXPECT_EQ (undoLabel (p), "PRESET  Congelar");
    p.undoManager.undo();
    // The number can't tell whether the undo happened, because the step below also ends on 40. The
    // label is the same for the same reason: the first load of Congelar is now on top.
    EXPECT_EQ (p.held.program, 40);
    EXPECT_EQ (undoLabel (p), "PRESET  Congelar");
}

TEST (Programs, LoadingForgetsTheRandomMemory)
{
    OrloCandelProcessor p;
    // All three memories are filled by hand, without a roll, so that finding them empty after the
    // load proves that the load cleared them.
    p.originalValues = p.currentValues();
    p.showingOriginal = true;
    p.lastRoll = OrloCandelProcessor::Roll {};
    p.loadProgram (2);
    EXPECT_FALSE (p.originalValues.has_value());
    EXPECT_FALSE (p.showingOriginal);
    EXPECT_FALSE (p.lastRoll.has_value());
}

TEST (Hold, EveryToggleIsItsOwnStep)
{
    OrloCandelProcessor p;
    settle (p);
    p.toggleHold();
    EXPECT_EQ (plain (p, pid::hold), 1.0f);
    // The second toggle follows at once, with no timer in between, and must still open its own
    // step; merged with the first, hold would go from off to off and one undo would skip the ON
    // state.
    p.toggleHold();
    EXPECT_EQ (plain (p, pid::hold), 0.0f);
    EXPECT_EQ (undoLabel (p), "HOLD  OFF");
    p.undoManager.undo();
    EXPECT_EQ (plain (p, pid::hold), 1.0f);
    EXPECT_EQ (undoLabel (p), "HOLD  ON");
    p.undoManager.undo();
    EXPECT_EQ (plain (p, pid::hold), 0.0f);
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (RecIn, ArmsASixtySecondTakeAndLetsGo)
{
    orlo::test::Harness h (48000.0, 512);
    auto& p = h.processor();
    juce::StringArray lines;
    p.onStatus = [&] (const juce::String& s) { lines.add (s); };
    auto& rec = p.engine.recorder;

    p.toggleRecIn();
    EXPECT_EQ (rec.state.load(), 1);
    EXPECT_EQ (rec.take.getNumChannels(), 2);
    // Sixty seconds at the harness rate: 60 x 48000 = 2880000 samples per channel, allocated when
    // the take is armed.
    EXPECT_EQ (rec.take.getNumSamples(), 2880000);
    EXPECT_EQ (rec.writePosition.load(), 0);
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "REC IN  |  WAITING FOR SOUND ON THE INPUT (OR SIDE IN)  |  PRESS AGAIN TO KEEP IT");

    p.toggleRecIn();
    EXPECT_EQ (rec.state.load(), 0);
    EXPECT_EQ (lines[1], "REC IN  |  LET GO  |  NOTHING WAS RECORDED");

    // No audio runs here, so the recording state is set by hand. A press now just raises
    // stopRequest: the state stays at 2 and no status line is added.
    rec.state.store (2);
    p.toggleRecIn();
    EXPECT_TRUE (rec.stopRequest.load());
    EXPECT_EQ (rec.state.load(), 2);
    EXPECT_EQ (lines.size(), 2);

    // A finished take not yet written is dropped by a new press, which arms again.
    rec.state.store (3);
    rec.writePosition.store (1000);
    // stopRequest is still set from the press before, so arming has to clear it along with the
    // write position, or the new take would start with an old request to stop.
    p.toggleRecIn();
    EXPECT_EQ (rec.state.load(), 1);
    EXPECT_EQ (rec.writePosition.load(), 0);
    EXPECT_FALSE (rec.stopRequest.load());
}
