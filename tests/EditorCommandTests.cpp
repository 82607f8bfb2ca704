/*
 * Clicks the editor's buttons and moves its controls, then checks the outcome in the processor's
 * state, the status line and the undo history. Each test calls open() first, since controls are
 * looked up in the open editor. Buttons run through their onClick handler directly, while toggles,
 * knobs and faders get simulated mouse and key events, so gesture handling and step naming run
 * too. What a command replaces has to come back on undo, and one gesture has to add exactly one
 * step.
 */
#include "params/FactoryPresets.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "support/EditorSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

using namespace orlo::test;
using namespace orlo::candel::ui;

namespace
{
// The editor's header and section buttons, clicked as the player clicks them.
class EditorCommands : public EditorTest
{
protected:
    void click (const juce::String& name)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        auto& b = control<juce::Button> (name);
        ASSERT_TRUE (b.onClick != nullptr) << name;
        b.onClick();
    }
    juce::String status() const { return editor->getStatusText(); }
};
} // namespace

TEST_F (EditorCommands, PresetStepsWrapAndReport)
{
    open();
    const auto& list = factoryPresets();
    // Going back from program 0 wraps to size - 1, and the step forward from there wraps to 0, the
    // preset INIT.
    click (control::previous);
    EXPECT_EQ (processor->getCurrentProgram(), (int) list.size() - 1);
    EXPECT_EQ (status(), "PRESET  |  " + orlo::toUpper (list.back().name) + "  |  UNDO BRINGS BACK WHAT YOU HAD");
    click (control::next);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (status(), "PRESET  |  INIT  |  UNDO BRINGS BACK WHAT YOU HAD");
}

TEST_F (EditorCommands, EmptyRecInAndKeepReachTheProcessor)
{
    open();
    auto voice = std::make_shared<orlo::candel::Sample>();
    voice->buffer.setSize (2, 4800);
    voice->buffer.clear();
    voice->sampleRate = 48000.0;
    voice->name = "Voice";
    processor->applySample (voice);

    click (control::empty);
    EXPECT_EQ (processor->sample, nullptr);
    EXPECT_EQ (status(), "LA VOZ  |  EMPTY  |  UNDO BRINGS IT BACK");
    processor->undoManager.undo();
    // Pointers are compared: undo has to bring back the very same Sample object, not an equal
    // copy.
    EXPECT_EQ (processor->sample, voice);

    click (control::recIn);
    EXPECT_EQ (processor->engine.recorder.state.load(), 1);
    EXPECT_TRUE (status().startsWith ("REC IN  |  WAITING FOR SOUND")) << status();
    click (control::recIn);
    EXPECT_EQ (processor->engine.recorder.state.load(), 0);

    click (control::keep);
    EXPECT_EQ (status(), juce::String::fromUTF8 ("VAIVÉN IS OFF  |  NOTHING TO KEEP"));
}

TEST_F (EditorCommands, TheMidiButtonCancelsAnArmedLearnAndOpensNothing)
{
    open();
    processor->midiMap->arm (pid::form);
    click (control::midi);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (status(), "MIDI LEARN  |  CANCELLED");
    // dismissAllActiveMenus returns true if a menu was open, so false shows that the click opened
    // none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

//==============================================================================
// No control leaves an unnamed step: each toggle, knob and fader, moved with the mouse or with a
// key, makes one step named after its parameter and its old and new value texts.
TEST_F (EditorCommands, EveryControlNamesItsStepByMouseAndByKey)
{
    open();
    const auto named = [this] (int p)
    {
        // An empty result means the name fits; otherwise the name itself comes back, so that a
        // failed check prints it.
        const auto shown = lastStepName();
        const auto name = paramSpecs()[(size_t) p].name.toUpperCase();
        return shown.startsWith (name + "  ") && shown.contains (" > ") ? juce::String() : shown;
    };
    for (const auto& row : controlRows())
    {
        if (row.kind != ControlKind::toggle && row.kind != ControlKind::knob && row.kind != ControlKind::slider)
            continue;
        SCOPED_TRACE (row.name.toStdString());
        auto& c = controlFor (row.param);
        int steps = processor->undoManager.getUndoDescriptions().size();
        const auto step = [&] (const char* how)
        {
            pumpMessages (10);
            EXPECT_EQ (named (row.param), "") << how;
            // steps goes up by one per call, so a gesture that left two steps, or none, fails
            // here.
            EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), ++steps) << how;
        };
        if (row.kind == ControlKind::toggle)
        {
            press (c);
            release (c);
            step ("a click");
            EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
            step ("Return");
        }
        else
        {
            auto& knob = dynamic_cast<juce::Slider&> (c);
            knob.setPopupDisplayEnabled (false, false, nullptr); // JUCE's value bubble needs a screen
            knob.setValue (knob.getMinimum(), juce::sendNotificationSync); // as the host left it
            // The jump to the minimum can make a step of its own; flushing it and counting again
            // keeps it out of the drag's count.
            processor->flushParametersIntoUndo();
            steps = processor->undoManager.getUndoDescriptions().size();
            press (c);
            drag (c, row.vertical ? juce::Point<float> (0.0f, -30.0f) : juce::Point<float> (30.0f, -30.0f));
            release (c);
            step ("a drag");
            EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
            step ("a key");
        }
    }
}
