#include "menus/MenuShow.h"
#include "menus/MidiLearnMenu.h"
#include "processor/UserFolder.h"
#include "support/EditorSupport.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/TestEnvironment.h"
#include "editor/Overlays.h"
#include "pad/PadEngine.h"
#include "views/HistoryPanel.h"
#include "views/pad/PadPanel.h"
#include <thread>

using namespace orlo::test;
using namespace orlo::candel::ui;

// The menus opened for real on a display (ctest runs these under scripts/with-display.sh as part of
// OnScreen.editor): in the editor's look, next to their buttons, and harmless once the editor goes.
namespace
{
class OnScreenMenus : public EditorTest
{
protected:
    void SetUp() override
    {
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        EditorTest::SetUp();
        open();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // A menu stays open only while one of the program's windows has the focus, and a loaded
        // machine's window manager may take a while to give it.
        editor->toFront (true);
        waitFor ([] { return juce::Process::isForegroundProcess(); });
        editor->grabKeyboardFocus();
        pumpMessages (100);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (100);
        EditorTest::TearDown();
    }

    static juce::Component* openMenu()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    }

    // Clicks a header button, then pictures the menu it opened once it has been painted. A menu
    // lets go when it sees none of the program's windows focused; on a loaded machine the window
    // manager may still be moving the focus when the menu opens, so the click is tried again then.
    juce::Component* clickAndPicture (const juce::String& button, const juce::String& picture)
    {
        juce::Component* menu = nullptr;
        for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt)
        {
            waitFor ([this] { return juce::Process::isForegroundProcess() && editor->getPeer()->isFocused(); }, 2000);
            control<juce::Button> (button).onClick();
            waitFor ([] { return openMenu() != nullptr; }, 2000);
            pumpMessages (200);
            menu = openMenu();
        }
        if (menu != nullptr)
            savePng (menu->createComponentSnapshot (menu->getLocalBounds()), picture);
        return menu;
    }
};
} // namespace

TEST_F (OnScreenMenus, PresetAndMidiMenusOpenInTheEditorsLookNextToTheirButtons)
{
    presetsFolder().createDirectory();
    presetsFolder().getChildFile ("Dawn.candel").replaceWithText ("<ORLO_CANDEL/>");
    storeAtomic (processor->midiMap->userLinks.controllerTargets[MidiMap::slotOf (1, 21)], pid::form + 1);
    storeAtomic (processor->midiMap->userLinks.controllerTargets[MidiMap::slotOf (2, 7)], pid::output + 1);

    for (auto [button, picture] : { std::pair { control::presetName, "menu-presets" }, std::pair { control::midi, "menu-midi-links" } })
    {
        auto* menu = clickAndPicture (button, picture);
        ASSERT_NE (menu, nullptr) << button;
        EXPECT_EQ (&menu->getLookAndFeel(), &editor->getLookAndFeel()) << button;
        // Next to its button: below it or above it, overlapping it sideways.
        const auto at = control (button).getScreenBounds();
        const auto shown = menu->getScreenBounds();
        EXPECT_TRUE (shown.getY() >= at.getBottom() - 2 || shown.getBottom() <= at.getY() + 2) << button;
        EXPECT_TRUE (shown.getX() < at.getRight() && shown.getRight() > at.getX()) << button;
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (200);
    }
    presetsFolder().deleteRecursively();
    productFolder().getChildFile ("MIDI Map.xml").deleteFile();
}

TEST_F (OnScreenMenus, AMenuLeftOpenWhenTheEditorCloses)
{
    auto& knob = *editor->controlFor (pid::light);
    showMidiMenu (*processor, pid::light, &knob, [] (const juce::String&) { ADD_FAILURE() << "reported after the editor went"; });
    ASSERT_TRUE (waitFor ([] { return openMenu() != nullptr; }));

    editor.reset(); // the host closes the window while the menu is up
    EXPECT_TRUE (waitFor ([] { return openMenu() == nullptr; }));
    pumpMessages (300); // time for a late report, which must not come
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
}

// Two instances in one process, each with a menu up: closing one editor closes its own menu only.
// The instance that closes has no window of its own, so the focus stays where it was (a menu lets go
// when none of the program's windows has the focus).
TEST_F (OnScreenMenus, ClosingOneEditorLeavesAnotherInstancesMenuOpen)
{
    auto otherProcessor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto other = std::make_unique<OrloCandelEditor> (*otherProcessor);
    auto openMenus = []
    {
        std::vector<juce::Component*> menus;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                menus.push_back (c);
        return menus;
    };
    auto oneItem = []
    {
        juce::PopupMenu m;
        m.addItem (1, "ONE");
        return m;
    };
    int chosenHere = -1;
    showMenuNextTo (oneItem(), &control (control::presetName), [&] (int id) { chosenHere = id; });
    ASSERT_TRUE (waitFor ([&] { return openMenus().size() == 1; }));
    showMenuNextTo (oneItem(), other->controlNamed (control::presetName), [] (int) {});
    ASSERT_TRUE (waitFor ([&] { return openMenus().size() == 2; })) << "both menus up";

    other.reset();
    EXPECT_TRUE (waitFor ([&] { return openMenus().size() == 1; }));
    pumpMessages (300);
    const auto left = openMenus();
    ASSERT_EQ (left.size(), 1u) << "this instance's menu stays";
    EXPECT_EQ (&left.front()->getLookAndFeel(), &editor->getLookAndFeel());
    EXPECT_EQ (chosenHere, -1) << "and is not answered";
    otherProcessor.reset();
}

