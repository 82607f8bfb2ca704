#pragma once

#include "look/Skin.h"

#include <juce_graphics/juce_graphics.h>

namespace orlo::candel::ui
{
// The colours of one paint of the rose window, taken from a skin's palette. A palette whose deep
// colour is bright turns the picture into ink on light glass. Plain values; any thread.
struct WindowColours
{
    juce::Colour deep, ink, warm, cool, fringeRed, fringeCyan;
    bool lightBackground = false;

    static WindowColours fromPalette (const orlo::candel::SkinPalette&);
};

// The badges laid over the picture: a dim plate with one line of text. Message thread.
// Returns the plate it filled; an empty text draws nothing and returns an empty rectangle. A text
// wider than maxWidth (when above 0) is narrowed to fit, down to 0.6 of its width, so that a long
// hint does not run over the clock beside it.
juce::Rectangle<float> drawBadge (juce::Graphics&, const juce::String& text, float x, float baseline, juce::Font font,
                                  const WindowColours&, bool alignRight, bool contrastTest, bool small,
                                  float maxWidth = 0.0f);

// The colour a badge's text takes: readable ink, or (for the quieter badges) ink dimmed toward
// the plate as long as it keeps a contrast of 3.
juce::Colour badgeTextColour (const WindowColours&, bool contrastTest);

// "mm:ss:ff" of a clock in seconds, ff counting thirtieths of a second.
juce::String windowClockText (double seconds);
} // namespace orlo::candel::ui
