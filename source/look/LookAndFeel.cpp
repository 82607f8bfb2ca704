/*
 * Paints buttons, choice boxes, sliders, knobs, menus and tooltips from the current skin's
 * palette. The painters ask for currentPalette() when they run, so a new skin shows at the next
 * repaint, whereas colours that stock JUCE code looks up are copies made by applySkinColours and
 * stay old until it runs again. Controls hand over the engine's state through component
 * properties: markHeardChoice writes those that drawComboBox and drawLabel read, and isLit and
 * heardProportion read "heard" as a switch or a 0 to 1 position. Tooltips are measured and painted
 * through the same layoutTooltipText, so the window's size and its text agree.
 */
#include "look/LookAndFeel.h"
#include "look/Fonts.h"
#include "look/Resources.h"
#include "look/Skin.h"

namespace orlo::candel
{
using Slot = SkinPalette::Slot;

static bool enabledAll (const juce::Component& c)
{
    return c.isEnabled(); // a component is enabled only while all its parents are
}

static juce::String propertyText (const juce::Component& c, const char* name, const char* fallback)
{
    // A missing property reads as a void var and gives the fallback; one set to an empty text
    // counts as present and is returned empty.
    const auto& v = c.getProperties()[name];
    return v.isVoid() ? juce::String (fallback) : v.toString();
}

static juce::Font uiFont (float height) { return makeFont (height, 0.06f); }

LookAndFeel::LookAndFeel()
{
    const auto blob = resources::letteringFont();
    letteringTypeface = juce::Typeface::createSystemTypefaceFor (blob.data, (size_t) blob.size);
    // Fonts that name only the default sans-serif then resolve to this lettering, which is how
    // text in JUCE's own widgets gets it.
    setDefaultSansSerifTypeface (letteringTypeface);
    // The base class constructor has already filled the table with JUCE's scheme, so this must
    // come after it; entries not set here keep the JUCE colours.
    applySkinColours();
}

// Stores copies of the colours and repaints nothing, so after a skin change it has to run before
// the widgets are redrawn.
void LookAndFeel::applySkinColours()
{
    const auto& p = currentPalette();
    setColour (juce::ResizableWindow::backgroundColourId, p[Slot::background]);
    setColour (juce::PopupMenu::backgroundColourId, p[Slot::deep]);
    setColour (juce::PopupMenu::textColourId, p[Slot::mainText]);
    setColour (juce::PopupMenu::headerTextColourId, p[Slot::dimText]);
    // The highlighted row swaps the menu's two colours, with deep text on a mainText bar.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.at (Slot::mainText, 0xd9));
    setColour (juce::PopupMenu::highlightedTextColourId, p[Slot::deep]);
    setColour (juce::TooltipWindow::backgroundColourId, p[Slot::deep]);
    setColour (juce::TooltipWindow::textColourId, p[Slot::mainText]);
    setColour (juce::AlertWindow::backgroundColourId, p[Slot::plate]);
    setColour (juce::AlertWindow::textColourId, p[Slot::mainText]);
    setColour (juce::TextEditor::backgroundColourId, p[Slot::deep]);
    setColour (juce::TextEditor::textColourId, p[Slot::mainText]);
    setColour (juce::TextEditor::outlineColourId, p[Slot::rule]);
    setColour (juce::TextEditor::focusedOutlineColourId, p[Slot::mainText]);
    setColour (juce::TextButton::buttonColourId, p[Slot::face]);
    setColour (juce::TextButton::textColourOffId, p[Slot::mainText]);
    setColour (juce::BubbleComponent::backgroundColourId, p[Slot::deep]);
    setColour (juce::BubbleComponent::outlineColourId, p[Slot::plateEdge]);
}

bool isLit (juce::Button& button)
{
    // A "heard" of false still counts as present: a button toggled on while the engine has it off
    // is drawn unlit, and drawButtonBackground rings it because the two states differ.
    const auto& heard = button.getProperties()["heard"];
    return heard.isVoid() ? button.getToggleState() : (bool) heard;
}

// The presence of this property, not its content, makes the box show another text. Keeping the
// Identifier avoids looking the name up in JUCE's string pool on every paint.
static const juce::Identifier heardTextId ("heardText");

juce::String shownChoiceText (const juce::ComboBox& box)
{
    // A null pointer means the property is absent, so a heard text that is empty is shown as empty
    // and not replaced by the box's own.
    const auto* heard = box.getProperties().getVarPointer (heardTextId);
    return heard != nullptr ? heard->toString() : box.getText();
}

bool markHeardChoice (juce::ComboBox& box, bool differs, const juce::String& heardText)
{
    auto& props = box.getProperties();
    const auto* text = props.getVarPointer (heardTextId);
    const bool was = (bool) props.getWithDefault ("heard", false);
    // Nothing has changed if the flag is the same and the text fits it: present and equal while
    // differing, absent otherwise. Going from "A" to "B" while still differing leaves the flag
    // alone but fails the text test, so the box is updated. The test must precede the writes,
    // because adding a property can move the storage that text points into.
    if (was == differs && (differs ? text != nullptr && text->toString() == heardText : text == nullptr))
        return false;
    props.set ("heard", differs);
    if (differs)
        props.set (heardTextId, heardText);
    else
        props.remove (heardTextId);
    // Setting properties does not repaint by itself. The label is a child inside the box, so this
    // also redraws the text through drawLabel.
    box.repaint();
    return true;
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    const auto& p = currentPalette();
    const auto style = propertyText (button, "style", "pill");
    // The box runs through the centres of the outermost pixels, so a one pixel outline fills whole
    // pixels: a 60 wide button gives w = 59 and a box from 0.5 to 59.5. The floor at zero keeps an
    // unsized button from giving a negative size.
    const float w = juce::jmax (0.0f, (float) button.getWidth() - 1.0f);
    const float h = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);
    const juce::Rectangle<float> box (0.5f, 0.5f, w, h);

