/*
 * Drives a live editor through its header keys, view choices, key presses and hand-run timer
 * ticks, then checks which overlay is open, what lies on top, and what reached the settings, the
 * undo history and the status line. Stored settings are written before open(), so that the editor
 * starts from them. Clicks call the handlers directly, but some results come later: those the
 * timer carries need runTimerTick(), and posted ones need pumpMessages(). The tests that open real
 * popup menus have their own fixture, which skips without a display.
 */
#include "editor/Overlays.h"
#include "look/Skin.h"
#include "processor/Transactions.h"
#include "support/EditorSupport.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/TestEnvironment.h"

using namespace orlo::test;
using orlo::candel::ui::Overlay;
namespace control = orlo::candel::ui::control;

namespace
{
class EditorOverlays : public EditorTest
{
protected:
    juce::Button& key (const char* name) { return control<juce::Button> (name); }
    orlo::candel::ui::Overlays& overlays() { return editor->getOverlays(); }

    // A repeated key keeps its last value, and StringPairArray by default treats keys that differ
    // only in case as the same key.
    static juce::StringPairArray settings (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        juce::StringPairArray v;
        for (const auto& [k, value] : pairs)
            v.set (k, value);
        return v;
    }

    // A missing id is recorded as a failure as well as returning false. Without that, an
    // EXPECT_FALSE on the result would also pass when the item had gone from the menu. The
    // iterator stays on the top level and does not enter submenus.
    bool itemEnabled (const juce::PopupMenu& menu, int id)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled;
        ADD_FAILURE() << "no item " << id;
        return false;
    }
};
} // namespace

// Each header key opens its overlay over the editor, in every skin; a picture of each for a person.
TEST_F (EditorOverlays, HeaderKeysOpenEachOverlayInEverySkin)
{
    writeEditorSettings (settings ({ { "descifre", "0" }, { "random", "60|ZOV VOZ LFO|0" } }));
    open();
    // A history with a step to redo, the current one and one older, for the HISTORY picture.
    for (int program : { 3, 8, 12 })
        processor->loadProgram (program);
    processor->undoManager.undo();
    const std::pair<const char*, Overlay> keys[] = {
        { control::random, Overlay::random }, { control::reset, Overlay::reset },
        { control::history, Overlay::history }, { control::orloPad, Overlay::pad } };
    const char* skins[] = { "orlo", "noche", "azabache" };
    for (int skin = 0; skin < 3; ++skin)
    {
        editor->applySkin (skin);
        for (const auto& [name, kind] : keys)
        {
            // Taken afresh for each key and skin, so that the comparison below sees only what the
            // overlay changed and not the difference between two skins.
            const auto closed = snapshot (*editor);
            key (name).onClick();
            auto* overlay = overlays().get (kind);
            ASSERT_NE (overlay, nullptr) << name;
            EXPECT_TRUE (key (name).getToggleState()) << name;
            EXPECT_EQ (overlay->getParentComponent(), &editor->getContent());
            const auto open = snapshot (*editor);
            // The overlay is drawn over what was there: its header and bottom rows change under it.
            // (The pad panel draws itself with its own work.)
            const auto b = overlay->getBounds();
            // Samples two rows at every fourth pixel, leaving out 4 pixels at either side. An
            // overlay 400 wide gives 98 points a row, 196 in all, of which more than 10 must
            // differ by a colour distance above 8. The overlay's bounds are used directly as
            // pixels of the editor's picture, so this counts on the content lying at the editor's
            // origin, unscaled.
            int changed = 0;
            for (int y : { b.getY() + 14, b.getBottom() - 24 })
                for (int x = b.getX() + 4; x < b.getRight() - 4; x += 4)
                    changed += colourDistance (open.getPixelAt (x, y), closed.getPixelAt (x, y)) > 8 ? 1 : 0;
            if (kind != Overlay::pad)
                EXPECT_GT (changed, 10) << name << " skin " << skin;
            savePng (open, juce::String ("overlay-") + name + "-" + skins[skin]);
            key (name).onClick();
            EXPECT_FALSE (overlays().isOpen (kind));
            EXPECT_FALSE (key (name).getToggleState());
        }
    }
    // Opening and closing the dock three times without a roll must leave the stored text exactly
    // as it was written.
    EXPECT_EQ (editor->getSettings()->getValue ("random"), "60|ZOV VOZ LFO|0");
}

