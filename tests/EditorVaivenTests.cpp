#include "editor/ControlTable.h"
#include "menus/VoyageFile.h"
#include "menus/VoyageMenu.h"
#include "params/Voyages.h"
#include "params/UpperCase.h"
#include "processor/UserFolder.h"
#include "support/EditorSupport.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "views/VaivenStrip.h"
#include "support/TestEnvironment.h"

using namespace orlo::test;
using namespace orlo::candel::ui;
using orlo::candel::voyages::builtInVoyages;

namespace
{
class EditorVaiven : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        open();
    }
    void TearDown() override
    {
        voyagesFolder().deleteRecursively();
        EditorTest::TearDown();
    }

    VaivenStrip& strip() { return control<VaivenStrip> (control::vaivenStrip); }

    // A gesture on the strip at its own coordinates, delivered as JUCE does: to the strip, then to
    // the editor that listens to its children.
    void gesture (juce::Point<float> from, juce::Point<float> to, std::optional<juce::Point<float>> via = {})
    {
        auto& s = strip();
        const auto t = juce::Time::getCurrentTime();
        const auto down = mouseAt (s, from, juce::ModifierKeys::leftButtonModifier, t, from);
        s.mouseDown (down);
        editor->mouseDown (down);
        if (via.has_value())
        {
            const float before = value (pid::vaivenPos);
            s.mouseDrag (mouseAt (s, *via, juce::ModifierKeys::leftButtonModifier, t + juce::RelativeTime::milliseconds (20), from));
            EXPECT_NE (value (pid::vaivenPos), before) << "the drag went away";
            tickTreeTimer (*processor); // as the tree's own timer would midway
        }
        s.mouseDrag (mouseAt (s, to, juce::ModifierKeys::leftButtonModifier, t + juce::RelativeTime::milliseconds (40), from));
        const auto up = mouseAt (s, to, {}, t + juce::RelativeTime::milliseconds (80), from);
        s.mouseUp (up);
        editor->mouseUp (up);
    }
};

// The menus as a player meets them, on a display (run through the display script).
class OnScreenVaiven : public EditorVaiven
{
protected:
    void SetUp() override
    {
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        EditorVaiven::SetUp();
    }
};
} // namespace

TEST_F (EditorVaiven, TheStripSitsInItsSectionInBothFacesAndReportsIntoTheStatusLine)
{
    EXPECT_EQ (strip().getBounds(), juce::Rectangle<int> (650, 546, 312, 52));
    EXPECT_TRUE (strip().getTooltip().startsWith ("THE SHORES. A is always the knobs."));

    gesture ({ 10, 10 }, { 10, 10 });
    EXPECT_EQ (editor->getStatusText(), "SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES");

    setFromHost (pid::vaivenPad, 1.0f);
    editor->layoutContent();
    EXPECT_EQ (strip().getBounds(), juce::Rectangle<int> (650, 544, 312, 132));
}

TEST_F (EditorVaiven, AFerryDragInTheWindowKeepsItsOwnStepName)
{
    setFromHost (pid::vaivenPos, 0.25f);
    processor->flushParametersIntoUndo();
    const int before = processor->undoManager.getUndoDescriptions().size();

    gesture ({ 10, 44 }, { 200, 44 });
    pumpMessages (400); // the editor's late naming, had it claimed the step
    EXPECT_EQ (lastStepName(), juce::String::fromUTF8 ("VAIVÉN  THE FERRY"));
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), before + 1);
    EXPECT_EQ (editor->getStatusText(), juce::String::fromUTF8 ("VAIVÉN IS OFF  |  TURN IT ON TO HEAR THE CROSSING"));

    editor->undo();
    EXPECT_NEAR (value (pid::vaivenPos), 0.25f, 1e-6f);
}

// A ferry dragged away and back changed nothing: the history stays as it was, and a redo step that a
// newer step dropped stays dropped.
TEST_F (EditorVaiven, AFerryDragAwayAndBackLeavesTheHistoryAsItWas)
{
    gesture ({ 10, 44 }, { 200, 44 }); // a step, taken back, then a newer one drops it
    editor->undo();
    gesture ({ 10, 44 }, { 120, 44 });
    const float pos = value (pid::vaivenPos);
    const auto undoBefore = processor->undoManager.getUndoDescriptions();
    ASSERT_FALSE (processor->undoManager.canRedo());

    gesture ({ 120, 44 }, { 120, 44 }, juce::Point<float> { 10, 44 });
    pumpMessages (400);
    EXPECT_NEAR (value (pid::vaivenPos), pos, 1e-6f);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().joinIntoString ("|"), undoBefore.joinIntoString ("|"));
    EXPECT_FALSE (processor->undoManager.canRedo());
}