    if (style == "tab")
    {
        // Tabs go by their own toggle state and return before the ring below, so "heard" has no
        // effect on them.
        if (button.getToggleState())
        {
            g.setColour (p[Slot::mainText]);
            // w * 0.5 + 0.5 is half the button's full width, so the 20 pixel bar is centred: from
            // 20 to 40 on a 60 wide tab.
            g.fillRect (juce::Rectangle<float> (w * 0.5f + 0.5f - 10.0f, h + 0.5f - 2.0f, 20.0f, 2.0f));
        }
        return;
    }
    if (style == "preset")
        return;
    if (style == "icon")
    {
        if (highlighted || down)
        {
            g.setColour (p.at (Slot::mainText, 0x14));
            g.fillRect (box);
        }
        return;
    }

    const bool dotted = style == "roll" || style == "player" || style == "light";
    // Styles not named here, the default "pill" among them, take mainText and get no dot.
    const int c = style == "light" ? Slot::warm : (style == "roll" || style == "player") ? Slot::cool : Slot::mainText;
    const bool lit = isLit (button);

    if (lit)
    {
        g.setColour (p.at (c, 0xd9));
        g.fillRoundedRectangle (box, 3.0f);
    }
    else
    {
        drawInsetBox (g, box, highlighted);
    }

    if (dotted)
    {
        // On a lit button the face is already filled with colour c, where a dot of the same colour
        // would vanish, so it turns deep.
        g.setColour (lit ? p[Slot::deep] : p.at (c, 0x73));
        g.fillEllipse (4.5f, h * 0.5f + 0.5f - 2.0f, 4.0f, 4.0f);
    }

