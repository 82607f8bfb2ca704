/*
 * Builds a fresh processor and a view on it for each test, and tears both down afterwards. Tests
 * change parameters on the processor through set and read them back with get. Mouse events go
 * straight to the view's handlers: at only builds one, while click delivers a press and a release.
 */
#pragma once

#include "processor/OrloCandelProcessor.h"
#include "support/LookSupport.h"
#include "views/WindowView.h"

#include <gtest/gtest.h>
#include <memory>

namespace orlo::test
{
// A processor and its rose window at the window's layout size, 576 × 282, with synthetic mouse
// events in the window's coordinates.
struct WindowFixture : ::testing::Test
{
    std::unique_ptr<OrloCandelProcessor> processor;
    std::unique_ptr<WindowView> view;
    static constexpr float w = 576.0f, h = 282.0f;
    // These come to 230.4, 107.16 and 87.42; they use w and h unrounded.
    const float cx = 0.4f * w, cy = 0.38f * h, R = 0.31f * h;

    void SetUp() override
    {
        processor = std::make_unique<OrloCandelProcessor>();
        view = std::make_unique<WindowView> (*processor);
        view->setSize ((int) w, (int) h);
    }

    void TearDown() override
    {
        // The view was built on a reference to the processor, so it goes first.
        view.reset();
        processor.reset();
    }

    orlo::candel::ui::AnimaPane& pane() { return view->pane; }

    void set (int index, float value)
    {
        // The value is in the parameter's own range; the host call takes 0 to 1, hence the
        // conversion.
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    float get (int index) const { return processor->rawValues[(size_t) index]->load(); }

    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> down, int mods = juce::ModifierKeys::leftButtonModifier,
                         int clicks = 1)
    {
        return mouseAt (*view, p, juce::ModifierKeys (mods), juce::Time::getCurrentTime(), down, clicks);
    }

    void click (juce::Point<float> p, int mods = juce::ModifierKeys::leftButtonModifier)
    {
        view->mouseDown (at (p, p, mods));
        view->mouseUp (at (p, p, mods));
    }
};
} // namespace orlo::test