TEST_F (EditorVaiven, AVoyageChosenFromTheMenuReachesTheButtonTheStripAndTheStatusLine)
{
    const auto& list = builtInVoyages();
    const int pad = 13;
    ASSERT_TRUE (list[(size_t) pad].pad);

    editor->carryOutVoyageChoice (pad + 1, {});
    const auto& v = list[(size_t) pad];
    EXPECT_EQ (editor->getStatusText(), juce::String::fromUTF8 ("BITÁCORA  |  ") + v.kind + "  |  " + orlo::toUpper (v.name)
                                            + "  |  " + orlo::toUpper (v.description));
    EXPECT_EQ (control<juce::Button> (control::bitacora).getButtonText(), bitacoraButtonText (v.name));
    EXPECT_EQ (strip().getHeight(), 132); // a pad voyage turns the strip to its pad face at once

    // A saved voyage comes back from MY VOYAGES with its own status line.
    const auto file = voyagesFolder().getChildFile ("Mine.voyage");
    saveVoyageFile (*processor, file);
    setFromHost (pid::vaivenPad, 0.0f);
    editor->carryOutVoyageChoice (voyageMenuIds::firstFile, { file });
    EXPECT_EQ (editor->getStatusText(), juce::String::fromUTF8 ("BITÁCORA  |  MINE  |  MY VOYAGES"));
    EXPECT_EQ (value (pid::vaivenPad), 1.0f);
    EXPECT_EQ (strip().getHeight(), 132);
}

// Without a display there is nowhere to show a menu or a chooser: SAVE THIS VOYAGE, the BITÁCORA
// and view menus and a shore's menu open nothing, and neither crash nor write a file.
TEST_F (EditorVaiven, MenusAndTheVoyageChooserWithoutADisplayOpenNothing)
{
    if (orlo::test::hasTestDisplay())
        GTEST_SKIP() << "a display is there";
    editor->carryOutVoyageChoice (voyageMenuIds::save, {});
    editor->showVoyageMenu();
    editor->showViewMenu();
    gesture ({ 39.0f + 10.0f, 10.0f }, { 39.0f + 10.0f, 10.0f }); // shore B
    pumpMessages (100);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_TRUE (userVoyageFiles().isEmpty());
}

TEST_F (OnScreenVaiven, TheButtonAndTheShoresOpenTheirMenus)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (true);
    ASSERT_TRUE (editor->isShowing());

    // A menu window loses its place when no window of ours has focus, so each is looked for at once.
    control<juce::Button> (control::bitacora).onClick();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (100);

    gesture ({ 39.0f + 10.0f, 10.0f }, { 39.0f + 10.0f, 10.0f }); // shore B
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (100);
    EXPECT_FALSE (processor->getShores()[1].has_value()); // dismissed: nothing stored
}

// The host closes the window while a shore's menu is up: the menu goes with it.
TEST_F (OnScreenVaiven, AShoreMenuClosesWithTheEditor)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    // The host's own window keeps the focus (else the menu would let go of itself once none of
    // the program's windows had it).
    juce::Component host;
    host.setBounds (0, 0, 40, 40);
    host.setWantsKeyboardFocus (true);
    host.addToDesktop (0);
    host.setVisible (true);
    host.toFront (true);
    host.grabKeyboardFocus();
    waitFor ([&host] { return host.hasKeyboardFocus (false); }, 2000);
    const auto menuOpen = []
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return true;
        return false;
    };
    gesture ({ 39.0f + 10.0f, 10.0f }, { 39.0f + 10.0f, 10.0f }); // shore B
    ASSERT_TRUE (waitFor (menuOpen, 2000));
    editor.reset();
    pumpMessages (300);
    EXPECT_FALSE (menuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
}

// The VAIVÉN section of the window with a voyage running, in both faces, for a person to look at.
TEST_F (EditorVaiven, PicturesOfTheSectionWithAVoyageUnderWay)
{
    const auto& list = builtInVoyages();
    for (const int v : { 11, 14 }) // Horas on the line, Sombra on the pad
    {
        editor->carryOutVoyageChoice (v + 1, {});
        // The engine's published position, as a block in the middle of a crossing leaves it.
        processor->vaiven.heardLinePosition.store (0.4f);
        processor->vaiven.heardPadX.store (0.7f);
        processor->vaiven.heardPadY.store (0.35f);
        const juce::Rectangle<int> section { 630, 470, 352, 256 };
        const auto image = editor->createComponentSnapshot (section, true, 2.0f);
        savePng (image, juce::String ("editor-vaiven-") + (list[(size_t) v].pad ? "pad" : "line"));

        // The strip shows the voyage's face and the sound where the engine has carried it.
        const bool pad = list[(size_t) v].pad;
        ASSERT_EQ (strip().getHeight(), pad ? 132 : 52);
        const auto state = readStripState (*processor);
        const auto at = pad ? strip::padPixel (strip::padSide (132.0f), 0.7f, 0.35f)
                            : juce::Point<float> (strip::lineX (312.0f, state.route, 0.4f), 43.0f);
        const auto inImage = (at + strip().getPosition().toFloat() - section.getPosition().toFloat()) * 2.0f;
        EXPECT_LE (colourDistance (pixel (image, inImage.x, inImage.y), orlo::candel::currentPalette()[orlo::candel::SkinPalette::Slot::cool]), 12)
            << (pad ? "the puck" : "the ferry");
    }
}
