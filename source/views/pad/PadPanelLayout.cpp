/*
 * Cuts the panel's rectangle into controls by removing strips in turn, so each cut depends on
 * those before it and their order matters. The header comes off first, then the left and right
 * columns, and the pad takes what remains between the bars. innerPadArea gives the part of it that
 * pointer and paint code share for mapping X and Y.
 */
#include "views/pad/PadPanelLayout.h"

namespace orlo::pad
{
PanelLayout panelLayout (juce::Rectangle<int> bounds, bool corners, bool offerRandom)
{
    PanelLayout l;
    auto area = bounds.reduced (12);

    auto header = area.removeFromTop (24);
    l.close = header.removeFromRight (64).reduced (0, 1);
    area.removeFromTop (6);

    auto left = area.removeFromLeft (196);
    for (int i = 0; i < 4; ++i)
    {
        auto row = left.removeFromTop (28);
        if (corners)
        {
            auto sign = row.removeFromRight (28);
            sign.removeFromLeft (3);
            l.signs[i] = sign.reduced (0, 2);
        }
        l.targets[i] = row.reduced (0, 2);
    }
    left.removeFromTop (8);

    auto row = left.removeFromTop (26);
    const int q = row.getWidth() / 4;
    l.on = row.removeFromLeft (q).reduced (1, 2);
    l.mode = row.removeFromLeft (q).reduced (1, 2);
    l.hold = row.removeFromLeft (q).reduced (1, 2);
    // Takes the rest of the row instead of q, so a width that does not divide by four leaves no
    // gap.
    l.reset = row.reduced (1, 2);

    row = left.removeFromTop (26);
    if (offerRandom)
    {
        l.templates = row.removeFromLeft (row.getWidth() / 2).reduced (1, 2);
        l.random = row.reduced (1, 2);
    }
    else
    {
        l.templates = row.reduced (1, 2);
    }

    auto right = area.removeFromRight (128);
    area.removeFromRight (10);
    area.removeFromLeft (10);
    if (! corners)
    {
        l.wBar = area.removeFromLeft (24);
        area.removeFromLeft (6);
        l.zBar = area.removeFromRight (24);
        area.removeFromRight (6);
    }
    l.padArea = area;

    l.drive = right.removeFromTop (30);
    right.removeFromTop (6);
    l.shape = right.removeFromTop (24);
    right.removeFromTop (4);
    l.rate = right.removeFromTop (24);
    right.removeFromTop (22); // the SIZE label
    l.size = right.removeFromTop (22);
    return l;
}

juce::Rectangle<int> innerPadArea (juce::Rectangle<int> padArea) noexcept
{
    // Clamped at 0, so a pad narrower than 16 pixels gives an empty area instead of a negative
    // width.
    return { padArea.getX() + 8, padArea.getY() + 8, juce::jmax (padArea.getWidth() - 16, 0),
             juce::jmax (padArea.getHeight() - 16, 0) };
}
} // namespace orlo::pad
