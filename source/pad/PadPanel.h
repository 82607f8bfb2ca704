#pragma once

#include "pad/PadEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace orlo::pad
{
// How the ORLO PAD panel is drawn: its title, colours, font and header painter.
struct Style
{
    juce::String title { "PAD" };
    juce::Colour panelColour { 0xFF1B1C1A }, padColour { 0xFF111210 }, textColour { 0xFFE8E4D8 },
        dimColour { 0xFF8A877D }, accentColour { 0xFFD9A441 }, lineColour { 0xFF3A3A36 };
    std::function<juce::Font (float)> font;
    std::function<void (juce::Graphics&, juce::Rectangle<float>, const juce::String&)> paintHeader;
};

// The ORLO PAD overlay. Message thread; the editor makes it when the overlay opens and deletes it
// when it closes. Its pad, controls and menus come with the pad panel's own work.
class Panel : public juce::Component
{
public:
    using LearnFn = std::function<void (std::vector<int> axes, const juce::String& title, juce::Component* anchor)>;
    using StatusFn = std::function<void (const juce::String&)>;

    Panel (Engine& e, Style s, LearnFn learn, StatusFn status)
        : engine (e), style (std::move (s)), onLearn (std::move (learn)), onStatus (std::move (status)) {}

    std::function<void()> onClose;

private:
    Engine& engine;
    Style style;
    LearnFn onLearn;
    StatusFn onStatus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace orlo::pad