namespace
{
// The file chooser's own dialog on the screen (this system has no native one), if one is open.
juce::FileChooserDialogBox* openChooserDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            return box;
    return nullptr;
}

juce::TextButton* buttonLabelled (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            return b;
        if (auto* inner = buttonLabelled (*child, text))
            return inner;
    }
    return nullptr;
}
} // namespace

TEST_F (OnScreenMenus, SaveOpensTheChooserOnTheSuggestedFileAndWritesWhatIsChosen)
{
    presetsFolder().deleteRecursively();
    control<juce::Button> (control::save).onClick();
    ASSERT_TRUE (waitFor ([] { return openChooserDialog() != nullptr; }));
    auto* box = openChooserDialog();
    EXPECT_EQ (box->getName(), "Save these settings");
    EXPECT_TRUE (presetsFolder().isDirectory()); // made before the chooser opens
    savePng (box->createComponentSnapshot (box->getLocalBounds()), "chooser-save-preset");

    auto* save = buttonLabelled (*box, "Save");
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    EXPECT_TRUE (waitFor ([] { return openChooserDialog() == nullptr; }));
    EXPECT_TRUE (presetsFolder().getChildFile ("INIT.candel").existsAsFile());
    EXPECT_EQ (editor->getStatusText(), "SAVED  |  INIT  |  MY PRESETS");
    presetsFolder().deleteRecursively();
}

TEST_F (OnScreenMenus, ClosingTheEditorCancelsItsChooser)
{
    control<juce::Button> (control::load).onClick();
    ASSERT_TRUE (waitFor ([] { return openChooserDialog() != nullptr; }));
    EXPECT_EQ (openChooserDialog()->getName(), "LA VOZ: a recording");

    editor.reset();
    EXPECT_TRUE (waitFor ([] { return openChooserDialog() == nullptr; }));
    EXPECT_EQ (processor->sample, nullptr);
}

