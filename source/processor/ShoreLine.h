#pragma once

#include "params/Knobs.h"
#include "processor/OrloCandelProcessor.h"

#include <functional>
#include <optional>

namespace orlo::candel
{
using PresetLookup = std::function<std::optional<ValueArray> (const juce::String&)>;

// One shore of a voyage from its written form: "tint+0.3 depth-0.1 spaceMix=0.5 | LABEL" moves knobs
// from the current values (normalised, clamped to 0..1), "preset:Name" takes a factory preset's crossing
// knobs. Empty when the body is empty or the line does not hold; the name is the label, or
// for a preset its name, and may be empty.
std::optional<OrloCandelProcessor::Shore> parseShoreLine (const juce::String& line,
                                                                   const ValueArray& current,
                                                                   const orlo::bitacora::Knobs& knobs,
                                                                   const PresetLookup& presets);
} // namespace orlo::candel
