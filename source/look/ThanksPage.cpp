/*
 * Runs a credits page laid over another component, and a small clickable spot that reports clicks
 * through onClick. A size change makes resized lay out the credits at shrinking type sizes until
 * they fit, leaving scrolling for what still does not. Lines are stored in content coordinates, so
 * hit tests must subtract the scroll offset. A timer advances the elapsed time and repaints, while
 * mouse and keys scroll the page or close it through onClose.
 */
#include "look/ThanksPage.h"
#include "look/Fonts.h"

namespace orlo::thanks
{
float textWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    // The measured box includes whitespace, so blanks in the text count toward the width.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

static juce::Font plainFont (float height, float kerning)
{
    return orlo::candel::makeFont (height, kerning);
}

Page::Page (const juce::String& name) : productName (name)
{
    setWantsKeyboardFocus (true);
}

void Page::showOver (juce::Component& cover)
{
    // The page can be shown repeatedly: it joins the cover only once, and the default closing
    // handler is installed only if none is set.
    if (getParentComponent() != &cover)
        cover.addChildComponent (this);
    if (! onClose)
        onClose = [this]
        {
            stopTimer();
            setVisible (false);
        };
    setBounds (0, 0, cover.getWidth(), cover.getHeight());
    setVisible (true);
    scrollOffset = 0.0f;
    elapsedSeconds = 0.0f;
    startTimer (33);
    toFront (true);
    // Focus comes last because a component has to be showing before it can take the keyboard.
    grabKeyboardFocus();
}

void Page::close()
{
    // The timer stops here for any handler, but hiding the page is left to onClose; a custom
    // handler has to do that itself.
    stopTimer();
    if (onClose)
        onClose();
}

void Page::timerCallback()
{
    const int interval = getTimerInterval();
    // Time is summed from the nominal interval, not read from a clock. After about 91 ticks of 33
    // ms it passes 3 seconds and the timer slows to 66 ms; the interval test keeps later ticks
    // from restarting it.
    elapsedSeconds += (float) interval / 1000.0f;
    if (elapsedSeconds > 3.0f && interval < 60)
        startTimer (66);
    repaint();
}

void Page::layOut (float b)
{
    const float W = (float) getWidth();
    const float columnWidth = columnWidthFor (W);
    const float left = (W - columnWidth) / 2.0f;

    lines.clear();
    // Vertical gaps are set for a type size of 17 and shrink with it: at 11 the top gap of 34
    // becomes 22.
    const float k = b / 17.0f;
    float y = 34.0f * k;
    float order = 0.0f;

    auto add = [&] (const juce::String& text, const juce::Font& font, float h, int kind, float maxWidth)
    {
        CreditLine line;
        line.text = text;
        line.font = font;
        // A maximum of 0, or one wider than the column, means the full column width.
        line.width = (maxWidth > 0.0f && maxWidth <= columnWidth) ? maxWidth : columnWidth;
        line.x = (W - line.width) / 2.0f;
        line.y = y;
        line.height = h;
        line.kind = kind;
        line.order = order;
        order += 1.0f;
        lines.push_back (line);
        y += h;
    };

    add ({}, plainFont (12.0f, 0.0f), 76.0f * k, CreditLine::headerLine, juce::jmin (columnWidth, 620.0f * k));
    y += 18.0f * k;
    add ("THANK YOU", plainFont (12.0f, 0.5f), 18.0f, CreditLine::labelLine, 0.0f);
    add (productName + " exists because of these people.", plainFont (11.5f, 0.05f), 18.0f, CreditLine::noteLine, 0.0f);
    y += 22.0f * k;

    const auto rowFont = plainFont (b, 0.1f);
    const float gap = 30.0f * k;
    const float rowHeight = 1.75f * b;
    struct Pending
    {
        juce::String name, note;
        float width;
    };
    std::vector<Pending> pending;
    float lineWidth = 0.0f;

    auto flush = [&]
    {
        if (pending.empty())
            return;
        float sum = 0.0f;
        for (auto& p : pending)
            sum += p.width;
        // Centres the row as a whole: widths 100 and 60 with a gap of 30 take 190, so in a column
        // of 400 the first name starts 105 from the left.
        float x = left + (columnWidth - ((float) (pending.size() - 1) * gap + sum)) / 2.0f;
        for (auto& p : pending)
        {
            CreditLine line;
            line.text = p.name;
            line.font = rowFont;
            // The box is 2 px wider on both sides than the measured name, while x advances by the
            // measured width, so the spacing is unaffected.
            line.x = x - 2.0f;
            line.y = y;
            line.width = p.width + 4.0f;
            line.height = rowHeight;
            line.kind = CreditLine::nameLine;
            line.order = order;
            order += 1.0f;
            line.note = p.note;
            lines.push_back (line);
            x += p.width + gap;
        }
        y += rowHeight;
        pending.clear();
    };

    for (const auto& row : creditRows())
    {
        const auto name = juce::String::fromUTF8 (row.name != nullptr ? row.name : "");
        const auto note = juce::String::fromUTF8 (row.note != nullptr ? row.note : "");
        switch (row.kind)
        {
            case CreditRow::nameRow:
            {
                const float w = textWidth (name, rowFont);
                // With 300 used, a gap of 30 and a name of 80, a column of 400 would overflow at
                // 410, so a new row starts. A name wider than the column still gets a row, since
                // an empty row is never flushed.
                if (! pending.empty() && lineWidth + gap + w > columnWidth)
                {
                    flush();
                    lineWidth = 0.0f;
                }
                lineWidth += w + (pending.empty() ? 0.0f : gap);
                pending.push_back ({ name, note, w });
                break;
            }
            case CreditRow::dedicationRow:
                // Waiting names must be placed before y moves on, or they would land below this
                // entry. The running width is reset by hand because flush leaves it alone.
                flush();
                add (name, plainFont (2.1f * b, 0.22f), 2.6f * b, CreditLine::titleLine, 0.0f);
                add (note, plainFont (13.0f, 0.0f), note.length() > 90 ? 38.0f : 20.0f, CreditLine::noteLine, 600.0f);
                lineWidth = 0.0f;
                break;
            case CreditRow::headingRow:
                flush();
                y += 18.0f * k;
                add (name, plainFont (10.5f, 0.6f), 20.0f, CreditLine::labelLine, 0.0f);
                y += 8.0f * k;
                lineWidth = 0.0f;
                break;
            default:
                flush();
                y += 34.0f * k;
                add (name, plainFont (1.15f * b, 0.16f), 1.9f * b, CreditLine::titleLine, 0.0f);
                add (note, plainFont (13.0f, 0.0f), 20.0f, CreditLine::noteLine, 600.0f);
                lineWidth = 0.0f;
                break;
        }
    }
    // Places the names still waiting after the last entry; without it they would be lost and the
    // content height too small.
    flush();
    contentHeight = y + 24.0f * k;
}

void Page::resized()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const float viewHeight = (float) getHeight() - 30.0f;
    lineGlyphs.clear();
    // Tries 17 down to 11 in half steps, at most 13 layouts, each rebuilding all lines. At 11 the
    // layout is accepted even if too tall, and scrolling covers the rest.
    for (base = 17.0f;; base -= 0.5f)
    {
        layOut (base);
        if (base <= 11.0f || contentHeight <= viewHeight)
            break;
    }

