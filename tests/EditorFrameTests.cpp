/*
 * Opens the editor on a processor and checks the frame around the controls: first size and skin,
 * placement, undo step names, keys, drops and status lines. The fixture tests call open(), change
 * parameters as the host or by a mouse gesture, and read values back through the processor.
 * Gestures and host changes meet in one undo manager, so several tests flush pending changes, or
 * pump messages past a 300 ms delay, before they read step names. The settings file tests need no
 * editor; they share one path and so delete the file before and after.
 */
#include "editor/EditorSettings.h"
#include "look/DecipherText.h"
#include "look/Skin.h"
#include "processor/Transactions.h"
#include "support/EditorSupport.h"
#include "support/HangGuard.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/MessageLoop.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"
#include "views/WindowView.h"

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace orlo::test;
using namespace orlo::candel::ui;
using WT = juce::AudioProcessor::WrapperType;

namespace
{
class EditorFrame : public EditorTest
{
};

//==============================================================================
// What the settings file and the screen make of the first window.
struct SettingsCase
{
    const char* what;
    // The input of a case: the keys stored before the editor opens, then the usable screen area
    // and the kind of host. An empty list stands for no stored key at all.
    std::vector<std::pair<const char*, const char*>> settings;
    juce::Rectangle<int> userArea;
    WT wrapper;
    // From here on the members are what the open editor has to show. Width and height are one
    // scale times 1400 x 864: 1.75 gives 2450 x 1512, and 0.5 gives 700 x 432.
    int skin;
    int width, height;
    int animaRate;
    bool descifre;
};

// Without a stored scale the window shrinks to suit the screen: at 1280 x 720 the standalone
// program opens at about 0.76 (1063 / 1400) and a plug-in at 0.66 (924 / 1400). It stops at 0.5,
// even on a 600 x 400 screen that 700 x 432 overflows. Stored values out of range are replaced:
// skin 5 becomes 1, scale 3 becomes 1.75 and animaRate -3 becomes 0.
const SettingsCase settingsCases[] = {
    { "no file", {}, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 1, 1400, 864, 0, true },
    { "skin 5 is NOCHE", { { "skin", "5" } }, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 1, 1400, 864, 0, true },
    { "skin 0 is ORLO", { { "skin", "0" } }, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 0, 1400, 864, 0, true },
    { "skin 2 is AZABACHE", { { "skin", "2" } }, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 2, 1400, 864, 0, true },
    { "scale 3 is 1.75", { { "scale", "3.0" } }, { 0, 0, 4000, 3000 }, WT::wrapperType_VST3, 1, 2450, 1512, 0, true },
    { "scale 0.2 is 0.5", { { "scale", "0.2" } }, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 1, 700, 432, 0, true },
    { "1280 x 720, standalone", {}, { 0, 0, 1280, 720 }, WT::wrapperType_Standalone, 1, 1063, 656, 0, true },
    { "1280 x 720, plug-in", {}, { 0, 0, 1280, 720 }, WT::wrapperType_VST3, 1, 924, 570, 0, true },
    { "600 x 400 stays at 0.5", {}, { 0, 0, 600, 400 }, WT::wrapperType_VST3, 1, 700, 432, 0, true },
    { "animaRate 2 turns deciphering off", { { "animaRate", "2" }, { "descifre", "1" } }, { 0, 0, 1920, 1080 },
      WT::wrapperType_VST3, 1, 1400, 864, 2, false },
    { "animaRate -3 is 0", { { "animaRate", "-3" } }, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 1, 1400, 864, 0, true },
    { "descifre off", { { "descifre", "0" } }, { 0, 0, 1920, 1080 }, WT::wrapperType_VST3, 1, 1400, 864, 0, false },
};
} // namespace

TEST_F (EditorFrame, OpensAsItsSettingsAndTheScreenSay)
{
    for (const auto& c : settingsCases)
    {
        SCOPED_TRACE (c.what);
        juce::StringPairArray values;
        for (const auto& [key, value] : c.settings)
            values.set (key, value);
        // The file and the screen have to be in place before open(), because the editor takes its
        // first size and skin from them while it is built.
        writeEditorSettings (values);
        ScopedDisplaySource screen (oneDisplay (c.userArea));
        // Both globals start with a value the case does not expect, so a result left over from the
        // round before cannot pass for one that open() set.
        orlo::candel::currentSkin = 7;
        orlo::candel::descifreOn = ! c.descifre;

        open (c.wrapper);
        EXPECT_EQ (orlo::candel::currentSkin, c.skin);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (dynamic_cast<WindowView&> (control (control::windowView)).pane.animaRate, c.animaRate);
        EXPECT_EQ (orlo::candel::descifreOn, c.descifre);

        // The constructor's own resize writes no scale.
        close();
        // A fresh reader looks at the disk, not at the closed editor's copy. Only the presence of
        // the key is compared: a case that stored a scale still has one, and the others must not
        // have gained it.
        juce::PropertiesFile after (editorSettingsFile(), editorSettingsOptions());
        EXPECT_EQ (after.containsKey ("scale"), values.containsKey ("scale"));
    }
}

