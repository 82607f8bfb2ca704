#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlo::candel
{
// The program's look for every JUCE widget. The editor owns one and makes it JUCE's default too, so
// JUCE's own dialogs, menus and tooltips wear it. How a control is drawn is steered by its component
// properties: "style" (buttons), "side" and "bipolar" (rotary knobs) and "heard" (what the sound
// engine really used, while it differs from what the control shows).
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override = default;

    // Mirrors the current skin's palette into JUCE's colour table.
    void applySkinColours();

    juce::Typeface::Ptr getLetteringTypeface() const { return letteringTypeface; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    // A choice box's text shows the entry the engine plays while it differs (shownChoiceText).
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    juce::Typeface::Ptr letteringTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

// A tooltip's text laid out in the tooltip font, lines balanced, at most maxWidth wide.
juce::TextLayout layoutTooltipText (const juce::String& text, float maxWidth);

// The lit state a button shows: its "heard" property when present, else its toggle state.
bool isLit (juce::Button& button);

// A choice box shows the entry the engine plays while it differs from the box's own: the bool
// "heard" rings the box, the text "heardText" is drawn in place of its entry. The box's own text
// and selection stay the parameter's, so a pick always lands, the menu ticks the parameter's entry
// and the arrow keys step from it. markHeardChoice returns whether anything changed.
juce::String shownChoiceText (const juce::ComboBox&);
bool markHeardChoice (juce::ComboBox&, bool differs, const juce::String& heardText);

// The rotary knob's geometry, shared by its painter and by whoever needs to find its parts.
struct KnobGeometry
{
    float cx = 0, cy = 0, diameter = 0, radius = 0;
    int ticks = 0;

    static KnobGeometry of (float x, float y, float width, float height) noexcept;
    juce::Point<float> pointAt (float radiusFromCentre, float angle) const noexcept;
    float tickAngle (int i, float start, float end) const noexcept;
};
} // namespace orlo::candel