    // Short content is centred vertically: 400 in a view of 500 moves each line down by 50.
    if (contentHeight < viewHeight)
        for (auto& line : lines)
            line.y += (viewHeight - contentHeight) / 2.0f;

    clampScroll();
}

void Page::clampScroll()
{
    const float viewHeight = (float) getHeight() - 30.0f;
    // The inner maximum keeps the upper limit from falling below 0 when everything fits, which
    // pins the offset to 0.
    scrollOffset = juce::jlimit (0.0f, juce::jmax (0.0f, contentHeight - viewHeight), scrollOffset);
}

void Page::scrollBy (float pixels)
{
    scrollOffset += pixels;
    clampScroll();
    repaint();
}

void Page::mouseMove (const juce::MouseEvent& e)
{
    int found = -1;
    for (int i = (int) lines.size(); --i >= 0;)
    {
        const auto& line = lines[(size_t) i];
        if (line.kind == CreditLine::nameLine && line.area().translated (0.0f, -scrollOffset).contains (e.position))
        {
            found = i;
            break;
        }
    }
    if (found != hoveredLine)
    {
        hoveredLine = found;
        repaint();
    }
}

void Page::mouseExit (const juce::MouseEvent&)
{
    if (hoveredLine >= 0)
    {
        hoveredLine = -1;
        repaint();
    }
}

void Page::mouseUp (const juce::MouseEvent&)
{
    close();
}

void Page::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY moves back toward the start: 0.25 changes the offset by -40 px.
    scrollBy (-160.0f * wheel.deltaY);
}

bool Page::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves the key unconsumed, so shortcuts with these modifiers can still reach
    // other components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        close();
    else if (code == juce::KeyPress::downKey)
        scrollBy (120.0f);
    else if (code == juce::KeyPress::upKey)
        scrollBy (-120.0f);
    else if (code == juce::KeyPress::pageDownKey)
        scrollBy (500.0f);
    else if (code == juce::KeyPress::pageUpKey)
        scrollBy (-500.0f);
    else
        return false;
    return true;
}

//==============================================================================
NameSpot::NameSpot()
{
    setTooltip ("THANK YOU: the people behind this");
}

void NameSpot::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // A release outside the bounds does not count, so a press can be cancelled by dragging away.
    if (getLocalBounds().toFloat().contains (e.position) && onClick)
        onClick();
}
} // namespace orlo::thanks
