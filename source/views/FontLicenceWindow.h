#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The font licence window the view menu opens: the licences of the three embedded fonts in one
// read-only text. One window at a time: a second request brings the open one to the front. The
// editor owns one of these and closes the window when it goes. Message thread only.
namespace orlo::candel::ui
{
// The three licence texts, each under a line naming the font and its use.
juce::String fontLicenceText();

class FontLicenceWindow
{
public:
    FontLicenceWindow() = default;
    ~FontLicenceWindow();

    // Opens the window centred around `near` (in its look), or brings the open one to the front.
    juce::DialogWindow* open (juce::Component& near);
    void close();
    juce::DialogWindow* current() const noexcept { return window.getComponent(); }

private:
    juce::Component::SafePointer<juce::DialogWindow> window;

    JUCE_DECLARE_NON_COPYABLE (FontLicenceWindow)
};
} // namespace orlo::candel::ui
