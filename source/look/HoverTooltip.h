#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace orlo::candel::ui
{
// The tooltips of one component and its children, shown by JUCE's tooltip window, which lives only
// while the mouse is over that component: JUCE's window polls the mouse eight times a second and,
// through its global mouse listener, makes the desktop poll it ten times more, for as long as it
// lives and wherever the mouse is, so a window the mouse has left would keep waking for nothing.
// Message thread; a member of the component it serves, made after it and gone before it.
class HoverTooltip : private juce::MouseListener,
                     private juce::AsyncUpdater
{
public:
    HoverTooltip (juce::Component& owner, int millisecondsBeforeTipAppears);
    ~HoverTooltip() override;

    // The tooltip window while the mouse is over the owner, else null.
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void handleAsyncUpdate() override;
    void show();

    juce::Component& owner;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
};
} // namespace orlo::candel::ui