//==============================================================================
// Every clickable control of the window and of its overlays, clicked as a musician clicks: a press
// and a release given to the editor's window through JUCE's mouse input source, so that the control
// and the editor that listens to its children see them in JUCE's own order. Each does what it names;
// where it makes a step, one UNDO takes it back. (A control that opens a menu or a chooser: it
// opened; what the menus hold is tested with the menus.)
namespace
{
class OnScreenClicks : public OnScreenMenus
{
protected:
    void clickThroughWindow (juce::Component& c, std::optional<juce::Point<float>> where = {})
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (c.isShowing());
        const auto at = editor->getLocalPoint (&c, where.value_or (c.getLocalBounds().getCentre().toFloat()));
        clickTime += 2000; // far enough apart that no two clicks make a double-click
        const auto send = [&] (juce::ModifierKeys mods, juce::int64 t)
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t);
        };
        send ({}, clickTime - 500);
        send (juce::ModifierKeys::leftButtonModifier, clickTime);
        send ({}, clickTime + 90);
        pumpMessages (30);
    }

    // A press at the first point of a path over a control, moves to the others, and the release at
    // the last; whileHeld runs halfway, and Shift is held from the point shiftFrom on.
    void dragAlong (juce::Component& c, const std::vector<juce::Point<float>>& path, const std::function<void()>& whileHeld = {},
                    size_t shiftFrom = std::numeric_limits<size_t>::max())
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (c.isShowing());
        ASSERT_GE (path.size(), 2u);
        clickTime += 2000;
        auto t = clickTime;
        const auto send = [&] (juce::Point<float> where, juce::ModifierKeys mods)
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, editor->getLocalPoint (&c, where), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t += 40);
        };
        const auto down = juce::ModifierKeys::leftButtonModifier;
        send (path.front(), {});
        send (path.front(), down);
        for (size_t i = 1; i < path.size(); ++i)
        {
            send (path[i], juce::ModifierKeys (i >= shiftFrom ? down | juce::ModifierKeys::shiftModifier : down));
            pumpMessages (20);
            if (i == path.size() / 2 && whileHeld)
                whileHeld();
        }
        send (path.back(), {});
        pumpMessages (30);
    }

    // A drag in four moves from one point to another.
    void dragThroughWindow (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                            const std::function<void()>& whileHeld = {})
    {
        std::vector<juce::Point<float>> path;
        for (int i = 0; i <= 4; ++i)
            path.push_back (from + (to - from) * ((float) i / 4.0f));
        dragAlong (c, path, whileHeld);
    }

    orlo::pad::Panel* openPadPanel()
    {
        editor->getOverlays().toggle (Overlay::pad);
        pumpMessages (50);
        return dynamic_cast<orlo::pad::Panel*> (editor->getOverlays().padPanel());
    }

    // Every value of the sound, one a line: the parameters and the pad's settings.
    juce::String allValues()
    {
        juce::String s;
        const auto& all = processor->getParameters();
        for (int i = 0; i < all.size(); ++i)
            s << all[i]->getName (40) << " = " << juce::String (all[i]->getValue(), 6) << "\n";
        return s + processor->padEngine->padState().toXmlString();
    }

    // Everything a step can hold: the values, the trees, the shores, the preset and the sample.
    juce::String sound()
    {
        auto s = processor->apvts.copyState().toXmlString();
        for (const auto& shore : processor->getShores())
            s << (shore.has_value() ? shore->name : juce::String ("-")) << "|";
        return s + processor->held.presetName + (processor->sample != nullptr ? processor->sample->path : juce::String());
    }

    // The lines of one sound that the other lacks. A value a float's hair off (its trip through the
    // normalised value and back) is the same value.
    static juce::String differences (const juce::String& a, const juce::String& b)
    {
        juce::StringArray la, lb, out;
        la.addLines (a);
        lb.addLines (b);
        const auto sameValue = [&lb] (const juce::String& line)
        {
            const auto id = line.fromFirstOccurrenceOf ("<PARAM id=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            if (id.isEmpty())
                return false;
            const auto valueOf = [] (const juce::String& l)
            { return l.fromFirstOccurrenceOf ("value=\"", false, false).upToFirstOccurrenceOf ("\"", false, false).getDoubleValue(); };
            for (const auto& other : lb)
                if (other.contains ("<PARAM id=\"" + id + "\""))
                    return std::abs (valueOf (line) - valueOf (other)) <= 1.0e-6 * juce::jmax (1.0, std::abs (valueOf (line)));
            return false;
        };
        for (const auto& line : la)
            if (! lb.contains (line) && ! sameValue (line))
                out.add (line.trim());
        return out.joinIntoString (" ");
    }

    // Clicks and checks that what the reading shows changed; when the click makes a step, that one
    // UNDO brings the reading and the sound back.
    void expectClickChanges (juce::Component& c, const std::function<juce::String()>& reading, bool step)
    {
        expectClickChanges (c, reading, step, [this] { return sound(); });
    }

    // The same, with what one UNDO must bring back (all of it) given.
    void expectClickChanges (juce::Component& c, const std::function<juce::String()>& reading, bool step,
                             const std::function<juce::String()>& whole)
    {
        const auto before = reading();
        const auto soundBefore = whole();
        clickThroughWindow (c);
        waitFor ([&] { return reading() != before; }, 2000);
        EXPECT_NE (reading(), before) << "the click did nothing";
        pumpMessages (350); // the editor's late report
        EXPECT_NE (reading(), before) << "the click undid itself";
        if (step)
        {
            editor->undo();
            EXPECT_EQ (reading(), before) << "one UNDO";
            EXPECT_EQ (differences (whole(), soundBefore), "") << "one UNDO";
        }
    }

    void expectClickOpensMenu (juce::Component& c)
    {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && ! opened; ++attempt) // the focus may still be on its way
        {
            waitFor ([this] { return juce::Process::isForegroundProcess() && editor->getPeer()->isFocused(); }, 2000);
            clickThroughWindow (c);
            opened = waitFor ([] { return openMenu() != nullptr; }, 2000);
        }
        EXPECT_TRUE (opened) << "no menu";
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (waitFor ([] { return openMenu() == nullptr; }));
    }

    void expectClickOpensChooser (juce::Component& c)
    {
        clickThroughWindow (c);
        ASSERT_TRUE (waitFor ([] { return openChooserDialog() != nullptr; })) << "no chooser";
        if (auto* cancel = buttonLabelled (*openChooserDialog(), "Cancel"))
            cancel->triggerClick();
        EXPECT_TRUE (waitFor ([] { return openChooserDialog() == nullptr; }));
    }

    juce::String valueText (int index) { return juce::String (processor->params[(size_t) index]->getValue(), 6); }

    void outStep (double db)
    {
        control<juce::Slider> (juce::String (paramSpecs()[pid::output].id)).setValue (db, juce::sendNotificationSync);
        processor->flushParametersIntoUndo();
        processor->undoManager.beginNewTransaction();
    }

    // Clicks every shown, enabled button of an overlay, its close button last: each changes the
    // sound, its own look, or what is open; a change of sound is one step.
    void clickEveryButtonOf (Overlay kind)
    {
        auto& overlays = editor->getOverlays();
        if (! overlays.isOpen (kind))
            overlays.toggle (kind);
        pumpMessages (50);
        auto* panel = overlays.get (kind);
        ASSERT_NE (panel, nullptr);
        std::vector<juce::Component::SafePointer<juce::Button>> buttons;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* b = dynamic_cast<juce::Button*> (child))
                    buttons.push_back (b);
                collect (*child);
            }
        };
        collect (*panel);
        std::stable_partition (buttons.begin(), buttons.end(), [] (auto& b) { return b->getButtonText() != "CLOSE"; });
        ASSERT_FALSE (buttons.empty());
        for (auto& b : buttons)
        {
            if (b == nullptr || ! b->isShowing() || ! b->isEnabled())
                continue;
            SCOPED_TRACE ("button " + b->getButtonText().toStdString());
            const auto look = [&]
            {
                juce::String s;
                for (auto& other : buttons)
                    if (other != nullptr)
                        s << other->getButtonText() << (other->getToggleState() ? "+" : "-") << (other->isEnabled() ? "" : "x");
                return s + (overlays.isOpen (kind) ? "open" : "closed") + (openMenu() != nullptr ? "menu" : "");
            };
            const auto soundBefore = sound(), lookBefore = look();
            clickThroughWindow (*b);
            waitFor ([&] { return sound() != soundBefore || look() != lookBefore; }, 2000);
            pumpMessages (350);
            EXPECT_TRUE (sound() != soundBefore || look() != lookBefore) << "the click did nothing";
            if (openMenu() != nullptr)
            {
                juce::PopupMenu::dismissAllActiveMenus();
                waitFor ([] { return openMenu() == nullptr; });
            }
            if (sound() != soundBefore)
            {
                const auto changed = sound();
                editor->undo();
                EXPECT_EQ (differences (sound(), soundBefore), "") << "one UNDO";
                editor->redo(); // the dock goes on from what the click made
                EXPECT_EQ (differences (sound(), changed), "") << "REDO";
            }
        }
        EXPECT_FALSE (overlays.isOpen (kind)) << "CLOSE";
    }

    juce::int64 clickTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (OnScreenClicks, EveryControlOfTheWindowDoesWhatItNames)
{
    auto& overlays = editor->getOverlays();
    const auto wav = writeShortRecording ("Click.wav");
    ASSERT_TRUE (wav.existsAsFile());
    const auto overlayOpen = [&overlays] (Overlay kind) { return [&overlays, kind] { return juce::String ((int) overlays.isOpen (kind)); }; };

    for (const auto& row : controlRows())
    {
        SCOPED_TRACE (row.name.toStdString());
        auto* c = editor->controlNamed (row.name);
        ASSERT_NE (c, nullptr);
        switch (row.kind)
        {
            case ControlKind::toggle:
                expectClickChanges (*c, [&] { return valueText (row.param); }, true);
                break;
            case ControlKind::choice:
                expectClickOpensMenu (*c);
                break;
            case ControlKind::knob:
            case ControlKind::slider:
            case ControlKind::view:
                break; // dragged and played, not clicked: their own tables
            default:
            {
                const auto& n = row.name;
                if (n == control::previous || n == control::next)
                    expectClickChanges (*c, [&] { return processor->held.presetName; }, true);
                else if (n == control::presetName || n == control::midi || n == control::skin || n == control::bitacora)
                    expectClickOpensMenu (*c);
                else if (n == control::save || n == control::load)
                    expectClickOpensChooser (*c);
                else if (n == control::random || n == control::reset || n == control::history || n == control::orloPad)
                {
                    const auto kind = n == control::random ? Overlay::random
                                    : n == control::reset  ? Overlay::reset
                                    : n == control::history ? Overlay::history : Overlay::pad;
                    expectClickChanges (*c, overlayOpen (kind), false);
                    overlays.toggle (kind);
                }
                else if (n == control::undo)
                {
                    outStep (-7.0);
                    expectClickChanges (*c, [&] { return valueText (pid::output); }, false);
                }
                else if (n == control::redo)
                {
                    outStep (-5.0);
                    editor->undo();
                    expectClickChanges (*c, [&] { return valueText (pid::output); }, false);
                }
                else if (n == control::titleSpot)
                {
                    expectClickChanges (*c, [&] { return juce::String ((int) editor->getThanksPage().isVisible()); }, false);
                    editor->closeThanks();
                }
                else if (n == control::empty)
                {
                    processor->loadSample (wav);
                    ASSERT_NE (processor->sample, nullptr);
                    expectClickChanges (*c, [&] { return juce::String ((int) (processor->sample != nullptr)); }, true);
                }
                else if (n == control::recIn)
                {
                    expectClickChanges (*c, [&] { return juce::String (processor->engine.recorder.state.load()); }, false);
                    clickThroughWindow (*c); // and let go again
                }
                else if (n == control::keep)
                {
                    setFromHost (pid::vaivenOn, 1.0f);
                    processor->flushParametersIntoUndo();
                    expectClickChanges (*c, [&] { return editor->getStatusText(); }, false);
                }
                else
                {
                    ADD_FAILURE() << "a control the table does not know";
                }
            }
        }
    }
}

