/*
 * Checks the view menu without showing it: a ViewMenuState goes into buildViewMenu, the finished
 * menu is flattened into plain items, and the tests read ids, texts, ticks and enabled flags from
 * those. The way back runs through applyViewChoice, with actions that write down their calls.
 * Stored settings go to a real file in the test home and are read back by key. The last two tests
 * cover the licence text and the window that shows it.
 */
#include "menus/ViewMenu.h"
#include "support/Harness.h"
#include "support/LookSupport.h"
#include "support/TestEnvironment.h"
#include "views/FontLicenceWindow.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;

namespace
{
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Copies the items out, because callers pass a temporary menu that is gone before their loop body
// runs. JUCE gives id 0 to separators and headings, so those drop out.
std::vector<MenuItem> itemsWithIds (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked });
    return items;
}

// The reference points into the list, so the list must outlive it. An unknown id fails the test
// but still returns the first item, so the list must hold at least one.
const MenuItem& item (const std::vector<MenuItem>& items, int id)
{
    for (const auto& i : items)
        if (i.id == id)
            return i;
    ADD_FAILURE() << "no item " << id;
    return items.front();
}

std::unique_ptr<juce::PropertiesFile> freshSettings (const juce::String& name)
{
    const auto file = orlo::test::testHome().getChildFile (name);
    // PropertiesFile reads its file as it is constructed, so the old file must go first or values
    // from an earlier run would replace the defaults under test.
    file.deleteFile();
    juce::PropertiesFile::Options o;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<juce::PropertiesFile> (file, o);
}
} // namespace

TEST (ViewMenu, SizesFitTheUserArea)
{
    const juce::Rectangle<int> fullHd (0, 0, 1920, 1080);
    // At full HD the height is the tighter side: 1016 / 864 allows 1.176 and 930 / 864 allows
    // 1.076. That is why 115 % is the last enabled size in the standalone case below and 100 % in
    // the other.
    EXPECT_NEAR (sizeMenuFit (fullHd, true), 1016.0f / 864.0f + 0.001f, 1e-5f);
    EXPECT_NEAR (sizeMenuFit (fullHd, false), 930.0f / 864.0f + 0.001f, 1e-5f);
    // An empty area rules nothing out: the answer is the top scale of 1.75 plus the same 0.001
    // margin.
    EXPECT_FLOAT_EQ (sizeMenuFit ({}, true), 1.751f);
    EXPECT_FLOAT_EQ (sizeMenuFit ({ 0, 0, 300, 200 }, false), 0.501f) << "never below 50 %";

    struct Case { bool standalone; const char* enabled; };
    for (const auto& c : { Case { true, "50 60 70 85 100 115" }, Case { false, "50 60 70 85 100" } })
    {
        ViewMenuState s;
        s.userArea = fullHd;
        s.standalone = c.standalone;
        juce::StringArray enabled;
        for (const auto& i : itemsWithIds (buildViewMenu (s)))
            if (i.id >= viewSizeBase && i.id < viewSizeBase + 9)
            {
                EXPECT_EQ (i.text.endsWith ("  (BIGGER THAN THIS SCREEN)"), ! i.enabled) << i.text;
                if (i.enabled)
                    enabled.add (i.text.upToFirstOccurrenceOf (" ", false, false));
            }
        EXPECT_EQ (enabled.joinIntoString (" "), c.enabled);
    }
}

TEST (ViewMenu, TicksFollowSkinWidthRateAndDescifre)
{
    struct Case { int width; int tickedSize; };
    // Width over 1400 gives the scale: 1190 is 0.85, 1211 is 0.865 and still counts as 85 %, while
    // 1225 is 0.875 and too far from both 85 % and 100 %, so nothing is ticked.
    for (const auto& c : { Case { 1190, 13 }, Case { 1211, 13 }, Case { 1225, -1 }, Case { 1400, 14 } })
    {
        ViewMenuState s;
        s.editorWidth = c.width;
        int ticked = -1;
        for (const auto& i : itemsWithIds (buildViewMenu (s)))
            if (i.id >= viewSizeBase && i.id < viewSizeBase + 9 && i.ticked)
                ticked = i.id;
        EXPECT_EQ (ticked, c.tickedSize) << c.width;
    }

    // Each skin ticks its own item and no other.
    for (auto [skin, id] : { std::pair { 0, (int) viewOrlo }, { 1, (int) viewNoche }, { 2, (int) viewAzabache } })
    {
        ViewMenuState state;
        state.skin = skin;
        const auto items = itemsWithIds (buildViewMenu (state));
        for (int other : { (int) viewOrlo, (int) viewNoche, (int) viewAzabache })
            EXPECT_EQ (item (items, other).ticked, other == id) << "skin " << skin << ", item " << other;
    }

    ViewMenuState s;
    s.skin = 2;
    s.animaRate = 2;
    // The choice is on, yet with rate 2 the item must come out disabled and unticked: the rate
    // wins over the choice.
    s.descifreOn = true;
    const auto items = itemsWithIds (buildViewMenu (s));
    EXPECT_TRUE (item (items, viewAzabache).ticked);
    EXPECT_FALSE (item (items, viewNoche).ticked);
    EXPECT_EQ (item (items, 42).text, "STILL  (A FRAME PER CHANGE: BIG SESSIONS, SLOW MACHINES)");
    EXPECT_TRUE (item (items, 42).ticked);
    EXPECT_FALSE (item (items, viewDescifre).enabled);
    EXPECT_FALSE (item (items, viewDescifre).ticked);
    EXPECT_EQ (item (items, viewLicences).text, "FONT LICENCES...");
    EXPECT_EQ (item (items, 13).text, "85 %");
}