TEST_F (EditorOverlays, RandomRollsAndEscapeClosesTheDock)
{
    writeEditorSettings (settings ({ { "random", "60|ZOV LFO|0" } }));
    open();
    key (control::random).onClick();
    auto* dock = overlays().randomDock();
    ASSERT_NE (dock, nullptr);
    dock->apply();
    // The step name carries the strength and the dock's message leaves it out. A stored 60 reads
    // as BOLD here; the last test's 20 reads as SUBTLE.
    EXPECT_EQ (lastStepName(), "RANDOM  ZOV LFO  (BOLD)");
    EXPECT_EQ (dock->message, "RANDOM  ZOV LFO");
    editor->runTimerTick();
    EXPECT_TRUE (dock->getOriginalButton().isVisible());

    // A preset load elsewhere hides ORIGINAL at the next tick.
    processor->loadProgram (4);
    editor->runTimerTick();
    EXPECT_FALSE (dock->getOriginalButton().isVisible());

    // True means the editor used the key up, so JUCE does not pass it on to a parent component.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlays().isOpen (Overlay::random));

    // The thanks page closes the open overlay, and an overlay opening hides the page.
    key (control::reset).onClick();
    editor->showThanks();
    EXPECT_FALSE (overlays().isOpen (Overlay::reset));
    EXPECT_TRUE (editor->getThanksPage().isVisible());
    key (control::history).onClick();
    EXPECT_FALSE (editor->getThanksPage().isVisible());
}

//==============================================================================
namespace
{
// The points of a grid inside an overlay where something other than the overlay takes the mouse.
std::string pointsNotOnTheOverlay (juce::Component& content, juce::Component& overlay)
{
    juce::StringArray stray;
    // The overlay is a child of the content, so its bounds are already in the coordinates
    // getComponentAt expects. The outer 2 pixels are left out and the rest is probed every 9
    // pixels.
    const auto b = overlay.getBounds().reduced (2);
    for (int y = b.getY(); y < b.getBottom(); y += 9)
        for (int x = b.getX(); x < b.getRight(); x += 9)
        {
            auto* hit = content.getComponentAt (x, y);
            // getComponentAt gives the topmost, deepest component, so a hit on one of the
            // overlay's own children counts as the overlay. A null hit fails both tests too and is
            // reported as "nothing". Each stray is listed once, and an empty result means that the
            // probed points all belong to the overlay.
            if (hit != &overlay && ! overlay.isParentOf (hit))
                stray.addIfNotAlreadyThere (hit == nullptr ? juce::String ("nothing")
                                                           : hit->getName() + " " + hit->getBounds().toString());
        }
    return stray.joinIntoString (" / ").toStdString();
}
} // namespace

