/*
 * Works out one tick's time steps and whether to paint, from its arguments alone; the caller keeps
 * the frame count and the last time.
 */
#include "views/FrameStep.h"

#include <juce_core/juce_core.h>

namespace orlo::candel::ui
{
FrameStep frameStepFor (int animaRate, int frameCountBefore, bool busy, double lastFrameMs, double nowMs, bool showing) noexcept
{
    FrameStep step;
    step.dt = lastFrameMs == 0.0 ? 1.0f / 30.0f : (float) juce::jlimit (0.0, 0.2, (nowMs - lastFrameMs) * 0.001);
    if (! showing)
    {
        step.dt = 0.0f;
        return step;
    }
    // Taken before the doubling below, so the clock keeps real time: a 33 ms tick gives clockDt
    // 0.033 while dt becomes 0.066.
    step.clockDt = step.dt;
    switch (animaRate)
    {
        case 1:
            if (frameCountBefore % 2 != 0)
            {
                step.dt *= 2.0f;
                step.repaint = true;
            }
            else
            {
                step.repaint = busy;
            }
            break;
        case 2: step.repaint = busy; break;
        default: step.repaint = true; break;
    }
    return step;
}

} // namespace orlo::candel::ui
