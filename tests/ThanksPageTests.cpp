/*
 * Checks the credits page from its table of names through layout, scrolling, closing and timing to
 * the painted pixels. The fixture owns one page and a plain component to show it over; a test
 * shows the page at a chosen size, then reads the laid-out lines or sends events by calling the
 * handlers directly. No test waits for real time: ticks are fired by hand, or the elapsed seconds
 * are set before a snapshot is taken. Pixel tests work out the header's geometry again for
 * themselves, so a change to the page's drawing proportions has to be repeated here.
 */
#include "look/StrokeLettering.h"
#include "look/ThanksPage.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>

using orlo::thanks::CreditLine;
using orlo::thanks::CreditRow;
using orlo::thanks::Page;

namespace
{
// The page is built in SetUp rather than by an initialiser, so the base fixture is ready before it
// exists. `closes` keeps counting when a test calls show() again, so the expected totals add up
// over a whole test.
struct ThanksTest : orlo::test::LookTest
{
    juce::Component editor;
    std::unique_ptr<Page> page;
    int closes = 0;

    void SetUp() override
    {
        LookTest::SetUp();
        page = std::make_unique<Page> ("ORLO CANDEL");
    }

    void TearDown() override
    {
        // The page goes before the base fixture is torn down, and while `editor`, its parent, is
        // still alive.
        page.reset();
        LookTest::TearDown();
    }

    // Gives the page its size and shows it from the start: scroll offset and elapsed time go back
    // to zero even when the size is unchanged. The callback set here takes the place of the page's
    // own closing, so it has to stop the timer and hide the page itself as well as count.
    void show (int width, int height)
    {
        editor.setSize (width, height);
        page->onClose = [this] { ++closes; page->stopTimer(); page->setVisible (false); };
        page->showOver (editor);
    }

    // Finds a line by kind after passing over `skip` matches: the && lowers `skip` only on a line
    // of that kind, so skip = 3 gives the fourth. The reference points into the page's own lines,
    // so don't hold it across another layout or a new page. A missing kind throws, which ends the
    // test instead of handing back a wrong line.
    const CreditLine& firstOfKind (int kind, int skip = 0) const
    {
        for (auto& line : page->getLines())
            if (line.kind == kind && skip-- == 0)
                return line;
        throw std::runtime_error ("no such line");
    }
};
} // namespace

TEST (ThanksCredits, ShapeOfTheTable)
{
    const auto& rows = orlo::thanks::creditRows();
    // 84 is 78 names (32 + 22 + 3 + 21), 4 headings, the dedication and the closing row. Adding a
    // person changes this total, that group's count below, and the line count of 89 in the layout
    // tests.
    ASSERT_EQ (rows.size(), 84u);
    EXPECT_EQ (rows.front().kind, CreditRow::dedicationRow);
    EXPECT_GT (juce::String::fromUTF8 (rows.front().note).length(), 90);
    EXPECT_EQ (rows.back().kind, CreditRow::closingRow);

    std::vector<std::pair<juce::String, int>> groups;
    for (auto& row : rows)
    {
        if (row.kind == CreditRow::headingRow)
            groups.push_back ({ row.name, 0 });
        else if (row.kind == CreditRow::nameRow)
        {
            // A name ahead of the first heading would make back() read an empty vector, so the
            // test has to stop here.
            ASSERT_FALSE (groups.empty());
            ++groups.back().second;
            EXPECT_EQ (row.note, nullptr);
        }
    }
    const std::vector<std::pair<juce::String, int>> expected { { "FAMILY", 32 }, { "FRIENDS", 22 }, { "COMMUNITY", 3 }, { "INSPIRATION", 21 } };
    // The groups were gathered in table order, so this compares their order as well as their
    // sizes.
    EXPECT_EQ (groups, expected);
}

