#pragma once

#include <juce_graphics/juce_graphics.h>

// The shapes DRIVE moves the pad's dot along, one turn every 1 to 32 beats.
namespace orlo::pad
{
enum DriveShape : int { circle = 0, figure8, sweep, bounce, square, drift, numDriveShapes };

constexpr int numDriveRates = 6;

// "rate" clamped into 0..5 and the turn length it stands for: 1, 2, 4, 8, 16 or 32 beats.
int clampDriveRate (int rate) noexcept;
// "shape" clamped into 0..5: what the pad shows is what it moves (a stored 9 is DRIFT, -3 CIRCLE).
int clampDriveShape (int shape) noexcept;
double beatsPerTurn (int rate) noexcept;

// The names the pad shows for a rate ("1/4" ... "8 BARS") and a shape ("CIRCLE" ... "DRIFT"), each
// of the clamped value.
juce::String driveRateName (int rate);
juce::String driveShapeName (int shape);

// Offset of a periodic shape from its centre at a phase in turns, in units of half the size.
// DRIFT is not periodic (the engine draws its legs); it and every unknown shape move as CIRCLE here.
juce::Point<double> driveOffset (int shape, double phase) noexcept;

// Triangle from -1 (at whole turns) to +1 (at half turns).
double driveTriangle (double phase) noexcept;
} // namespace orlo::pad