TEST (ViewMenu, ResultsReachTheirActions)
{
    juce::StringArray calls;
    ViewActions a;
    a.applySkin = [&] (int s) { calls.add ("skin " + juce::String (s)); };
    a.applyScale = [&] (float s) { calls.add ("scale " + juce::String (s, 2)); };
    a.chooseRate = [&] (int r) { calls.add ("rate " + juce::String (r)); };
    a.toggleDescifre = [&] { calls.add ("descifre"); };
    a.openLicences = [&] { calls.add ("licences"); };
    // Thirteen results lead to nine calls; the other four, 0 from a dismissed menu among them,
    // must leave no trace. Ids 1, 2 and 3 give skins 1, 0 and 2, so an id is not a skin number.
    for (int r : { 1, 2, 3, 10, 18, 19, 40, 42, 43, 50, 0, -1, 7 })
        applyViewChoice (r, a);
    EXPECT_EQ (calls.joinIntoString (", "), "skin 1, skin 0, skin 2, scale 0.50, scale 1.75, rate 0, rate 2, descifre, licences");
    applyViewChoice (1, {}); // empty actions are skipped
}

TEST (ViewMenu, StillTurnsDescifreOffWithoutForgettingIt)
{
    auto settings = freshSettings ("view-menu.settings");
    EXPECT_TRUE (descifreForRate (settings.get(), 0)) << "on by default";
    storeDescifre (settings.get(), false);
    EXPECT_FALSE (descifreForRate (settings.get(), 1));
    storeDescifre (settings.get(), true);

    storeRate (settings.get(), 2);
    EXPECT_FALSE (descifreForRate (settings.get(), 2));
    // Reads with a false fallback, so true can only come from the stored value and not from the
    // default.
    EXPECT_TRUE (settings->getBoolValue ("descifre", false)) << "STILL leaves the stored choice alone";
    EXPECT_TRUE (descifreForRate (settings.get(), 0));
    EXPECT_EQ (settings->getIntValue ("animaRate"), 2);

    // 7 lies outside the skins 0 to 2 and is stored as 0; the -1 fallback tells a stored 0 from a
    // missing entry.
    storeSkin (settings.get(), 7);
    EXPECT_EQ (settings->getIntValue ("skin", -1), 0);
    storeSkin (settings.get(), 1);
    EXPECT_EQ (settings->getIntValue ("skin", -1), 1);
    storeScale (settings.get(), 3.0f);
    EXPECT_DOUBLE_EQ (settings->getDoubleValue ("scale"), 1.75);

    // Written at once: a second reader sees it.
    juce::PropertiesFile::Options o;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    // The first object is still alive, so a save in its destructor cannot be what this reader
    // finds.
    juce::PropertiesFile again (settings->getFile(), o);
    EXPECT_EQ (again.getIntValue ("animaRate"), 2);

    EXPECT_TRUE (descifreForRate (nullptr, 0));
    storeRate (nullptr, 1); // no file: nothing to write, nothing fails
}

TEST (FontLicences, TheTextHoldsTheThreeLicencesInOrder)
{
    const auto text = fontLicenceText();
    const int saira = text.indexOf ("SAIRA CONDENSED (the lettering): SIL Open Font License 1.1\n\n");
    const int syncopate = text.indexOf ("\n\n----------------------------------------\n\nSYNCOPATE (the name, NOCHE skin): Apache License 2.0\n\n");
    const int kana = text.indexOf ("DESCIFRE KANA (a Noto Sans JP subset, the deciphering names): SIL Open Font License 1.1");
    // indexOf gives -1 for a missing heading, so this chain checks presence as well as order: each
    // later position must exceed the one before.
    EXPECT_EQ (saira, 0);
    EXPECT_GT (syncopate, saira);
    EXPECT_GT (kana, syncopate);
    EXPECT_TRUE (text.contains ("Apache License"));
    EXPECT_GT (text.length(), 15000);
}

// Needs a display: the window is a desktop window from the moment it is made.
TEST (OnScreenFontLicences, OpenedOnceThenBroughtToFront)
{
    if (! orlo::test::hasTestDisplay())
        GTEST_SKIP() << "no display (the display run of the test script has one)";

    orlo::candel::LookAndFeel look;
    juce::Component editor;
    editor.setLookAndFeel (&look);
    editor.setSize (1400, 864);
    // Other on-screen tests of this run may leave a window of their own closing behind.
    const int windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    // Becomes null when the component is deleted, so the check after the inner scope can see that
    // the window went with its owner without touching a dead pointer.
    juce::Component::SafePointer<juce::Component> shown;
    {
        FontLicenceWindow licences;
        auto* first = licences.open (editor);
        ASSERT_NE (first, nullptr);
        shown = first;
        EXPECT_EQ (first->getName(), "ORLO CANDEL  |  FONT LICENCES");
        EXPECT_TRUE (first->isOnDesktop());
        EXPECT_TRUE (first->isAlwaysOnTop());
        auto* text = dynamic_cast<juce::TextEditor*> (first->getContentComponent());
        ASSERT_NE (text, nullptr);
        EXPECT_TRUE (text->isReadOnly());
        EXPECT_EQ (text->getText(), fontLicenceText());
        orlo::test::savePng (first->createComponentSnapshot (first->getLocalBounds()), "font-licences");

        EXPECT_EQ (licences.open (editor), first);
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore + 1);
        orlo::test::pumpMessages (50);
    }
    EXPECT_EQ (shown.getComponent(), nullptr) << "the owner closes the window";
    editor.setLookAndFeel (nullptr);
}
