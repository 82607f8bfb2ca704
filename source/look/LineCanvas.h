#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <vector>

namespace orlo::candel::ui
{
// A floating-point canvas for many thin glowing lines. Colours add up per pixel without clamping
// (so crossing lines brighten), and only the rows drawn since the last clear are cleared and turned
// into an image again. An optional per-column limit lets a line draw only above a given row, which
// is how nearer terrain hides what lies behind it. Message thread; owned by the window's picture.
class LineCanvas
{
public:
    struct alignas (16) Pixel
    {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f; // premultiplied
    };

    // A new size makes a new zeroed buffer (true); the same size keeps it (false).
    bool setSize (int width, int height);
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    // Zeroes the rows drawn since the last clear and forgets them.
    void clearDirtyRows() noexcept;

    // Lines then draw only at rows above limit[column]; the array holds one entry per column and
    // must outlive the drawing. Null removes the limit.
    void setRowLimit (const float* limitPerColumn) noexcept { limit = limitPerColumn; }

    // One anti-aliased line, added. Any coordinates are safe: what falls outside is left out.
    void addLine (float x0, float y0, float x1, float y1, Pixel colour);

    // Lays the pixels drawn since the last clear over an opaque RGB image of the same size, as a
    // converted image of them would lie over it, without an image of its own in between. With a
    // flash colour every drawn pixel takes it.
    void blendOnto (juce::Image& image, bool lightBackground, const juce::Colour* flashColour) const;

    const Pixel& at (int x, int y) const noexcept;

    int dirtyTop = 0, dirtyBottom = -1;

private:
    void add (int x, int y, const Pixel& c, float weight);
    template <bool xMajor>
    void step (int i, double b, const Pixel& colour, float stretch, int& top, int& bottom);

    int width = 0, height = 0;
    // Thin lines touch few of the pixels, so only those are kept: `drawn` holds them in the order
    // they were first drawn, `touched` where each lies (row in the high half, column in the low), and
    // `slots` one entry per pixel, 0 for none or the place in `drawn` plus one. Clearing and
    // converting cost what was drawn rather than the whole rows' area, and the small slots keep the
    // lookups in the nearer caches.
    std::vector<std::uint32_t> slots;
    std::vector<Pixel> drawn;
    std::vector<std::uint32_t> touched;
    const float* limit = nullptr;
};
} // namespace orlo::candel::ui
