#include "editor/ContentLayout.h"
#include "look/Skin.h"
#include "pad/PadEngine.h"
#include "views/pad/PadPanel.h"
#include "views/pad/PadPanelLayout.h"
#include "views/pad/PadPanelMenus.h"
#include "params/UpperCase.h"
#include "processor/TargetName.h"
#include "processor/Transactions.h"
#include "support/EditorSupport.h"
#include "support/TestEnvironment.h"
#include "support/GestureCount.h"
#include "support/LookSupport.h"
#include "support/MessageLoop.h"

namespace juce
{
// JUCE's own step of the message loop on this system.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace orlo::test;
using PadAxesBefore = std::array<float, 4>;
namespace control = orlo::candel::ui::control;

namespace
{
// The editor with the ORLO PAD key at hand and a way to find its pad panel.
class EditorPadTest : public EditorTest
{
protected:
    juce::Button& padKey() { return control<juce::Button> (control::orloPad); }

    orlo::pad::Panel* panel()
    {
        for (auto* c : editor->getContent().getChildren())
            if (auto* p = dynamic_cast<orlo::pad::Panel*> (c))
                return p;
        return nullptr;
    }

    static void pump()
    {
        for (int i = 0; i < 20; ++i)
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    // The editor with its pad panel open over THE WINDOW (X: TINT, Y: DEPTH), the engine ticked by hand.
    orlo::pad::Panel& openPad (bool hold)
    {
        open();
        auto& engine = *processor->padEngine;
        engine.stopTimer();
        engine.setHold (hold);
        padKey().onClick();
        engine.tick();
        processor->flushParametersIntoUndo();
        return *panel();
    }

    // A point of the pad, X rightwards and Y upwards from 0 to 1.
    juce::Point<float> at (float x, float y)
    {
        const auto inner = orlo::pad::innerPadArea (panel()->padArea);
        return { (float) inner.getX() + x * (float) inner.getWidth(), (float) inner.getBottom() - y * (float) inner.getHeight() };
    }

    // The hand takes the dot at one point and moves it to another, the engine following; the press
    // reaches the panel and then the editor, as JUCE sends it.
    void takeAndMove (juce::Point<float> from, juce::Point<float> to)
    {
        auto& engine = *processor->padEngine;
        auto* p = panel();
        pressTime = juce::Time::getCurrentTime();
        const auto down = mouseAt (*p, from, juce::ModifierKeys::leftButtonModifier, pressTime, from);
        p->mouseDown (down);
        editor->mouseDown (down);
        engine.tick();
        for (float t : { 0.3f, 0.6f, 1.0f })
        {
            p->mouseDrag (mouseAt (*p, from + (to - from) * t, juce::ModifierKeys::leftButtonModifier, pressTime, from));
            engine.tick();
            tickTreeTimer (*processor); // as the tree's own timer would while the hand moves
        }
    }
    void letGo (juce::Point<float> from, juce::Point<float> to)
    {
        const auto up = mouseAt (*panel(), to, {}, pressTime + juce::RelativeTime::milliseconds (300), from);
        panel()->mouseUp (up);
        editor->mouseUp (up);
        processor->padEngine->tick();
    }

    int steps() const
    {
        processor->flushParametersIntoUndo();
        return processor->undoManager.getUndoDescriptions().size() + processor->undoManager.getRedoDescriptions().size();
    }
    float param (int index) const { return processor->params[(size_t) index]->getValue(); }
    float axis (int a) const { return processor->padEngine->axes[(size_t) a]->getValue(); }
};
} // namespace

TEST_F (EditorPadTest, TheOrloPadKeyOpensThePanelInTheSkinsColoursAndClosesIt)
{
    for (int skin : { 0, 2 })
    {
        open();
        orlo::candel::currentSkin = skin; // as the skin command sets it before it reopens the pad
        padKey().onClick();
        auto* p = panel();
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (p->isVisible());
        EXPECT_EQ (p->getBounds(), orlo::candel::ui::padPanelBounds());
        EXPECT_TRUE (padKey().getToggleState());

        const auto inner = orlo::pad::innerPadArea (p->padArea);
        const auto image = snapshot (*p);
        const auto probe = pixel (image, (float) inner.getX() + 0.9f * (float) inner.getWidth(),
                                  (float) inner.getY() + 0.85f * (float) inner.getHeight());
        EXPECT_LE (colourDistance (probe, orlo::candel::skinPalette (skin)[orlo::candel::SkinPalette::deep]), 3) << skin;

        padKey().onClick();
        EXPECT_EQ (panel(), nullptr);
        EXPECT_FALSE (padKey().getToggleState());
        close();
    }
}

TEST_F (EditorPadTest, CloseAndEscapeCloseThePanelAfterTheClick)
{
    open();
    padKey().onClick();
    ASSERT_NE (panel(), nullptr);
    panel()->closeButton.onClick();
    EXPECT_NE (panel(), nullptr) << "the panel is not deleted inside its own click";
    pump();
    EXPECT_EQ (panel(), nullptr);
    EXPECT_FALSE (padKey().getToggleState());

    padKey().onClick();
    ASSERT_TRUE (panel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pump();
    EXPECT_EQ (panel(), nullptr);

    // A close asked for by a panel of an editor that has gone does nothing.
    padKey().onClick();
    auto closeLater = panel()->onClose;
    close();
    closeLater();
    pump();
}

// With HOLD on, a drag of the dot inside the window is one undo step, named after what it changed
// as a knob's step is, that takes the dot and its targets back to where they were before the press;
// so is a drag that the panel's closing (Escape) ends under the hand.
TEST_F (EditorPadTest, ADragOfTheDotIsOneNamedUndoStepHoweverItEnds)
{
    for (const bool byEscape : { false, true })
    {
        openPad (true);
        const float x0 = axis (0), y0 = axis (1), tint0 = param (pid::tint), depth0 = param (pid::depth);
        const int before = steps();

        takeAndMove (at (0.2f, 0.8f), at (0.9f, 0.1f));
        if (byEscape)
        {
            ASSERT_TRUE (panel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
            pump();
            ASSERT_EQ (panel(), nullptr);
        }
        else
        {
            letGo (at (0.2f, 0.8f), at (0.9f, 0.1f));
        }
        ASSERT_NEAR (axis (0), 0.9f, 1e-3);
        ASSERT_NE (param (pid::tint), tint0);
        ASSERT_NE (param (pid::depth), depth0);

        EXPECT_EQ (steps(), before + 1) << byEscape;
        EXPECT_EQ (lastStepName(), orlo::toUpper (paramSpecs()[(size_t) pid::tint].name) + " + 1 MORE") << byEscape;
        editor->undo();
        EXPECT_NEAR (axis (0), x0, 1e-4);
        EXPECT_NEAR (axis (1), y0, 1e-4);
        EXPECT_NEAR (param (pid::tint), tint0, 1e-4);
        EXPECT_NEAR (param (pid::depth), depth0, 1e-4);
        close();
    }
}

// With HOLD off everything springs back on letting go: the drag changed nothing and leaves no step,
// whether the hand lets go or the panel closes under it.
TEST_F (EditorPadTest, ADragThatSpringsBackLeavesNoStep)
{
    for (const bool byEscape : { false, true })
    {
        openPad (false);
        processor->undoManager.beginNewTransaction (stampTransaction ("EARLIER"));
        processor->params[(size_t) pid::output]->setValueNotifyingHost (0.3f);
        const int before = steps();
        const float tint0 = param (pid::tint);

        takeAndMove (at (0.2f, 0.8f), at (0.9f, 0.1f));
        ASSERT_NE (param (pid::tint), tint0);
        if (byEscape)
        {
            ASSERT_TRUE (panel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
            pump();
        }
        else
        {
            letGo (at (0.2f, 0.8f), at (0.9f, 0.1f));
        }
        EXPECT_FLOAT_EQ (param (pid::tint), tint0);
        EXPECT_EQ (steps(), before) << byEscape;
        EXPECT_EQ (lastStepName(), "EARLIER") << byEscape;
        close();
    }
}

// A wheel step on the pad and RESET each move the axes inside a host change gesture, as one named step.
TEST_F (EditorPadTest, TheWheelAndResetAreHostGesturesAndNamedSteps)
{
    auto& p = openPad (false);
    auto& engine = *processor->padEngine;
    std::vector<std::unique_ptr<GestureCount>> gestures;
    for (auto* a : engine.axes)
        gestures.push_back (std::make_unique<GestureCount> (*a));

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    for (const int a : { 2, 3 })
    {
        const float before = axis (a);
        const int stepsBefore = steps();
        p.mouseWheelMove (mouseAt (p, at (0.5f, 0.5f), a == 3 ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys()), wheel);
        EXPECT_NEAR (axis (a), before + 0.05f, 1e-6);
        EXPECT_EQ (gestures[(size_t) a]->begins, 1) << a;
        EXPECT_EQ (gestures[(size_t) a]->open(), 0) << a;
        EXPECT_EQ (steps(), stepsBefore + 1) << a;
        EXPECT_EQ (before, 0.0f) << a;
        // The target follows inside the step, which is named after it.
        EXPECT_EQ (lastStepName(), a == 2 ? "LIGHT  5.20 kHz > 305 Hz" : "SPACE MIX  40% > 5%");
    }
    editor->undo();
    EXPECT_NEAR (axis (3), 0.0f, 1e-6) << "W's step undone";
    EXPECT_NEAR (axis (2), 0.05f, 1e-6) << "Z's step stays";
    editor->redo();

    engine.axes[0]->setValueNotifyingHost (0.1f);
    engine.axes[1]->setValueNotifyingHost (0.9f);
    processor->flushParametersIntoUndo();
    engine.tick();
    const PadAxesBefore before { axis (0), axis (1), axis (2), axis (3) };
    p.resetButton.onClick();
    for (int a = 0; a < 4; ++a)
    {
        EXPECT_EQ (gestures[(size_t) a]->open(), 0) << a;
        EXPECT_GE (gestures[(size_t) a]->begins, 1) << a;
    }
    EXPECT_FLOAT_EQ (axis (0), 0.5f);
    EXPECT_EQ (lastStepName(), "PAD  RESET");
    editor->undo();
    for (int a = 0; a < 4; ++a)
        EXPECT_NEAR (axis (a), before[(size_t) a], 1e-6) << a;
}

//==============================================================================
namespace
{
// The panel's menus opened for real (ctest runs these under scripts/with-display.sh as part of
// OnScreen.editor), in an editor shown on the display with the focus.
class OnScreenPadMenus : public EditorPadTest
{
protected:
    void SetUp() override
    {
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        EditorPadTest::SetUp();
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (100);
        EditorPadTest::TearDown();
    }

    void showEditorWithThePad()
    {
        open();
        processor->padEngine->stopTimer();
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        padKey().onClick();
    }

    // An open menu is the one modal window the program has.
    static juce::Component* shownMenu() { return juce::Component::getCurrentlyModalComponent(); }

    // A menu lets go when none of the program's windows has the focus, so on a loaded machine the
    // click that opens it is tried again.
    bool menuOpensBy (const std::function<void()>& click)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            waitFor ([this] { return juce::Process::isForegroundProcess() && editor->getPeer()->isFocused(); }, 2000);
            click();
            if (waitFor ([] { return shownMenu() != nullptr; }, 2000))
                return true;
        }
        return false;
    }
    bool menuOpensFrom (juce::Button& (*button) (orlo::pad::Panel&))
    {
        return menuOpensBy ([this, button] { button (*panel()).onClick(); });
    }

    // Picks the shown menu's n-th item whose text starts so, as a person would; false when there is none.
    static bool pickShown (const juce::String& start, int n)
    {
        auto* menu = shownMenu();
        if (menu == nullptr)
            return false;
        for (auto* item : menu->getChildren())
            if (auto* h = item->getAccessibilityHandler(); h != nullptr && h->getTitle().startsWith (start) && n-- == 0)
                return h->getActions().invoke (juce::AccessibilityActionType::press);
        return false;
    }
};

juce::Button& templatesOf (orlo::pad::Panel& p) { return p.templatesButton; }
juce::Button& targetOf (orlo::pad::Panel& p) { return p.targetButtons[1]; }
juce::Button& shapeOf (orlo::pad::Panel& p) { return p.shapeButton; }
juce::Button& rateOf (orlo::pad::Panel& p) { return p.rateButton; }
} // namespace

// The TEMPLATES, target and DRIVE menus close with the panel (or the whole editor) they belong to:
// nothing is left on the screen for a late pick, and the pad is as it was.
TEST_F (OnScreenPadMenus, EachMenuClosesWhenItsPanelOrTheEditorGoes)
{
    showEditorWithThePad();
    ASSERT_NE (panel(), nullptr);
    const auto before = processor->padEngine->padState().createCopy();

    for (auto* button : { templatesOf, targetOf, shapeOf, rateOf })
    {
        if (panel() == nullptr)
            padKey().onClick();
        ASSERT_TRUE (menuOpensFrom (button));
        padKey().onClick(); // the panel closes under its open menu
        ASSERT_EQ (panel(), nullptr);
        EXPECT_TRUE (waitFor ([] { return shownMenu() == nullptr; }, 2000));
        EXPECT_TRUE (processor->padEngine->padState().isEquivalentTo (before));
    }

    padKey().onClick();
    ASSERT_TRUE (menuOpensFrom (templatesOf));
    editor.reset(); // the host closes the window under the menu
    EXPECT_TRUE (waitFor ([] { return shownMenu() == nullptr; }, 2000));
    pumpMessages (200);
}

// A templates file damaged so that JUCE's own parser never returns: TEMPLATES still opens its menu,
// with the ready-made templates and SAVE and none of yours, and the line says why yours are missing.
TEST_F (OnScreenPadMenus, ADamagedTemplatesFileStillOpensTheMenuWithTheReadyMadeOnes)
{
    showEditorWithThePad();
    ASSERT_NE (panel(), nullptr);
    const auto file = processor->padEngine->padTemplateFile;
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (juce::String (ORLO_TEST_FIXTURES) + "/preset-stray-processing-instruction.candel").copyFileTo (file));
    ASSERT_TRUE (menuOpensFrom (templatesOf));
    EXPECT_EQ (editor->getStatusText(), "PAD  |  THE PAD TEMPLATES FILE CANNOT BE READ  |  READY-MADE TEMPLATES ONLY");

    juce::StringArray shown;
    for (auto* item : shownMenu()->getChildren())
        if (auto* h = item->getAccessibilityHandler())
            shown.add (h->getTitle());
    juce::StringArray expected { "PAD TEMPLATES" };
    for (const auto& t : processor->padEngine->factoryTemplates)
        expected.add (t.name + (t.corners ? "   (CORNERS)" : ""));
    expected.add ("");
    expected.add ("SAVE THIS PAD AS A TEMPLATE...");
    shown.removeEmptyStrings();
    expected.removeEmptyStrings();
    EXPECT_EQ (shown.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    file.deleteFile();
}

// Every way into MIDI learn that the panel offers (a right click on the pad or a bar, a slot's learn
// item) reaches the editor's learn menu, and its pick arms the pad axis the way names.
TEST_F (OnScreenPadMenus, MidiLearnFromThePanelArmsTheAxisItNames)
{
    showEditorWithThePad();
    auto* p = panel();
    ASSERT_NE (p, nullptr);
    auto& map = *processor->midiMap;
    const auto rightClick = [p] (juce::Point<int> at)
    {
        return [p, at] { p->mouseDown (mouseAt (*p, at.toFloat(), juce::ModifierKeys::rightButtonModifier)); };
    };
    struct Way
    {
        const char* what;
        std::function<void()> open;
        int row, axis;
    };
    const Way ways[] {
        { "the pad, X", rightClick (p->padArea.getCentre()), 0, 0 },
        { "the pad, Y", rightClick (p->padArea.getCentre()), 1, 1 },
        { "the pad, Z", rightClick (p->padArea.getCentre()), 2, 2 },
        { "the pad, W", rightClick (p->padArea.getCentre()), 3, 3 },
        { "the Z bar", rightClick (p->zBar.getCentre()), 0, 2 },
        { "the W bar", rightClick (p->wBar.getCentre()), 0, 3 },
        { "slot Y's learn item", [p] { p->targetMenuHandler (1) (orlo::pad::learnAxis); }, 0, 1 },
    };
    for (const auto& way : ways)
    {
        map.cancelLearn();
        ASSERT_TRUE (menuOpensBy (way.open)) << way.what;
        ASSERT_TRUE (pickShown ("MIDI LEARN ", way.row)) << way.what;
        EXPECT_TRUE (waitFor ([&] { return map.learnTarget.load() == numParams + way.axis; }, 2000))
            << way.what << ": armed " << map.learnTarget.load();
        EXPECT_TRUE (waitFor ([] { return shownMenu() == nullptr; }, 2000));
    }
    map.cancelLearn();
}