TEST_F (OnScreenClicks, EveryControlOfTheOrloPadDoesWhatItNames)
{
    auto& overlays = editor->getOverlays();
    auto* panel = openPadPanel();
    ASSERT_NE (panel, nullptr);
    auto& engine = *processor->padEngine;
    const auto flag = [] (bool b) { return juce::String ((int) b); };
    // What a step of the panel holds: the pad's settings and its axes (what the controls the pad
    // moves do with one UNDO, the table below shows).
    const auto pad = [&]
    {
        auto s = engine.padState().toXmlString();
        for (auto* a : engine.axes)
            s << juce::String (a->getValue(), 4) << "|";
        return s;
    };
    const auto expectPadClick = [&] (juce::Component& c, const std::function<juce::String()>& reading, bool step)
    {
        expectClickChanges (c, reading, step, pad);
    };

    expectPadClick (panel->holdButton, [&] { return flag (engine.holdOn()); }, true);
    expectClickChanges (panel->driveButton, [&] { return flag (engine.driveOn()); }, true,
                        [&] { return engine.padState().toXmlString(); }); // DRIVE moves the dot past the history
    expectPadClick (panel->onButton, [&] { return flag (engine.padOn()); }, true);
    {
        SCOPED_TRACE ("the size of DRIVE");
        engine.setPadProperty ("size", 0.1f);
        panel->refresh();
        expectPadClick (panel->sizeSlider, [&] { return juce::String (engine.driveSize(), 4); }, true);
    }
    {
        SCOPED_TRACE ("RESET");
        processor->padEngine->axes[2]->setValueNotifyingHost (0.7f);
        processor->flushParametersIntoUndo();
        expectPadClick (panel->resetButton, [&] { return juce::String (engine.axes[2]->getValue(), 4); }, true);
    }
    if (engine.offerRandom)
    {
        SCOPED_TRACE ("RANDOM");
        expectPadClick (panel->randomButton, [&] { return engine.padState().toXmlString(); }, true);
    }
    for (auto* b : { &panel->targetButtons[0], &panel->targetButtons[3], &panel->shapeButton, &panel->rateButton,
                     &panel->templatesButton })
    {
        SCOPED_TRACE (b->getButtonText().toStdString());
        expectClickOpensMenu (*b);
    }
    {
        SCOPED_TRACE ("AXES to CORNERS");
        expectPadClick (panel->modeButton, [&] { return flag (engine.cornersMode()); }, false);
        ASSERT_TRUE (engine.cornersMode());
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE ("corner sign " + std::to_string (i));
            expectPadClick (panel->signButtons[i], [&, i] { return flag (engine.cornerDown (i)); }, true);
        }
        editor->undo();
        EXPECT_FALSE (engine.cornersMode()) << "one UNDO";
    }
    expectPadClick (panel->closeButton, [&] { return flag (overlays.isOpen (Overlay::pad)); }, false);
}

