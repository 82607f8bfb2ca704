#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrloCandelProcessor;

// A small scope drawing one LFO's wave. Message thread; a child of the editor's content for the
// editor's whole life.
class LfoScope : public juce::Component
{
public:
    LfoScope (OrloCandelProcessor& p, int lfoNumber) : processor (p), lfo (lfoNumber) {}

    void paint (juce::Graphics&) override;

private:
    OrloCandelProcessor& processor;
    int lfo = 0;
};