    // The ring marks a button whose engine state differs from its toggle. It is warm, except on a
    // warm button, where it would merge with the lit face and takes mainText instead.
    if (lit != button.getToggleState())
    {
        g.setColour (c == Slot::warm ? p[Slot::mainText] : p[Slot::warm]);
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.4f);
    }
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto& p = currentPalette();
    const auto style = propertyText (button, "style", "pill");
    const auto dim = readableColour (p[Slot::dimText], p[Slot::plate], 5.0f);

    // These cases mirror drawButtonBackground: tabs follow the toggle state, icons and presets
    // only the pointer, and the rest isLit, with deep text because their lit face is filled.
    juce::Colour colour;
    if (style == "tab")
        colour = button.getToggleState() ? p[Slot::mainText] : highlighted ? p.at (Slot::mainText, 0xcc) : dim;
    else if (style == "icon")
        colour = highlighted ? p[Slot::mainText] : dim;
    else if (style == "preset")
        colour = highlighted ? p[Slot::mainText] : p.at (Slot::mainText, 0xe6);
    else
        colour = isLit (button) ? p[Slot::deep] : highlighted ? p[Slot::mainText] : dim;

    // Being disabled overrides the colour chosen above for every style. The mix lies 35% of the
    // way from dimText to plate and is passed to readableColour only when its contrast falls below
    // 3, so palettes with enough contrast keep the plain mix.
    if (! enabledAll (button))
    {
        colour = p[Slot::dimText].interpolatedWith (p[Slot::plate], 0.35f);
        if (contrastRatio (colour, p[Slot::plate]) < 3.0f)
            colour = readableColour (colour, p[Slot::plate], 3.0f);
    }

    juce::Font font;
    if (style == "tab")
        font = skinFont (p.useTitleFont ? 11.0f : 14.0f);
    else
        font = uiFont (style == "preset" ? 15.5f : style == "icon" ? 16.0f : 14.0f);

    const bool dotted = style == "roll" || style == "player" || style == "light";
    // Moves the text's area clear of the dot, which shifts its centre by 3 pixels: from 30 to 33
    // on a 60 wide button. The limit keeps the area from going negative on a button under 6 wide.
    const int k = dotted ? juce::jmin (6, button.getWidth()) : 0;

    g.setColour (colour);
    g.setFont (font);
    auto text = button.getButtonText();
    auto area = juce::Rectangle<int> (k, 0, button.getWidth() - k, button.getHeight());

    // The lettering has no U+25BE: a text ending in the menu mark gets a drawn triangle instead.
    constexpr juce::juce_wchar menuMark = 0x25BE;
    if (text.getLastCharacter() == menuMark)
    {
        text = text.dropLastCharacters (1).trimEnd();
        // The mark is 7 wide from a height of 20 up and shrinks below that, to 5.6 at a height of
        // 16.
        const float side = juce::jmin (7.0f, (float) button.getHeight() * 0.35f);
        // Long text is held to what the mark and its 6 pixel gap leave over; drawFittedText then
        // squeezes or shortens it.
        const float textWidth = text.isEmpty() ? 0.0f : juce::jmin ((float) area.getWidth() - side - 6.0f, font.getStringWidthFloat (text));
        // Text, gap and mark are centred as one group. In a 100 wide area, text of 40 and a mark
        // of 7 make 53, so the text starts at 23.5 and the mark at 69.5. With no text the gap goes
        // too and the mark stands alone in the middle.
        const float left = (float) area.getCentreX() - (textWidth + (text.isEmpty() ? 0.0f : 6.0f) + side) / 2.0f;
        const float x = left + textWidth + (text.isEmpty() ? 0.0f : 6.0f);
        const float y = (float) area.getCentreY() - side * 0.3f;
        juce::Path mark;
        mark.addTriangle (x, y, x + side, y, x + side / 2.0f, y + side * 0.6f);
        g.fillPath (mark);
        if (text.isEmpty())
            return;
        // The text is drawn in just its own share of the group. The extra pixel makes up for a
        // width rounded down, such as 40.4 to 40, which would otherwise squeeze it.
        area = area.withX (juce::roundToInt (left)).withWidth (juce::roundToInt (textWidth) + 1);
    }
    // A name in the middle of deciphering carries katakana, which the lettering lacks.
    bool kana = false;
    for (auto c : text)
        kana = kana || isKana (c);
    // Without a kana typeface such a name takes the ordinary route below.
    if (kana && kanaTypeface() != nullptr)
        drawTextWithKana (g, text, font, colour, area.toFloat(), juce::Justification::centred);
    else
        g.drawFittedText (text, area, juce::Justification::centred, 1, 0.75f);
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = currentPalette();
    g.fillAll (p[Slot::deep]);
    g.setColour (p.at (Slot::mainText, 0x4c));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

