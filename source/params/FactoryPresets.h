#pragma once

#include "params/ParamSpec.h"

#include <optional>
#include <vector>

// One built-in sound: the host's program list is the list of these, "INIT" first.
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    ValueArray values {};
};

// The 157 factory presets in program order, built on first use and never changed.
const std::vector<FactoryPreset>& factoryPresets();

// The values of the first factory preset with exactly this name (bytes, accents and case), never INIT.
std::optional<ValueArray> factoryPresetValues (const juce::String& name);