TEST_F (ThanksTest, LayoutNumbers)
{
    show (1000, 2000);
    const auto& lines = page->getLines();
    // 84 rows become 89 lines: the header is added, the dedication spreads over four lines and the
    // closing row over two, while each heading and name stays one line (1 + 4 + 4 + 78 + 2).
    ASSERT_EQ (lines.size(), 89u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_FLOAT_EQ (lines[i].order, (float) i);

    EXPECT_FLOAT_EQ (Page::columnWidthFor (1000.0f), 920.0f);
    EXPECT_FLOAT_EQ (Page::columnWidthFor (1300.0f), 1100.0f);
    EXPECT_FLOAT_EQ (page->getBase(), 17.0f); // a tall page fits at the full size

    const std::vector<int> firstKinds { CreditLine::headerLine, CreditLine::labelLine, CreditLine::noteLine,
                                        CreditLine::titleLine, CreditLine::noteLine, CreditLine::labelLine, CreditLine::nameLine };
    for (size_t i = 0; i < firstKinds.size(); ++i)
        EXPECT_EQ (lines[i].kind, firstKinds[i]) << i;
    EXPECT_EQ (lines[2].text, "ORLO CANDEL exists because of these people.");
    EXPECT_EQ (lines[5].text, "FAMILY");

    // The header: 76 high, 620 wide, centred; the dedication's long note gets 38 pixels, the closing note 20.
    EXPECT_FLOAT_EQ (lines[0].height, 76.0f);
    EXPECT_FLOAT_EQ (lines[0].width, 620.0f);
    // Centred: (1000 - 620) / 2 = 190.
    EXPECT_FLOAT_EQ (lines[0].x, 190.0f);
    EXPECT_FLOAT_EQ (lines[4].height, 38.0f);
    EXPECT_FLOAT_EQ (lines[4].width, 600.0f);
    EXPECT_FLOAT_EQ (lines.back().height, 20.0f);
    EXPECT_EQ (lines[lines.size() - 2].kind, CreditLine::titleLine);

    // Names: rows inside the column (left 40, width 920), never starting with a gap, 1.75 × base high.
    const float left = 40.0f, right = 960.0f;
    float rowY = -1.0f;
    for (auto& line : lines)
    {
        if (line.kind != CreditLine::nameLine)
            continue;
        EXPECT_GE (line.x, left - 2.0f) << line.text;
        EXPECT_LE (line.x + line.width, right + 2.0f) << line.text;
        EXPECT_FLOAT_EQ (line.height, 1.75f * 17.0f);
        // The 4 extra pixels are 2 on each side of the text. That is why a name may reach 2 pixels
        // past the column edge above, and why the centring check below takes them off again.
        EXPECT_EQ (line.width, orlo::thanks::textWidth (line.text, line.font) + 4.0f);
        if (line.y != rowY)
            rowY = line.y;
    }

    // Each row is centred in the column: its first and last names are equally far from the edges.
    std::map<float, std::pair<float, float>> rows;
    // Names of one row share exactly the same y, so it can serve as the key. They come from left
    // to right: the first sets both ends of the span and each later one moves the right end. A
    // name alone in its row keeps its own two ends.
    for (auto& line : lines)
        if (line.kind == CreditLine::nameLine)
        {
            auto it = rows.find (line.y);
            if (it == rows.end())
                rows[line.y] = { line.x + 2.0f, line.x + line.width - 2.0f };
            else
                it->second.second = line.x + line.width - 2.0f;
        }
    for (auto& [y, span] : rows)
        EXPECT_NEAR (span.first - left, right - span.second, 0.01f) << y;

    // A short page (content shorter than the view) is moved down into the middle.
    EXPECT_LT (page->getContentHeight(), 2000.0f - 30.0f);
    // 1970 is the view without the 30 pixels at the bottom. Half of the room left over is added to
    // the usual top of 34: content 1500 high would put the header at 34 + 235 = 269.
    EXPECT_NEAR (lines[0].y, 34.0f + (1970.0f - page->getContentHeight()) / 2.0f, 0.01f);
}

TEST_F (ThanksTest, ShrinksThenScrolls)
{
    show (1300, 2000);
    const float full = page->getContentHeight();

    // The view is now full - 130 high, too short for the full size, so the text has to shrink. It
    // still fits above the smallest size of 11, and nothing needs to scroll.
    show (1300, (int) full - 100);
    EXPECT_LT (page->getBase(), 17.0f);
    EXPECT_GT (page->getBase(), 11.0f);
    EXPECT_LE (page->getContentHeight(), full - 130.0f);

    show (1300, 300);
    EXPECT_FLOAT_EQ (page->getBase(), 11.0f);
    EXPECT_GT (page->getContentHeight(), 270.0f);
    const float maxScroll = page->getContentHeight() - 270.0f;

    // Wheel and keys scroll, clamped at both ends.
    page->mouseWheelMove (orlo::test::mouseAt (*page, { 10, 10 }), { 0.0f, -1.0f, false, false, false });
    EXPECT_FLOAT_EQ (page->getScrollOffset(), juce::jmin (160.0f, maxScroll));
    page->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // One key step is 120 pixels. With at least 160 to scroll, the wheel's 160 leaves 40 here, and
    // the page-up that follows must stop at 0 rather than go negative.
    EXPECT_FLOAT_EQ (page->getScrollOffset(), juce::jmax (0.0f, juce::jmin (160.0f, maxScroll) - 120.0f));
    page->keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey));
    EXPECT_FLOAT_EQ (page->getScrollOffset(), 0.0f);
    for (int i = 0; i < 20; ++i)
        page->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_FLOAT_EQ (page->getScrollOffset(), maxScroll);
    // At the end of the page the key still counts as handled, though nothing moves.
    EXPECT_TRUE (page->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FLOAT_EQ (page->getScrollOffset(), maxScroll);

    // Showing again starts at the top.
    show (1300, 300);
    EXPECT_FLOAT_EQ (page->getScrollOffset(), 0.0f);
}

