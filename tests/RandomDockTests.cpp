/*
 * Exercises the dock that picks modules and an amount for a random roll, first through its state
 * string, then through clicks, keys and slider gestures, and last through its layout and painted
 * pixels. Each test builds its own dock, attaches callbacks that write into local variables, acts
 * on a child component and checks which callbacks came and with what. The chips hold the ticks;
 * the main action passes the ticked ids on with the amount as a fraction. The layout is also
 * checked on its own by giving plain sizes to a function that returns rectangles.
 */
#include "look/Skin.h"
#include "support/LookSupport.h"
#include "views/RandomDock.h"

#include <gtest/gtest.h>

using namespace orlo::candel;
using orlo::candel::ui::RandomDock;

namespace
{
struct RandomDockTest : orlo::test::LookTest
{
    // Builds a dock 600 wide, with the three chips ZOV, VOZ and VIDRIO unless told otherwise.
    // There are ten ids, so numChips should not go above 10.
    static std::unique_ptr<RandomDock> make (juce::StringArray options = {}, int numChips = 3, bool withQuicks = true)
    {
        const juce::StringArray ids { "ZOV", "VOZ", "VIDRIO", "ALIENTO", "ESPACIO", "CLAUSTRO", "CELOSIA", "MIXER", "LFO", "VAIVEN" };
        std::vector<RandomDock::Chip> chips;
        for (int i = 0; i < numChips; ++i)
            chips.push_back ({ ids[i], ids[i] + " tip" });
        RandomDock::Words words { "RANDOM", "ROLL", "CLOSE", "main tip", "close tip", "TICK WHAT CHANGES, THEN ROLL", true, {}, {} };
        words.options = options;
        // The second choice names three ids that have no chip. Its length equals the default chip
        // count, which is what the tooltip test relies on.
        std::vector<RandomDock::Quick> quicks { { "ALL", { "ZOV", "VOZ" } }, { "EVERYTHING", { "A", "B", "C" } } };
        if (! withQuicks)
            quicks.clear();
        auto dock = std::make_unique<RandomDock> (chips, quicks, juce::StringArray(), words);
        dock->setSize (600, 176);
        return dock;
    }
};
} // namespace

// The state string has three fields split by bars: amount, ticked ids separated by spaces, and
// option index.
TEST_F (RandomDockTest, StateStringsRestoreAmountTicksAndOption)
{
    struct Case
    {
        const char* state;
        const char* options;
        int amount;
        const char* ticked;
        int option;
        bool mainEnabled;
    };
    // An untouched dock stands at 60 with nothing ticked. The amount is limited to 0..100, so 150
    // gives 100 and -5 gives 0, and text that is no number, such as x7, reads as 0. Option 9 falls
    // back to the last one, index 1 of NEAR and FAR, or to 0 when there are no options. Unknown
    // ids such as NOPE are dropped.
    const Case cases[] = {
        { "75", "", 60, "", 0, false },               // no bar: nothing changes
        { "150|ZOV|9", "", 100, "ZOV", 0, true },     // clamped, no options
        { "150|ZOV|9", "NEAR FAR", 100, "ZOV", 1, true },
        { "-5||", "", 0, "", 0, false },
        { "40|ZOV  VOZ", "", 40, "ZOV VOZ", 0, true }, // empty tokens match nothing
        { "x7|VOZ NOPE|1", "NEAR FAR", 0, "VOZ", 1, true },
    };
    for (const auto& c : cases)
    {
        // An empty text splits into no tokens at all, so those rows build a dock without options.
        auto dock = make (juce::StringArray::fromTokens (c.options, " ", ""));
        dock->setState (c.state);
        EXPECT_EQ ((int) dock->getAmountSlider().getValue(), c.amount) << c.state;
        EXPECT_EQ (dock->tickedIds().joinIntoString (" "), juce::String (c.ticked)) << c.state;
        EXPECT_EQ (dock->getOptionIndex(), c.option) << c.state;
        EXPECT_EQ (dock->getMainButton().isEnabled(), c.mainEnabled) << c.state;
    }

    auto fresh = make();
    EXPECT_EQ (fresh->getState(), "60||0");
    fresh->tick ({ "VOZ", "ZOV" });
    EXPECT_EQ (fresh->getState(), "60|ZOV VOZ|0"); // chip order, not the order asked
}