juce::Font LookAndFeel::getPopupMenuFont() { return uiFont (15.0f); }

int LookAndFeel::getPopupMenuBorderSize() { return 4; }

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto& p = currentPalette();
    const float w = juce::jmax (0.0f, (float) width - 1.0f);
    const float h = juce::jmax (0.0f, (float) height - 1.0f);

    // The true includes child components: the label covers most of the box, and without it the
    // highlight would go out over the text.
    drawInsetBox (g, { 0.5f, 0.5f, w, h }, box.isMouseOver (true));

    const auto& heard = box.getProperties()["heard"];
    if (! heard.isVoid() && (bool) heard)
    {
        g.setColour (p[Slot::warm]);
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.2f);
    }

    const float ax = w + 0.5f - 9.0f, ay = h * 0.5f + 0.5f;
    juce::Path arrow;
    arrow.addTriangle (ax - 3.0f, ay - 1.5f, ax + 3.0f, ay - 1.5f, ax, ay + 2.0f);
    g.setColour (enabledAll (box) ? p.at (Slot::mainText, 0x99) : p.at (Slot::dimText, 0x66));
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return uiFont (14.0f); }

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // In a 100 wide box the label spans 4 to 88, while drawComboBox centres its arrow at 90.5.
    label.setBounds (4, 0, box.getWidth() - 16, box.getHeight());
    label.setFont (getComboBoxFont (box));
    // The colour is stored in the label itself, so a skin change reaches it only when the box is
    // laid out again.
    label.setColour (juce::Label::textColourId, currentPalette()[Slot::mainText]);
    if (label.getJustificationType() != juce::Justification::centredLeft)
    {
        label.setJustificationType (juce::Justification::centredLeft);
        label.repaint();
    }
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // This runs for every label with this look. Only a choice box's label that is not being edited
    // and has a heard text is painted below; the label's own text stays as it is, since the
    // replacement exists only in the painting.
    const auto* box = dynamic_cast<const juce::ComboBox*> (label.getParentComponent());
    if (box == nullptr || label.isBeingEdited() || ! box->getProperties().contains (heardTextId))
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const auto font = getLabelFont (label);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // As many lines as fit the height are allowed, but at least one: an area 30 high with a 14
    // high font allows two.
    g.drawFittedText (shownChoiceText (*box), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}

