/*
 * Replaces JUCE's drag, wheel and key arithmetic with steps measured in proportion of the slider's
 * length, for the linear, bar and rotary drag styles; other styles keep JUCE's mouse handling. A
 * press sets an anchor from which each drag event computes the value afresh, while wheel steps
 * share one open drag notification until the timer finds the run over. Presses and key steps close
 * such a run before they start their own gesture. One 50 ms timer serves both the end of a wheel
 * run and the removal of the value readout, and stops when neither is pending.
 */
#include "look/FeelSlider.h"

namespace orlo::feel
{
Slider::Slider()
{
    setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    setMouseDragSensitivity (250);
    setVelocityBasedMode (false);
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setSliderSnapsToMousePosition (false);
}

Slider::~Slider()
{
    // The notification refers to this slider and sends the drag end when it is destroyed, so it is
    // released here while the slider still exists.
    stopTimer();
    dragNotification.reset();
}

bool Slider::isOwnDragStyle() const noexcept
{
    const auto style = getSliderStyle();
    return style == LinearHorizontal || style == LinearVertical || style == LinearBar || style == LinearBarVertical
           || style == RotaryHorizontalDrag || style == RotaryVerticalDrag || style == RotaryHorizontalVerticalDrag;
}

bool Slider::showsValue() const
{
    return dragging || nudging || now() < showValueUntil;
}

void Slider::repaintWithReadout()
{
    repaint();
    if (auto* parent = getParentComponent())
    {
        // The readout reaches beyond the slider, so a margin of 24 pixels at the sides and 18
        // above and below is repainted in the parent, cut to the parent's own bounds.
        auto b = getBounds();
        const juce::Rectangle<int> area (b.getX() - 24, b.getY() - 18, juce::jmax (0, b.getWidth() + 48),
                                         juce::jmax (0, b.getHeight() + 36));
        const auto clipped = area.getIntersection (parent->getLocalBounds());
        if (! clipped.isEmpty())
            parent->repaint (clipped);
    }
}

void Slider::anchorAt (const juce::MouseEvent& e)
{
    dragAnchor = e.position;
    anchorProportion = valueToProportionOfLength (getValue());
    dragShift = e.mods.isShiftDown();
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    finishNudge();
    // With a double-click return value set, an Alt press is JUCE's shortcut for going back to it,
    // so it must not start a drag as well.
    const bool allowed = ! (e.mods.isAltDown() && isDoubleClickReturnEnabled());
    juce::Slider::mouseDown (e);

    if (isEnabled() && isOwnDragStyle())
    {
        dragging = allowed && ! e.mods.isRightButtonDown();
        if (dragging)
            anchorAt (e);
    }
    else
    {
        dragging = false;
    }
    repaintWithReadout();
}

void Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        if (! isOwnDragStyle() && isEnabled())
            juce::Slider::mouseDrag (e);
        return;
    }

    const bool shift = e.mods.isShiftDown();
    // A change of Shift moves the anchor to the present position and value. Without this, 100
    // pixels of normal drag (0.4 of the range) would drop to 0.1 as soon as Shift went down.
    if (shift != dragShift)
        anchorAt (e);

    // The full range takes 250 pixels, or 1000 with Shift.
    const double rate = shift ? 0.001 : 0.004;
    const float dx = e.position.x - dragAnchor.x;
    const float dy = dragAnchor.y - e.position.y;
    const auto style = getSliderStyle();
    float d = dx + dy;
    if (style == LinearHorizontal || style == LinearBar || style == RotaryHorizontalDrag)
        d = dx;
    else if (style == LinearVertical || style == LinearBarVertical || style == RotaryVerticalDrag)
        d = dy;

    // The anchor stays put when the result is clamped, so a mouse dragged past an end has to come
    // back that far before the value moves again.
    const double proportion = juce::jlimit (0.0, 1.0, anchorProportion + (double) d * rate);
    setValue (snapValue (proportionOfLengthToValue (proportion), absoluteDrag), juce::sendNotificationSync);
}

void Slider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    if (dragging)
    {
        dragging = false;
        showValueUntil = now() + 800;
        repaintWithReadout();
        startTimer (50);
    }
}

