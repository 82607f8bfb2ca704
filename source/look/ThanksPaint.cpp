/*
 * Draws the credits overlay from the laid-out lines, the scroll offset, the page time and the
 * hovered line, none of which it changes. Painting goes from back to front: cached stone and glow,
 * slab joints, lines, the hint at the bottom and the hovered line's note. The page time gives each
 * line its fade and places the glow, and the glow's place in turn sets how bright the text near it
 * is. The header line is built from strokes and paths, the other lines from glyphs that are fitted
 * once and then only shifted.
 */
#include "look/Fonts.h"
#include "look/StrokeLettering.h"
#include "look/ThanksPage.h"

#include <cmath>

// The page keeps its own stone colours, the same in every skin.
namespace orlo::thanks
{
static juce::uint8 alphaOf (float a) noexcept
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (255.0f * a);
}

// The rgb constants carry no alpha byte, so juce::Colour (rgb) alone would be fully transparent
// until the alpha is set.
static juce::Colour rgbWithAlpha (juce::uint32 rgb, float a) noexcept
{
    return juce::Colour (rgb).withAlpha (alphaOf (a));
}

static juce::Colour timesAlpha (juce::Colour c, float factor) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

void Page::prepareBackdrop()
{
    const int w = getWidth(), h = getHeight();
    if (stone.getWidth() == w && stone.getHeight() == h)
        return;

    stone = juce::Image (juce::Image::RGB, juce::jmax (1, w), juce::jmax (1, h), false);
    {
        juce::Graphics g (stone);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff161615), 0.0f, 0.0f, juce::Colour (0xff0c0c0b), 0.0f, (float) h, false));
        g.fillAll();
    }

    // The glow reaches 0.55 × width around its centre; beyond that it is fully transparent.
    const float radius = 0.55f * (float) w;
    // Whole pixels with one to spare, so the gradient runs out before the image's sides and leaves
    // no seam. At a width of 1000 the radius is 550, the centre 551 and the image 1102 wide.
    glowCentre = std::ceil (radius) + 1.0f;
    glowImage = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) (2.0f * glowCentre)), juce::jmax (1, h), true);
    {
        juce::Graphics g (glowImage);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x12fff4dc), glowCentre, 0.35f * (float) h,
                                                 juce::Colour (0x00fff4dc), glowCentre + radius, 0.35f * (float) h, true));
        g.fillAll();
    }
}

void Page::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const float t = elapsedSeconds;

    prepareBackdrop();
    g.drawImageAt (stone, 0, 0);
    // glowX is the glow's centre on the page, so the image starts glowCentre to its left: at a
    // width of 1000 and time 0 that is 500 - 551 = -51.
    g.drawImageAt (glowImage, juce::roundToInt (glowX() - glowCentre), 0);

    for (int j = 1; j <= 3; ++j)
    {
        const int x = juce::roundToInt ((float) j * width / 4.0f);
        g.setColour (juce::Colour (0x59000000));
        g.fillRect (x, 0, 1, getHeight());
        g.setColour (juce::Colour (0x06ffffff));
        g.fillRect (x + 1, 0, 1, getHeight());
    }

    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        const float top = line.y - scrollOffset;
        if (top + line.height < 0.0f || top > height)
            continue;
        // Lines start 0.018 s apart by their order and take 0.6 s to appear: order 10 begins at
        // 0.43 s and is complete at 1.03 s.
        const float d = juce::jlimit (0.0f, 1.0f, (t - 0.25f - 0.018f * line.order) / 0.6f);
        if (d <= 0.0f)
            continue;
        if (line.kind == CreditLine::headerLine)
            paintHeader (g, line, top, d);
        else
            paintTextLine (g, line, top, d, (int) i);
    }

    g.setFont (orlo::candel::makeFont (10.0f, 0.0f));
    g.setColour (rgbWithAlpha (0x56544e, juce::jlimit (0.0f, 0.8f, t - 1.5f)));
    g.drawText (contentHeight > height - 30.0f ? "SCROLL = MOVE   CLICK OR ESC = CLOSE" : "CLICK OR ESC = CLOSE",
                juce::Rectangle<float> (0.0f, height - 24.0f, width, 16.0f), juce::Justification::centred, true);

    // The band runs from height - 62 to height - 28, over the credits but clear of the hint, which
    // starts at height - 24.
    if (hoveredLine >= 0 && hoveredLine < (int) lines.size() && lines[(size_t) hoveredLine].note.isNotEmpty())
    {
        g.setColour (juce::Colour (0xe0121110));
        g.fillRect (juce::Rectangle<float> (0.0f, height - 62.0f, width, 34.0f));
        g.setFont (orlo::candel::makeFont (13.0f, 0.0f));
        g.setColour (juce::Colour (0xff8a877e));
        g.drawFittedText (lines[(size_t) hoveredLine].note,
                          { 24, juce::roundToInt (height - 60.0f), juce::roundToInt (juce::jmax (width - 48.0f, 0.0f)), 30 },
                          juce::Justification::centred, 2, 0.9f);
    }
}