// Every overlay lies above every control, whatever VAIVÉN shows and whatever lays the content out
// again after it opened: a press inside it never reaches a control underneath.
TEST_F (EditorOverlays, EveryOverlayLiesAboveEveryControlWhateverVaivenShows)
{
    open();
    struct Face
    {
        const char* name;
        float on, pad;
    };
    const Face faces[] = { { "off", 0.0f, 0.0f }, { "line", 1.0f, 0.0f }, { "pad", 1.0f, 1.0f } };
    auto& content = editor->getContent();
    const auto showFace = [&] (const Face& f)
    {
        setFromHost (pid::vaivenOn, f.on);
        setFromHost (pid::vaivenPad, f.pad);
        editor->runTimerTick(); // lays the content out again when the mode changed
    };
    // The resize and the scale change end at 1400 x 864 and at scale 1, so later rounds probe the
    // same geometry. The skin moves on by one and wraps: 0 to 1, 1 to 2, 2 to 0.
    const std::pair<const char*, std::function<void()>> relayouts[] = {
        { "a resize", [&] { editor->setSize (1100, 700); editor->setSize (1400, 864); } },
        { "a skin change", [&] { editor->applySkin ((orlo::candel::currentSkin + 1) % 3); } },
        { "a scale change", [&] { editor->applyScale (0.75f); editor->applyScale (1.0f); } },
        { "a layout pass", [&] { editor->layoutContent(); } } };

    // Four overlays over nine pairs of faces make 36 openings, each probed six times: once when
    // opened, once after the face changes and once after each of the four relayouts. The toggle at
    // the end closes the overlay, so the next round's toggle opens one again.
    for (auto kind : { Overlay::pad, Overlay::history, Overlay::random, Overlay::reset })
        for (const auto& before : faces)
            for (const auto& after : faces)
            {
                SCOPED_TRACE (juce::String ("overlay ") + juce::String ((int) kind) + ", opened over " + before.name
                              + ", then " + after.name);
                showFace (before);
                overlays().toggle (kind);
                auto* overlay = overlays().get (kind);
                ASSERT_NE (overlay, nullptr);
                EXPECT_EQ (pointsNotOnTheOverlay (content, *overlay), "");
                showFace (after);
                EXPECT_EQ (pointsNotOnTheOverlay (content, *overlay), "");
                for (const auto& [what, relayout] : relayouts)
                {
                    relayout();
                    overlay = overlays().get (kind); // a skin change builds the pad panel anew
                    ASSERT_NE (overlay, nullptr) << what;
                    EXPECT_EQ (pointsNotOnTheOverlay (content, *overlay), "") << what;
                }
                overlays().toggle (kind);
            }

    for (const auto& face : faces)
    {
        SCOPED_TRACE (juce::String ("the thanks page over ") + face.name);
        showFace (face);
        editor->showThanks();
        editor->layoutContent();
        // For the first two faces this changes the mode and so lays the content out under the open
        // page. In the third round the pad already shows, and the explicit layoutContent() above
        // is what tests the order.
        showFace (faces[2]);
        EXPECT_EQ (pointsNotOnTheOverlay (content, editor->getThanksPage()), "");
        editor->closeThanks();
    }
}

// The ORLO PAD panel opened while VAIVÉN shows its pad, for a person to look at: the panel whole,
// none of VAIVÉN's boxes or sliders over it.
TEST_F (EditorOverlays, PictureOfThePadPanelOverVaivensPad)
{
    writeEditorSettings (settings ({ { "descifre", "0" } }));
    open();
    // The panel opens first and VAIVÉN's pad comes up under it at the tick. That is the harder
    // order, as the boxes and sliders are laid out after the panel is already there.
    editor->toggleOrloPad();
    setFromHost (pid::vaivenOn, 1.0f);
    setFromHost (pid::vaivenPad, 1.0f);
    editor->runTimerTick();
    ASSERT_TRUE (editor->isPadModeLaidOut());
    savePng (snapshot (*editor), "overlay-pad-over-vaiven-pad");
}

TEST_F (EditorOverlays, ASkinChangeKeepsThePadPanelOpen)
{
    open();
    editor->toggleOrloPad();
    ASSERT_TRUE (overlays().isOpen (Overlay::pad));
    editor->applySkin (2);
    EXPECT_TRUE (overlays().isOpen (Overlay::pad));
    // The panel is asked for again after the skin change, because the change builds a new one and
    // a pointer taken before it would dangle.
    EXPECT_EQ (overlays().padPanel()->getBounds(), orlo::candel::ui::padPanelBounds());
    EXPECT_TRUE (key (control::orloPad).getToggleState());
}

TEST_F (EditorOverlays, SkinsAsStoredAndChosen)
{
    writeEditorSettings (settings ({ { "skin", "7" } }));
    open();
    EXPECT_EQ (orlo::candel::currentSkin, 1) << "an unknown stored skin opens NOCHE";
    // The menu ids are not skin indexes: choice 2 selects skin 0 and choice 1 selects skin 1.
    editor->applyViewChoice (2);
    EXPECT_EQ (orlo::candel::currentSkin, 0);
    // The fallback of -1 tells a key that was never stored from a stored 0.
    EXPECT_EQ (editor->getSettings()->getIntValue ("skin", -1), 0);
    editor->applyViewChoice (1);
    EXPECT_EQ (editor->getSettings()->getIntValue ("skin", -1), 1);
    close();
    open();
    EXPECT_EQ (orlo::candel::currentSkin, 1);
}

