/*
 * Works out where each control of the dock goes and gives the buttons and the slider their bounds.
 * resized() collects counts, text widths and the toggle state into a plain input, layOutDock()
 * turns that into rectangles without touching a component, and resized() applies them. Rows are
 * consumed downwards by one cursor and buttons rightwards by another, while the bottom strip is
 * measured on its own from the lower edge. Painting relies on the results: the flag for a wide
 * dock and the bounds of the placed controls.
 */
#include "look/Fonts.h"
#include "views/RandomDock.h"

namespace orlo::candel::ui
{
namespace
{
// The rows of the dock, consumed from the top: each row and gap takes what is left, at most its size.
struct RowCursor
{
    int y, left;

    int take (int size)
    {
        // Once the height is used up this gives 0 and y stays put, so later rows come out flat at
        // the lower edge instead of running past it.
        const int h = juce::jmin (left, size);
        y += h;
        left -= h;
        return h;
    }
};

// A run of buttons along a row, each clipped to the inner width that is left.
struct ColumnCursor
{
    int x, left;

    juce::Rectangle<int> place (int width, int y, int height)
    {
        // With 40 pixels left, a button of 78 gets 40 and the ones after it get width 0. A
        // rectangle is returned even then, which keeps the results in step with the inputs.
        const int w = juce::jmin (left, width);
        juce::Rectangle<int> r (x, y, juce::jmax (0, w), height);
        x += w;
        left -= w;
        const int gap = juce::jmin (left, 6);
        x += gap;
        left -= gap;
        return r;
    }
};

int buttonTextWidth (const juce::String& text)
{
    // Rounded up so that a fraction of a pixel cannot cut the last letter: 41.2 becomes 42.
    return juce::roundToInt (std::ceil (makeFont (14.0f, 0.06f).getStringWidthFloat (text)));
}
} // namespace

juce::String amountWordFor (int percent)
{
    // Each bound belongs to the word above it: 25 is MILD, 50 is BOLD and 80 is WILD.
    if (percent < 25) return "SUBTLE";
    if (percent < 50) return "MILD";
    if (percent < 80) return "BOLD";
    return "WILD";
}

DockGeometry layOutDock (const DockGeometryInput& in)
{
    DockGeometry g;
    const int W = juce::jmax (0, in.width - 32);
    // The top 38 pixels are kept for the header; a dock lower than that has nothing left for rows.
    RowCursor rows { juce::jmin (in.height, 38), juce::jmax (0, in.height - juce::jmin (in.height, 38)) };

    // The chip grid.
    const int n = in.numChips;
    // A chip needs 72 pixels and a gap of 6, and the last gap is not needed, hence W + 6. A width
    // of 500 gives W = 468 and 474 / 78 = 6 per row, each (468 - 36 + 6) / 6 = 73 wide. At least
    // one per row keeps the divisions below valid.
    g.chipsPerRow = juce::jlimit (1, juce::jmax (1, n), (W + 6) / 78);
    g.chipCell = (W - 6 * g.chipsPerRow + 6) / g.chipsPerRow;
    const int gridRows = n == 0 ? 0 : (n + g.chipsPerRow - 1) / g.chipsPerRow;
    for (int r = 0; r < gridRows; ++r)
    {
        const int y = rows.y;
        const int h = rows.take (24);
        ColumnCursor cols { 16, W };
        for (int c = 0; c < g.chipsPerRow && r * g.chipsPerRow + c < n; ++c)
            g.chips.push_back (cols.place (g.chipCell, y, h));
        rows.take (6);
    }

    // The option row, after room for "WHERE".
    if (! in.optionTextWidths.empty())
    {
        const int y = rows.y;
        const int h = rows.take (24);
        // The first option starts 64 pixels in, just clear of the 58 that paint() gives the word.
        const int label = juce::jmin (W, 64);
        ColumnCursor cols { 16 + label, W - label };
        for (int tw : in.optionTextWidths)
            g.options.push_back (cols.place (juce::jmax (78, tw + 22), y, h));
        rows.take (6);
    }

    // The quick row, with the AMOUNT slider after it.
    rows.take (4);
    const int quickY = rows.y;
    const int quickH = rows.take (24);
    g.wide = in.width >= 540;
    ColumnCursor cols { 16, W };
    for (int tw : in.quickTextWidths)
        g.quicks.push_back (cols.place (juce::jmax (g.wide ? 66 : 56, tw + 22), quickY, quickH));
    // The cursor already stands one gap past the last button. In a wide dock 70 more pixels make
    // room for the word AMOUNT, which paint() draws in the 64 before the slider.
    const int amountX = cols.x + (g.wide ? 70 : 4);
    // 96 pixels on the right stay free for the value text. With the slider at 300 in a dock of 500
    // it gets 104; it never exceeds 160.
    g.amount = { amountX, quickY, juce::jmax (0, juce::jmin (in.width - amountX - 96, 160)), quickH };

    // The bottom strip, from the right.
    const int S = juce::jmin (juce::jmax (0, in.height), 36);
    const int by = in.height - S;
    const int bh = S < 12 ? 0 : S - 12;
    int left = W;
    int right = in.width - 16;
    auto fromRight = [&] (int want)
    {
        const int w = juce::jmax (0, juce::jmin (left, want));
        right -= w;
        left -= w;
        juce::Rectangle<int> r (right, by, w, bh);
        const int gap = juce::jmax (0, juce::jmin (left, 6));
        right -= gap;
        left -= gap;
        return r;
    };
    // The order of these calls decides who keeps its width when the dock is narrow: the leftmost
    // button, placed last, is the first to shrink.
    g.main = fromRight (88);
    g.close = fromRight (76);
    g.original = fromRight (in.originalLit ? 128 : 92);
    return g;
}

void RandomDock::resized()
{
    ++layoutCount;
    DockGeometryInput in;
    in.width = getWidth();
    in.height = getHeight();
    in.numChips = (int) chipButtons.size();
    for (auto& b : optionButtons)
        in.optionTextWidths.push_back (buttonTextWidth (b->getButtonText()));
    for (auto& q : quickButtons)
        in.quickTextWidths.push_back (buttonTextWidth (q.button->getButtonText()));
    in.originalLit = originalButton.getToggleState();

    const auto g = layOutDock (in);
    // The layout returns one rectangle per input in the same order, so the index of a button is
    // also the index of its rectangle.
    for (size_t i = 0; i < chipButtons.size(); ++i)
        chipButtons[i].button->setBounds (g.chips[i]);
    for (size_t i = 0; i < optionButtons.size(); ++i)
        optionButtons[i]->setBounds (g.options[i]);
    for (size_t i = 0; i < quickButtons.size(); ++i)
        quickButtons[i].button->setBounds (g.quicks[i]);
    wide = g.wide;
    amountSlider.setBounds (g.amount);
    mainButton.setBounds (g.main);
    closeButton.setBounds (g.close);
    originalButton.setBounds (g.original);
}

juce::Rectangle<int> RandomDock::bottomLineArea() const
{
    // The line ends 12 pixels before the leftmost visible button: with that button at 216 it runs
    // from 16 to 204. It reads bounds that resized() has set.
    const int x = originalButton.isVisible() ? originalButton.getX() : closeButton.getX();
    return { 16, getHeight() - 36, juce::jmax (0, x - 28), 24 };
}
} // namespace orlo::candel::ui