TEST_F (EditorFrame, OpensItsSettingsFileByItsFullPathUnderTheConfigFolder)
{
    EXPECT_EQ (editorSettingsFile(), testHome().getChildFile (".config/Hollin Ravivaz/ORLO CANDEL.settings"));
    open();
    editor->storeSetting ("skin", 0);
    // The explicit save puts the file on disk now, so the next check does not depend on when a
    // stored setting would be written by itself.
    ASSERT_TRUE (editor->getSettings()->saveIfNeeded());
    EXPECT_TRUE (editorSettingsFile().existsAsFile());
    EXPECT_EQ (editor->getSettings()->getFile(), editorSettingsFile());
}

// The settings file is shared: the standalone holder and the editor, or a plug-in beside the
// standalone program, each keep their own keys in it.
TEST (EditorSettingsFile, TwoKeepersOfOneFileEachWriteOnlyTheirOwnChanges)
{
    const auto file = editorSettingsFile();
    file.deleteFile();
    {
        // Both keepers stay open on the same file while their changes alternate, so one writes
        // while the other's keys are already there. filterState goes from AAAA to BBBB and skin is
        // set and then removed, so the last change of a key has to win.
        SettingsFile holder (file, editorSettingsOptions());
        SettingsFile editor (file, editorSettingsOptions());
        holder.setValue ("filterState", "AAAA");
        editor.setValue ("skin", 0);
        holder.setValue ("windowX", 40);
        editor.setValue ("scale", 1.25);
        editor.removeValue ("skin");
        holder.setValue ("filterState", "BBBB");
    }
    // A keeper that read the file before another changed a key writes only its own change, not its
    // stale copy of that key.
    {
        SettingsFile early (file, editorSettingsOptions());
        SettingsFile later (file, editorSettingsOptions());
        later.setValue ("windowX", 80);
        // early was built when windowX was still 40, before later changed it to 80. If this write
        // put back everything early holds, 40 would return; the check below wants 80. skin takes
        // two values and is then removed, so the removal has to reach the file as well.
        early.setValue ("skin", 2);
        early.setValue ("skin", 0);
        early.removeValue ("skin");
    }
    juce::PropertiesFile juces (file, editorSettingsOptions()); // JUCE's own reader takes it too
    EXPECT_EQ (juces.getIntValue ("windowX"), 80);
    EXPECT_EQ (juces.getValue ("filterState"), "BBBB");
    EXPECT_DOUBLE_EQ (juces.getDoubleValue ("scale"), 1.25);
    EXPECT_FALSE (juces.containsKey ("skin"));

    // A value that is XML itself, as JUCE writes the holder's audio setup, comes back whole.
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    juces.setValue ("audioSetup", &setup);
    // JUCE does the writing here and SettingsFile the reading, so this covers a file that
    // SettingsFile did not write itself. filterState is read again below to show that the XML
    // value does not disturb its neighbours.
    ASSERT_TRUE (juces.save());
    SettingsFile reread (file, editorSettingsOptions());
    const auto xml = reread.getXmlValue ("audioSetup");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("deviceType"), "ALSA");
    EXPECT_EQ (reread.getValue ("filterState"), "BBBB");
    file.deleteFile();
}

// Two keepers writing at the same moment (two instances, or the standalone program beside a
// plug-in) each merge and write in turn: no change of one is lost under the other's write.
TEST (EditorSettingsFile, TwoKeepersWritingAtOnceLoseNoChange)
{
    const auto file = editorSettingsFile();
    file.deleteFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    constexpr int changes = 60;
    {
        SettingsFile first (file, editorSettingsOptions()), second (file, editorSettingsOptions());
        // A start gate: each writer counts itself in and spins until both have arrived, so that
        // the 60 changes of one run against those of the other instead of after them.
        std::atomic<int> ready { 0 };
        auto writer = [&ready] (SettingsFile& keeper, const char* prefix)
        {
            ++ready;
            while (ready.load() < 2) {}
            for (int i = 0; i < changes; ++i)
                keeper.setValue (prefix + juce::String (i), i);
        };
        // std::thread copies its arguments, so std::ref is needed to hand each writer the keeper
        // itself.
        std::thread a (writer, std::ref (first), "a"), b (writer, std::ref (second), "b");
        // Both threads have to end inside this block, since they use the keepers and the counter
        // declared in it.
        a.join();
        b.join();
    }
    // The new reader has to find all 120 keys, a0 to a59 and b0 to b59. Missing ones are collected
    // first, so one failure names every lost key.
    SettingsFile reread (file, editorSettingsOptions());
    juce::StringArray lost;
    for (const auto* prefix : { "a", "b" })
        for (int i = 0; i < changes; ++i)
            if (! reread.containsKey (prefix + juce::String (i)))
                lost.add (prefix + juce::String (i));
    EXPECT_TRUE (lost.isEmpty()) << lost.joinIntoString (" ");
    // The settings file has to be the only entry in its folder, so no helper file of a write may
    // stay behind. This also needs the folder to hold nothing else when the test starts.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    file.deleteFile();
}

