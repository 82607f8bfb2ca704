#include "look/GlassCache.h"
#include "look/KeyHash.h"

#include <cmath>
#include <cstring>

namespace orlo::candel::ui
{
namespace
{
// What the sky and the ridge images both depend on.
KeyHash layerKey (juce::Colour fg, juce::Colour bg, float horizonY, int pw, int ph) noexcept
{
    KeyHash k;
    k.add ((std::uint32_t) fg.getARGB());
    k.add ((std::uint32_t) bg.getARGB());
    k.add (horizonY);
    k.add (pw);
    k.add (ph);
    return k;
}

// Premultiplied colour of a line on the canvas.
LineCanvas::Pixel linePixel (juce::Colour c, float weight, float alpha)
{
    return { c.getFloatRed() * weight, c.getFloatGreen() * weight, c.getFloatBlue() * weight, alpha };
}

// Lowers each column's limit to the row where a polyline crosses it (canvas pixels).
void lowerLimit (std::vector<float>& limit, const std::vector<juce::Point<float>>& line, float s)
{
    const int columns = (int) limit.size();
    for (size_t i = 1; i < line.size(); ++i)
    {
        const float x0 = line[i - 1].x * s, y0 = line[i - 1].y * s, x1 = line[i].x * s, y1 = line[i].y * s;
        if (! (x0 < x1))
            continue;
        const int from = (int) std::ceil (juce::jlimit (0.0f, (float) columns, x0));
        const int to = (int) juce::jlimit (-1.0f, (float) columns - 1.0f, std::floor (x1));
        for (int j = from; j <= to; ++j)
        {
            const float y = y0 + (y1 - y0) * ((float) j - x0) / (x1 - x0);
            limit[(size_t) j] = std::min (limit[(size_t) j], y);
        }
    }
}

void addPolyline (LineCanvas& canvas, const juce::Point<float>* points, int count, float s, float shift,
                  LineCanvas::Pixel colour)
{
    for (int i = 1; i < count; ++i)
        canvas.addLine (points[i - 1].x * s + shift, points[i - 1].y * s, points[i].x * s + shift, points[i].y * s, colour);
}

// Copies the pixels of an area between two images of one format and size.
void copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData src (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData dst (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (dst.getLinePointer (y), src.getLinePointer (y), (size_t) area.getWidth() * (size_t) src.pixelStride);
}

// Lays a premultiplied ARGB row over an RGB row as the renderer blends one pixel over another:
// each channel becomes the source's plus the destination's times (256 - alpha) / 256. A channel of
// a premultiplied pixel is at most its alpha, so no sum passes 255 and the channels are summed
// packed, two at a time. Bare pixels are skipped.
void layRow (const juce::uint8* src, juce::uint8* dst, int count) noexcept
{
    for (int x = 0; x < count; ++x, src += 4, dst += 3)
    {
        std::uint32_t s;
        std::memcpy (&s, src, sizeof s);
        if (s == 0u)
            continue;
        const std::uint32_t keep = 256u - (s >> 24);
        const std::uint32_t d = (std::uint32_t) dst[0] | (std::uint32_t) dst[1] << 8 | (std::uint32_t) dst[2] << 16;
        const std::uint32_t out = (s & 0xffffffu) + ((((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu)
                                  + ((((d & 0x00ff00u) * keep) >> 8) & 0x00ff00u);
        dst[0] = (juce::uint8) out;
        dst[1] = (juce::uint8) (out >> 8);
        dst[2] = (juce::uint8) (out >> 16);
    }
}

// Draws device-pixel rows of an image whose top row lies at `top` (area pixels). At the context's
// own scale this is a plain copy of device pixels.
void blit (juce::Graphics& g, const juce::Image& image, float scale, float top = 0.0f)
{
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (0.0f, top));
}

// The frame to the target. The frame has the target's own pixel size, but at a scale such as
// 1.18 the window lies a fraction of a pixel off the target's grid and the renderer resamples:
// the nearest pixel then keeps every line sharp and costs a fraction of a blend of four.
void blitFrame (juce::Graphics& g, const juce::Image& image, float scale)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    blit (g, image, scale);
}
} // namespace

float GlassCache::deviceScale (const juce::Graphics& g) noexcept
{
    return juce::jlimit (1.0f, 2.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void GlassCache::render (juce::Graphics& g, juce::Rectangle<float> area, const WindowColours& colours,
                         const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& drawZones,
                         const std::uint64_t* zonesKeyNow)
{
    const float w = area.getWidth(), h = area.getHeight();
    if (! (w > 0.0f && h > 0.0f))
        return;
    const auto mix = colours.ink.interpolatedWith (colours.warm, 0.35f * loudness);
    const bool flashing = flash > 0.5f;
    const auto fg = flashing ? colours.deep : mix;
    const auto bg = flashing ? mix : colours.deep;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setOrigin ((int) area.getX(), (int) area.getY());

    // The sky image is opaque and covers the whole area, background below the horizon included,
    // so the area needs no fill of its own.
    const float s = deviceScale (g);
    const int pw = std::max (1, (int) std::lround (w * s)), ph = std::max (1, (int) std::lround (h * s));

    // Sky, sun, ridge, terrain and strands are composed in one opaque frame of device pixels, so the
    // target takes one plain copy rather than a blend of every layer over the whole area.
    if (frameImage.getWidth() != pw || frameImage.getHeight() != ph)
        frameImage = juce::Image (juce::Image::RGB, pw, ph, false);
    makeSky (w, h, s, pw, ph, fg, bg);
    makeRidge (w, h, s, pw, ph, fg, bg);
    makeLandscape (s, pw, ph);
    copyPixels (landscapeImage, frameImage, { pw, ph });
    {
        juce::Graphics frame (frameImage);
        frame.addTransform (juce::AffineTransform::scale (s));
        const auto half = sunHalf();
        if (! half.isEmpty())
        {
            // Where the sun may draw, the frame goes back to the bare sky, takes the sun and then the
            // ridge in front of it, as if the whole frame were laid in that order.
            const auto box = (half.getBounds() * s).getSmallestIntegerContainer().expanded (1).getIntersection ({ pw, ph });
            copyPixels (skyImage, frameImage, box);
            drawSun (frame, half, colours.warm.interpolatedWith (colours.cool, 0.25f), bg);
            juce::Graphics front (frameImage);
            front.reduceClipRegion (box);
            front.addTransform (juce::AffineTransform::scale (s));
            layRidge (front, s);
        }
        drawTerrain (frame, w, h, s, pw, ph, colours, fg, bg);
    }
    canvas.blendOnto (frameImage, colours.lightBackground, flash > 0.5f ? &bg : nullptr);

    // The rest is laid into the frame too, so the target takes the whole window in one copy.
    {
        juce::Graphics frame (frameImage);
        frame.addTransform (juce::AffineTransform::scale (s));
        frame.setColour (fg.withAlpha ((juce::uint8) 0x59));
        frame.fillRect (0.0f, horizonY, w, 0.6f);
    }
    if (drawZones && zonesKeyNow != nullptr)
    {
        layZones (pw, ph, s, *zonesKeyNow, drawZones, w, h);
    }
    else if (drawZones)
    {
        juce::Graphics frame (frameImage);
        frame.addTransform (juce::AffineTransform::scale (s));
        drawZones (frame, { 0.0f, 0.0f, w, h });
    }
    {
        juce::Graphics frame (frameImage);
        frame.addTransform (juce::AffineTransform::scale (s));
        if (glitch > 0.02f && tear > 0.6f)
        {
            const float alpha = juce::jlimit (0.0f, 1.0f, 0.45f * tear);
            for (std::uint32_t i = 0; i < 3; ++i)
            {
                const float y = std::round (scene::pick (99, (std::uint32_t) (frameCounter / 3), i) * h);
                frame.setColour (colours.fringeRed.withAlpha (alpha));
                frame.fillRect (0.0f, y - 1.0f, w, 0.8f);
                frame.setColour (colours.fringeCyan.withAlpha (alpha));
                frame.fillRect (0.0f, y + 1.0f, w, 0.8f);
            }
        }
    }
    layScanlines (h, s, ph, colours.lightBackground);
    blitFrame (g, frameImage, s);
}

void GlassCache::layScanlines (float h, float s, int ph, bool lightBackground)
{
    // A line one area pixel high on every other row, black on a dark skin and white on a light one,
    // each device row taking the share of it that it covers.
    if ((int) scanlineAlpha.size() != ph || scanlineScale != s || scanlineHeight != h)
    {
        scanlineAlpha.assign ((size_t) ph, 0);
        for (int r = 0; r < ph; ++r)
        {
            float cover = 0.0f;
            const float top = (float) r / s, bottom = (float) (r + 1) / s;
            for (int y = (int) std::floor (top / 2.0f) * 2; (float) y < bottom && (float) y < h; y += 2)
                cover += std::max (0.0f, std::min (bottom, (float) y + 1.0f) - std::max (top, (float) y));
            scanlineAlpha[(size_t) r] = (juce::uint8) juce::jlimit (0, 255, (int) std::lround (cover * s * 255.0f));
        }
        scanlineScale = s;
        scanlineHeight = h;
    }
    const int alpha = lightBackground ? 0x1C : 0x38;
    juce::Image::BitmapData data (frameImage, juce::Image::BitmapData::readWrite);
    const int bytes = frameImage.getWidth() * data.pixelStride;
    for (int r = 0; r < ph; ++r)
    {
        const int a = (alpha * (scanlineAlpha[(size_t) r] + 1)) >> 8;
        if (a == 0)
            continue;
        const int keep = 256 - a, add = lightBackground ? a : 0;
        auto* row = data.getLinePointer (r);
        for (int i = 0; i < bytes; ++i)
            row[i] = (juce::uint8) std::min (255, add + ((row[i] * keep) >> 8));
    }
}

void GlassCache::layZones (int pw, int ph, float s, const std::uint64_t& key,
                           const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& drawZones, float w, float h)
{
    if (zonesImage.getWidth() != pw || zonesImage.getHeight() != ph || key != zonesKey)
    {
        if (zonesImage.getWidth() != pw || zonesImage.getHeight() != ph)
            zonesImage = juce::Image (juce::Image::ARGB, pw, ph, true);
        else
            zonesImage.clear ({ pw, ph });
        {
            juce::Graphics layer (zonesImage);
            layer.addTransform (juce::AffineTransform::scale (s));
            drawZones (layer, { 0.0f, 0.0f, w, h });
        }
        // The runs of drawn pixels in each row (bare gaps of a few pixels kept inside a run), so
        // the lay below touches only what the pictures cover.
        const juce::Image::BitmapData data (zonesImage, juce::Image::BitmapData::readOnly);
        zonesRuns.clear();
        constexpr int gapKept = 8;
        for (int y = 0; y < ph; ++y)
        {
            const auto* row = reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
            for (int x = 0; x < pw;)
            {
                while (x < pw && row[x] == 0u)
                    ++x;
                if (x == pw)
                    break;
                const int first = x;
                int last = x;
                for (int bare = 0; x < pw && bare <= gapKept; ++x)
                {
                    if (row[x] != 0u)
                    {
                        last = x;
                        bare = 0;
                    }
                    else
                    {
                        ++bare;
                    }
                }
                zonesRuns.push_back ({ y, first, last - first + 1 });
                x = last + 1;
            }
        }
        zonesKey = key;
        ++zonesBuilds;
    }

    const juce::Image::BitmapData src (zonesImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (frameImage, juce::Image::BitmapData::readWrite);
    for (const auto& run : zonesRuns)
        layRow (src.getPixelPointer (run.x, run.y), dst.getPixelPointer (run.x, run.y), run.count);
}

void GlassCache::makeSky (float w, float, float s, int pw, int ph, juce::Colour fg, juce::Colour bg)
{
    // The loudness enters in twelfths, so the sky is redrawn at most twelve times over its range.
    const float quantised = std::round (12.0f * loudness) / 12.0f;
    auto k = layerKey (fg, bg, horizonY, pw, ph);
    k.add (quantised);
    const auto key = k.value;
    if (key != skyKey || ! skyImage.isValid())
    {
        skyImage = juce::Image (juce::Image::RGB, pw, ph, false);
        juce::Graphics ig (skyImage);
        ig.addTransform (juce::AffineTransform::scale (s));
        ig.fillAll (bg);
        ig.setGradientFill (juce::ColourGradient (bg, 0.0f, 0.0f, bg.interpolatedWith (fg, 0.1f + 0.1f * quantised), 0.0f,
                                                  horizonY, false));
        ig.fillRect (0.0f, std::min (horizonY, 0.0f), w, std::max (horizonY, 0.0f));
        skyKey = key;
        ++skyBuilds;
    }
}

float GlassCache::sunRadius() const noexcept
{
    return (0.3f * loudness + 0.85f) * sceneHeight * sunFraction;
}

juce::Path GlassCache::sunHalf() const
{
    juce::Path half;
    const float r = sunRadius();
    if (r > 0.0f)
        half.addPieSegment (sunCentre.x - r, sunCentre.y - r, 2.0f * r, 2.0f * r, -juce::MathConstants<float>::halfPi,
                            juce::MathConstants<float>::halfPi, 0.0f);
    return half;
}

void GlassCache::drawSun (juce::Graphics& g, const juce::Path& half, juce::Colour sunColour, juce::Colour bg)
{
    const float r = sunRadius();
    const float sx = sunCentre.x, sy = sunCentre.y;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (half);
    g.setGradientFill (juce::ColourGradient (sunColour.withAlpha (flash > 0.5f ? 0.5f : 0.88f), sx, sy - r,
                                             sunColour.withAlpha ((juce::uint8) 0x40), sx, sy, false));
    g.fillRect (half.getBounds());
    // Slits that scroll downward and thicken toward the horizon.
    g.setColour (bg);
    const float scroll = std::fmod (3.0f * sceneTime, 0.078f * r);
    for (int i = 0; i < 9; ++i)
    {
        const float e = (float) i / 8.0f;
        g.fillRect (sx - r, sy - 0.62f * r + 0.62f * r * e + scroll, 2.0f * r, 4.0f * e * r / 90.0f + 0.8f);
    }
}

void GlassCache::makeRidge (float w, float h, float s, int pw, int ph, juce::Colour fg, juce::Colour bg)
{
    const auto key = layerKey (fg, bg, horizonY, pw, ph).value;
    // The ridge and its haze lie in a band above the horizon; the image holds only that band.
    const int bandTop = juce::jlimit (0, ph - 1, (int) std::floor ((horizonY - 0.4f * h - 2.0f) * s));
    const int bandBottom = juce::jlimit (bandTop + 1, ph, (int) std::ceil ((horizonY + 2.0f) * s));
    ridgeTop = bandTop;
    if (key != ridgeKey || ! ridgeImage.isValid())
    {
        ridgeImage = juce::Image (juce::Image::ARGB, pw, bandBottom - bandTop, true);
        juce::Graphics ig (ridgeImage);
        ig.addTransform (juce::AffineTransform::scale (s).translated (0.0f, (float) -bandTop));
        juce::Path ridge;
        ridge.startNewSubPath (0.0f, horizonY);
        for (float x = 0.0f; x <= w + 4.0f; x += 4.0f)
        {
            const float u = x / w;
            const float n = scene::fractal (6.0f * u, 9.0f, 1.0f, 4);
            ridge.lineTo (x, horizonY - (0.9f * std::abs (2.0f * u - 1.0f) + 0.3f) * 0.32f * h * std::pow (n, 1.4f));
        }
        ridge.lineTo (w, horizonY);
        ridge.closeSubPath();
        ig.setColour (bg);
        ig.fillPath (ridge);
        {
            juce::Graphics::ScopedSaveState clipped (ig);
            ig.reduceClipRegion (ridge);
            for (float y = horizonY - 0.4f * h; y < horizonY; y += 2.0f)
            {
                ig.setColour (fg.withAlpha (0.16f + 0.3f * (1.0f - (horizonY - y) / (0.4f * h))));
                ig.fillRect (0.0f, y, w, 0.5f);
            }
        }
        ig.setColour (fg.withAlpha ((juce::uint8) 0x99));
        ig.strokePath (ridge, juce::PathStrokeType (0.6f));
        ridgeKey = key;
        ++ridgeBuilds;
    }
}

void GlassCache::layRidge (juce::Graphics& g, float s) const
{
    blit (g, ridgeImage, s, (float) ridgeTop / s);
}

void GlassCache::makeLandscape (float s, int pw, int ph)
{
    KeyHash k;
    k.add ((std::uint32_t) skyKey);
    k.add ((std::uint32_t) (skyKey >> 32));
    k.add ((std::uint32_t) ridgeKey);
    k.add ((std::uint32_t) (ridgeKey >> 32));
    k.add (ridgeTop);
    const auto key = k.value;
    if (key != landscapeKey || ! landscapeImage.isValid())
    {
        landscapeImage = juce::Image (juce::Image::RGB, pw, ph, false);
        copyPixels (skyImage, landscapeImage, { pw, ph });
        juce::Graphics lg (landscapeImage);
        lg.addTransform (juce::AffineTransform::scale (s));
        layRidge (lg, s);
        landscapeKey = key;
        ++landscapeBuilds;
    }
}

void GlassCache::drawTerrain (juce::Graphics& g, float w, float h, float s, int pw, int ph, const WindowColours& colours,
                              juce::Colour fg, juce::Colour bg)
{
    if (! canvas.setSize (pw, ph))
        canvas.clearDirtyRows();
    canvas.setRowLimit (nullptr);

    const bool terrain = ! ridgelines.empty();
    skyline.assign ((size_t) pw, (float) ph + 1.0f);
    if (terrain)
    {
        for (const auto& line : ridgelines)
            lowerLimit (skyline, line, s);
        // The terrain hides the sky behind it.
        juce::Path silhouette;
        silhouette.startNewSubPath (0.0f, h + 40.0f);
        for (int j = 0; j < pw; j += 2)
            silhouette.lineTo ((float) j / s, std::min (h + 40.0f, 0.5f + skyline[(size_t) j] / s));
        silhouette.lineTo (w, h + 40.0f);
        silhouette.closeSubPath();
        g.setColour (bg);
        g.fillPath (silhouette);
        canvas.setRowLimit (skyline.data());
    }

    for (const auto& strand : strands)
    {
        if (strand.count < 2 || strand.first < 0 || (size_t) (strand.first + strand.count) > strandPoints.size())
            continue;
        const auto* points = strandPoints.data() + strand.first;
        const float q = 0.255f * strand.intensity;
        addPolyline (canvas, points, strand.count, s, 0.0f, linePixel (fg, q, q));
        if (strand.chroma)
        {
            const float shift = s * (3.0f * tear + 2.0f);
            addPolyline (canvas, points, strand.count, s, -shift, linePixel (colours.fringeRed, 0.165f, 0.165f));
            addPolyline (canvas, points, strand.count, s, shift, linePixel (colours.fringeCyan, 0.165f, 0.165f));
        }
    }

    // Nearest first: each line draws only above the lines in front of it.
    occlusion.assign ((size_t) pw, (float) ph + 1.0f);
    canvas.setRowLimit (occlusion.data());
    for (int k = (int) ridgelines.size() - 1; k >= 0; --k)
    {
        const auto& line = ridgelines[(size_t) k];
        const float f = 0.72f * (0.3f + 0.7f * (float) k / 24.0f);
        addPolyline (canvas, line.data(), (int) line.size(), s, 0.0f, linePixel (fg, f, f));
        lowerLimit (occlusion, line, s);
        if (k > 0)
        {
            const auto& behind = ridgelines[(size_t) k - 1];
            const auto connector = linePixel (fg, 0.8f * f, 0.8f * f);
            for (size_t i = 0; i < std::min (line.size(), behind.size()); i += 3)
                canvas.addLine (line[i].x * s, line[i].y * s, behind[i].x * s, behind[i].y * s, connector);
        }
    }
    canvas.setRowLimit (nullptr);
}
} // namespace orlo::candel::ui