// One UNDO of any action of the pad brings back every value as it was before it, whatever the pad's
// engine does in answer to the action or to the UNDO: the targets the pad moves follow inside the
// step, and nothing follows an UNDO. Each row starts from a parameter turned by its knob, as its
// own step, and ends the way the musician would: with one UNDO some time later.
TEST_F (OnScreenClicks, OneUndoOfEachActionOfTheOrloPadBringsBackEveryValue)
{
    auto* panel = openPadPanel();
    ASSERT_NE (panel, nullptr);
    auto& engine = *processor->padEngine;
    const auto mid = [] (const juce::Rectangle<int>& r, float fx, float fy)
    { return juce::Point<float> ((float) r.getX() + fx * (float) r.getWidth(), (float) r.getY() + fy * (float) r.getHeight()); };
    const auto setting = [&] (const char* key, const juce::var& v)
    {
        engine.setPadProperty (key, v);
        processor->undoManager.beginNewTransaction();
        panel->refresh();
    };

    struct Row
    {
        const char* name;
        std::function<void()> first, action;
    };
    const std::vector<Row> rows {
        { "RESET", {}, [&] { clickThroughWindow (panel->resetButton); } },
        { "RANDOM", {}, [&] { clickThroughWindow (panel->randomButton); } },
        { "ON", {}, [&] { clickThroughWindow (panel->onButton); } },
        { "AXES", {}, [&] { clickThroughWindow (panel->modeButton); } },
        { "HOLD", {}, [&] { clickThroughWindow (panel->holdButton); } },
        { "DRIVE", {}, [&] { clickThroughWindow (panel->driveButton); pumpMessages (400); } },
        { "a corner sign", [&] { setting ("corners", true); }, [&] { clickThroughWindow (panel->signButtons[1]); } },
        { "a drag of the dot with HOLD", [&] { setting ("hold", true); },
          [&] { dragThroughWindow (*panel, mid (panel->padArea, 0.3f, 0.6f), mid (panel->padArea, 0.9f, 0.1f)); } },
        { "a drag of the dot in CORNERS with HOLD", [&] { setting ("corners", true); setting ("hold", true); },
          [&] { dragThroughWindow (*panel, mid (panel->padArea, 0.5f, 0.5f), mid (panel->padArea, 0.1f, 0.9f)); } },
        { "a drag of Z", [&] { setting ("hold", true); },
          [&] { dragThroughWindow (*panel, mid (panel->zBar, 0.5f, 0.8f), mid (panel->zBar, 0.5f, 0.2f)); } },
        { "a drag of W", {}, [&] { dragThroughWindow (*panel, mid (panel->wBar, 0.5f, 0.3f), mid (panel->wBar, 0.5f, 0.7f)); } },
        { "a template", {}, [&] { panel->templatesMenuHandler ({}) (3); } },
        { "a template in CORNERS", {}, [&] { panel->templatesMenuHandler ({}) (7); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A fresh pad each time: the first template, the dot in the middle, nothing running.
        processor->undoManager.beginNewTransaction();
        engine.applyTemplate (engine.factoryTemplates.front(), false);
        for (const auto& [key, v] : { std::pair { "on", true }, std::pair { "corners", false }, std::pair { "hold", false },
                                      std::pair { "drive", false } })
            engine.padState().setProperty (key, v, nullptr);
        for (auto* a : engine.axes)
            a->setValueNotifyingHost (a->getDefaultValue());
        pumpMessages (500);
        processor->flushParametersIntoUndo();
        processor->undoManager.beginNewTransaction();
        panel->refresh();
        if (row.first)
            row.first();

        // LIGHT (a target of the pad) turned by its knob first.
        auto& light = control<juce::Slider> (juce::String (paramSpecs()[pid::light].id));
        light.setValue (light.getMinimum() + 0.83 * (light.getMaximum() - light.getMinimum()), juce::sendNotificationSync);
        processor->flushParametersIntoUndo();
        processor->undoManager.beginNewTransaction();
        pumpMessages (100);

        const auto before = allValues();
        row.action();
        pumpMessages (600); // the pad's engine follows and lets go
        const auto after = allValues();
        EXPECT_NE (after, before) << "the action did nothing";
        editor->undo();
        pumpMessages (600); // and must not follow the UNDO
        EXPECT_EQ (differences (allValues(), before), "") << "one UNDO";
        if (juce::String (row.name) != "DRIVE") // which runs on after its REDO
        {
            editor->redo();
            pumpMessages (600);
            EXPECT_EQ (differences (allValues(), after), "") << "REDO";
        }
    }
}

// A step holds what the musician changed and nothing that moved meanwhile by itself: DRIVE moving
// its targets, or the host's automation, while a knob is dragged. Its UNDO takes back the knob and
// leaves the rest where it is.
TEST_F (OnScreenClicks, AStepHoldsOnlyWhatTheMusicianChanged)
{
    auto& engine = *processor->padEngine;
    {
        SCOPED_TRACE ("a knob dragged while DRIVE runs");
        engine.setPadProperty ("drive", true);
        processor->undoManager.beginNewTransaction();
        pumpMessages (300);
        auto& bloom = controlFor (pid::bloom);
        const float bloomBefore = value (pid::bloom);
        const auto centre = bloom.getLocalBounds().getCentre().toFloat();
        dragThroughWindow (bloom, centre, centre - juce::Point<float> (0.0f, 40.0f));
        pumpMessages (400); // the editor's late report
        ASSERT_NE (value (pid::bloom), bloomBefore);
        EXPECT_TRUE (lastStepName().startsWith ("BLOOM  ")) << lastStepName();
        const float tint = value (pid::tint), depth = value (pid::depth);
        editor->undo();
        EXPECT_EQ (value (pid::bloom), bloomBefore);
        EXPECT_EQ (value (pid::tint), tint) << "DRIVE's own moves are no part of the step";
        EXPECT_EQ (value (pid::depth), depth);
        engine.setPadProperty ("drive", false);
        processor->undoManager.beginNewTransaction();
        pumpMessages (100);
    }
    {
        SCOPED_TRACE ("a knob dragged while the host plays automation");
        auto& bloom = controlFor (pid::bloom);
        const float bloomBefore = value (pid::bloom);
        const auto centre = bloom.getLocalBounds().getCentre().toFloat();
        dragThroughWindow (bloom, centre, centre + juce::Point<float> (0.0f, 30.0f), [&]
        {
            // The host's automation of OUTPUT, from its audio thread, while the knob is held.
            std::thread host ([&]
            {
                for (int i = 0; i < 50; ++i)
                    setFromHost (pid::output, -20.0f + (float) i * 0.1f);
            });
            host.join();
            pumpMessages (150);
        });
        pumpMessages (400);
        ASSERT_NE (value (pid::bloom), bloomBefore);
        EXPECT_TRUE (lastStepName().startsWith ("BLOOM  ")) << lastStepName();
        const float output = value (pid::output);
        editor->undo();
        EXPECT_EQ (value (pid::bloom), bloomBefore);
        EXPECT_EQ (value (pid::output), output) << "the automation is no part of the step";
    }
}

namespace
{
// The host's side of performEdit: whether the host's own thread could take the host-call lock at
// that moment. A host that waits inside performEdit for its thread, while that thread waits in
// setState for the lock, would hang whenever it could not.
struct HostThreadWatch : juce::AudioProcessorListener
{
    explicit HostThreadWatch (OrloCandelProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostThreadWatch() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        ++edits;
        std::thread host ([this]
        {
            if (processor.hostCalls().tryEnter())
                processor.hostCalls().exit();
            else
                ++underLock;
        });
        host.join();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    OrloCandelProcessor& processor;
    std::atomic<int> edits { 0 }, underLock { 0 };
};
} // namespace

// A knob dragged away and back to where it began changed nothing, though the way back through the
// knob's curve may land a hair off: it is put back exactly (the host told so without the host-call
// lock held), and there is no step.
TEST_F (OnScreenClicks, AKnobDraggedBackWhereItBeganMakesNoStep)
{
    HostThreadWatch host (*processor);
    for (const int index : { pid::light, pid::lowCut, pid::attack, pid::spaceDecay })
        for (const float start : { 0.123457f, 0.31f, 0.777777f })
        {
            SCOPED_TRACE (paramSpecs()[(size_t) index].id.toStdString() + " from " + std::to_string (start));
            processor->params[(size_t) index]->setValueNotifyingHost (start);
            processor->flushParametersIntoUndo();
            processor->undoManager.beginNewTransaction();
            const int steps = processor->undoManager.getNumActionsInCurrentTransaction();
            const auto history = processor->undoManager.getUndoDescriptions();
            const float before = processor->params[(size_t) index]->getValue();
            auto& knob = controlFor (index);
            const auto c = knob.getLocalBounds().getCentre().toFloat();
            // Up 20 at the coarse rate, then with Shift (finer by four, from where Shift is first
            // seen) down 80: back to the start.
            const auto at = [c] (float up) { return c - juce::Point<float> (0.0f, up); };
            dragAlong (knob, { c, at (10.0f), at (20.0f), at (19.0f), at (-61.0f) }, {}, 3);
            pumpMessages (400); // the editor's late report
            EXPECT_EQ (processor->params[(size_t) index]->getValue(), before);
            processor->flushParametersIntoUndo();
            EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), steps);
            EXPECT_EQ (processor->undoManager.getUndoDescriptions(), history) << "no step";
        }
    EXPECT_GT (host.edits.load(), 0);
    EXPECT_EQ (host.underLock.load(), 0) << "the host was called with the host-call lock held";
}

// Ctrl+Z straight after a change from MIDI or the host, before the tree has recorded it, takes
// back that change, not the step before it.
TEST_F (OnScreenClicks, CtrlZRightAfterAChangeFromOutsideTakesBackThatChange)
{
    outStep (-9.0);
    outStep (-4.0);
    std::thread host ([this] { setFromHost (pid::output, -1.0f); });
    host.join();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_FLOAT_EQ (value (pid::output), -4.0f);
    ASSERT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_FLOAT_EQ (value (pid::output), -9.0f);
}

// The pad's switches and a drag of DRIVE's size each end their step: HISTORY shows it by name and
// time, and the tree records what the host moves afterwards by itself again.
TEST_F (OnScreenClicks, ThePadsSwitchesAndSizeEndTheirStepsWithANameInHistory)
{
    auto& overlays = editor->getOverlays();
    auto* panel = openPadPanel();
    ASSERT_NE (panel, nullptr);
    const auto size = [&] { return panel->sizeSlider.getLocalBounds().toFloat(); };
    const std::vector<std::pair<const char*, std::function<void()>>> actions {
        { "HOLD", [&] { clickThroughWindow (panel->holdButton); } },
        { "ON", [&] { clickThroughWindow (panel->onButton); } },
        { "the size of DRIVE", [&] { dragThroughWindow (panel->sizeSlider, { size().getWidth() * 0.2f, size().getCentreY() },
                                                        { size().getWidth() * 0.7f, size().getCentreY() }); } },
    };
    float automation = -12.0f;
    for (const auto& [name, action] : actions)
    {
        SCOPED_TRACE (name);
        const int steps = processor->undoManager.getUndoDescriptions().size();
        action();
        pumpMessages (400); // the late report
        overlays.toggle (Overlay::history);
        pumpMessages (50);
        auto* history = overlays.historyPanel();
        ASSERT_NE (history, nullptr);
        history->refresh();
        EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps + 1);
        EXPECT_EQ (history->rowText (0), "NOW   CHANGE");
        EXPECT_NE (history->rowAt (0).time, "") << "named when it ended";
        overlays.toggle (Overlay::history);

        automation += 1.0f;
        std::thread host ([&] { setFromHost (pid::output, automation); });
        host.join();
        const auto entry = processor->apvts.state.getChildWithProperty ("id", paramSpecs()[pid::output].id);
        EXPECT_TRUE (waitFor ([&] { return (float) entry.getProperty ("value") == automation; }, 2000)) << "the step ended";
        panel = openPadPanel();
        ASSERT_NE (panel, nullptr);
    }
}