//==============================================================================
static bool heardProportion (const juce::Component& c, float& proportion)
{
    // Without the property the caller's proportion is left untouched. The value is a position
    // along the travel, not a parameter value, and is clamped so that 1.2 draws at the end of the
    // track.
    const auto& v = c.getProperties()["heard"];
    if (v.isVoid())
        return false;
    proportion = juce::jlimit (0.0f, 1.0f, (float) (double) v);
    return true;
}

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float sliderPos, float, float,
                                    juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto& p = currentPalette();
    const float x = (float) xi, y = (float) yi, width = (float) wi, height = (float) hi;
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
                          || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;

    if (vertical)
    {
        const float cx = x + width * 0.5f;
        g.setColour (p[Slot::deep]);
        g.fillRoundedRectangle (cx - 3.0f, y, 6.0f, height, 3.0f);

        float heard = 0.0f;
        const bool hasHeard = heardProportion (slider, heard);
        // Pixels count downwards, so the level is measured up from the bottom: a heard of 0.25 on
        // a track from 0 to 100 gives 75, and the fill covers 75 to 100. The fill follows the
        // engine while the handle below stays at the slider's own position.
        const float hp = hasHeard ? y + height - heard * height : sliderPos;

        g.setColour (enabledAll (slider) ? p.at (Slot::cool, 0xbf) : p.at (Slot::dimText, 0x66));
        g.fillRoundedRectangle (cx - 2.0f, hp, 4.0f, y + height - hp, 2.0f);

        if (hasHeard)
        {
            // Where a skin has the same cool and warm colour, a warm mark would be lost against
            // the fill.
            g.setColour (p[Slot::cool] == p[Slot::warm] ? p[Slot::mainText] : p[Slot::warm]);
            g.fillRect (juce::Rectangle<float> (cx - 6.0f, hp - 1.0f, 12.0f, 2.0f));
        }

        // Painted last, the handle covers the heard mark when both are at the same place, so the
        // mark shows only once they part.
        g.setColour (slider.isMouseOverOrDragging() ? p[Slot::mainText] : p.at (Slot::mainText, 0xd9));
        g.fillRoundedRectangle (cx - 9.0f, sliderPos - 3.0f, 18.0f, 6.0f, 2.0f);
        return;
    }

    const float cy = y + height * 0.5f;
    g.setColour (p[Slot::rule]);
    g.fillRect (juce::Rectangle<float> (x, cy - 0.5f, width, 1.0f));

    // A range reaching below zero fills from the middle, which is zero only if the range is
    // symmetrical, such as -1 to 1. With the middle at 50 and the slider at 30, the bar runs from
    // 30 to 50.
    const float ox = slider.getMinimum() < 0.0 ? x + width * 0.5f : x;
    g.setColour (p.at (Slot::mainText, 0xcc));
    g.fillRect (juce::Rectangle<float> (juce::jmin (sliderPos, ox), cy - 1.5f, std::abs (sliderPos - ox), 3.0f));
    g.fillRect (juce::Rectangle<float> (sliderPos - 1.0f, cy - 5.5f, 2.0f, 11.0f));
}

KnobGeometry KnobGeometry::of (float x, float y, float width, float height) noexcept
{
    KnobGeometry k;
    // Leaves 2 pixels free on each side, then fits the largest centred circle: 60 by 48 gives 56
    // by 44, a centre of (30, 24), a radius of 22 and 20 ticks, as 44 is not above the limit.
    const float w4 = juce::jmax (0.0f, width - 4.0f), h4 = juce::jmax (0.0f, height - 4.0f);
    k.cx = x + 2.0f + w4 / 2.0f;
    k.cy = y + 2.0f + h4 / 2.0f;
    k.diameter = juce::jmin (w4, h4);
    k.radius = k.diameter / 2.0f;
    k.ticks = k.diameter > 44.0f ? 28 : 20;
    return k;
}