TEST_F (EditorOverlays, SizesFitTheScreenAndTheRequestIsStored)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (itemEnabled (editor->buildViewMenu(), 15)) << "115 % fits a 1920 x 1080 screen in the program";
    EXPECT_FALSE (itemEnabled (editor->buildViewMenu(), 16));
    // At full scale the editor is 1400 x 864, so 175 % would ask for 2450 x 1512. It is held to a
    // height of 1016 with its proportions kept: 1400 x 1016 / 864 gives 1646.
    editor->applyViewChoice (18); // 175 %
    EXPECT_EQ (editor->getWidth(), 1646);
    EXPECT_EQ (editor->getHeight(), 1016);
    // The request is stored, not the reduced size, which is only about 1.18 times full scale.
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("scale"), 1.75);

    open (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_FALSE (itemEnabled (editor->buildViewMenu(), 15)) << "not in a plug-in";
    editor->applyScale (0.85f);
    EXPECT_EQ (editor->getWidth(), 1190);
    // The expected value stays a float literal: 0.85f widened to double is about 0.85000002, which
    // EXPECT_DOUBLE_EQ would not accept as equal to 0.85.
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("scale"), 0.85f);
}

TEST_F (EditorOverlays, StillTurnsDeciphersOffUntilARateComesBack)
{
    open();
    editor->applyViewChoice (42);
    // Choice 42 turns off only the running flag and leaves the stored wish alone, which is how
    // choice 40 can bring the deciphers back. Choice 43 switches off both. The fallback of true
    // means that the last check passes only if false was really stored.
    EXPECT_FALSE (orlo::candel::descifreOn);
    EXPECT_TRUE (editor->getSettings()->getBoolValue ("descifre", true));
    EXPECT_EQ (editor->getSettings()->getIntValue ("animaRate"), 2);
    editor->applyViewChoice (40);
    EXPECT_TRUE (orlo::candel::descifreOn);
    editor->applyViewChoice (43);
    EXPECT_FALSE (orlo::candel::descifreOn);
    EXPECT_FALSE (editor->getSettings()->getBoolValue ("descifre", true));
}

//==============================================================================
namespace
{
// The texts of the items of the popup menus on screen, read through their accessibility titles.
juce::StringArray shownMenuTexts (juce::LookAndFeel** look = nullptr)
{
    juce::StringArray texts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        // JUCE names its popup menu windows "menu", and they are top-level desktop components, so
        // the name is enough to find them.
        if (window == nullptr || window->getName() != "menu")
            continue;
        // Left untouched when no menu is open; with several open, the last one found wins.
        if (look != nullptr)
            *look = &window->getLookAndFeel();
        // A std::function and not auto, because the lambda has to call itself by name.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* h = child->getAccessibilityHandler(); h != nullptr && h->getTitle().isNotEmpty())
                    texts.add (h->getTitle());
                walk (*child);
            }
        };
        walk (*window);
    }
    return texts;
}

class OnScreenModuleMenu : public EditorTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once: the base set-up and the test body do not run, but
        // TearDown still does.
        if (! orlo::test::hasTestDisplay())
            GTEST_SKIP() << "no X display";
        EditorTest::SetUp();
    }

    // The menu is read at once: a test process is not the foreground one, and an open menu lets
    // go when it sees that.
    void rightClickOnContent (juce::Point<float> at)
    {
        auto& content = editor->getContent();
        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        // The event is built in the content's coordinates and handed straight to the editor, so
        // neither the system's mouse queue nor the real pointer plays a part.
        const auto e = mouseAt (content, at, right, juce::Time::getCurrentTime(), at);
        editor->mouseDown (e);
    }
};
} // namespace

