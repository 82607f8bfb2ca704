/*
 * Builds the processor and editor that window tests run on, and plays host, timer and mouse to
 * them. SetUp saves the process-wide skin and descifre flags, clears the settings file and
 * installs one fake display. A test then calls open, and TearDown undoes it all. The mouse helpers
 * share the position and time stored by press, so press has to come before drag or release.
 */
#include "support/EditorSupport.h"
#include "editor/EditorSettings.h"
#include "look/DecipherText.h"
#include "look/Skin.h"
#include "processor/Transactions.h"
#include "support/LookSupport.h"
#include "support/TestEnvironment.h"

namespace orlo::test
{
std::unique_ptr<OrloCandelProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    // The type is read while the processor is constructed, so it is set before make_unique and put
    // back afterwards, or later processors would inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto p = std::make_unique<OrloCandelProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

void tickTreeTimer (OrloCandelProcessor& processor)
{
    // Only a C-style cast may convert to an inaccessible base; static_cast would not compile here.
    auto& treeTimer = (juce::Timer&) processor.apvts; // a private base of JUCE's tree state
    if (treeTimer.isTimerRunning())
        treeTimer.timerCallback();
}

juce::File writeShortRecording (const juce::String& fileName)
{
    const auto file = testHome().getChildFile (fileName);
    juce::AudioBuffer<float> b (1, 480);
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    juce::WavAudioFormat wav;
    // The writer takes over the released stream, and its destruction on return completes the WAV
    // file.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return {};
    writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    return file;
}

orlo::candel::ui::DisplaySource oneDisplay (juce::Rectangle<int> userArea)
{
    orlo::candel::ui::DisplaySource s;
    s.displays = [userArea] { return std::vector<orlo::candel::ui::ScreenDisplay> { { userArea, userArea, true } }; };
    s.mousePosition = [userArea] { return userArea.getCentre(); };
    return s;
}

void writeEditorSettings (const juce::StringPairArray& values)
{
    const auto file = orlo::candel::ui::editorSettingsFile();
    // PropertiesFile loads what the file already holds, so without this delete old keys would
    // survive beside the new ones.
    file.deleteFile();
    if (values.size() == 0)
        return;
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile settings (file, orlo::candel::ui::editorSettingsOptions());
    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);
    settings.saveIfNeeded();
}

void EditorTest::SetUp()
{
    savedSkin = orlo::candel::currentSkin;
    savedDescifre = orlo::candel::descifreOn;
    writeEditorSettings ({});
    displays = std::make_unique<orlo::candel::ui::ScopedDisplaySource> (oneDisplay ({ 0, 0, 1920, 1080 }));
}

void EditorTest::TearDown()
{
    close();
    displays.reset();
    writeEditorSettings ({});
    orlo::candel::currentSkin = savedSkin;
    orlo::candel::descifreOn = savedDescifre;
}

void EditorTest::open (juce::AudioProcessor::WrapperType type)
{
    // Otherwise assigning the new processor would destroy the old one while its editor still
    // refers to it.
    close();
    processor = makeProcessor (type);
    editor = std::make_unique<OrloCandelEditor> (*processor);
}

void EditorTest::close()
{
    // The editor holds on to the processor it was built with, so it goes first.
    editor.reset();
    processor.reset();
}

float EditorTest::value (int index) const
{
    auto* p = processor->params[(size_t) index];
    return p->convertFrom0to1 (p->getValue());
}

void EditorTest::setFromHost (int index, float plain)
{
    auto* p = processor->params[(size_t) index];
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

juce::String EditorTest::lastStepName() const
{
    processor->flushParametersIntoUndo();
    return unstampTransaction (processor->undoManager.getUndoDescription());
}

void EditorTest::press (juce::Component& c, juce::ModifierKeys mods)
{
    pressPosition = c.getLocalBounds().getCentre().toFloat();
    pressTime = juce::Time::getCurrentTime();
    auto e = mouseAt (c, pressPosition, mods, pressTime, pressPosition);
    c.mouseDown (e);
    editor->mouseDown (e);
}

void EditorTest::drag (juce::Component& c, juce::Point<float> by)
{
    // The offset counts from the press, not from the previous drag: calls with (10, 0) and then
    // (20, 0) end 20 pixels away, not 30.
    auto e = mouseAt (c, pressPosition + by, juce::ModifierKeys::leftButtonModifier, pressTime + juce::RelativeTime::milliseconds (50),
                      pressPosition);
    c.mouseDrag (e);
}

void EditorTest::release (juce::Component& c)
{
    // The button comes up at the press position, wherever the last drag ended, 100 ms after the
    // press.
    auto e = mouseAt (c, pressPosition, {}, pressTime + juce::RelativeTime::milliseconds (100), pressPosition);
    c.mouseUp (e);
    editor->mouseUp (e);
}
} // namespace orlo::test