juce::Point<float> KnobGeometry::pointAt (float r, float a) const noexcept
{
    // Angle 0 points up and grows clockwise, as JUCE's rotary angles do; the minus is there
    // because y grows downwards.
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

float KnobGeometry::tickAngle (int i, float start, float end) const noexcept
{
    // Ticks sit in the middle of equal slices, so none lies on an end: with 20 ticks the first is
    // at 1/40 of the sweep and the last at 39/40.
    return start + ((float) i + 0.5f) * (end - start) / (float) ticks;
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                    float start, float end, juce::Slider& slider)
{
    const auto& p = currentPalette();
    const auto k = KnobGeometry::of ((float) x, (float) y, (float) width, (float) height);
    const float R = k.radius;

    const auto& bipolarVar = slider.getProperties()["bipolar"];
    const bool bipolar = ! bipolarVar.isVoid() && (bool) bipolarVar;
    const auto side = propertyText (slider, "side", "text");
    const bool warmArc = side == "light";
    const auto arc = warmArc ? p[Slot::warm] : side == "roll" ? p[Slot::cool] : p.at (Slot::mainText, 0xcc);

    const float va = start + position * (end - start);
    const float oa = bipolar ? (start + end) / 2.0f : start;
    float heard = 0.0f;
    const bool hasHeard = heardProportion (slider, heard);
    // The lit arc follows ha, the engine's position, while the pointer follows va, the knob's own;
    // without "heard" they are equal.
    const float ha = hasHeard ? start + heard * (end - start) : va;
    const bool enabled = enabledAll (slider);

    auto line = [&] (float a, float r0, float r1, float thickness)
    {
        g.drawLine (juce::Line<float> (k.pointAt (r0, a), k.pointAt (r1, a)), thickness);
    };

    const auto unlit = p[Slot::rule].brighter (0.3f);
    // The arc may lie on either side of its origin, so its ends are sorted. With 20 ticks, a
    // position of 0.25 lights ticks 0 to 4 on a plain knob and 5 to 9 on a bipolar one, whose
    // origin is the middle.
    const float lo = juce::jmin (ha, oa), hi = juce::jmax (ha, oa);
    for (int i = 0; i < k.ticks; ++i)
    {
        const float a = k.tickAngle (i, start, end);
        if (enabled && lo <= a && a <= hi)
        {
            g.setColour (arc);
            line (a, R - 6.0f, R - 1.0f, 2.0f);
        }
        else
        {
            g.setColour (unlit);
            line (a, R - 3.5f, R - 1.0f, 1.0f);
        }
    }

    if (hasHeard)
    {
        g.setColour (warmArc ? p[Slot::mainText] : p[Slot::warm]);
        // Longer than a tick at both ends so that it stands out, yet still inside the 2 pixel
        // margin KnobGeometry leaves.
        line (ha, R - 7.0f, R + 1.0f, 2.2f);
    }

    // The body stops 3 pixels short of the longest ticks, which start at R - 6.
    const float B = R - 9.0f;
    const juce::Rectangle<float> body (k.cx - B, k.cy - B, 2.0f * B, 2.0f * B);
    g.setColour (p[Slot::deep]);
    g.fillEllipse (body);
    g.setColour (slider.isMouseOverOrDragging() ? p.at (Slot::mainText, 0x99) : p[Slot::plateEdge].brighter (0.2f));
    g.drawEllipse (body, 1.0f);

    g.setColour (enabled ? p.at (Slot::mainText, 0xf2) : p.at (Slot::mainText, 0x59));
    line (va, 0.25f * B, 0.92f * B, 1.6f);
}

//==============================================================================
juce::TextLayout layoutTooltipText (const juce::String& text, float maxWidth)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    s.setLineSpacing (0.0f);
    s.append (text, uiFont (14.0f), currentPalette()[Slot::mainText]);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, maxWidth);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, 300.0f);
    // The 22 and 16 are the margins drawTooltip takes off again, 11 at each side and 8 above and
    // below. Rounding up matters: a text 180.3 wide gets 181, whereas cutting it to 180 could wrap
    // a word onto a line the height has no room for.
    const int w = (int) std::ceil (layout.getWidth()) + 22;
    const int h = (int) std::ceil (layout.getHeight()) + 16;
    const int centreX = parentArea.getX() + parentArea.getWidth() / 2;
    const int centreY = parentArea.getY() + parentArea.getHeight() / 2;
    // The tip opens towards the middle of the area: in one from 0 to 1000, a tip 203 wide with the
    // pointer at 900 spans 685 to 888. The last step moves it inside if it still sticks out.
    const int x = screenPos.x > centreX ? screenPos.x - w - 12 : screenPos.x + 16;
    const int y = screenPos.y > centreY ? screenPos.y - h - 8 : screenPos.y + 20;
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = currentPalette();
    const juce::Rectangle<float> all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (p[Slot::deep]);
    g.fillRect (all);
    g.setColour (p.at (Slot::mainText, 0x66));
    g.drawRect (all, 1.0f);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 3.0f, (float) height));

    const auto layout = layoutTooltipText (text, (float) width - 22.0f);
    layout.draw (g, { 11.0f, 8.0f, juce::jmax (0.0f, (float) width - 22.0f), juce::jmax (0.0f, (float) height - 16.0f) });
}
} // namespace orlo::candel