// The same with the other keeper in another process: this test binary started again as the writer.
TEST (EditorSettingsFile, TwoProcessesWritingAtOnceLoseNoChange)
{
    constexpr const char* writerFile = "ORLO_TEST_SETTINGS_WRITER";
    constexpr int changes = 60;
    // The variable decides the role. Unset, this process is the parent and starts a child; set to
    // a path, it is the writer, which stores b0 to b179 and returns before it could start a child
    // of its own.
    if (const auto* path = std::getenv (writerFile))
    {
        SettingsFile keeper (juce::File (juce::CharPointer_UTF8 (path)), editorSettingsOptions());
        for (int i = 0; i < changes * 3; ++i)
            keeper.setValue ("b" + juce::String (i), i);
        return;
    }

    const auto file = editorSettingsFile();
    file.deleteFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The child inherits the environment at its start, so the variable has to be set before that
    // and can be taken away right after. The filter makes the child run this one test alone.
    setenv (writerFile, file.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess writer;
    const bool started = writer.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                           "--gtest_filter=EditorSettingsFile.TwoProcessesWritingAtOnceLoseNoChange" },
                                       0);
    unsetenv (writerFile);
    ASSERT_TRUE (started);
    // Each call builds a new keeper and so looks at the file as it is at that moment.
    const auto written = [&file] (const char* key) { return SettingsFile (file, editorSettingsOptions()).containsKey (key); };
    // Seeing b0 proves that the child is up and writing before the 60 changes here begin. It has
    // 180 to make, so the two are likely to overlap; without an overlap the test would show
    // little.
    ASSERT_TRUE (waitFor ([&] { return written ("b0"); }, 20000)) << "the writer never wrote";
    {
        SettingsFile keeper (file, editorSettingsOptions());
        for (int i = 0; i < changes; ++i)
            keeper.setValue ("a" + juce::String (i), i);
    }
    // Only after the child has ended is every b key due in the file, and its exit code tells
    // whether its own run of the test passed.
    ASSERT_TRUE (writer.waitForProcessToFinish (20000));
    EXPECT_EQ (writer.getExitCode(), 0u);

    SettingsFile reread (file, editorSettingsOptions());
    juce::StringArray lost;
    // 240 keys are due: a0 to a59 and b0 to b179. The loop runs to 180 for both prefixes, so the
    // condition asks for an a key only while i is below 60: at i = 75, b75 is required and a75 is
    // passed over.
    for (int i = 0; i < changes * 3; ++i)
        for (const auto& key : { "a" + juce::String (i), "b" + juce::String (i) })
            if ((i < changes || key.startsWith ("b")) && ! reread.containsKey (key))
                lost.add (key);
    EXPECT_TRUE (lost.isEmpty()) << lost.joinIntoString (" ");
    file.deleteFile();
}

