#pragma once

#include <juce_core/juce_core.h>

// A random jump of one parameter along its skewed travel: the new position lies within
// 0.12 + 0.88 × reach of the old one. Values of switches, choices and integers come back whole.
float randomiseParam (float plain, int index, float reach, juce::Random& rng);
