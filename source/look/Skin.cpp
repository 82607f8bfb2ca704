/*
 * Holds the colour tables of the skins and the painting helpers that read them. The helpers fetch
 * the current palette on each call, so a change of currentSkin shows at the next paint. The
 * contrast functions build on one another: channel bytes become linear light, then a luminance,
 * then a ratio, which readableColour uses to shift a text colour until it stands out. Panel
 * headers add a title split into number and text.
 */
#include "look/Skin.h"
#include "look/Fonts.h"

#include <cmath>

namespace orlo::candel
{
int currentSkin = 1;

// The position in the list decides the slot, so the twelve ARGB values must follow the order of
// SkinPalette::Slot.
static SkinPalette makePalette (std::array<juce::uint32, SkinPalette::numSlots> argb, bool titleFont)
{
    SkinPalette p;
    for (size_t i = 0; i < argb.size(); ++i)
        p.colours[i] = juce::Colour (argb[i]);
    p.useTitleFont = titleFont;
    return p;
}

const SkinPalette& skinPalette (int skin) noexcept
{
    // Function-local statics are built at the first call and live until the program ends, so the
    // returned references stay valid across skin changes.
    static const SkinPalette orlo = makePalette ({ 0xff1a1917, 0xff1f1e1b, 0xff35342f, 0xff131211, 0xff242320, 0xff504f49,
                                                   0xff2e2d29, 0xff77756b, 0xffe4e2da, 0xff9fb8bf, 0xffd2b77a, 0xffc9a35a }, false);
    static const SkinPalette noche = makePalette ({ 0xff151a21, 0xff1b2129, 0xff2f3946, 0xff10141a, 0xff222a34, 0xff4b5868,
                                                    0xff2a3340, 0xff7d8b99, 0xffdfe4e8, 0xff9cc4d0, 0xffdcc58e, 0xffc7a25e }, true);
    static const SkinPalette azabache = makePalette ({ 0xff0a0b0b, 0xff111312, 0xff272c2a, 0xff060707, 0xff171a19, 0xff3d4441,
                                                       0xff202523, 0xff7b827e, 0xffe9e3d5, 0xff5fb59a, 0xffd3c9ae, 0xffc7a25e }, true);
    switch (skin)
    {
        case 1: return noche;
        case 2: return azabache;
        default: return orlo;
    }
}

static double linearChannel (juce::uint8 byte) noexcept
{
    const double c = byte / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

float relativeLuminance (juce::Colour c) noexcept
{
    return (float) (0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen())
                    + 0.0722 * linearChannel (c.getBlue()));
}

float contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    // The lighter colour goes on top, so argument order does not matter and the result runs from 1
    // for equal luminance to 1.05 / 0.05 = 21 for white with black.
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

juce::Colour inactiveTextColour (const SkinPalette& p) noexcept
{
    const auto c = p[SkinPalette::dimText].withAlpha ((juce::uint8) 0xff).interpolatedWith (p[SkinPalette::plate], 0.35f);
    return readableColour (c, p[SkinPalette::plate], 3.0f);
}

juce::Colour readableColour (juce::Colour fg, juce::Colour bg, float minimumRatio) noexcept
{
    // The ratio ignores alpha, so it holds only for the opaque colour handed back.
    if (contrastRatio (fg, bg) >= minimumRatio)
        return fg.withAlpha ((juce::uint8) 0xff);

    const int r = fg.getRed(), g = fg.getGreen(), b = fg.getBlue();
    const int hi = juce::jmax (r, g, b), lo = juce::jmin (r, g, b);
    const float s = hi == 0 ? 0.0f : (float) (hi - lo) / (float) hi;
    float h = 0.0f;
    if (hi != 0 && hi != lo && s > 0.0f)
    {
        const float d = (float) (hi - lo);
        if (hi == r)
            h = (float) (g - b) / d;
        else if (hi == g)
            h = 2.0f + (float) (b - r) / d;
        else
            h = 4.0f + (float) (r - g) / d;
        // From sixths of the colour circle to a whole turn. With red highest and blue above green
        // the value is negative and wraps: 200, 100, 150 gives -0.5 / 6 = -0.083, then 0.917.
        h /= 6.0f;
        if (h < 0.0f)
            h += 1.0f;
    }
    const float l = (float) (hi + lo) / 2.0f / 255.0f;
    // Near a luminance of 0.18 white and black contrast about equally (1.05 / 0.23 = 4.57 and 0.23
    // / 0.05 = 4.6), so this picks the direction with more room.
    const bool lighten = relativeLuminance (bg) < 0.18f;

    // Steps in hundredths of the way to white or black and stops at the first hit, which keeps the
    // change small: from l = 0.4, k = 50 gives 0.7 when lightening and 0.2 when darkening.
    for (int k = 1; k <= 100; ++k)
    {
        const float lk = lighten ? l + (1.0f - l) * (float) k / 100.0f : l * (1.0f - (float) k / 100.0f);
        const auto candidate = juce::Colour::fromHSL (h, s, lk, 1.0f);
        if (contrastRatio (candidate, bg) >= minimumRatio)
            return candidate;
    }
    return lighten ? juce::Colour (0xffffffff) : juce::Colour (0xff000000);
}

juce::Font skinFont (float s)
{
    // Small sizes are enlarged and then held at 14 or more: 10.5 becomes 13.65 and so 14, 12
    // becomes 15.6.
    if (! currentPalette().useTitleFont)
        return makeFont (juce::jmax (14.0f, s < 16.0f ? s * 1.3f : s), 0.06f);

    return makeFont (titleTypeface(), juce::jmax (s * 0.72f, 8.658009f), 0.2f);
}

PanelTitle splitPanelTitle (const juce::String& title)
{
    // Without a blank the whole title is tried as the number: "01" leaves the rest empty, while
    // "ROSETÓN" fails the digit test below and comes back whole.
    const int blank = title.indexOfChar (' ');
    PanelTitle t;
    t.number = blank < 0 ? title : title.substring (0, blank);
    t.rest = blank < 0 ? juce::String() : title.substring (blank + 1).trim();
    if (! t.number.containsOnly ("0123456789"))
        return { {}, title };
    return t;
}

juce::Rectangle<float> panelHeaderOutline (juce::Rectangle<float> a) noexcept
{
    // A 1 px line is centred on its path, so the half-pixel inset keeps it inside the area and on
    // whole pixels when the area has whole coordinates.
    return { a.getX() + 0.5f, a.getY() + 0.5f, juce::jmax (0.0f, a.getWidth() - 1.0f), juce::jmax (0.0f, a.getHeight() - 1.0f) };
}

void drawPanelHeader (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool active)
{
    const auto& p = currentPalette();
    g.setColour (p.at (SkinPalette::plate, 0xdb));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (active ? p[SkinPalette::plateEdge] : p.at (SkinPalette::plateEdge, 0x80));
    g.drawRoundedRectangle (panelHeaderOutline (area), 4.0f, 1.0f);

    if (title.isEmpty())
        return;

    const auto parts = splitPanelTitle (title);
    float tx = area.getX() + 12.0f;
    const float ty = area.getY() + 10.0f;

    if (parts.number.isNotEmpty())
    {
        const juce::Rectangle<float> tag (tx, ty, 20.0f, 13.0f);
        g.setColour (active ? p.at (SkinPalette::mainText, 0xd1) : p.at (SkinPalette::dimText, 0x99));
        g.fillRoundedRectangle (tag, 2.0f);
        g.setColour (p[SkinPalette::deep]);
        g.setFont (makeMonoFont (10.0f, 0.04f));
        g.drawText (parts.number, tag, juce::Justification::centred, true);
        tx += 26.0f;
    }

    g.setColour (active ? p.at (SkinPalette::mainText, 0xd9)
                        : readableColour (p[SkinPalette::dimText], p[SkinPalette::plate], 5.0f));
    g.setFont (skinFont (10.5f));
    g.drawText (parts.rest, juce::Rectangle<float> (tx, area.getY() + 9.0f, 300.0f, 15.0f),
                juce::Justification::centredLeft, true);
}

void drawInsetBox (juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    const auto& p = currentPalette();
    g.setColour (lit ? p[SkinPalette::face].brighter (0.06f) : p[SkinPalette::deep]);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (lit ? p.at (SkinPalette::mainText, 0x73) : p[SkinPalette::plateEdge]);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
}
} // namespace orlo::candel
