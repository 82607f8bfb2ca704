#pragma once

// The rose window's frame clock: one rule shared by the window's pane, which steps it every editor
// tick, and the editor's tests. Pure; message thread.
namespace orlo::candel::ui
{
// The window's frame clock for one tick at the animation rate (0: 30 frames a second, 1: 15, 2:
// still): the tick's own time, which the frame clock adds, the step the painter animates by (two
// ticks' worth when 15 frames a second paint every other tick), and whether the window repaints.
struct FrameStep
{
    float clockDt = 0.0f;
    float dt = 0.0f;
    bool repaint = false;
};
FrameStep frameStepFor (int animaRate, int frameCountBefore, bool busy, double lastFrameMs, double nowMs, bool showing) noexcept;

} // namespace orlo::candel::ui