TEST (EditorSettingsFile, AWriteThatCannotCompleteLeavesTheOldFileAndADamagedOneReadsAsEmpty)
{
    const auto file = editorSettingsFile();
    file.deleteFile();
    SettingsFile settings (file, editorSettingsOptions());
    settings.setValue ("skin", 2);
    juce::MemoryBlock before;
    // No save is called before this load, so setValue itself has to have put the file on disk. Its
    // bytes are what the file must still hold after the failed write.
    ASSERT_TRUE (file.loadFileAsData (before));

    {
        // The value stored next is 240 characters long (12 x 20), so the new content cannot fit a
        // limit of 40. The limit ends with the block, before the file is read and saved again.
        ScopedFileSizeLimit limit (40); // the disk fills up halfway through the write
        settings.setValue ("random", juce::String::repeatedString ("ZOV VOZ LFO|", 20));
        EXPECT_FALSE (settings.saveIfNeeded());
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_TRUE (after == before);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no copy left behind
    // A failed save has to leave the change marked as unsaved; otherwise this call would find
    // nothing to do, and random would be missing when the file is read again.
    EXPECT_TRUE (settings.saveIfNeeded()); // room again: the change is written after all
    EXPECT_TRUE (SettingsFile (file, editorSettingsOptions()).getValue ("random").startsWith ("ZOV VOZ LFO|"));

    // A damaged file (one JUCE's own parser never returns from) gives no settings, at once.
    ASSERT_TRUE (juce::File (ORLO_TEST_FIXTURES).getChildFile ("preset-stray-processing-instruction.candel").copyFileTo (file));
    EXPECT_EQ (SettingsFile (file, editorSettingsOptions()).getAllProperties().size(), 0);

    // The same damage inside one value that is XML (the standalone holder's audio setup, which JUCE
    // parses again when it opens the devices) loses that value alone, at once.
    {
        juce::XmlElement doc ("PROPERTIES");
        auto* setup = doc.createNewChildElement ("VALUE");
        setup->setAttribute ("name", "audioSetup");
        // The damaged text goes in as an attribute and is escaped on writing, so the outer
        // document is well formed. The damage shows only when the value itself is parsed as XML.
        setup->setAttribute ("val", juce::File (ORLO_TEST_FIXTURES).getChildFile ("preset-stray-processing-instruction.candel").loadFileAsString());
        auto* skin = doc.createNewChildElement ("VALUE");
        skin->setAttribute ("name", "skin");
        skin->setAttribute ("val", "1");
        ASSERT_TRUE (doc.writeTo (file));
        const orlo::test::HangGuard guard ("reading a damaged audio setup", std::chrono::seconds (20));
        SettingsFile damaged (file, editorSettingsOptions());
        EXPECT_EQ (damaged.getXmlValue ("audioSetup"), nullptr);
        EXPECT_EQ (damaged.getIntValue ("skin"), 1);
    }
    file.deleteFile();
}

//==============================================================================
TEST_F (EditorFrame, BuildsEveryControlOfTheTableAttachedToItsParameter)
{
    open();
    int toggles = 0, knobs = 0, choices = 0, plainButtons = 0;
    std::set<int> attached;
    for (const auto& row : controlRows())
    {
        SCOPED_TRACE (row.name.toStdString());
        auto* c = editor->controlNamed (row.name);
        ASSERT_NE (c, nullptr);
        // The controls belong to the content component, not to the editor itself: the content
        // carries the scale transform, and a control placed elsewhere would keep its size when the
        // window is resized.
        EXPECT_EQ (c->getParentComponent(), &editor->getContent());
        if (row.param >= 0)
        {
            // insert reports false for a parameter it has seen before, so two rows cannot claim
            // the same one. With the size of the set equal to numParams below, no parameter is
            // left without a control either.
            EXPECT_TRUE (attached.insert (row.param).second);
            // For a parameter the MIDI target is its index. Header actions that have no parameter
            // use numbers from 100000 up, checked below, which keeps them apart from the indices;
            // undo carries no target at all.
            EXPECT_EQ ((int) c->getProperties()["midiTarget"], row.param);
        }
        switch (row.kind)
        {
            case ControlKind::toggle: ++toggles; EXPECT_TRUE (dynamic_cast<juce::Button&> (*c).getClickingTogglesState()); break;
            case ControlKind::knob:
            case ControlKind::slider: ++knobs; break;
            case ControlKind::choice:
                ++choices;
                EXPECT_EQ (dynamic_cast<juce::ComboBox&> (*c).getNumItems(), paramSpecs()[(size_t) row.param].choices.size());
                break;
            case ControlKind::button:
                // Header buttons are not counted, so the 5 expected below covers the buttons of
                // the other sections alone.
                if (row.section != Section::header)
                    ++plainButtons;
                break;
            default: break;
        }
    }
    EXPECT_EQ (toggles, 23);
    EXPECT_EQ (knobs, 77);
    EXPECT_EQ (choices, 18);
    EXPECT_EQ (plainButtons, 5);
    EXPECT_EQ ((int) attached.size(), numParams);

    // The learnable actions of the header and REC IN.
    EXPECT_EQ ((int) control (control::random).getProperties()["midiTarget"], 100000);
    EXPECT_EQ ((int) control (control::next).getProperties()["midiTarget"], 100001);
    EXPECT_EQ ((int) control (control::previous).getProperties()["midiTarget"], 100002);
    EXPECT_FALSE (control (control::undo).getProperties().contains ("midiTarget"));
}

TEST_F (EditorFrame, PlacesEveryControlAtItsRectangleInLineModeAndInPadMode)
{
    for (const auto wrapper : { WT::wrapperType_VST3, WT::wrapperType_Standalone })
    {
        open (wrapper);
        const bool standalone = wrapper == WT::wrapperType_Standalone;
        for (const bool pad : { false, true })
        {
            SCOPED_TRACE ((standalone ? "standalone " : "plug-in ") + std::string (pad ? "pad" : "line"));
            setFromHost (pid::vaivenPad, pad ? 1.0f : 0.0f);
            // The layout takes up the parameter at the editor's timer tick. Running the tick by
            // hand spares the test from waiting for the real timer.
            editor->runTimerTick();
            EXPECT_EQ (editor->isPadModeLaidOut(), pad);
            std::set<juce::String> placed;
            for (const auto& p : placementsShown (pad, measuredTitleWidth(), standalone))
            {
                SCOPED_TRACE (p.name.toStdString());
                auto& c = control (p.name);
                EXPECT_EQ (c.getBounds(), p.bounds);
                EXPECT_TRUE (c.isVisible());
                placed.insert (p.name);
            }
            // Rows that the list does not place have to be hidden; otherwise a control of the
            // other mode could stay on top of the current layout.
            for (const auto& row : controlRows())
                if (placed.count (row.name) == 0)
                    EXPECT_FALSE (control (row.name).isVisible()) << row.name;
        }
        EXPECT_EQ (controlFor (pid::tempo).isVisible(), standalone);
    }
}

//==============================================================================
// Knob gestures become one named undo step each.
TEST_F (EditorFrame, NamesTheStepOfAKnobMoveAfterTheParameterAndItsTwoValues)
{
    open();
    setFromHost (pid::output, -12.0f);
    // setFromHost takes the parameter's own unit, here dB. The flush records this change before
    // the knob moves; left pending, it could end up in the same step, and the undo below would go
    // back to 0 dB instead of -12.
    processor->flushParametersIntoUndo();
    auto& out = controlFor<OrloCandelEditor::Knob> (pid::output);
    EXPECT_NEAR (out.getValue(), -12.0, 1e-4);

    out.setValueAsGesture (-6.0);
    EXPECT_FLOAT_EQ (value (pid::output), -6.0f);
    EXPECT_EQ (lastStepName(), "OUT  -12.0 dB > -6.0 dB");

    // Ctrl+Z straight after the move takes this step back, not the one before it.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (value (pid::output), -12.0f);
}

TEST_F (EditorFrame, NamesAGestureThatMovedTwoParametersAfterTheLowerOne)
{
    open();
    auto& voz = controlFor<OrloCandelEditor::Knob> (pid::vozLevel);
    press (voz);
    drag (voz, { 0.0f, -40.0f });
    // This change lands between press and release, so it belongs to the gesture. The mouse holds
    // the VOZ knob, yet the step is named after ZOV LEVEL: the order of the parameters decides,
    // not the control that was dragged, and the other one is counted as "+ 1 MORE".
    setFromHost (pid::zovLevel, 0.2f);
    release (voz);
    EXPECT_NE (value (pid::vozLevel), paramSpecs()[pid::vozLevel].defaultValue);
    EXPECT_EQ (lastStepName(), "ZOV LEVEL + 1 MORE");
}

// A drag that ends where it began changed nothing: it leaves no unnamed step behind, and the
// step before it stays the one UNDO takes back.
TEST_F (EditorFrame, ADragAwayAndBackLeavesNoStep)
{
    open();
    auto& out = controlFor<OrloCandelEditor::Knob> (pid::output);
    out.setValueAsGesture (-6.0);
    const auto before = lastStepName();
    ASSERT_TRUE (before.startsWith ("OUT  ")) << before;

    auto& voz = controlFor<OrloCandelEditor::Knob> (pid::vozLevel);
    const float start = value (pid::vozLevel);
    press (voz);
    drag (voz, { 0.0f, -40.0f });
    EXPECT_NE (value (pid::vozLevel), start);
    tickTreeTimer (*processor); // as the tree's own timer would during a real drag
    // Offsets count from the point of the press, so zero takes the mouse back to where it began.
    drag (voz, { 0.0f, 0.0f });
    release (voz);
    // 400 ms reaches past the second naming at 300 ms, which must not turn the empty gesture into
    // a step either.
    pumpMessages (400);
    EXPECT_FLOAT_EQ (value (pid::vozLevel), start);
    EXPECT_EQ (lastStepName(), before);
    EXPECT_FALSE (processor->undoManager.canRedo());
    // One undo has to reach the OUT step at once. An empty step left on top would use it up, and
    // OUT would stay at -6 dB.
    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (value (pid::output), paramSpecs()[pid::output].defaultValue);
}

// A gesture that changed nothing leaves the history exactly as it was, the steps to undo, the steps
// to redo and their names: a redo list it found stays, and redo steps that a newer step dropped (or a
// restore cleared) never come back, whatever the step before was.
TEST_F (EditorFrame, AGestureThatChangedNothingLeavesTheHistoryAsItWas)
{
    // The knob is looked up on each call, because every round below opens and closes its own
    // editor and a reference kept from one round would dangle in the next.
    const auto outStep = [this] (double db) { controlFor<OrloCandelEditor::Knob> (pid::output).setValueAsGesture (db); };
    struct History
    {
        const char* what;
        float outAfterRedo; // what the one REDO then leaves OUT at (a kept redo step puts -3 dB back)
        std::function<void()> make;
    };
    // Traced on OUT, which starts at 0 dB: in the first history -6, -3 and an undo leave -6 with
    // one step to redo, so REDO gives -3. In the second, -3 is undone and the new step to -6 drops
    // it from the redo list, so REDO changes nothing and OUT stays at -6.
    const History histories[] {
        { "a redo step kept", -3.0f, [&] { outStep (-6.0); outStep (-3.0); editor->undo(); } },
        { "a redo step dropped by a newer one", -6.0f, [&] { outStep (-3.0); editor->undo(); outStep (-6.0); } },
        { "a shores step dropped by a newer one", -6.0f,
          [&]
          {
              auto shores = processor->getShores();
              // A shores change can be undone like a parameter change, so here the dropped step is
              // of another kind than the one that drops it.
              shores[1] = OrloCandelProcessor::Shore { "FAR", processor->currentValues() };
              processor->changeShores (shores, stampTransaction ("SHORES  FAR"));
              editor->undo();
              outStep (-6.0);
          } },
        { "a restore after a dropped step", paramSpecs()[pid::output].defaultValue,
          [&]
          {
              juce::MemoryBlock state;
              // The state is taken while OUT is at its default. Restoring it last puts OUT back
              // there and must leave nothing to redo, neither the step to -3 nor the one to -6.
              processor->getStateInformation (state);
              outStep (-3.0);
              editor->undo();
              outStep (-6.0);
              processor->setStateInformation (state.getData(), (int) state.getSize());
          } },
    };
    // awayAndBack drags and returns, savedMidway also saves the state at the far point, and click
    // does not drag. With four histories that makes twelve rounds.
    enum Gesture { awayAndBack, savedMidway, click };
    for (const auto& history : histories)
        for (const auto gesture : { awayAndBack, savedMidway, click })
        {
            SCOPED_TRACE (juce::String (history.what) + ", gesture " + juce::String ((int) gesture));
            open();
            history.make();
            // Changes still pending from make() are recorded now; otherwise they could turn up in
            // the lists after the gesture and be taken for its doing.
            processor->flushParametersIntoUndo();
            const auto undoBefore = processor->undoManager.getUndoDescriptions();
            const auto redoBefore = processor->undoManager.getRedoDescriptions();

            auto& voz = controlFor<OrloCandelEditor::Knob> (pid::vozLevel);
            const float start = value (pid::vozLevel);
            press (voz);
            if (gesture != click)
            {
                drag (voz, { 0.0f, -40.0f });
                EXPECT_NE (value (pid::vozLevel), start);
                // The tick carries the value at the far point into the tree, so the return has
                // something to cancel out. Without it the drag could end before the tree had seen
                // any change.
                tickTreeTimer (*processor);
                if (gesture == savedMidway)
                {
                    juce::MemoryBlock saved; // the host's save holds what the drag holds
                    processor->getStateInformation (saved);
                    OrloCandelProcessor other;
                    // A second processor loads the saved state to show which value it holds. Its
                    // parameter gives a value from 0 to 1, which is converted to the parameter's
                    // own range before it is compared.
                    other.setStateInformation (saved.getData(), (int) saved.getSize());
                    EXPECT_FLOAT_EQ (other.params[(size_t) pid::vozLevel]->convertFrom0to1 (other.params[(size_t) pid::vozLevel]->getValue()),
                                     value (pid::vozLevel));
                }
                drag (voz, { 0.0f, 0.0f });
            }
            release (voz);
            pumpMessages (400); // and the late report
            EXPECT_FLOAT_EQ (value (pid::vozLevel), start);

            const auto undoNow = processor->undoManager.getUndoDescriptions();
            EXPECT_EQ (processor->undoManager.getRedoDescriptions().joinIntoString ("|"), redoBefore.joinIntoString ("|"));
            // A save midway leaves the tree alone, so it records nothing into the step either.
            EXPECT_EQ (undoNow.joinIntoString ("|"), undoBefore.joinIntoString ("|"));

            // REDO runs in the histories with nothing to redo as well, where it must change
            // nothing. Afterwards the list is empty in all of them, since the first had exactly
            // one step waiting.
            editor->redo();
            EXPECT_FLOAT_EQ (value (pid::output), history.outAfterRedo);
            EXPECT_FALSE (processor->undoManager.canRedo());
            close();
        }
}

TEST_F (EditorFrame, AClickWithoutAMoveNamesNothing)
{
    open();
    const int before = processor->undoManager.getNumActionsInCurrentTransaction();
    auto& knob = controlFor<OrloCandelEditor::Knob> (pid::tint);
    press (knob);
    release (knob);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (before, 0);
}

// Attachments pass values on after the release: the step is named once more 300 ms later, unless a
// new gesture has begun by then.
TEST_F (EditorFrame, NamesAStepWhoseValuesArriveAfterTheRelease)
{
    open();
    auto& tint = controlFor<OrloCandelEditor::Knob> (pid::tint);
    press (tint);
    release (tint);
    // The value comes after the release, so the naming done at that moment found no change. After
    // 400 ms the second naming has run and finds TINT moved.
    setFromHost (pid::tint, 1000.0f);
    pumpMessages (400);
    EXPECT_TRUE (lastStepName().startsWith ("TINT  ")) << lastStepName();

    press (tint);
    release (tint);
    setFromHost (pid::tint, 2000.0f);
    auto& depth = controlFor<OrloCandelEditor::Knob> (pid::depth);
    press (depth); // a new gesture within the 300 ms
    pumpMessages (400);
    // The press on depth came first, so the second naming is dropped: the step that took tint to
    // 2000 keeps the general name CHANGE, and the new gesture does not get a name that belongs to
    // the old one.
    EXPECT_EQ (lastStepName(), "CHANGE");
}

TEST_F (EditorFrame, ControlsFollowTheHostAndADoubleClickGoesBackToTheDefault)
{
    open();
    setFromHost (pid::spaceMix, 0.9f);
    setFromHost (pid::zovOn, 0.0f);
    setFromHost (pid::spaceType, 4.0f);
    auto& mix = controlFor<OrloCandelEditor::Knob> (pid::spaceMix);
    EXPECT_NEAR (mix.getValue(), 0.9, 1e-6);
    EXPECT_FALSE (controlFor<juce::Button> (pid::zovOn).getToggleState());
    // The value of a choice parameter is the index of its item, counted from zero, so 4 selects
    // the fifth.
    EXPECT_EQ (controlFor<juce::ComboBox> (pid::spaceType).getSelectedItemIndex(), 4);

    auto e = mouseAt (mix, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier);
    mix.mouseDoubleClick (e);
    EXPECT_NEAR (value (pid::spaceMix), paramSpecs()[pid::spaceMix].defaultValue, 1e-5);
}

TEST_F (EditorFrame, AToggleClickIsOneStepNamedAfterItsSwitch)
{
    open();
    auto& glass = controlFor<juce::Button> (pid::glassOn);
    const bool was = glass.getToggleState();
    press (glass);
    release (glass);
    // The value has to land on the other side of 0.5 from where it was, whichever side that is, so
    // the test holds for either default of the switch.
    EXPECT_NE (value (pid::glassOn) > 0.5f, was);
    EXPECT_TRUE (lastStepName().startsWith ("VIDRIO  ")) << lastStepName();
}

TEST_F (EditorFrame, ARightClickOpensNoUndoTransactionAndMovesNothing)
{
    open();
    // BEFORE is given a recorded change first. A transaction opened by the right press would start
    // with no actions and another name, so the count and the name checked after the release both
    // show that none was opened.
    processor->undoManager.beginNewTransaction ("BEFORE");
    setFromHost (pid::tint, 1000.0f);
    processor->flushParametersIntoUndo();
    ASSERT_GT (processor->undoManager.getNumActionsInCurrentTransaction(), 0);

    auto& knob = controlFor<OrloCandelEditor::Knob> (pid::light);
    const double light = knob.getValue();
    press (knob, juce::ModifierKeys::rightButtonModifier);
    drag (knob, { 0.0f, -50.0f });
    release (knob);
    EXPECT_GT (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (processor->undoManager.getCurrentTransactionName(), "BEFORE");
    EXPECT_DOUBLE_EQ (knob.getValue(), light);
}

//==============================================================================
TEST_F (EditorFrame, TakesUndoAndRedoOnlyWithExactlyCtrlOrCtrlShift)
{
    open();
    using M = juce::ModifierKeys;
    struct Key
    {
        int code;
        int mods;
        bool consumed;
    };
    // A key that is not consumed stays free for the host. The modifiers have to match exactly:
    // Ctrl+Alt+Z, Shift+Z and a plain z all pass through.
    const Key keys[] = {
        { 'z', M::ctrlModifier, true },
        { 'Z', M::ctrlModifier | M::shiftModifier, true },
        { 'y', M::ctrlModifier, true },
        { 'z', M::ctrlModifier | M::altModifier, false },
        { 'z', M::shiftModifier, false },
        { 'z', 0, false },
        { 'x', M::ctrlModifier, false },
    };
    // The test has made no step yet, so the undo and redo keys have to be consumed even when there
    // is nothing to take back or repeat.
    for (const auto& k : keys)
        EXPECT_EQ (editor->keyPressed (juce::KeyPress (k.code, M (k.mods), 0)), k.consumed) << (char) k.code << " " << k.mods;

    // Undo and redo move the parameter back and forth.
    auto& out = controlFor<OrloCandelEditor::Knob> (pid::output);
    out.setValueAsGesture (-3.0);
    editor->keyPressed (juce::KeyPress ('z', M::ctrlModifier, 0));
    EXPECT_FLOAT_EQ (value (pid::output), 0.0f);
    editor->keyPressed (juce::KeyPress ('y', M::ctrlModifier, 0));
    EXPECT_FLOAT_EQ (value (pid::output), -3.0f);
}

TEST_F (EditorFrame, EscapeLetsGoOfTheFirstThingHeldArmedOrOpen)
{
    open();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // A learn armed goes first, even with HOLD on.
    setFromHost (pid::hold, 1.0f);
    // HOLD stays on until the fourth Escape, and each press may let go of one thing only: the
    // learn, the thanks page, REC IN, then HOLD. Reading hold after the first two presses shows
    // that neither went on to HOLD as well.
    processor->midiMap->learnTarget.store (20);
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (editor->getStatusText(), "MIDI LEARN  |  CANCELLED");
    EXPECT_GT (value (pid::hold), 0.5f);

    // The thanks page before HOLD.
    editor->showThanks();
    ASSERT_TRUE (editor->getThanksPage().isVisible());
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (editor->getThanksPage().isVisible());
    EXPECT_GT (value (pid::hold), 0.5f);

    // REC IN waiting is cancelled even with HOLD on.
    processor->toggleRecIn();
    ASSERT_EQ (processor->engine.recorder.state.load(), 1);
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_EQ (processor->engine.recorder.state.load(), 0);
    EXPECT_EQ (editor->getStatusText(), "REC IN  |  LET GO  |  NOTHING WAS RECORDED");

    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_LT (value (pid::hold), 0.5f);
    EXPECT_EQ (editor->getStatusText(), "HOLD  |  LET GO");

    // The hold of the pad engine is separate from the HOLD parameter, which is already off here,
    // so it takes an Escape of its own and reports its own line.
    processor->padEngine->setHold (true);
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (processor->padEngine->holdOn());
    EXPECT_EQ (editor->getStatusText(), "WXYZ  |  DRIVE AND HOLD OFF");

    // Nothing left: nothing said, and the key is left to the host.
    editor->setStatus ({});
    EXPECT_FALSE (editor->keyPressed (escape));
    EXPECT_TRUE (editor->getStatusText().isEmpty());
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
}

//==============================================================================
TEST_F (EditorFrame, ScalesTheContentAsOneAndCentresIt)
{
    open (WT::wrapperType_Standalone);
    struct Size
    {
        int w, h;
        float scale;
        float dx, dy;
    };
    // The scale is the smaller of w / 1400 and h / 864, and the space left over is split in half.
    // 1500 x 864 gives the smaller of 1.07 and 1, so 1, with (1500 - 1400) / 2 = 50 at the left.
    // 3000 x 2000 gives about 2.143 and a height of 1851.4; half of the rest is 74.3, expected as
    // a whole 74.
    const Size sizes[] = { { 700, 432, 0.5f, 0, 0 }, { 1500, 864, 1.0f, 50, 0 }, { 3000, 2000, 3000.0f / 1400.0f, 0, 74 } };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.w) + " x " + juce::String (s.h));
        editor->setResizeLimits (100, 100, 4000, 4000);
        editor->setBounds (0, 0, s.w, s.h);
        EXPECT_FLOAT_EQ (editor->getContentScale(), s.scale);
        // The content keeps its bounds of 1400 x 864 at every window size and only its transform
        // changes, so the placements of the controls hold at any scale.
        EXPECT_EQ (editor->getContent().getBounds(), juce::Rectangle<int> (0, 0, 1400, 864));
        const auto t = editor->getContent().getTransform();
        EXPECT_FLOAT_EQ (t.mat00, s.scale);
        EXPECT_FLOAT_EQ (t.mat11, s.scale);
        EXPECT_FLOAT_EQ (t.mat02, s.dx);
        EXPECT_FLOAT_EQ (t.mat12, s.dy);
    }
    // Not on screen: a resize stores nothing (the on-screen tests check what a shown editor stores).
    EXPECT_FALSE (editor->getSettings()->containsKey ("scale"));
}