TEST_F (RandomDockTest, ChipsQuickChoicesAndTheMainAction)
{
    auto dock = make();
    juce::StringArray got;
    float amount = -1.0f;
    int calls = 0;
    dock->onAction = [&] (const juce::StringArray& ids, float a) { got = ids; amount = a; ++calls; };

    dock->apply();
    EXPECT_EQ (calls, 0) << "nothing ticked, nothing happens";
    EXPECT_FALSE (dock->getMainButton().isEnabled());

    orlo::test::click (*dock->getChipButton ("VIDRIO"));
    EXPECT_TRUE (dock->getMainButton().isEnabled());
    // A quick choice replaces the ticks instead of adding to them: VIDRIO was ticked just before
    // and is gone afterwards.
    orlo::test::click (*dock->getQuickButton (0));
    EXPECT_EQ (dock->tickedIds().joinIntoString (" "), "ZOV VOZ");

    orlo::test::click (dock->getMainButton());
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (got.joinIntoString (" "), "ZOV VOZ");
    // The slider counts 0 to 100 but the callback gets a fraction, so the starting 60 arrives as
    // 0.6.
    EXPECT_FLOAT_EQ (amount, 0.6f);

    EXPECT_EQ (dock->getQuickButton (0)->getTooltip(), "Tick ZOV, VOZ");
    EXPECT_EQ (dock->getQuickButton (1)->getTooltip(), "Tick everything") << "as many ids as chips, whatever they are";
}

