#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

// The screen area the editor fits its window into, and the first window scale fitted to it.
// The displays and the mouse position come from a source that tests replace (ScopedDisplaySource),
// so the fit can be checked with any user area on any machine. Message thread only.
namespace orlo::candel::ui
{
struct ScreenDisplay
{
    juce::Rectangle<int> totalArea; // the whole display, in logical desktop coordinates
    juce::Rectangle<int> userArea;  // less task bars and docks
    bool isMain = false;
};

struct DisplaySource
{
    std::function<std::vector<ScreenDisplay>()> displays;
    std::function<juce::Point<int>()> mousePosition;
};

// JUCE's desktop: its displays and the main mouse source.
DisplaySource desktopDisplaySource();

// Replaces the source displayAreaFor (component) reads, for as long as it lives.
class ScopedDisplaySource
{
public:
    explicit ScopedDisplaySource (DisplaySource);
    ~ScopedDisplaySource();

private:
    DisplaySource previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedDisplaySource)
};

// The user area of the display a window is on. Shown: the display overlapping its screen bounds
// most (ties to the later display); hidden, or no such display: the one holding the mouse, else
// the one whose centre is nearest (ties to the later); then the main display; empty with none.
juce::Rectangle<int> displayAreaFor (bool showing, juce::Rectangle<int> screenBounds, juce::Point<int> mouse,
                                     const std::vector<ScreenDisplay>& displays);
juce::Rectangle<int> displayAreaFor (const juce::Component&);

// The first window scale: the stored scale clamped to 0.5 .. 1.75, lowered (never raised, never
// below 0.5) to fit the area less a margin (64 in the standalone program, 150 in a plug-in).
// An area without width or height leaves the clamped scale.
float firstWindowScale (double storedScale, juce::Rectangle<int> area, bool standalone);

// The window size at a scale: 1400 x 864 times it, each rounded to the nearest (ties to even).
juce::Point<int> windowSizeAt (float scale);
} // namespace orlo::candel::ui
