#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cmath>
#include <functional>
#include <vector>

// The thanks page: a full-size overlay with the wordmark, a dedication, four groups of names and a
// closing line, fading in line after line over a dark stone. It opens from the product name in the
// editor's header and closes on a click or a key.
namespace orlo::thanks
{
struct CreditRow
{
    enum Kind
    {
        headingRow = 0,
        nameRow = 1,
        closingRow = 3,
        dedicationRow = 4
    };

    int kind = 0;
    const char* name = nullptr; // UTF-8
    const char* note = nullptr; // UTF-8
};

// The credits, in page order.
const std::vector<CreditRow>& creditRows();

struct CreditLine
{
    enum Kind
    {
        titleLine = 1,
        noteLine = 2,
        labelLine = 3,
        nameLine = 4,
        headerLine = 5
    };

    juce::String text;
    juce::Font font;
    float x = 0, y = 0, width = 0, height = 0;
    int kind = 0;
    float order = 0;
    juce::String note;

    juce::Rectangle<float> area() const noexcept { return { x, y, width, height }; }
};

// Width of a text in a font as its glyphs measure on one line.
float textWidth (const juce::String& text, const juce::Font& font);

class Page : public juce::Component,
             public juce::Timer
{
public:
    explicit Page (const juce::String& productName);

    std::function<void()> onClose;

    void showOver (juce::Component& cover);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    const std::vector<CreditLine>& getLines() const noexcept { return lines; }
    float getScrollOffset() const noexcept { return scrollOffset; }
    float getContentHeight() const noexcept { return contentHeight; }
    float getElapsedSeconds() const noexcept { return elapsedSeconds; }
    int getHoveredLine() const noexcept { return hoveredLine; }
    float getBase() const noexcept { return base; }

    // Page time, for showing the page as it looks at a given moment.
    void setElapsedSeconds (float seconds) noexcept { elapsedSeconds = seconds; }

    // The layout's column for a page width.
    static float columnWidthFor (float pageWidth) noexcept { return juce::jmin (pageWidth - 80.0f, 1100.0f); }

private:
    void layOut (float base);
    void scrollBy (float pixels);
    void clampScroll();
    void close();
    void prepareBackdrop();
    float glowX() const noexcept { return (0.5f + 0.42f * std::sin (0.07f * elapsedSeconds)) * (float) getWidth(); }
    void paintHeader (juce::Graphics&, const CreditLine&, float top, float d);
    void paintTextLine (juce::Graphics&, const CreditLine&, float top, float d, int index);

    juce::String productName;
    std::vector<CreditLine> lines;
    float scrollOffset = 0.0f;
    float elapsedSeconds = 0.0f;
    float contentHeight = 0.0f;
    int hoveredLine = -1;
    float base = 17.0f;

    // The stone and the glow, drawn once per size: the software renderer takes far longer to fill a
    // gradient than to copy an image, and the glow only slides sideways.
    juce::Image stone, glowImage;
    float glowCentre = 0.0f;

    // Each text line's glyphs fitted into its box at y = 0, laid out once per layout.
    std::vector<juce::GlyphArrangement> lineGlyphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};

// The invisible area over the product name that opens the page.
class NameSpot : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    NameSpot();
    std::function<void()> onClick;
    void mouseUp (const juce::MouseEvent&) override;
};
} // namespace orlo::thanks
