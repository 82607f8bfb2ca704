#pragma once

#include <juce_core/juce_core.h>

namespace orlo::pad
{
// One pad template: in axes mode t[0..3] follow X, Y, Z, W; in corners mode c[0..3] are the four
// corners, d[k] making corner k pull its parameter down instead of up.
struct PadTemplate
{
    juce::String name;
    bool corners = false;
    juce::String t[4];
    juce::String c[4];
    bool d[4] { false, false, false, false };
};
} // namespace orlo::pad
