#include "params/FactoryPresets.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "support/EditorSupport.h"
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
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}
