/*
 * Turns mouse events into calls on the zones' callbacks. A press makes the zone under the mouse
 * active, and drags go to that zone until the release, even when the mouse has left it. A wheel
 * notch runs press, drag and end within one call and never sets the active zone. Parameters listed
 * in touched have their change gestures ended on release or after the notch.
 */
#include "anima/Touch.h"

#include <cmath>

namespace orlo::anima
{
// The first zone that hits wins, so the order of zones decides where they overlap. A zone without
// a hit test is never found.
const Zone* Touch::zoneAt (juce::Point<float> p) const
{
    for (const auto& z : zones)
        if (z.hit && z.hit (p))
            return &z;
    return nullptr;
}

bool Touch::mouseMove (const juce::MouseEvent& e, juce::Component& host)
{
    const auto* zone = zoneAt (e.position);
    // The cursor is set on every move, but a repaint is asked for only when the hovered zone
    // changes.
    host.setMouseCursor (zone != nullptr ? juce::MouseCursor (zone->cursor) : juce::MouseCursor());
    if (zone == hovered)
        return false;
    hovered = zone;
    return true;
}

bool Touch::mouseExit (const juce::MouseEvent&)
{
    // During a press the zone stays lit: the mouse is still dragging it from outside.
    if (active != nullptr || hovered == nullptr)
        return false;
    hovered = nullptr;
    return true;
}

bool Touch::mouseDown (const juce::MouseEvent& e)
{
    const auto* zone = zoneAt (e.position);
    // A right click leaves the active zone and the drag state alone, and asks for the parameter of
    // axis 1 even on a zone with two axes.
    if (e.mods.isRightButtonDown())
    {
        if (zone != nullptr && zone->parameter && onRightClick)
            onRightClick (zone->parameter (1), e);
        return false;
    }
    active = zone;
    hovered = zone;
    gestureNamed = false;
    current = Drag {};
    current.start = e.position;
    if (zone == nullptr)
        return false;
    if (zone->press)
        zone->press (e.position);
    return true;
}

juce::Point<float> Touch::scaledOffset (const juce::MouseEvent& e) const
{
    // The factor applies to the whole distance since the press, not to the last step: at 0.25, 40
    // pixels count as 10, and pressing Shift during a drag changes the offset at once.
    auto o = e.getOffsetFromDragStart().toFloat();
    if (e.mods.isShiftDown())
        o *= fineFactor;
    return o;
}

void Touch::nameGesture (const Zone& zone, int axis)
{
    if (onGesture && zone.axisName)
        onGesture (zone.axisName (axis));
}

bool Touch::mouseDrag (const juce::MouseEvent& e)
{
    if (active == nullptr || e.mods.isRightButtonDown())
        return false;
    const auto o = scaledOffset (e);
    // The axis is chosen once and kept until the next press. The thresholds measure the scaled
    // offset, so with Shift at 0.25 the 5 pixels take 20 of mouse travel.
    if (current.axis == 0)
    {
        const float len = std::hypot (o.x, o.y);
        if (active->twoAxis)
        {
            if (len < 5.0f)
                return false;
            // Sideways has to win clearly: (6, 4) gives 2 since 6 > 5.6, while (5, 4) gives 1.
            current.axis = std::abs (o.x) > 1.4f * std::abs (o.y) ? 2 : 1;
        }
        else
        {
            if (len < 2.0f)
                return false;
            current.axis = 1;
        }
    }
    // Named only now, because the name depends on the axis; a press that never passes the
    // threshold names nothing.
    if (! gestureNamed)
    {
        gestureNamed = true;
        nameGesture (*active, current.axis);
    }
    current.offset = o;
    current.position = current.start + o;
    current.wheel = false;
    if (active->drag)
        active->drag (current, *this);
    return true;
}

bool Touch::mouseUp (const juce::MouseEvent& e)
{
    endGestures();
    readout = {};
    gestureNamed = false;
    active = nullptr;
    // Looked up afresh, since a press keeps its zone lit even when the mouse is released
    // elsewhere.
    hovered = zoneAt (e.position);
    return true;
}

bool Touch::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! onDoubleClick || zoneAt (e.position) == nullptr)
        return false;
    onDoubleClick();
    return true;
}

bool Touch::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A zone without a drag still ends the search: the zones behind it get no wheel.
    const auto* zone = zoneAt (e.position);
    if (zone == nullptr || ! zone->drag)
        return false;
    Drag d;
    d.start = e.position;
    d.position = e.position;
    // Negated because y grows downwards: a deltaY of 0.1 at scale 60 acts as a drag 6 pixels up.
    d.offset = { 0.0f, -wheel.deltaY * wheelScale };
    if (e.mods.isShiftDown())
        d.offset *= fineFactor;
    d.axis = 1;
    d.wheel = true;
    if (zone->press)
        zone->press (e.position);
    nameGesture (*zone, 1);
    zone->drag (d, *this);
    endGestures();
    readout = {};
    gestureNamed = false;
    return true;
}

void Touch::endGestures()
{
    // The list is emptied afterwards, so that no gesture is ended twice.
    for (auto* p : touched)
        p->endChangeGesture();
    touched.clear();
    touched.minimiseStorageOverheads();
}
} // namespace orlo::anima
