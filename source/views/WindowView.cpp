#include "views/WindowView.h"
#include "processor/OrloCandelProcessor.h"

WindowView::WindowView (OrloCandelProcessor& p) : pane (p, *this)
{
    // The picture covers the whole view, so a repaint of the window never repaints what lies behind.
    setOpaque (true);
    pane.setupZones();
}

WindowView::~WindowView() = default;

void WindowView::letGo()
{
    if (! pane.petalMode && pane.touch.touched.isEmpty())
        return;
    pane.heartArmed = false;
    // The release reads nothing of the event but where the press began.
    const auto at = pane.pressPosition + pane.area.getPosition();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    const juce::MouseEvent e (source, at, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                              juce::MouseInputSource::defaultTiltY, this, this, time, at, time, 1, false);
    mouseUp (e);
}

void WindowView::mouseMove (const juce::MouseEvent& e)
{
    if (pane.touch.mouseMove (e, *this))
        repaint();
}

void WindowView::mouseExit (const juce::MouseEvent& e)
{
    if (pane.touch.mouseExit (e))
        repaint();
}

// A press, a drag, a release and the wheel open, move and name steps in the undo history a host's
// restore clears on its own thread: each holds the host-call lock.
void WindowView::mouseDown (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (pane.processor.hostCalls());
    pane.lastAxisName = {};
    pane.pressPosition = inArea (e);
    pane.heartArmed = false;

    const bool left = ! e.mods.isRightButtonDown();
    if (left && pane.area.contains (e.position))
    {
        if (pane.pressPetal (pane.pressPosition) || pane.switchModuleAt (pane.pressPosition))
        {
            repaint();
            return;
        }
        pane.heartArmed = orlo::candel::ui::onHeart (pane.pressPosition, pane.area.getWidth(), pane.area.getHeight());
    }
    if (pane.touch.mouseDown (e))
        repaint();
}

void WindowView::mouseDrag (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (pane.processor.hostCalls());
    if (pane.petalMode)
    {
        pane.dragPetal (inArea (e));
        repaint();
        return;
    }
    if (pane.touch.mouseDrag (e))
        repaint();
}

void WindowView::mouseUp (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (pane.processor.hostCalls());
    if (pane.petalMode)
    {
        // The notes stay held.
        pane.petalMode = false;
        pane.lastPetal = -1;
        repaint();
        return;
    }
    pane.touch.mouseUp (e);
    // The zone's step is recorded now, before the next press can open another.
    pane.processor.flushParametersIntoUndo();
    pane.lastAxisName = {};
    if (pane.heartArmed && inArea (e).getDistanceFrom (pane.pressPosition) < 4.0f)
        if (pane.releaseAll() > 0 && pane.onStatus)
            pane.onStatus ("THE WINDOW  |  EVERY PETAL LET GO");
    pane.heartArmed = false;
    repaint();
}

void WindowView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (pane.processor.hostCalls());
    // A double-click on a petal is just its two clicks.
    if (orlo::candel::ui::petalAt (inArea (e), pane.area.getWidth(), pane.area.getHeight()))
    {
        repaint();
        return;
    }
    if (pane.touch.mouseDoubleClick (e))
        repaint();
}

void WindowView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const juce::ScopedLock hostIdle (pane.processor.hostCalls());
    const bool changed = pane.touch.mouseWheelMove (e, wheel);
    if (changed)
        pane.processor.flushParametersIntoUndo();
    pane.lastAxisName = {};
    if (changed)
        repaint();
}

void WindowView::paint (juce::Graphics& g)
{
    pane.paint (g);
}

void WindowView::resized()
{
    pane.area = getLocalBounds().toFloat();
}
