#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <initializer_list>
#include <vector>

namespace orlo::bitacora
{
// A ready-made VAIVÉN setting: the tide's controls and up to seven shore specifications, each either a
// change list ("tint+0.3 depth+0.15 | DAWN") or a factory preset ("preset:Nave").
struct Voyage
{
    // `shores` counts shore A, so it is one more than the number of specifications.
    Voyage (const juce::String& name, const juce::String& description, int shores, bool tide, int tideRate,
            int tideShape, int crossing, std::initializer_list<const char*> specifications);

    juce::String name;
    juce::String kind;
    juce::String description;
    bool pad = false;
    int route = 0;
    bool tide = false;
    int tideRate = 4;
    int tideShape = 0;
    int crossing = 4;
    float position = 0.0f;
    float padPointX = 0.0f;
    float padPointY = 0.0f;
    std::array<juce::String, 7> shores;
};
} // namespace orlo::bitacora

namespace orlo::candel::voyages
{
// The 25 built-in voyages of the BITÁCORA menu, in menu order (menu id = position + 1).
const std::vector<orlo::bitacora::Voyage>& builtInVoyages();
} // namespace orlo::candel::voyages
