#include "editor/ContentLayout.h"
#include "look/Skin.h"
#include "pad/panel/PadPanel.h"
#include "pad/panel/PadPanelLayout.h"
#include "pad/panel/PadPanelMenus.h"
#include "support/EditorSupport.h"
#include "support/LookSupport.h"
#include "support/MessageLoop.h"

namespace juce
{
// JUCE's own step of the message loop on this system.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace orlo::test;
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

// With HOLD on, a drag of the dot inside the window is one undo step that takes the dot and its
// targets back to where they were before the press.
TEST_F (EditorPadTest, ADragOfTheDotIsOneUndoStep)
{
    open();
    auto& engine = *processor->padEngine;
    engine.stopTimer();
    engine.setHold (true);
    padKey().onClick();
    auto* p = panel();
    ASSERT_NE (p, nullptr);
    engine.tick();
    const float x0 = engine.axes[0]->getValue(), y0 = engine.axes[1]->getValue();
    const int tx = engine.axisTarget (0);
    ASSERT_GE (tx, 0);
    const float t0 = engine.targets[(size_t) tx]->getValue();

    const auto inner = orlo::pad::innerPadArea (p->padArea);
    const auto at = [&] (float x, float y)
    {
        return juce::Point<float> ((float) inner.getX() + x * (float) inner.getWidth(), (float) inner.getBottom() - y * (float) inner.getHeight());
    };
    const auto start = juce::Time::getCurrentTime();
    auto down = mouseAt (*p, at (0.2f, 0.8f), juce::ModifierKeys::leftButtonModifier, start, at (0.2f, 0.8f));
    p->mouseDown (down);
    editor->mouseDown (down);
    engine.tick();
    for (float t : { 0.3f, 0.6f, 0.9f })
    {
        p->mouseDrag (mouseAt (*p, at (t, 1.0f - t), juce::ModifierKeys::leftButtonModifier, start, at (0.2f, 0.8f)));
        engine.tick();
    }
    auto up = mouseAt (*p, at (0.9f, 0.1f), {}, start + juce::RelativeTime::milliseconds (300), at (0.2f, 0.8f));
    p->mouseUp (up);
    editor->mouseUp (up);
    engine.tick();
    ASSERT_NEAR (engine.axes[0]->getValue(), 0.9f, 1e-3);
    ASSERT_NE (engine.targets[(size_t) tx]->getValue(), t0);

    EXPECT_TRUE (lastStepName().isNotEmpty());
    editor->undo();
    EXPECT_NEAR (engine.axes[0]->getValue(), x0, 1e-4);
    EXPECT_NEAR (engine.axes[1]->getValue(), y0, 1e-4);
    EXPECT_NEAR (engine.targets[(size_t) tx]->getValue(), t0, 1e-4);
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
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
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