TEST_F (RandomDockTest, KeysReturnAndEscape)
{
    auto dock = make();
    dock->tick ({ "ZOV" });
    int actions = 0;
    dock->onAction = [&] (const juce::StringArray&, float) { ++actions; };

    // Return and Escape count just without modifiers. A refused key returns false, which lets JUCE
    // offer it to the parent component.
    EXPECT_FALSE (dock->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (actions, 0);
    EXPECT_TRUE (dock->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (actions, 1);

    EXPECT_TRUE (dock->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "consumed without a close handler";
    int closes = 0;
    dock->onClose = [&] { ++closes; };
    EXPECT_FALSE (dock->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (dock->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (dock->keyPressed (juce::KeyPress ('a')));
}

TEST_F (RandomDockTest, OriginalButtonFollowsSetOriginalAndLaysOutOnlyOnChange)
{
    auto dock = make();
    auto& original = dock->getOriginalButton();
    EXPECT_FALSE (original.isVisible());
    // Measured while ORIGINAL is still hidden, to have the full width of the line to compare with.
    const auto bottomBefore = dock->bottomLineArea();

    const int before = dock->getLayoutCount();
    dock->setOriginal (true, false);
    // The repeated call changes nothing and must not lay out again, hence one layout for two
    // calls.
    dock->setOriginal (true, false);
    EXPECT_EQ (dock->getLayoutCount(), before + 1);
    EXPECT_TRUE (original.isVisible());
    EXPECT_EQ (original.getButtonText(), "ORIGINAL");
    EXPECT_EQ (original.getWidth(), 92);
    EXPECT_LT (dock->bottomLineArea().getWidth(), bottomBefore.getWidth()) << "the line stops before ORIGINAL";

    dock->setOriginal (true, true);
    EXPECT_EQ (original.getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (original.getToggleState());
    // The longer text needs a wider button, 128 instead of 92, so a change of the second flag
    // alone also has to lay out again. The right edge stays 6 pixels short of the close button and
    // the growth goes to the left.
    EXPECT_EQ (original.getWidth(), 128);
    EXPECT_EQ (original.getRight(), dock->getCloseButton().getX() - 6);

    int swaps = 0;
    dock->onOriginal = [&] { ++swaps; };
    orlo::test::click (original);
    EXPECT_EQ (swaps, 1);
}

TEST_F (RandomDockTest, AmountCallbacksForADoubleClickAndForADrag)
{
    auto dock = make();
    std::vector<juce::String> calls;
    dock->onAmountStart = [&] { calls.push_back ("start"); };
    dock->onAmount = [&] (float v) { calls.push_back ("amount " + juce::String (v, 2)); };
    dock->onAmountEnd = [&] (float v) { calls.push_back ("end " + juce::String (v, 2)); };

    auto& slider = dock->getAmountSlider();
    // Moved away from 60 without a notification, so that the double click has something to reset
    // and the list holds its three calls alone.
    slider.setValue (30.0, juce::dontSendNotification);
    slider.mouseDoubleClick (orlo::test::mouseAt (slider, { 10.0f, 10.0f }));
    ASSERT_EQ (calls.size(), 3u);
    EXPECT_EQ (calls[0], "start");
    EXPECT_EQ (calls[1], "amount 0.60");
    EXPECT_EQ (calls[2], "end 0.60");

    calls.clear();
    const auto r = slider.getLocalBounds().toFloat();
    const float y = r.getCentreY();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> down (r.getX() + 20.0f, y);
    // Each event carries the original press point as well as its own position, as real drag events
    // do, because a slider may work from the distance between the two.
    slider.mouseDown (orlo::test::mouseAt (slider, down, mods, juce::Time::getCurrentTime(), down));
    slider.mouseDrag (orlo::test::mouseAt (slider, { r.getX() + 60.0f, y }, mods, juce::Time::getCurrentTime(), down));
    slider.mouseDrag (orlo::test::mouseAt (slider, { r.getX() + 100.0f, y }, mods, juce::Time::getCurrentTime(), down));
    slider.mouseUp (orlo::test::mouseAt (slider, { r.getX() + 100.0f, y }, {}, juce::Time::getCurrentTime(), down));
    // A lower bound, since what matters is the order: start first, end last and just amounts in
    // between. The two drags account for two of the four.
    ASSERT_GE (calls.size(), 4u);
    EXPECT_EQ (calls.front(), "start");
    EXPECT_TRUE (calls.back().startsWith ("end "));
    for (size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_TRUE (calls[i].startsWith ("amount ")) << calls[i];
}

TEST_F (RandomDockTest, GeometryOfTheChipGridAndTheAmountRow)
{
    ui::DockGeometryInput in;
    in.width = 600;
    in.height = 176;
    in.numChips = 10;
    in.quickTextWidths = { 20, 80 };
    auto g = ui::layOutDock (in);
    // The sides keep 16 pixels each, leaving 568, and seven cells of 76 with six gaps of 6 fill
    // that exactly: 532 + 36 = 568.
    EXPECT_EQ (g.chipsPerRow, 7);
    EXPECT_EQ (g.chipCell, 76);
    ASSERT_EQ (g.chips.size(), 10u);
    EXPECT_EQ (g.chips[0], juce::Rectangle<int> (16, 38, 76, 24));
    EXPECT_EQ (g.chips[6].getRight(), 16 + 7 * 76 + 6 * 6);
    // The eighth chip wraps to the second row, at 38 + 24 + 6 = 68.
    EXPECT_EQ (g.chips[7], juce::Rectangle<int> (16, 68, 76, 24));
    EXPECT_EQ (g.quicks[0], juce::Rectangle<int> (16, 102, 66, 24));
    // A text 80 wide gets 22 pixels of padding. The one 20 wide would come to 42 that way but gets
    // 66, so short labels are given more than their padding.
    EXPECT_EQ (g.quicks[1].getWidth(), 102);
    EXPECT_EQ (g.main, juce::Rectangle<int> (496, 140, 88, 24));
    // The bottom row is placed from the right: main ends at 600 - 16 = 584 and starts at 496, and
    // close ends 6 before it, at 490.
    EXPECT_EQ (g.close, juce::Rectangle<int> (414, 140, 76, 24));
    EXPECT_TRUE (g.wide);
    EXPECT_EQ (g.amount.getX(), g.quicks[1].getRight() + 6 + 70);

    // One pixel below the width at which the dock counts as wide. The space kept before the amount
    // slider shrinks from 70 to 4, as no label is drawn there.
    in.width = 539;
    g = ui::layOutDock (in);
    EXPECT_FALSE (g.wide);
    EXPECT_EQ (g.quicks[0].getWidth(), 56);
    EXPECT_EQ (g.amount.getX(), g.quicks[1].getRight() + 6 + 4);

    in.height = 20; // rows clip to what is left
    g = ui::layOutDock (in);
    EXPECT_EQ (g.chips[0].getHeight(), 0);
    // The bottom row keeps 12 pixels below it, so a height of 20 leaves 8 for the button. The
    // chips start at 38, already past the end, and get no height.
    EXPECT_EQ (g.main.getHeight(), 8);
}

TEST_F (RandomDockTest, AmountLabelDrawnOnlyWhenWide)
{
    // The label's ink is found by colour, so this has to match the colour the dock paints the
    // label with; otherwise the count is 0 at both widths.
    const auto readable = readableColour (currentPalette()[SkinPalette::dimText], currentPalette()[SkinPalette::plate], 5.0f);
    // Without quick choices the wide label sits at 22 .. 80; the slider is hidden so only the label
    // can ink that spot.
    auto labelInk = [&] (int width)
    {
        auto dock = make ({}, 3, false);
        dock->setSize (width, 176);
        const auto s = dock->getAmountSlider().getBounds();
        dock->getAmountSlider().setVisible (false);
        const auto image = orlo::test::snapshot (*dock);
        int ink = 0;
        for (int x = 22; x < 80; ++x)
            for (int y = s.getY() + 4; y < s.getBottom() - 4; ++y)
                if (orlo::test::colourDistance (image.getPixelAt (x, y), readable) < 60)
                    ++ink;
        return ink;
    };
    EXPECT_EQ (labelInk (539), 0);
    EXPECT_GT (labelInk (540), 10);
}

TEST_F (RandomDockTest, ClosingInTheMiddleOfADragEndsIt)
{
    auto dock = make();
    std::vector<juce::String> calls;
    dock->onAmountStart = [&] { calls.push_back ("start"); };
    dock->onAmountEnd = [&] (float v) { calls.push_back ("end " + juce::String (v, 2)); };
    auto& slider = dock->getAmountSlider();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> down (40.0f, slider.getHeight() / 2.0f);
    slider.mouseDown (orlo::test::mouseAt (slider, down, mods, juce::Time::getCurrentTime(), down));
    // The dock is destroyed with the button still down and must report the end by itself. The
    // explicit reset matters: calls is declared after dock and would be destroyed first at the end
    // of the scope, so the callback would write into a dead vector. The slider reference dangles
    // from here on.
    dock.reset();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0], "start");
    EXPECT_TRUE (calls[1].startsWith ("end "));
}