// On a skewed range a value comes back from UNDO a hair off what the tree holds; the tree's next
// flush must not record that hair as a step of its own, which would drop the REDO.
TEST_F (OnScreenClicks, AValueThatComesBackAHairOffKeepsItsRedo)
{
    auto& spread = *processor->params[pid::spread];
    // A value whose trip through the tree and back does not end where it began: the parameter holds
    // its plain value and tells its normalised one, the tree holds the plain one it was told.
    const auto inTree = [&spread] (float normalised)
    { return spread.convertFrom0to1 (spread.convertTo0to1 (spread.convertFrom0to1 (normalised))); };
    float hairy = -1.0f;
    for (int k = 1; k < 1000 && hairy < 0.0f; ++k)
    {
        const float n = (float) k / 1000.0f + 1.0e-4f;
        if (inTree (spread.convertTo0to1 (inTree (n))) != inTree (n))
            hairy = n;
    }
    ASSERT_GE (hairy, 0.0f);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::ctrlModifier, 'z');
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'z');
    {
        for (const float n : { 0.5f, hairy })
        {
            spread.setValueNotifyingHost (n);
            processor->flushParametersIntoUndo();
            processor->undoManager.beginNewTransaction();
        }
        const int steps = processor->undoManager.getUndoDescriptions().size();
        ASSERT_TRUE (peer->handleKeyPress (undoKey));
        EXPECT_FLOAT_EQ (spread.getValue(), 0.5f);
        pumpMessages (600); // the tree's own timer runs
        EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps - 1);
        ASSERT_TRUE (peer->handleKeyPress (redoKey));
        EXPECT_NEAR (spread.getValue(), hairy, 1.0e-6f) << "REDO";
        pumpMessages (600);
        EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps);
        EXPECT_EQ (processor->undoManager.getRedoDescriptions().size(), 0);
        ASSERT_TRUE (peer->handleKeyPress (undoKey));
        pumpMessages (600);
        EXPECT_EQ (processor->undoManager.getRedoDescriptions().size(), 1) << "the REDO is kept";
    }
}

TEST_F (OnScreenClicks, EveryButtonOfTheDocksAndHistoryDoesWhatItNames)
{
    for (auto kind : { Overlay::random, Overlay::reset })
    {
        SCOPED_TRACE ((int) kind);
        clickEveryButtonOf (kind);
    }

    // HISTORY: a row goes back to that step, CLOSE closes.
    outStep (-9.0);
    outStep (-4.0);
    auto& overlays = editor->getOverlays();
    overlays.toggle (Overlay::history);
    pumpMessages (50);
    auto* history = overlays.historyPanel();
    ASSERT_NE (history, nullptr);
    history->refresh();
    const int rows = history->getNumRows();
    ASSERT_GE (rows, 3);
    auto& list = history->getList();
    const auto before = valueText (pid::output);
    clickThroughWindow (list, list.getRowPosition (rows - 1, true).getCentre().toFloat());
    EXPECT_TRUE (waitFor ([&] { return valueText (pid::output) != before; }, 2000)) << "a row of HISTORY";
    expectClickChanges (history->getCloseButton(), [&] { return juce::String ((int) overlays.isOpen (Overlay::history)); }, false);
}