void Slider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! (isEnabled() && isScrollWheelEnabled() && isOwnDragStyle() && ! e.mods.isAnyMouseButtonDown()))
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    // Events with the same time stamp count as one, so a wheel event delivered twice moves the
    // value once.
    if (e.eventTime == lastWheelTime)
        return;
    lastWheelTime = e.eventTime;

    float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;

    const bool shift = e.mods.isShiftDown();
    double step;
    // A smooth wheel scales with its delta: 0.1 gives 0.015 of the range. A notched wheel moves a
    // fixed 0.02, or 0.005 with Shift, and only the sign of its delta matters.
    if (wheel.isSmooth)
        step = (double) delta * 0.15 / (shift ? 4.0 : 1.0);
    else
        step = (shift ? 0.005 : 0.02) * (delta > 0.0f ? 1.0 : -1.0);

    nudge (step);
}

void Slider::nudge (double step)
{
    if (! nudging)
    {
        // The callback runs before the drag start is sent, and finishNudge() sends the drag end
        // before its own callback, so the pair encloses the whole gesture.
        nudging = true;
        if (onNudgeStart)
            onNudgeStart();
        dragNotification.reset();
        dragNotification.emplace (*this);
    }
    lastNotchTime = now();
    setValue (stepValue (step), juce::sendNotificationSync);
    repaintWithReadout();
    startTimer (50);
}

void Slider::finishNudge()
{
    if (! nudging)
        return;
    dragNotification.reset();
    nudging = false;
    if (onNudgeEnd)
        onNudgeEnd();
    showValueUntil = now() + 800;
    repaintWithReadout();
    startTimer (50);
}

void Slider::endGestures()
{
    // Closing the wheel run first ends its notification, so a count still above zero belongs to a
    // press.
    finishNudge();
    if (openDrags > 0)
    {
        // JUCE's slider ends the drag of a press only in its release, which reads nothing of the
        // event but its own state.
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto at = getLocalBounds().getCentre().toFloat();
        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent e (source, at, {}, juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, this, this,
                                  time, at, time, 1, false);
        juce::Slider::mouseUp (e);
    }
    dragging = false;
    stopTimer();
}

void Slider::timerCallback()
{
    if (nudging)
    {
        // The unsigned difference stays right when the millisecond counter wraps. finishNudge()
        // then extends the readout by 800 ms, so the timer runs on until that has passed.
        if (now() - lastNotchTime < 401)
            return;
        finishNudge();
    }
    if (dragging || now() < showValueUntil)
        return;
    stopTimer();
    repaintWithReadout();
}

bool Slider::keyPressed (const juce::KeyPress& key)
{
    const double step = key.getModifiers().isShiftDown() ? 0.005 : 0.02;
    const int code = key.getKeyCode();
    double value;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        value = stepValue (step);
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        value = stepValue (-step);
    else if (code == juce::KeyPress::homeKey)
        value = getMinimum();
    else if (code == juce::KeyPress::endKey)
        value = getMaximum();
    else
        return juce::Slider::keyPressed (key);

    setValueAsGesture (value);
    return true;
}

double Slider::stepValue (double delta)
{
    const double current = getValue();
    const double p = valueToProportionOfLength (current);
    double v = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, p + delta));
    const double interval = getInterval();
    // A step smaller than the interval could snap back to where it began, so it is widened to one
    // whole interval: with interval 1 and range 0 to 10, a step of 0.02 from 3 gives 3.2 and
    // becomes 4.
    if (interval > 0.0 && std::abs (v - current) < interval)
        v = delta > 0.0 ? current + interval : current - interval;
    v = v < getMinimum() ? getMinimum() : juce::jmin (v, getMaximum());
    return snapValue (v, notDragging);
}

void Slider::setValueAsGesture (double value)
{
    // An open wheel run is ended first, so this value becomes a gesture of its own and not part of
    // that run.
    finishNudge();
    {
        juce::Slider::ScopedDragNotification gesture (*this);
        setValue (value, juce::sendNotificationSync);
        showValueUntil = now() + 800;
        repaintWithReadout();
        startTimer (50);
    }
}

void Slider::valueChanged()
{
    if (showsValue())
        repaintWithReadout();
}
} // namespace orlo::feel
