#pragma once

#include "look/LookAndFeel.h"
#include "look/Skin.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace orlo::test
{
// Installs the program's look-and-feel as JUCE's default for one test, and puts the skin back after.
class LookTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<orlo::candel::LookAndFeel> lookAndFeel;
    int savedSkin = 1;
};

// A synthetic mouse event on a component, at a position, with modifiers and a time.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {},
                          juce::Time time = juce::Time::getCurrentTime(), juce::Point<float> downPosition = {},
                          int clicks = 1);

// A left click on a button through its own mouse handlers, so its click runs now rather than
// through the message queue as triggerClick would.
void click (juce::Button& button);

// The component drawn by JUCE's software renderer, at a scale.
juce::Image snapshot (juce::Component& c, float scale = 1.0f);

// The colour at a pixel (unpremultiplied), and how far two colours are apart (largest channel gap,
// alpha included).
juce::Colour pixel (const juce::Image& image, float x, float y);
int colourDistance (juce::Colour a, juce::Colour b);

// The colour a paint of c over the opaque colour under gives.
juce::Colour over (juce::Colour c, juce::Colour under);

// Writes an image as a PNG into the build folder's "look" folder, for a person to look at.
juce::File savePng (const juce::Image& image, const juce::String& name);
} // namespace orlo::test
