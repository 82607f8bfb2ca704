#pragma once

#include "pad/PadTemplate.h"
#include <vector>

// The ready-made choices of the pad's four targets that every processor hands its pad engine. The
// targets are stored as parameter identifiers, looked up in the parameter table by index.
orlo::pad::PadTemplate makePadTemplate (const juce::String& name, int x, int y, int z, int w);
orlo::pad::PadTemplate makePadTemplate (const juce::String& name, int corner0, int corner1, int corner2,
                                        bool corner2PullsDown, int corner3);

// The ten factory templates in menu order, "THE WINDOW" first.
std::vector<orlo::pad::PadTemplate> factoryPadTemplates();
