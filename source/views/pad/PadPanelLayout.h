#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything of the pad panel sits, as plain integer rectangles for a panel size and mode: the
// panel's resized() applies it, tests check its numbers. Pure; any thread.
namespace orlo::pad
{
struct PanelLayout
{
    juce::Rectangle<int> close;
    juce::Rectangle<int> targets[4];
    juce::Rectangle<int> signs[4]; // empty in AXES mode (the sign buttons are hidden there)
    juce::Rectangle<int> on, mode, hold, reset, templates, random;
    juce::Rectangle<int> drive, shape, rate, size;
    juce::Rectangle<int> padArea, zBar, wBar; // the bars are empty in CORNERS mode
};

PanelLayout panelLayout (juce::Rectangle<int> bounds, bool corners, bool offerRandom);

// The pad area shrunk by its 8-pixel margin: the square X and Y span (X rightwards, Y upwards).
juce::Rectangle<int> innerPadArea (juce::Rectangle<int> padArea) noexcept;
} // namespace orlo::pad
