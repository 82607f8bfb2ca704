/*
 * Turns switches, knob values and engine levels into the numbers the zone pictures are drawn with:
 * colours, strengths, lengths and speeds. The functions draw nothing and keep no state between
 * calls, so each law can be changed apart from the drawing in drawZones().
 */
#include "views/AnimaPanePictures.h"

#include "params/ParamSpec.h"

#include <cmath>

namespace orlo::candel::ui::pictures
{
namespace
{
float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }
float fraction (float v) noexcept { return v - std::floor (v); }
} // namespace

const std::vector<int>& pictureSwitches()
{
    static const std::vector<int> switches { pid::glassOn, pid::spaceOn, pid::eolicaOn, pid::cortejoOn, pid::ascensionOn,
                                             pid::peregrinoOn, pid::mantoOn, pid::susurroOn, pid::campanarioOn, pid::respiroOn,
                                             pid::bocaOn, pid::veladoraOn, pid::celosiaOn };
    return switches;
}

juce::Colour at (juce::Colour c, float a) noexcept
{
    // Replaces the colour's own alpha instead of scaling it; 0.5 gives lround (127.5) = 128.
    const int byte = a <= 0.0f ? 0 : (a >= 1.0f ? 255 : (int) std::lround (255.0f * a));
    return c.withAlpha ((juce::uint8) byte);
}

juce::Colour petalColour (int i, float b, float tint, float depth)
{
    // Logarithmic: a tint of 200 or less gives 0, 4000 or more gives 1.
    const float t = clamp01 (std::log (std::max (tint, 200.0f) / 200.0f) / std::log (20.0f));
    const float hue = fraction (0.08f + 0.52f * t + 0.05f * std::sin (2.4f * (float) i));
    return juce::Colour (hue, 0.18f + 0.62f * clamp01 (depth), 0.55f + 0.45f * b, (juce::uint8) 255);
}

float shaftStrength (bool on, float mix) noexcept { return on ? 0.05f + 0.35f * clamp01 (mix) : 0.05f; }

float shaftLength (float decay) noexcept
{
    // A decay of 0.5 gives 0.35 and one of 30 gives the full 1.0.
    return 0.35f + 0.65f * clamp01 (std::log (2.0f * std::max (decay, 0.5f)) / std::log (60.0f));
}

std::vector<float> echoStrengths (bool on, float mix, float feedback, float level)
{
    std::vector<float> out;
    if (! on)
        return out;
    float f = (0.25f + 0.5f * mix) * (0.4f + 0.6f * std::min (1.0f, 4.0f * level + 0.3f));
    // The floor of 0.15 leaves a trace of echo at zero feedback. With mix 0.5, feedback 0.5 and
    // level 0.2, f starts at 0.5 and gives 0.25, 0.125, 0.0625 and 0.031; the fifth falls under
    // 0.02 and ends the list.
    const float m = std::max (feedback, 0.15f);
    for (int c = 1; c <= 6; ++c)
    {
        f *= m;
        if (f < 0.02f)
            break;
        out.push_back (f);
    }
    return out;
}

int moteCount (bool on) noexcept { return on ? 22 : 0; }

float moteSpeed (float u) noexcept
{
    // The added 0.04 keeps the motes drifting at u = 0, where they rise.
    const float sigma = 0.5f * u * u + 0.04f;
    return u < 0.0f ? -sigma : sigma;
}

Flame candleFlame (bool on, float flame, float level) noexcept
{
    if (! on)
        return { 9.0f, 0.0f, 0.12f };
    return { 9.0f + 4.0f * flame + 5.0f * level, 3.0f * level, 0.5f + 0.4f * (0.5f + 0.5f * level) };
}

float mistStrength (bool on, float level, float mix) noexcept
{
    return on ? juce::jlimit (0.15f, 1.0f, 3.0f * level + 0.2f) * (0.4f + 0.6f * mix) : 0.08f;
}

float bellSwing (bool on, float level, float clock) noexcept
{
    return on ? 0.5f * level * std::sin (4.0f * clock) : 0.0f;
}

float breath (bool on, float level, float depth) noexcept
{
    return on ? level * (0.3f + 0.7f * depth) : 0.0f;
}

float heldMarkFraction (int note) noexcept
{
    if (note < 0)
        return -1.0f;
    // Places a mark along the petal by octave: below 60 near the heart, 60 to 71 in the middle, 72
    // and up near the rim.
    return note < 60 ? 0.17f : (note < 72 ? 0.5f : 0.83f);
}
} // namespace orlo::candel::ui::pictures