TEST_F (ThanksTest, ClosesOnClicksAndPlainKeys)
{
    show (1000, 800);
    EXPECT_TRUE (page->isVisible());
    EXPECT_TRUE (page->isTimerRunning());
    EXPECT_EQ (page->getParentComponent(), &editor);

    // Escape and the arrows act only without modifiers, and other keys are passed on. None of
    // these three may close the page.
    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (closes, 0);

    for (int key : { (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::returnKey, (int) juce::KeyPress::spaceKey })
    {
        // The key before has closed the page, so each one needs it shown afresh.
        show (1000, 800);
        EXPECT_TRUE (page->keyPressed (juce::KeyPress (key)));
        EXPECT_FALSE (page->isTimerRunning());
    }
    EXPECT_EQ (closes, 3);

    show (1000, 800);
    page->mouseUp (orlo::test::mouseAt (*page, { 500, 400 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (closes, 4);
    EXPECT_FALSE (page->isVisible());
}

TEST_F (ThanksTest, ClosingByDefaultHidesThePage)
{
    // This page has no onClose, so the closing built into it is what runs; the fixture's page
    // always gets a callback from show().
    Page own ("ORLO CANDEL");
    editor.setSize (800, 600);
    own.showOver (editor);
    own.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (own.isVisible());
    EXPECT_FALSE (own.isTimerRunning());
    editor.removeChildComponent (&own);
}

TEST_F (ThanksTest, TimerSlowsAfterThreeSeconds)
{
    show (1000, 800);
    EXPECT_EQ (page->getTimerInterval(), 33);
    EXPECT_FLOAT_EQ (page->getElapsedSeconds(), 0.0f);
    // Each tick adds the interval that was in force when it fired. 90 ticks make 2.97 s; the 91st
    // still adds 0.033 and passes three seconds, and only then does the interval double, so the
    // 92nd adds 0.066 and gives 3.069.
    for (int i = 0; i < 90; ++i)
        page->timerCallback();
    EXPECT_EQ (page->getTimerInterval(), 33); // 2.97 s
    page->timerCallback();
    EXPECT_EQ (page->getTimerInterval(), 66); // 3.003 s
    page->timerCallback();
    EXPECT_NEAR (page->getElapsedSeconds(), 3.069f, 1.0e-4f);

    show (1000, 800);
    EXPECT_FLOAT_EQ (page->getElapsedSeconds(), 0.0f);
    EXPECT_EQ (page->getTimerInterval(), 33);
}

TEST_F (ThanksTest, HoveringFindsTheNameUnderThePointer)
{
    show (1000, 800);
    const auto& name = firstOfKind (CreditLine::nameLine, 3);
    // The lines lie in one contiguous block, so the distance from the first gives the index the
    // page reports.
    const auto index = (int) (&name - page->getLines().data());
    page->mouseMove (orlo::test::mouseAt (*page, { name.x + 1.0f, name.y + 1.0f - page->getScrollOffset() }));
    EXPECT_EQ (page->getHoveredLine(), index);
    page->mouseMove (orlo::test::mouseAt (*page, { name.x + name.width, name.y + 1.0f })); // right edge is outside
    // A point just past the edge may be in a gap or on a neighbour, so only this name is ruled
    // out.
    EXPECT_NE (page->getHoveredLine(), index);
    page->mouseMove (orlo::test::mouseAt (*page, { 2.0f, 2.0f }));
    EXPECT_EQ (page->getHoveredLine(), -1);
    // Hovers again first, so that leaving the page has something to clear.
    page->mouseMove (orlo::test::mouseAt (*page, { name.x + 1.0f, name.y + 1.0f }));
    page->mouseExit (orlo::test::mouseAt (*page, { -5.0f, -5.0f }));
    EXPECT_EQ (page->getHoveredLine(), -1);
}

TEST_F (ThanksTest, NameSpotOpensOnAReleaseOverIt)
{
    orlo::thanks::NameSpot spot;
    spot.setSize (200, 40);
    int clicks = 0;
    spot.onClick = [&] { ++clicks; };
    spot.mouseUp (orlo::test::mouseAt (spot, { 20, 20 }));
    // x = 220 is outside the 200-pixel spot, as when a press is dragged off before release. The
    // right button that follows doesn't count either, though on the page itself it closes.
    spot.mouseUp (orlo::test::mouseAt (spot, { 220, 20 }));
    spot.mouseUp (orlo::test::mouseAt (spot, { 20, 20 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (spot.getTooltip(), "THANK YOU: the people behind this");
}

namespace
{
// Where the header's rule line and its light underline lie, as the page draws them.
struct HeaderGeometry
{
    float left, P, K, tw;

    // Repeats the page's scaling. The emblem is the text's width plus 144 units wide and 110 high,
    // and K is the smaller of the two fits, so it never overflows the header either way. It is
    // centred across, and P, the height of the rule, lies 9 scaled units below the header's
    // middle.
    static HeaderGeometry of (const CreditLine& header, const juce::String& text, float scrollOffset = 0)
    {
        HeaderGeometry g;
        g.tw = orlo::candel::strokeTextWidth (text);
        const float I = g.tw + 144.0f;
        g.K = juce::jmin (header.height / 110.0f, header.width / I);
        g.left = header.x + header.width / 2.0f - I * g.K / 2.0f;
        g.P = header.y - scrollOffset + header.height / 2.0f + 9.0f * g.K;
        return g;
    }
};

// The brightest of the pixels just above, at and below a point: thin rules cover rows partly.
juce::Colour around (const juce::Image& image, float x, float y)
{
    juce::Colour best;
    for (int dy = -1; dy <= 1; ++dy)
    {
        const auto c = orlo::test::pixel (image, x, y + (float) dy);
        if (c.getBrightness() > best.getBrightness())
            best = c;
    }
    return best;
}

// No colour passes both tests: light needs blue over 180 and red under 140, at least 42 apart,
// while bone needs them less than 40 apart.
bool isBone (juce::Colour c) { return c.getBrightness() > 0.5f && std::abs ((int) c.getRed() - (int) c.getBlue()) < 40; }
bool isLight (juce::Colour c) { return c.getBlue() > 180 && c.getRed() < 140; }
} // namespace

TEST_F (ThanksTest, PaintsLineByLineAsTimeGoesOn)
{
    show (1000, 700);
    const auto& header = page->getLines()[0];
    const auto geo = HeaderGeometry::of (header, "ORLO CANDEL");
    const juce::Point<float> rule (geo.left + 60.0f * geo.K, geo.P);

    page->setElapsedSeconds (0.25f);
    auto image = orlo::test::snapshot (*page);
    EXPECT_FALSE (isBone (around (image, rule.x, rule.y)));
    EXPECT_LT (around (image, rule.x, rule.y).getBrightness(), 0.2f);

    page->setElapsedSeconds (0.85f);
    image = orlo::test::snapshot (*page);
    EXPECT_TRUE (isBone (around (image, rule.x, rule.y)));

    // ORLO CANDEL lights its last letter: the light underline runs under the L.
    const float lastPen = orlo::candel::strokeTextWidth ("ORLO CANDE") - 61.0f + 74.0f;
    // The text starts 134 units into the emblem. The width of the text before the L ends with the
    // ink of the E, so taking off 61 gives where the E starts and adding 74 gives where the L
    // does; 30 more is about the middle of its ink.
    const float underL = geo.left + 134.0f * geo.K + (lastPen + 30.0f) * geo.K;
    EXPECT_TRUE (isLight (around (image, underL, geo.P)));
    EXPECT_TRUE (isBone (around (image, geo.left + 134.0f * geo.K + 30.0f * geo.K, geo.P)));

    // The last credit line (order 88) is not there at 2.0 s, and is at 2.5 s.
    const auto& closing = page->getLines().back();
    auto brightestIn = [&] (const juce::Image& img, const CreditLine& line)
    {
        float b = 0;
        for (int y = (int) line.y; y < (int) (line.y + line.height); ++y)
            for (int x = (int) line.x; x < (int) (line.x + line.width); ++x)
                b = juce::jmax (b, img.getPixelAt (x, y).getBrightness());
        return b;
    };
    // Lines appear 0.018 s apart in their order, from 0.25 s on: number 88 starts at 0.25 + 1.584
    // = 1.834 s, and this looks 0.01 s before that.
    page->setElapsedSeconds (0.25f + 0.018f * 88.0f - 0.01f);
    EXPECT_LT (brightestIn (orlo::test::snapshot (*page), closing), 0.2f);
    page->setElapsedSeconds (2.5f);
    image = orlo::test::snapshot (*page);
    EXPECT_GT (brightestIn (image, closing), 0.4f);
    orlo::test::savePng (image, "thanks-page");
}

TEST_F (ThanksTest, FooterFadesInAfterOneAndAHalfSeconds)
{
    show (1000, 700);
    auto brightest = [&]
    {
        const auto img = orlo::test::snapshot (*page);
        float b = 0;
        // Looks only inside the bottom 30 pixels, which the scrolling lines leave free, and
        // compares with an earlier moment so that the background's own brightness doesn't matter.
        for (int y = 676; y < 692; ++y)
            for (int x = 350; x < 650; ++x)
                b = juce::jmax (b, img.getPixelAt (x, y).getBrightness());
        return b;
    };
    page->setElapsedSeconds (1.5f);
    const float before = brightest();
    page->setElapsedSeconds (2.5f);
    EXPECT_GT (brightest(), before + 0.1f);
}

TEST_F (ThanksTest, TheShortWordmarkLightsItsFourthLetter)
{
    page = std::make_unique<Page> ("CANDEL");
    show (1000, 700);
    page->setElapsedSeconds (1.0f);
    const auto image = orlo::test::snapshot (*page);
    // Measured with ORLO, the word this page's header draws, and not with the name the page was
    // given. A wrong word here would change the scale and shift both sample points.
    const auto geo = HeaderGeometry::of (page->getLines()[0], "ORLO");
    // Under the fourth letter (pen 222, ink 61): light; under the first: bone.
    EXPECT_TRUE (isLight (around (image, geo.left + 134.0f * geo.K + (222.0f + 30.0f) * geo.K, geo.P)));
    EXPECT_TRUE (isBone (around (image, geo.left + 134.0f * geo.K + 30.0f * geo.K, geo.P)));
}

TEST_F (ThanksTest, HoveringANameWithoutANoteShowsNoBand)
{
    show (1000, 700);
    page->setElapsedSeconds (3.0f);
    const auto before = orlo::test::snapshot (*page);
    const auto& name = firstOfKind (CreditLine::nameLine, 0);
    page->mouseMove (orlo::test::mouseAt (*page, { name.x + 2.0f, name.y + 2.0f }));
    // Without a hovered name the two images would match for the wrong reason.
    ASSERT_GE (page->getHoveredLine(), 0);
    const auto after = orlo::test::snapshot (*page);
    // x = 5 is left of the column, which starts at 40, so a highlight on the name itself can't
    // change this pixel; a band across the page would.
    EXPECT_EQ (before.getPixelAt (5, 700 - 45), after.getPixelAt (5, 700 - 45));
}

TEST_F (ThanksTest, TinyPagesStillLayOutAndPaint)
{
    // The margins alone take 80 pixels, so these leave a column of 60, of 1, and less than
    // nothing. The lines must all still be made, at the smallest text size.
    for (auto size : { juce::Point<int> (140, 200), juce::Point<int> (81, 40), juce::Point<int> (1, 1) })
    {
        show (size.x, size.y);
        page->setElapsedSeconds (3.0f);
        const auto image = orlo::test::snapshot (*page);
        EXPECT_EQ (image.getWidth(), size.x);
        EXPECT_EQ (page->getLines().size(), 89u);
        EXPECT_FLOAT_EQ (page->getBase(), 11.0f);
    }
    // A header only 60 pixels wide: the emblem shrinks to fit the width.
    show (140, 200);
    const auto& header = page->getLines()[0];
    EXPECT_FLOAT_EQ (header.width, 60.0f);
    const auto geo = HeaderGeometry::of (header, "ORLO CANDEL");
    // The header is 76 high but only 60 wide, so the width decides the scale here.
    EXPECT_FLOAT_EQ (geo.K, 60.0f / (geo.tw + 144.0f));
    EXPECT_LT (1.12f * geo.K, 0.6f);
}