//==============================================================================
TEST_F (EditorFrame, LoadsADroppedSoundFileAndReportsOneItCannotRead)
{
    open();
    const auto folder = testHome().getChildFile ("drops");
    folder.createDirectory();
    const auto wav = folder.getChildFile ("Choir.WAV");
    {
        juce::AudioBuffer<float> tone (1, 4800);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));
        juce::WavAudioFormat format;
        // The writer takes over the stream and finishes the WAV header when it is destroyed at the
        // end of this block. The file has to be closed like that before it is dropped.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not a sound");
    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("not a sound either");

    EXPECT_FALSE (editor->isInterestedInFileDrag ({ text.getFullPathName() }));
    // One sound file in the list is enough for interest, and its extension may be in capitals.
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ text.getFullPathName(), wav.getFullPathName() }));

    editor->fileDragEnter ({ wav.getFullPathName() }, 10, 10);
    EXPECT_TRUE (editor->isDropHighlighted());
    // notes.txt comes first and is passed over for the sound file behind it. 4800 samples at 48000
    // Hz make the 0.1 S of the status line, and the sample is named after the file without its
    // extension.
    editor->filesDropped ({ text.getFullPathName(), wav.getFullPathName() }, 10, 10);
    EXPECT_FALSE (editor->isDropHighlighted());
    ASSERT_NE (processor->sample, nullptr);
    EXPECT_EQ (processor->sample->name, "Choir");
    EXPECT_TRUE (editor->getStatusText().startsWith ("LA VOZ  |  CHOIR  |  0.1 S")) << editor->getStatusText();

    editor->filesDropped ({ broken.getFullPathName() }, 10, 10);
    EXPECT_EQ (editor->getStatusText(), "LA VOZ  |  BROKEN.WAV IS NOT A SOUND CANDEL CAN READ");
    // A drop that cannot be read leaves the sample loaded before it in place.
    EXPECT_EQ (processor->sample->name, "Choir");

    // A named pipe passes for a file; opening it would block the message thread for good.
    const auto pipe = folder.getChildFile ("pipe.wav");
    ASSERT_TRUE (makeNamedPipe (pipe));
    {
        const orlo::test::HangGuard guard ("dropping a named pipe", std::chrono::seconds (20));
        editor->filesDropped ({ pipe.getFullPathName() }, 10, 10);
    }
    EXPECT_EQ (editor->getStatusText(), "LA VOZ  |  PIPE.WAV IS NOT A SOUND CANDEL CAN READ");
    EXPECT_EQ (processor->sample->name, "Choir");
    folder.deleteRecursively();
}

//==============================================================================
TEST_F (EditorFrame, StatusLinesOfTheProcessorReachTheEditorUntilItCloses)
{
    open();
    processor->report ("HOLD  |  TEST");
    EXPECT_EQ (editor->getStatusText(), "HOLD  |  TEST");

    // The default look and feel is global to the process. The open editor sets its own and has to
    // take it back when it goes, or components outside it would go on using it.
    auto* own = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<orlo::candel::LookAndFeel*> (own), nullptr);
    editor.reset();
    // The processor outlives the editor, so the callback has to be empty by now; one left in place
    // would be called by the report below.
    EXPECT_FALSE (processor->onStatus);
    EXPECT_EQ (dynamic_cast<orlo::candel::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    processor->report ("NOBODY  |  LISTENS"); // must not reach a dead editor
}
