#include "look/HoverTooltip.h"

namespace orlo::candel::ui
{
HoverTooltip::HoverTooltip (juce::Component& o, int millisecondsBeforeTipAppears)
    : owner (o), delayMs (millisecondsBeforeTipAppears)
{
    owner.addMouseListener (this, true);
    if (owner.isMouseOver (true))
        show();
}

HoverTooltip::~HoverTooltip()
{
    cancelPendingUpdate();
    owner.removeMouseListener (this);
    window = nullptr;
}

void HoverTooltip::mouseEnter (const juce::MouseEvent&)
{
    show();
}

void HoverTooltip::show()
{
    if (window != nullptr)
        return;
    window = std::make_unique<juce::TooltipWindow> (nullptr, delayMs);
    owner.addChildComponent (*window);
}

// Moving from one child to the next leaves one before it enters the other; whether the mouse has
// left the owner is known once the move has been handled.
void HoverTooltip::mouseExit (const juce::MouseEvent&)
{
    triggerAsyncUpdate();
}

void HoverTooltip::handleAsyncUpdate()
{
    if (window != nullptr && ! owner.isMouseOverOrDragging (true))
        window = nullptr;
}
} // namespace orlo::candel::ui
