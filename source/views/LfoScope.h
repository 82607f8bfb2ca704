#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

class OrloCandelProcessor;

// The picture of one LFO's recent output in the LFO section: the last 60 values the editor's tick
// fed it (about two seconds), oldest at the left, bright while the LFO is on. Takes no clicks.
// Message thread; a child of the editor's content for the editor's whole life.
class LfoScope : public juce::Component
{
public:
    static constexpr int ringSize = 60;

    LfoScope (OrloCandelProcessor& p, int lfoNumber);

    // One new output value (nominally -1 .. 1), then a repaint unless the trace looks the same.
    void push (float value);

    void paint (juce::Graphics&) override;

    const std::array<float, ringSize>& getRing() const noexcept { return ring; }
    int getHead() const noexcept { return head; }

private:
    OrloCandelProcessor& processor;
    int lfo = 0;
    std::array<float, ringSize> ring {};
    int head = 0;
    int flatPushes = 0; // how many values in a row equalled the one before
};
