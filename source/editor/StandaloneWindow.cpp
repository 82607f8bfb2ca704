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

    auto* inside = window->getContentComponent();
    const auto remembered = inside != nullptr ? inside->getScreenBounds() : window->getScreenBounds();
    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    window->setUsingNativeTitleBar (true);
    window->setResizable (true, false);
    const auto bounds = fitBelowStrip (remembered, displayAreaFor (*window));
    window->setBounds (bounds);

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
} // namespace orlo::candel::ui
