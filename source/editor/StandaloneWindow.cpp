#include "editor/StandaloneWindow.h"
#include "editor/DisplayArea.h"
#include "platform/WindowState.h"

#include <iostream>

namespace orlo::candel::ui
{
namespace
{
juce::String asText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " " + juce::String (r.getHeight());
}

juce::String yesNo (bool b) { return b ? "yes" : "no"; }

juce::Rectangle<int> screenBoundsOf (const juce::Component& c)
{
    return c.getParentComponent() != nullptr ? c.getParentComponent()->localAreaToGlobal (c.getBounds()) : c.getScreenBounds();
}

// Shared by every editor of the process: the last fit reported.
juce::Rectangle<int> lastFitRect;
} // namespace

StandaloneWindow::StandaloneWindow (juce::AudioProcessorEditor& e) : editor (e)
{
    print = [] (const juce::String& line) { std::cout << line << std::endl; };
}

bool StandaloneWindow::checking() const
{
    return juce::SystemStats::getEnvironmentVariable ("ORLO_WINDOW_CHECK", {}).isNotEmpty();
}

void StandaloneWindow::tick()
{
    keepAspect();
    reportFit();
    goNative();
    settle();
}

void StandaloneWindow::keepAspect()
{
    auto* constrainer = editor.getConstrainer();
    if (! editor.isResizable() || constrainer == nullptr)
        return;
    auto& props = editor.getProperties();
    if (! props.contains ("orloAspect") && constrainer->getFixedAspectRatio() > 0.0)
        props.set ("orloAspect", constrainer->getFixedAspectRatio());

    double target = (double) props.getWithDefault ("orloAspect", 0.0);
    const auto* top = editor.getTopLevelComponent();
    if (top != nullptr && orlo::platform::isMaximisedFullScreenOrKiosk (top->getPeer()))
        target = 0.0;

    if (constrainer->getFixedAspectRatio() != target || constrainer->getMaximumWidth() <= 16383)
    {
        constrainer->setMaximumWidth (juce::jmax (constrainer->getMinimumWidth(), 16384));
        constrainer->setMaximumHeight (juce::jmax (constrainer->getMinimumHeight(), 16384));
        constrainer->setFixedAspectRatio (juce::jmax (target, 0.0));
        if (target > 0.0 && editor.getParentComponent() != nullptr && editor.isShowing())
        {
            const int height = juce::roundToInt ((double) editor.getWidth() / target);
            if (std::abs (height - editor.getHeight()) >= 3)
                editor.setBounds (editor.getX(), editor.getY(), editor.getWidth(), height);
        }
    }
}

void StandaloneWindow::reportFit()
{
    if (! checking() || editor.getParentComponent() == nullptr || ! editor.isShowing())
        return;
    const auto editorRect = screenBoundsOf (editor);
    const auto* top = editor.getTopLevelComponent();
    const auto windowRect = top != nullptr ? top->getScreenBounds() : editorRect;
    if (editorRect == lastFitRect)
        return;
    lastFitRect = editorRect;
    if (print)
        print (fitLine (windowRect, editorRect));
}

juce::String StandaloneWindow::fitLine (juce::Rectangle<int> window, juce::Rectangle<int> editorRect)
{
    const bool inside = editorRect.getX() >= window.getX() && editorRect.getY() >= window.getY()
                        && editorRect.getRight() <= window.getRight() && editorRect.getBottom() <= window.getBottom();
    return "ORLO FIT  window " + asText (window) + "  editor " + asText (editorRect) + "  inside " + (inside ? "yes" : "NO");
}

juce::String StandaloneWindow::windowLine (bool native, bool close, bool minimise, bool zoom, bool resize, juce::Rectangle<int> bounds)
{
    return "ORLO WINDOW  native " + yesNo (native) + "  close " + yesNo (close) + "  minimise " + yesNo (minimise) + "  zoom "
           + yesNo (zoom) + "  edges resize " + yesNo (resize) + "  bounds " + asText (bounds);
}

juce::Rectangle<int> StandaloneWindow::fitBelowStrip (juce::Rectangle<int> r, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() - 32 <= 0)
        return r;
    r.setWidth (juce::jmin (r.getWidth(), area.getWidth()));
    r.setHeight (juce::jmin (r.getHeight(), area.getHeight() - 32));
    r.setX (juce::jlimit (area.getX(), area.getX() + juce::jmax (0, area.getWidth() - r.getWidth()), r.getX()));
    r.setY (juce::jlimit (area.getY() + 32, area.getY() + 32 + juce::jmax (0, area.getHeight() - 32 - r.getHeight()), r.getY()));
    return r;
}

void StandaloneWindow::goNative()
{
    auto* window = dynamic_cast<juce::DocumentWindow*> (editor.getTopLevelComponent());
    if (window == nullptr || window == static_cast<juce::Component*> (&editor) || ! window->isOnDesktop() || window->isUsingNativeTitleBar())
        return;

    // The holder put its window where this window's client area was when it last closed, so that
    // is where the native client area goes; the size is the content's. Taking the content's place
    // instead would move the window down by the holder's title bar at every start.
    auto* inside = window->getContentComponent();
    const auto remembered = (inside != nullptr ? inside->getScreenBounds() : window->getScreenBounds())
                                .withPosition (window->getScreenPosition());
    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    window->setUsingNativeTitleBar (true);
    window->setResizable (true, false);
    const auto bounds = fitBelowStrip (remembered, displayAreaFor (*window));
    window->setBounds (bounds);
    settleAt = bounds.getTopLeft();
    settleTicks = 90;

    if (checking())
        if (auto* peer = window->getPeer())
        {
            const int flags = peer->getStyleFlags();
            if (print)
                print (windowLine (window->isUsingNativeTitleBar(), (flags & juce::ComponentPeer::windowHasCloseButton) != 0,
                                   (flags & juce::ComponentPeer::windowHasMinimiseButton) != 0,
                                   (flags & juce::ComponentPeer::windowHasMaximiseButton) != 0,
                                   (flags & juce::ComponentPeer::windowIsResizable) != 0, bounds));
        }
}
// A native window placed before the window manager has told the size of its frame has its frame,
// not its client area, where it was sent. Once the frame is known (looked for over about three
// seconds), the client area is put where it belongs, once.
void StandaloneWindow::settle()
{
    if (settleTicks <= 0)
        return;
    --settleTicks;
    auto* window = dynamic_cast<juce::DocumentWindow*> (editor.getTopLevelComponent());
    if (window == nullptr || ! window->isUsingNativeTitleBar())
        return;
    auto* peer = window->getPeer();
    if (peer == nullptr)
        return;
    if (orlo::platform::isMaximisedFullScreenOrKiosk (peer))
    {
        settleTicks = 0;
        return;
    }
    const auto frame = peer->getFrameSizeIfPresent();
    if (! frame || frame->getTopAndBottom() + frame->getLeftAndRight() == 0)
        return;
    settleTicks = 0;
    // JUCE still believes the window is where it was sent, so it is sent a pixel away and back: the
    // second move, made knowing the frame, puts the client area there.
    window->setTopLeftPosition (settleAt.translated (0, 1));
    window->setTopLeftPosition (settleAt);
}
} // namespace orlo::candel::ui
