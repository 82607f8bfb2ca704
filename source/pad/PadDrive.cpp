/*
 * Turns a drive's rate and shape numbers into display names, a length in beats and a position on
 * the pad. The functions are pure: the caller keeps the phase, counted in turns, and asks for the
 * offset at that phase. Offsets stay within -1 to 1 on both axes.
 */
#include "pad/PadDrive.h"

#include <cmath>

namespace orlo::pad
{
namespace
{
// SQUARE visits its corners in this order: top left, top right, bottom right, bottom left.
constexpr double squareX[4] { -1.0, 1.0, 1.0, -1.0 };
constexpr double squareY[4] { 1.0, 1.0, -1.0, -1.0 };
} // namespace

int clampDriveRate (int rate) noexcept { return juce::jlimit (0, numDriveRates - 1, rate); }

int clampDriveShape (int shape) noexcept { return juce::jlimit (0, numDriveShapes - 1, shape); }

// Each rate doubles the one before: rate 0 ("1/4") is 1 beat, rate 2 ("1 BAR") is 4 and rate 5 ("8
// BARS") is 32, so a bar counts as four beats.
double beatsPerTurn (int rate) noexcept { return (double) (1 << clampDriveRate (rate)); }

juce::String driveRateName (int rate)
{
    static const char* const names[numDriveRates] { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
    // The clamp keeps the index inside the table; the names must stay in the order of the rate
    // numbers.
    return names[clampDriveRate (rate)];
}

juce::String driveShapeName (int shape)
{
    static const char* const names[numDriveShapes] { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
    return names[clampDriveShape (shape)];
}

double driveTriangle (double phase) noexcept
{
    // Subtracting the floor wraps negative phases too. The wave runs from -1 at 0 through 0 at
    // 0.25 to 1 at 0.5, and back down.
    const double f = phase - std::floor (phase);
    return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
}

juce::Point<double> driveOffset (int shape, double phase) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * phase;

    switch (shape)
    {
        case figure8: return { std::sin (w), 0.5 * std::sin (2.0 * w) };
        case sweep:   return { std::sin (w), 0.0 };
        // The vertical wave runs one and a half times per turn, so the path closes only after two
        // turns.
        case bounce:  return { driveTriangle (phase), driveTriangle (1.5 * phase + 0.25) };
        case square:
        {
            // The dot glides to the next corner during the first fifth of each quarter turn, then rests.
            const double q = 4.0 * phase;
            const double k = std::floor (q);
            // The floor-based remainder also works for a negative phase: at -0.1, k is -1 and the
            // corner is 3.
            const int current = (int) (k - 4.0 * std::floor (k / 4.0)) & 3;
            const int previous = (current + 3) & 3;
            // At phase 0.025, q is 0.1 and e is 0.5, so the dot is halfway from bottom left to top
            // left, at (-1, 0).
            const double e = juce::jlimit (0.0, 1.0, (q - k) / 0.2);
            const double ease = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * e);
            return { squareX[previous] + (squareX[current] - squareX[previous]) * ease,
                     squareY[previous] + (squareY[current] - squareY[previous]) * ease };
        }
        // Any shape number without a case above follows the circle.
        default:      return { std::cos (w), std::sin (w) };
    }
}
} // namespace orlo::pad