void Page::paintTextLine (juce::Graphics& g, const CreditLine& line, float top, float d, int index)
{
    const float cx = line.x + line.width / 2.0f;
    // A hovered name is lit to 1.25. Other text goes from 1.06 at the glow's centre to 0.86 at
    // half a page width or further away; a quarter page away gives 0.96.
    const float factor = (line.kind == CreditLine::nameLine && index == hoveredLine)
                             ? 1.25f
                             : 0.86f + 0.2f * (1.0f - juce::jmin (1.0f, std::abs (cx - glowX()) / (0.5f * (float) getWidth())));

    const juce::uint32 ink = line.kind == CreditLine::labelLine ? 0xff56544e : line.kind == CreditLine::noteLine ? 0xff8a877e : 0xffdcd8cc;
    const auto colour = juce::Colour (ink).withMultipliedBrightness (factor);

    // Only the number of lines is compared, so a new layout with an equal count needs lineGlyphs
    // emptied to get fresh glyphs. The header keeps an empty entry, which lets one index serve
    // both vectors.
    if (lineGlyphs.size() != lines.size())
    {
        lineGlyphs.assign (lines.size(), {});
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind != CreditLine::headerLine)
                lineGlyphs[i].addFittedText (lines[i].font, lines[i].text, (float) juce::roundToInt (lines[i].x), 0.0f,
                                             (float) juce::roundToInt (lines[i].width), (float) juce::roundToInt (lines[i].height),
                                             juce::Justification::centred, 3, 0.9f);
    }

    // Three passes: a dark edge above, a faint light edge below, then the letters, cut into the stone.
    const auto& glyphs = lineGlyphs[(size_t) index];
    // Every pass has d in its alpha, so the edges and the letters fade in together.
    auto pass = [&] (juce::Colour c, float y)
    {
        g.setColour (c);
        glyphs.draw (g, juce::AffineTransform::translation (0.0f, (float) juce::roundToInt (y)));
    };
    pass (juce::Colours::black.withAlpha (alphaOf (0.75f * d)), top - 1.0f);
    pass (juce::Colours::white.withAlpha (alphaOf (0.05f * d)), top + 1.0f);
    pass (colour.withAlpha (alphaOf (d)), top);

    if (line.kind == CreditLine::labelLine)
    {
        const float tw = textWidth (line.text, line.font);
        const float y = top + line.height / 2.0f;
        g.setColour (rgbWithAlpha (0x56544e, 0.6f * d));
        g.fillRect (juce::Rectangle<float> (cx - tw / 2.0f - 74.0f, y, 56.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (cx + tw / 2.0f + 18.0f, y, 56.0f, 1.0f));
    }
}

