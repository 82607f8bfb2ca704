#pragma once

#include "params/ParamSpec.h"

// The text a host and the window show for a plain value of a table parameter, chosen by its unit.
juce::String floatValueText (const ParamSpec& spec, float value);
juce::String intValueText (const ParamSpec& spec, int value);
