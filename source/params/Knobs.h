#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace orlo::bitacora
{
// The knobs as the voyage code sees them: a count and a few functions; an empty function means
// the feature is absent.
struct Knobs
{
    int count = 0;
    std::function<juce::String (int)> id;
    std::function<float (int, float)> normalise;
    std::function<float (int, float)> denormalise;
    std::function<bool (int)> discrete;
    std::function<bool (int)> crosses;
    std::function<juce::String (int)> group;
};
} // namespace orlo::bitacora

namespace orlo::candel::voyages
{
const orlo::bitacora::Knobs& knobs();
}
