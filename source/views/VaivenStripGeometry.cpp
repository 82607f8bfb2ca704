/*
 * Reads the strip's state from the processor and holds the geometry of both faces. The geometry
 * functions keep no state: sizes and positions go in, pixels, values or indexes come out. Drawing
 * and mouse handling need opposite directions, so lineX() and ferryValueAt() undo each other, as
 * do padPixel() and padValueAt(); a change to one needs the same change in the other.
 */
#include "views/VaivenStrip.h"
#include "processor/OrloCandelProcessor.h"

#include <cmath>

namespace orlo::candel::ui
{
// The single values are atomic, but the shores are not, so the caller holds the host-call lock.
StripState readStripState (const OrloCandelProcessor& p)
{
    auto raw = [&p] (int i) { return p.rawValues[(size_t) i]->load (std::memory_order_relaxed); };

    StripState s;
    s.on = raw (pid::vaivenOn) > 0.5f;
    s.pad = raw (pid::vaivenPad) > 0.5f;
    s.tide = raw (pid::vaivenTide) > 0.5f;
    s.tideShape = (int) raw (pid::vaivenTideShape);
    // The parameter counts from 0 for the shortest route, so 0 gives 2 shores and 6 gives 8.
    s.route = juce::jlimit (2, 8, (int) raw (pid::vaivenRoute) + 2);
    s.pos = raw (pid::vaivenPos);
    s.padX = raw (pid::vaivenPadX);
    s.padY = raw (pid::vaivenPadY);
    // With VAIVÉN on the strip shows what the engine plays (a spoilt value gives way to the knob);
    // off, the knobs themselves.
    auto heard = [&s] (const std::atomic<float>& published, float knob)
    {
        const float v = published.load (std::memory_order_relaxed);
        return s.on && std::isfinite (v) ? v : knob;
    };
    s.heardLine = heard (p.vaiven.heardLinePosition, s.pos);
    s.heardPadX = heard (p.vaiven.heardPadX, s.padX);
    s.heardPadY = heard (p.vaiven.heardPadY, s.padY);

    const auto& shores = p.getShores();
    // Slot 0 is the knobs: it is always there, and its name stays empty.
    s.engaged[0] = true;
    for (int k = 1; k < OrloCandelProcessor::numShoreSlots; ++k)
        if (const auto& shore = shores[(size_t) k]; shore.has_value())
        {
            s.engaged[(size_t) k] = true;
            s.names[(size_t) k] = shore->name;
        }
    return s;
}

namespace strip
{
float slotWidth (float width) noexcept { return width / 8.0f; }

juce::Rectangle<float> slotArea (float width, int slot) noexcept
{
    const float sw = slotWidth (width);
    // Two pixels are left free on each side, so neighbours stand 4 apart. slotAt() repeats these
    // numbers and must change with them.
    return { (float) slot * sw + 2.0f, slotTop, sw - 4.0f, slotHeight };
}

int slotAt (float width, juce::Point<float> p) noexcept
{
    if (p.y < 0.0f || p.y >= slotHeight)
        return -1;
    const float sw = slotWidth (width);
    for (int k = 0; k < 8; ++k)
    {
        const float x0 = (float) k * sw + 2.0f;
        // In a strip of 800, slot 1 takes x from 102 up to but not including 198; 200 falls in the
        // gap and gives -1.
        if (p.x >= x0 && p.x < x0 + (sw - 4.0f))
            return k;
    }
    return -1;
}

// The route runs between the centres of its first and last slot, so 5 shores make 4 slot widths:
// 400 pixels in a strip of 800.
float lineLength (float width, int route) noexcept { return (float) (route - 1) * slotWidth (width); }

float lineX (float width, int route, float position) noexcept
{
    // In that strip position 0.25 gives 50 + 100 = 150, the centre of slot 1.
    return slotWidth (width) / 2.0f + position * lineLength (width, route);
}

float ferryValueAt (float width, int route, float x) noexcept
{
    // x = 250 on the same route gives 200 / 400 = 0.5. Presses beyond either end stick to 0 or 1,
    // and the floor of 1 keeps a strip without width from dividing by zero.
    return juce::jlimit (0.0f, 1.0f, (x - slotWidth (width) / 2.0f) / juce::jmax (lineLength (width, route), 1.0f));
}

float padSide (float height) noexcept { return juce::jmin (height, 132.0f) - 1.0f; }

juce::Point<float> padPixel (float side, float fx, float fy) noexcept
{
    // Values grow upwards and pixels downwards, so y is taken from the lower edge. The half pixel
    // puts the border on pixel centres.
    return { 0.5f + fx * side, side + 0.5f - fy * side };
}

juce::Point<float> padValueAt (float side, juce::Point<float> p) noexcept
{
    // A strip without height gives a side of -1; the floor keeps the division valid.
    const float s = juce::jmax (side, 1.0e-6f);
    return { juce::jlimit (0.0f, 1.0f, (p.x - 0.5f) / s), juce::jlimit (0.0f, 1.0f, (side + 0.5f - p.y) / s) };
}

bool inPuckArea (float side, juce::Point<float> p) noexcept
{
    // The area reaches 4 pixels beyond the square on each side, so a puck at the edge can still be
    // grabbed; padValueAt() clamps such a press to the edge.
    const float end = juce::jmax (0.0f, side + 8.0f) - 3.5f;
    return p.x >= -3.5f && p.x < end && p.y >= -3.5f && p.y < end;
}

std::array<float, 4> cornerWeights (float x, float y) noexcept
{
    // The four weights add up to 1: x = 0.5 and y = 0.25 give 0.375, 0.375, 0.125 and 0.125.
    return { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };
}

juce::Point<float> cornerPosition (int corner) noexcept
{
    // Bit 0 of the corner is x and bit 1 is y, the same order as the weights above.
    return { (corner & 1) != 0 ? 1.0f : 0.0f, (corner & 2) != 0 ? 1.0f : 0.0f };
}

juce::Rectangle<float> cornerRowArea (float width, int row) noexcept
{
    return { rowLeft, rowPitch * (float) row, width - rowLeft, rowHeight };
}

int cornerRowAt (float width, juce::Point<float> p) noexcept
{
    if (p.x < rowLeft || p.x >= width)
        return -1;
    for (int k = 0; k < 4; ++k)
        if (p.y >= rowPitch * (float) k && p.y < rowPitch * (float) k + rowHeight)
            return k;
    return -1;
}

std::vector<juce::Point<float>> tidePath (int shape, float knobX, float knobY)
{
    // The walk of STEP and HOLD goes round the square: W, X, Z, Y.
    static const juce::Point<float> walk[4] { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    // The centre stays 0.3 away from each edge, the widest swing below, so the curves keep their
    // full shape even with the knob in a corner.
    const float cx = juce::jlimit (0.3f, 0.7f, knobX);
    const float cy = juce::jlimit (0.3f, 0.7f, knobY);
    const float twoPi = juce::MathConstants<float>::twoPi;

    std::vector<juce::Point<float>> points;
    points.reserve (97);
    for (int k = 0; k <= 96; ++k)
    {
        const float t = (float) (k % 96) / 96.0f; // the last point closes the loop on the first
        // The quarter of the round, 0 to 3, which picks the corner to stand on or leave.
        const int q = juce::jmin ((int) std::floor (4.0f * t), 3);
        juce::Point<float> point;
        switch (shape)
        {
            // The vertical swing runs twice as fast as the horizontal one, which draws a figure of
            // eight lying on its side.
            case 1: point = { cx + 0.3f * std::sin (twoPi * t), cy + 0.18f * std::sin (2.0f * twoPi * t) }; break;
            case 2: point = walk[q]; break;
            case 3:
            {
                // Rests on the corner for the first half of each quarter, then glides to the next
                // with a soft start and end. At point 18, t = 0.1875 and 4t = 0.75, so u = 0.5, e
                // = 0.5 and the point is halfway from W to X.
                const float u = juce::jlimit (0.0f, 1.0f, (4.0f * t - (float) q - 0.5f) * 2.0f);
                const float e = (3.0f - 2.0f * u) * u * u;
                point = walk[q] + (walk[(q + 1) % 4] - walk[q]) * e;
                break;
            }
            // A circle, also for any shape number not listed above.
            default: point = { cx + 0.3f * std::cos (twoPi * t), cy + 0.3f * std::sin (twoPi * t) }; break;
        }
        points.push_back ({ juce::jlimit (0.0f, 1.0f, point.x), juce::jlimit (0.0f, 1.0f, point.y) });
    }
    return points;
}
} // namespace strip
} // namespace orlo::candel::ui