TEST_F (OnScreenModuleMenu, APlateOpensItsMenuInTheEditorsLookAndAKnobNever)
{
    open();
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Another editor closing leaves no default look-and-feel: the menu must still wear this one's.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The point lies 300 to the right of and 8 below the plate's corner. It has to be bare plate,
    // since a right click on a knob must not bring up this menu, as the second half shows.
    const auto zov = editor->getPlates().zovArea;
    rightClickOnContent (zov.getTopLeft().toFloat() + juce::Point<float> (300.0f, 8.0f));
    juce::LookAndFeel* look = nullptr;
    const auto texts = shownMenuTexts (&look);
    EXPECT_TRUE (texts.contains ("TURN OFF  (EVERY SETTING STAYS)")) << texts.joinIntoString (" / ");
    EXPECT_EQ (look, &editor->getLookAndFeel());
    // The first menu must have left the desktop before the knob is tried, or its texts would be
    // found again and the last check would fail.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);

    // The control for a parameter may sit inside a wrapper. The click goes to the control when it
    // is a direct child of the content, otherwise to its parent, one level up.
    auto& knob = editor->controlFor (pid::form)->getParentComponent() == &editor->getContent()
                     ? *editor->controlFor (pid::form) : *editor->controlFor (pid::form)->getParentComponent();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    editor->mouseDown (mouseAt (knob, centre, right, juce::Time::getCurrentTime(), centre));
    EXPECT_FALSE (shownMenuTexts().contains ("TURN OFF  (EVERY SETTING STAYS)"));
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
}

// A pick from the menu that a right click on a plate opened reaches the module as one undo step with
// its status line; a right click beside every plate opens no menu.
TEST_F (OnScreenModuleMenu, APickFromTheRightClickedMenuTurnsTheModuleOff)
{
    open();
    editor->addToDesktop (0);
    editor->setVisible (true);
    // The module has to start on, or the fall below 0.5 at the end would prove nothing.
    ASSERT_GE (value (pid::zovOn), 0.5f);

    // A fixed point in content coordinates that lies between the plates. A layout that puts a
    // plate there needs another point here.
    rightClickOnContent ({ 976.0f, 64.0f });
    EXPECT_TRUE (shownMenuTexts().isEmpty());

    const auto zov = editor->getPlates().zovArea;
    rightClickOnContent (zov.getTopLeft().toFloat() + juce::Point<float> (300.0f, 8.0f));
    juce::Component* menu = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = juce::Desktop::getInstance().getComponent (i); window != nullptr && window->getName() == "menu")
            menu = window;
    ASSERT_NE (menu, nullptr);
    // Chosen by its keys at once, before the menu sees it is not in front: the first item, TURN OFF.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The menu delivers its result through the message loop, so the parameter, the undo step and
    // the status line change only once messages are pumped.
    pumpMessages (100);
    EXPECT_LT (value (pid::zovOn), 0.5f);
    EXPECT_EQ (lastStepName(), "02  LA ZOV  OFF");
    EXPECT_EQ (editor->getStatusText(), "02  LA ZOV  OFF   (EVERY SETTING STAYS)");
}

TEST_F (EditorOverlays, ADocksOwnCloseArrivingAfterTheEditorHasGoneDoesNothing)
{
    open();
    key (control::random).onClick();
    // The tick hands the dock VOZ as its list, and that is what the stored text holds after the
    // close: 60|VOZ|0, though this test wrote no settings beforehand.
    overlays().randomDock()->tick ({ "VOZ" });
    overlays().randomDock()->getCloseButton().onClick(); // posted
    EXPECT_TRUE (overlays().isOpen (Overlay::random));
    pumpMessages (30);
    EXPECT_FALSE (overlays().isOpen (Overlay::random));
    EXPECT_FALSE (key (control::random).getToggleState());
    EXPECT_EQ (editor->getSettings()->getValue ("random"), "60|VOZ|0");

    key (control::reset).onClick();
    EXPECT_TRUE (overlays().resetPanel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The close that Escape asked for is still waiting in the queue when the editor goes. The pump
    // afterwards delivers it, and the test passes if that touches nothing of the destroyed editor.
    close();
    pumpMessages (30);
}

TEST_F (EditorOverlays, ALearnedRandomRequestOpensTheDockAndRollsAtTheNextTick)
{
    writeEditorSettings (settings ({ { "random", "20|VIDRIO|0" } }));
    open();
    // The request is only a flag on the processor. One tick opens the dock, rolls with the stored
    // settings and clears the flag, so that the following tick does not roll again.
    processor->randomRequest = true;
    editor->runTimerTick();
    ASSERT_TRUE (overlays().isOpen (Overlay::random));
    EXPECT_TRUE (key (control::random).getToggleState());
    EXPECT_EQ (lastStepName(), "RANDOM  VIDRIO  (SUBTLE)");
    EXPECT_FALSE (processor->randomRequest);
}
