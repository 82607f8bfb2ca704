#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The header's round skin switch; its click opens the view menu. Message thread; lives as long as
// the editor.
class SkinButton : public juce::Button
{
public:
    explicit SkinButton (const juce::String& name) : juce::Button (name) {}

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