void Page::paintHeader (juce::Graphics& g, const CreditLine& line, float top, float d)
{
    using namespace orlo::candel;
    const auto stoneColour = rgbWithAlpha (0x8a877e, d);
    const auto bone = rgbWithAlpha (0xdcd8cc, d);
    const auto light = rgbWithAlpha (0x3fd8f0, d);

    juce::String rest;
    if (productName.startsWith ("ORLO "))
        rest = productName.substring (5).trim();
    const bool isShort = rest.isEmpty() || rest == "ORLO";
    const juce::String text = isShort ? juce::String ("ORLO") : "ORLO " + rest;

    const float w = line.width, h = line.height;
    const float cx = line.x + w / 2.0f, cy0 = top + h / 2.0f;
    const float tw = strokeTextWidth (text);
    // Lengths below are in units of K pixels, with tw measured for text of size 48. The text
    // starts at 134 and 10 units stay free after it, hence 144. With tw = 300, h = 110 and w =
    // 888, K is the smaller of 1 and 2: the height decides, and the drawing is 444 px wide.
    const float I = tw + 144.0f;
    const float K = juce::jmin (h / 110.0f, w / I);
    const float left = cx - I * K / 2.0f;
    const float P = cy0 + 9.0f * K;
    const float N = 1.12f * K;
    // Maps the mark's own 100 by 100 square to the page, scaling first and then shifting. Since
    // 61.488 / 1.12 = 54.9, the level v = 54.9 of the mark falls on P, the height of the rule
    // line.
    const auto T = juce::AffineTransform::scale (N).translated (left, P - 61.488003f * K);
    auto at = [&] (float u, float v) { return juce::Point<float> (u, v).transformedBy (T); };

    // The frame of the arched window.
    {
        juce::Path frame;
        frame.addRoundedRectangle (15.0f, 14.0f, 70.0f, 72.0f, 20.0f);
        frame.applyTransform (T);
        g.setColour (bone);
        g.strokePath (frame, juce::PathStrokeType (juce::jmax (5.0f * N, 1.0f)));
    }

    // Inside it, everything but a narrow upright slit.
    {
        // The clip has to end with this block: the upright line further down is drawn inside the
        // slit, 2.4 units wide, that the bands leave out.
        juce::Graphics::ScopedSaveState keep (g);
        juce::Path bands;
        bands.addRectangle (0.0f, 0.0f, 48.8f, 100.0f);
        bands.addRectangle (51.2f, 0.0f, 48.8f, 100.0f);
        g.reduceClipRegion (bands, T);

        auto arch = [&] (float r)
        {
            juce::Path p;
            p.startNewSubPath (50.0f - r, 53.0f);
            // The angle is counted from upright. Steps of 0.05 do not land on the right foot, so
            // the lineTo after the loop adds it exactly.
            for (float a = -1.5207964f; a < 1.5707964f; a += 0.05f)
                p.lineTo (50.0f + r * std::sin (a), 53.0f - r * std::cos (a));
            p.lineTo (50.0f + r, 53.0f);
            p.applyTransform (T);
            return p;
        };

        g.setColour (bone);
        const juce::PathStrokeType thinPen (juce::jmax (0.6f * N, 0.6f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        auto outer = arch (30.0f);
        // The arch is already in page pixels, so pen and dashes are multiplied by N. At 1.2 a dash
        // is just under a pixel long (0.96); smaller marks get a solid line.
        if (N >= 1.2f)
        {
            const float dashes[] = { N * 0.8f, N * 2.2f };
            juce::Path dashed;
            thinPen.createDashedStroke (dashed, outer, dashes, 2);
            g.fillPath (dashed);
        }
        else
        {
            g.strokePath (outer, thinPen);
        }
        g.strokePath (arch (23.0f), juce::PathStrokeType (juce::jmax (3.4f * N, 0.6f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        if (N >= 0.6f)
            g.strokePath (arch (15.0f), thinPen);

        juce::Path glow;
        // JUCE counts these angles clockwise from the top, so this is the upper half of a disc of
        // radius 9, standing on the arches' foot line at 53.
        glow.addPieSegment (41.0f, 44.0f, 18.0f, 18.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
        glow.applyTransform (T);
        g.setColour (light);
        g.fillPath (glow);
    }

    if (N >= 0.6f)
    {
        g.setColour (timesAlpha (bone, 0.7f));
        g.drawLine (juce::Line<float> (at (50.0f, 26.0f), at (50.0f, 76.0f)), juce::jmax (0.6f * N, 0.6f));
    }

    const juce::Colour colours[3] = { bone, light, stoneColour };
    drawStrokeText (g, text, left + 134.0f * K, P - 5.0f * K, 48.0f * K, colours, ! isShort,
                    isShort ? std::set<int> { 3 } : std::set<int> {}, isShort);

    // The rule line: four dashes, the long rule, the wordmark's underline and its light.
    const float thin = juce::jmax (1.792f * K, 1.0f);
    const float u = 1.12f * K;
    // Each row holds opacity, start and end, the last two in units of u. The final dash ends at 15
    // u = 16.8 K, just where the long rule starts.
    const float dashes[4][3] = { { 0.3f, 0.0f, 1.0f }, { 0.5f, 3.0f, 4.5f }, { 0.75f, 6.5f, 9.0f }, { 1.0f, 11.0f, 15.0f } };
    for (auto& dash : dashes)
    {
        g.setColour (timesAlpha (bone, dash[0]));
        g.drawLine (left + dash[1] * u, P, left + dash[2] * u, P, thin);
    }
    g.setColour (bone);
    g.drawLine (left + 16.8f * K, P, left + 130.0f * K, P, thin);
    const float thick = juce::jmax (2.2f * K, 1.0f);
    g.drawLine (left + 134.0f * K, P, left + (tw + 141.0f) * K, P, thick);

    {
        juce::Array<juce::juce_wchar> cps;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            cps.add (p.getAndAdvance());
        // The lit letter is the closing O of the short wordmark, otherwise the last character of
        // the name. The advances before it give its place, and its stretch is drawn over the
        // underline already there.
        const int litIndex = isShort ? 3 : cps.size() - 1;
        float before = 0.0f;
        for (int i = 0; i < litIndex; ++i)
            before += strokeGlyph (foldStrokeChar (cps[i])).advance;
        const float ink = litIndex >= 0 && litIndex < cps.size() ? strokeGlyph (foldStrokeChar (cps[litIndex])).inkWidth * K : 0.0f;
        if (ink > 0.0f)
        {
            const float x0 = left + 134.0f * K + before * K;
            g.setColour (light);
            g.drawLine (x0, P, x0 + ink, P, thick);
        }
    }

    // The maker line, ending where the wordmark ends.
    const juce::String maker = juce::String::fromUTF8 ("H\xc3\x98LLIN DOZARAD");
    const float s = 7.2727275f * K;
    // The width is measured for size 48 and scaled to s; taking it off the wordmark's right end
    // aligns the line to the right. At K = 1 a measured width of 480 gives about 73 px.
    const float m = strokeTextWidth (maker) * s / 48.0f;
    const juce::Colour stones[3] = { stoneColour, stoneColour, stoneColour };
    drawStrokeText (g, maker, left + 134.0f * K + tw * K - m, P + 16.0f * K + s + s / 12.0f, s, stones, false, {}, false);
}
} // namespace orlo::thanks
