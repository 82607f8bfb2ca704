#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlo::candel::ui
{
// The window's background scene and what it keeps between paints. Message thread; lives with
// the window's pane.
struct GlassCache
{
    float horizonFraction = 0.58f;
};
} // namespace orlo::candel::ui
