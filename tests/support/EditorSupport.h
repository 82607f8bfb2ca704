#pragma once

#include "editor/DisplayArea.h"
#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"

#include <gtest/gtest.h>
#include <memory>

namespace orlo::test
{
// One tick of JUCE's own timer of the parameter tree, which copies parameter values into the undo
// history, when that timer is running (while a gesture of the window is open it waits).
void tickTreeTimer (OrloCandelProcessor&);

// A short mono recording written into the test home, for LA VOZ.
juce::File writeShortRecording (const juce::String& fileName);

// A processor of a given wrapper type, as JUCE's standalone holder or a plug-in wrapper makes it.
std::unique_ptr<OrloCandelProcessor> makeProcessor (juce::AudioProcessor::WrapperType type);

// One display with this user area and the mouse in its middle, for the editor's fit.
orlo::candel::ui::DisplaySource oneDisplay (juce::Rectangle<int> userArea);

// Writes an editor settings file with these values (an empty set removes the file).
void writeEditorSettings (const juce::StringPairArray& values);

// A processor and its editor on a 1920 x 1080 display with no settings file: the editor at 1400 x
// 864. Leaves no settings file, skin or look-and-feel behind.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void open (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3);
    void close();

    template <typename T = juce::Component>
    T& control (const juce::String& name)
    {
        auto* c = dynamic_cast<T*> (editor->controlNamed (name));
        if (c == nullptr)
            throw std::runtime_error (("no control " + name).toStdString());
        return *c;
    }
    template <typename T = juce::Component>
    T& controlFor (int param)
    {
        auto* c = dynamic_cast<T*> (editor->controlFor (param));
        if (c == nullptr)
            throw std::runtime_error (("no control for " + juce::String (param)).toStdString());
        return *c;
    }

    // Plain value of a parameter, and setting it as the host would.
    float value (int index) const;
    void setFromHost (int index, float plain);

    // The shown label of the undo step at the top of the history.
    juce::String lastStepName() const;

    // A press and release on a control with the mouse, dragged by (dx, dy) between them, as JUCE
    // sends them to the control and then to the editor that listens to its children.
    void press (juce::Component&, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void drag (juce::Component&, juce::Point<float> by);
    void release (juce::Component&);

    std::unique_ptr<orlo::candel::ui::ScopedDisplaySource> displays;
    std::unique_ptr<OrloCandelProcessor> processor;
    std::unique_ptr<OrloCandelEditor> editor;
    int savedSkin = 1;
    bool savedDescifre = true;
    juce::Point<float> pressPosition;
    juce::Time pressTime;
};
} // namespace orlo::test
