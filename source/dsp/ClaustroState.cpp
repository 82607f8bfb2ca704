/*
 * Fans prepare, reset and process out to the modules, which all receive the same context. prepare
 * must come first, since it fills in the rate and mix coefficient that the modules are handed.
 */
#include "dsp/ClaustroState.h"

#include <cmath>

void ClaustroState::prepare (double sampleRate, int maxBlock)
{
    context.sampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // One-pole coefficient per sample for a 30 ms time constant, about 0.0007 at 48000 Hz;
    // computed ahead of the modules' prepare calls because they receive the context.
    context.mixCoefficient = 1.0f - (float) std::exp (-1.0 / (0.03 * context.sampleRate));

    mouth.prepare (context, maxBlock);
    strings.prepare (context, maxBlock);
    bells.prepare (context, maxBlock);
    ensemble.prepare (context, maxBlock);
    veil.prepare (context, maxBlock);
    rise.prepare (context, maxBlock);
    echo.prepare (context, maxBlock);
    gallery.prepare (context, maxBlock);
    breath.prepare (context, maxBlock);
    candle.prepare (context, maxBlock);
}

void ClaustroState::reset()
{
    // The bound is inclusive: thirteen entries, 0 to 12, are cleared.
    for (int i = 0; i <= 12; ++i)
        context.moduleLevels[i] = 0.0f;

    mouth.reset (context);
    strings.reset (context);
    bells.reset (context);
    ensemble.reset (context);
    veil.reset (context);
    rise.reset (context);
    echo.reset (context);
    gallery.reset (context);
    breath.reset (context);
    candle.reset (context);
}

void ClaustroState::process (const float* values, const BlockControl& control, float* left, float* right, int n) noexcept
{
    // Each module works on what the one before left in the two buffers, so this order, not the
    // members' declaration order, shapes the sound.
    mouth.process (values, control, left, right, n, context);
    strings.process (values, control, left, right, n, context);
    bells.process (values, control, left, right, n, context);
    ensemble.process (values, control, left, right, n, context);
    veil.process (values, control, left, right, n, context);
    rise.process (values, control, left, right, n, context);
    echo.process (values, control, left, right, n, context);
    gallery.process (values, control, left, right, n, context);
    breath.process (values, control, left, right, n, context);
    candle.process (values, control, left, right, n, context);
}
