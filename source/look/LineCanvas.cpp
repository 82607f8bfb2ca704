#include "look/LineCanvas.h"

#include <cmath>
#include <type_traits>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace orlo::candel::ui
{
bool LineCanvas::setSize (int w, int h)
{
    // Positions are listed in 16 bits each.
    w = juce::jlimit (1, 65535, w);
    h = juce::jlimit (1, 65535, h);
    if (w == width && h == height)
        return false;
    width = w;
    height = h;
    slots.assign ((size_t) w * (size_t) h, 0u);
    drawn.clear();
    touched.clear();
    dirtyTop = height;
    dirtyBottom = -1;
    return true;
}

void LineCanvas::clearDirtyRows() noexcept
{
    for (const auto yx : touched)
        slots[(size_t) (yx >> 16) * (size_t) width + (yx & 0xffffu)] = 0u;
    touched.clear();
    drawn.clear();
    dirtyTop = height;
    dirtyBottom = -1;
}

const LineCanvas::Pixel& LineCanvas::at (int x, int y) const noexcept
{
    static const Pixel none;
    const auto slot = slots[(size_t) y * (size_t) width + (size_t) x];
    return slot == 0u ? none : drawn[slot - 1u];
}

// The colour times the weight into a pixel inside the canvas, the pixel listed when it is new.
inline void LineCanvas::add (int x, int y, const Pixel& c, float weight)
{
    auto& slot = slots[(size_t) y * (size_t) width + (size_t) x];
    if (slot == 0u)
    {
        drawn.emplace_back();
        touched.push_back (((std::uint32_t) y << 16) | (std::uint32_t) x);
        slot = (std::uint32_t) drawn.size();
    }
    auto& p = drawn[slot - 1u];
#if defined(__SSE2__)
    // The four channels at once: the same products and sums as one at a time.
    _mm_store_ps (&p.r, _mm_add_ps (_mm_load_ps (&p.r), _mm_mul_ps (_mm_load_ps (&c.r), _mm_set1_ps (weight))));
#else
    p.r += c.r * weight;
    p.g += c.g * weight;
    p.b += c.b * weight;
    p.a += c.a * weight;
#endif
}

// One step of the walk at position i on the long axis, where the line lies at b on the short one:
// its weight split between the two pixels it passes between. The long axis is inside the canvas
// already; the short one and the limit are checked here.
template <bool xMajor>
inline void LineCanvas::step (int i, double b, const Pixel& colour, float stretch, int& top, int& bottom)
{
    const double cell = std::floor (b);
    const float frac = (float) (b - cell);
    const int j = (int) cell;
    const int acrossSize = xMajor ? height : width;
    const float weights[2] = { (1.0f - frac) * stretch, frac * stretch };
    for (int k = 0; k < 2; ++k)
    {
        const int across = j + k;
        if (across < 0 || across >= acrossSize || ! (weights[k] > 0.0f))
            continue;
        const int x = xMajor ? i : across, y = xMajor ? across : i;
        if (limit != nullptr && ! ((float) y < limit[x]))
            continue;
        add (x, y, colour, weights[k]);
        top = std::min (top, y);
        bottom = std::max (bottom, y);
    }
}

// Xiaolin Wu's line: walk the long axis one whole step at a time and split each step's colour
// between the two pixels the line passes between on the short axis, by how near it passes each.
// The weight is stretched by the line's slope so a diagonal looks as bright as a level line.
// The walk is clamped to the canvas in floating point before anything becomes an integer, so
// coordinates far outside it (or not finite at all) cost nothing and write nothing.
void LineCanvas::addLine (float x0, float y0, float x1, float y1, Pixel colour)
{
    if (! (std::isfinite (x0) && std::isfinite (y0) && std::isfinite (x1) && std::isfinite (y1)))
        return;
    const bool xMajor = std::abs (x1 - x0) >= std::abs (y1 - y0);
    // Along is the long axis, across the short one.
    double a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    double a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    if (a1 < a0)
    {
        std::swap (a0, a1);
        std::swap (b0, b1);
    }
    const double da = a1 - a0;
    const double slope = da != 0.0 ? (b1 - b0) / da : 0.0;
    const float stretch = (float) std::sqrt (1.0 + slope * slope);
    const int alongSize = xMajor ? width : height;
    const int acrossSize = xMajor ? height : width;
    const int from = (int) std::ceil (juce::jlimit (0.0, (double) alongSize, a0));
    const int to = (int) std::ceil (juce::jlimit (0.0, (double) alongSize, a1));
    int top = dirtyTop, bottom = dirtyBottom;
    auto walk = [&] (auto major)
    {
        for (int i = from; i < to; ++i)
        {
            const double b = b0 + ((double) i - a0) * slope;
            if (b >= -1.0 && b < (double) acrossSize)
                step<decltype (major)::value> (i, b, colour, stretch, top, bottom);
        }
    };
    if (xMajor)
        walk (std::true_type {});
    else
        walk (std::false_type {});
    dirtyTop = top;
    dirtyBottom = bottom;
}

namespace
{
// One canvas pixel as a premultiplied image pixel: on a dark background the light adds up to white,
// on a light one the colours average and only the coverage adds. With a flash colour every drawn
// pixel takes it. Fully transparent where next to nothing was drawn.
struct Converter
{
    bool lightBackground;
    const juce::Colour* flashColour;
    float flashR = flashColour != nullptr ? flashColour->getFloatRed() : 0.0f;
    float flashG = flashColour != nullptr ? flashColour->getFloatGreen() : 0.0f;
    float flashB = flashColour != nullptr ? flashColour->getFloatBlue() : 0.0f;

    static juce::uint8 byte (float v) noexcept { return (juce::uint8) (juce::jlimit (0.0f, 1.0f, v) * 255.0f); }

    juce::PixelARGB operator() (const LineCanvas::Pixel& p) const noexcept
    {
        float alpha, r, g, b;
        if (lightBackground)
        {
            alpha = std::min (1.0f, p.a);
            const float inv = 1.0f / std::max (p.a, 0.0001f);
            r = std::min (1.0f, p.r * inv) * alpha;
            g = std::min (1.0f, p.g * inv) * alpha;
            b = std::min (1.0f, p.b * inv) * alpha;
        }
        else
        {
            r = std::min (p.r, 1.0f);
            g = std::min (p.g, 1.0f);
            b = std::min (p.b, 1.0f);
            alpha = std::min (1.0f, std::max (r, std::max (g, b)));
        }
        juce::PixelARGB pixel (0, 0, 0, 0);
        if (p.a <= 0.002f || (! lightBackground && alpha <= 0.002f))
            return pixel;
        if (flashColour != nullptr)
        {
            r = flashR * alpha;
            g = flashG * alpha;
            b = flashB * alpha;
        }
        pixel.setARGB (byte (alpha), byte (r), byte (g), byte (b));
        return pixel;
    }
};
} // namespace

void LineCanvas::blendOnto (juce::Image& image, bool lightBackground, const juce::Colour* flashColour) const
{
    if (! image.isValid() || image.getWidth() != width || image.getHeight() != height || image.getFormat() != juce::Image::RGB)
        return;
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const Converter convert { lightBackground, flashColour };
    auto* const base = data.data;
    const auto lineStride = (size_t) data.lineStride, pixelStride = (size_t) data.pixelStride;
    auto pixelAt = [=] (std::uint32_t yx) { return base + (size_t) (yx >> 16) * lineStride + (size_t) (yx & 0xffffu) * pixelStride; };
    // The pixels lie where the lines went, not in the image's order: each is asked for a few
    // pixels ahead, so its row is at hand when it is blended.
    constexpr size_t ahead = 16;
    const size_t count = touched.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + ahead < count)
            __builtin_prefetch (pixelAt (touched[i + ahead]), 1);
        const auto pixel = convert (drawn[i]);
        if (pixel.getAlpha() != 0)
            reinterpret_cast<juce::PixelRGB*> (pixelAt (touched[i]))->blend (pixel);
    }
}
} // namespace orlo::candel::ui
