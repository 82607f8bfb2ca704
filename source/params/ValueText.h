#pragma once

#include "params/ParamSpec.h"

// The text a host and the window show for a plain value of a table parameter, chosen by its unit.
juce::String floatValueText (const ParamSpec& spec, float value);
juce::String intValueText (const ParamSpec& spec, int value);

// The plain value a typed text stands for: the reverse of the texts above, so a host's text entry
// and its display agree ("30%" is 0.3, "1.20 kHz" is 1200, "L 40" is -0.4, "C#3" is 49).
float floatValueFromText (const ParamSpec& spec, const juce::String& text);
int intValueFromText (const ParamSpec& spec, const juce::String& text);
