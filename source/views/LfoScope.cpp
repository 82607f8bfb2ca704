/*
 * Keeps the latest LFO values in a ring and draws them as a line. push overwrites the oldest slot,
 * moves head on and asks for a repaint; paint then starts at head, which is now the oldest value,
 * and ends at the newest. The processor is read only to see whether the LFO is on.
 */
#include "views/LfoScope.h"
#include "look/Skin.h"
#include "processor/OrloCandelProcessor.h"

using orlo::candel::SkinPalette;

LfoScope::LfoScope (OrloCandelProcessor& p, int lfoNumber) : processor (p), lfo (lfoNumber)
{
    setInterceptsMouseClicks (false, false);
}

void LfoScope::push (float value)
{
    // A trace that has been flat for a whole ring looks the same after one more equal value.
    flatPushes = value == ring[(size_t) ((head + ringSize - 1) % ringSize)] ? flatPushes + 1 : 0;
    ring[(size_t) head] = value;
    head = (head + 1) % ringSize;
    // A new value sets the count to 0, so that push and the next 59 equal ones repaint. By then
    // the value fills the ring, and further equal pushes draw nothing new.
    if (flatPushes < ringSize)
        repaint();
}

void LfoScope::paint (juce::Graphics& g)
{
    const auto& p = orlo::candel::currentPalette();
    const float bw = juce::jmax (0.0f, (float) getWidth() - 2.0f), bh = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const juce::Rectangle<float> box (1.0f, 1.0f, bw, bh);
    g.setColour (p[SkinPalette::deep]);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (p[SkinPalette::plateEdge]);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    // The on switches of successive LFOs have to stay five parameters apart: lfo 0 reads lfo1On,
    // lfo 1 reads lfo1On + 5.
    const bool on = processor.rawValues[(size_t) (pid::lfo1On + 5 * lfo)]->load() > 0.5f;
    const float e = juce::jmax (0.0f, bw - 8.0f), f = juce::jmax (0.0f, bh - 6.0f), mid = f / 2.0f + 4.0f;
    g.setColour (p[SkinPalette::rule]);
    g.drawHorizontalLine (juce::roundToInt (mid), 5.0f, 5.0f + e);

    juce::Path trace;
    juce::Point<float> last;
    for (int i = 0; i < ringSize; ++i)
    {
        const float v = ring[(size_t) ((head + i) % ringSize)];
        // A value of 1 lands at y = 4 and -1 at y = f + 4, each 3 px inside the box.
        last = { 5.0f + (float) i * e / (float) (ringSize - 1), mid - 0.5f * f * v };
        if (i == 0)
            trace.startNewSubPath (last);
        else
            trace.lineTo (last);
    }
    const auto colour = on ? p[SkinPalette::cool].withAlpha (0.9f) : p[SkinPalette::dimText].withAlpha (0.45f);
    g.setColour (colour);
    g.strokePath (trace, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.fillEllipse (last.x - 2.0f, last.y - 2.0f, 4.0f, 4.0f);
}
