#include "menus/MenuShow.h"
#include "menus/MidiLearnMenu.h"
#include "processor/UserFolder.h"
#include "support/EditorSupport.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/TestEnvironment.h"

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
