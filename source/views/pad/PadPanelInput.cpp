/*
 * Turns pointer, wheel and key events into normalised writes to the engine's axis parameters. A
 * press in a bar or the pad takes the dot, which opens a step and a change gesture on each axis
 * present; drags then write one bar's axis, one modifier's axis, or X and Y. The release closes
 * the gestures first and the step last, and decides in between which grabbed targets go back to
 * their recorded values. The event handlers hold an Engine::HostCall for their whole body.
 */
#include "pad/PadEngine.h"
#include "views/pad/PadPanel.h"
#include "views/pad/PadPanelLayout.h"
#include "views/pad/PadPanelMenus.h"

// The pad panel's pointer, wheel and keys: the dot moves X and Y, the bars and modifier drags Z and
// W, a right click asks for MIDI learn, Escape closes.
namespace orlo::pad
{
namespace
{
// A rectangle holds a point on its top and left edges, not on its bottom and right ones; an empty
// rectangle holds nothing.
bool holds (const juce::Rectangle<int>& r, juce::Point<int> p) noexcept
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

} // namespace

// Clamps to 0..1 and tells the host, but opens no change gesture: the caller must have one open,
// from takeDot or writeAxisAsOneChange.
void Panel::writeAxis (int axis, float normalised)
{
    if (auto* p = engine.axes[(size_t) axis])
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}

void Panel::setFromPoint (juce::Point<float> pos)
{
    // Y is measured up from the bottom edge: with an inner area 200 high starting at 20, a pointer
    // at 70 gives (20 + 200 - 70) / 200 = 0.75. Points outside the area are clamped by writeAxis.
    const auto inner = innerPadArea (padArea);
    const float iw = (float) juce::jmax (inner.getWidth(), 1), ih = (float) juce::jmax (inner.getHeight(), 1);
    writeAxis (0, (pos.x - (float) inner.getX()) / iw);
    writeAxis (1, ((float) inner.getY() + (float) inner.getHeight() - pos.y) / ih);
}

float Panel::barValue (const juce::Rectangle<int>& bar, int y) const
{
    // The track leaves 22 pixels at each end, as in paintBar, so the fill follows the pointer. A
    // bar at 0 and 244 high has e = 200, and a pointer at 72 gives (22 + 200 - 72) / 200 = 0.75.
    const int e = juce::jmax (bar.getHeight() - 44, 0);
    return juce::jlimit (0.0f, 1.0f, (float) (bar.getY() + 22 + e - y) / (float) juce::jmax (e, 1));
}

void Panel::beginStep()
{
    if (onGestureStart)
        onGestureStart();
}

void Panel::endStep (const juce::String& name)
{
    engine.followAsThePlayer();
    if (onGestureEnd)
        onGestureEnd (name);
}

void Panel::switchAsOneStep (const std::function<void()>& change)
{
    beginStep();
    change();
    endStep ({});
    refresh();
}

void Panel::writeAxisAsOneChange (int axis, float normalised)
{
    auto* p = engine.axes[(size_t) axis];
    if (p == nullptr)
        return;
    // While the dot is held, takeDot has already opened this axis's gesture; a second pair would
    // nest, and its end would close the one the drag still needs.
    const bool ownGesture = ! holdsDot;
    if (ownGesture)
        p->beginChangeGesture();
    writeAxis (axis, normalised);
    if (ownGesture)
        p->endChangeGesture();
}

void Panel::takeDot()
{
    beginStep();
    engine.dragging = true;
    holdsDot = true;
    engine.grab();
    for (auto* p : engine.axes)
        if (p != nullptr)
            p->beginChangeGesture();
}

void Panel::letGo()
{
    const Engine::HostCall host (engine);
    barDrag = -1;
    modifierAxis = -1;
    if (holdsDot)
        letGoOfDot();
}

void Panel::letGoOfDot()
{
    // releaseDot clears holdsDot, so it is read first; otherwise the step opened by takeDot would
    // stay open.
    const bool held = holdsDot;
    releaseDot();
    if (held)
        endStep ({});
}

void Panel::releaseDot()
{
    holdsDot = false;
    if (! engine.dragging)
        return;

    engine.dragging = false;
    for (auto* p : engine.axes)
        if (p != nullptr)
            p->endChangeGesture();

    if (engine.driveOn())
    {
        // DRIVE carries on around the point where the hand let go; the targets stay.
        engine.driveCentreX = parameterValue (engine.axes[0]);
        engine.driveCentreY = parameterValue (engine.axes[1]);
        engine.drivePhase = 0.0;
        engine.driftLeg = false;
        engine.driftStep = -1;
        // With DRIVE on, the grab ends here and the return skips the writes below that put targets
        // and axes back.
        engine.endGrab();
        return;
    }

    if (! engine.grabbing)
        return;

    engine.grabbing = false;
    const bool hold = engine.holdOn();
    const bool corners = engine.cornersMode();
    const int tx = engine.axisTarget (0), ty = engine.axisTarget (1);
    const int tz = engine.axisTarget (2), tw = engine.axisTarget (3);
    for (const auto& g : engine.grabbed)
    {
        auto& target = *engine.targets[(size_t) g.index];
        // What only Z or W moves stays where the hand left it.
        const bool onlyZOrW = ! corners && (g.index == tz || g.index == tw) && g.index != tx && g.index != ty;
        // A target set on both X and Z still goes back, as X moved it too.
        if (! hold && ! onlyZOrW)
            target.setValueNotifyingHost (g.value);
        // Ends for each grabbed target, also when HOLD wrote nothing; a value put back above still
        // falls inside the gesture.
        target.endChangeGesture();
    }

    if (! hold)
    {
        // Only X and Y go back; the Z and W axes keep their values, in step with the targets they
        // alone move.
        const float back[2] { engine.grabX, engine.grabY };
        for (int a = 0; a < 2; ++a)
        {
            auto* p = engine.axes[(size_t) a];
            if (p == nullptr)
                continue;
            // Put the axis back without the engine blending the targets again.
            engine.ignoreAxisChanges = true;
            p->setValueNotifyingHost (back[a]);
            engine.ignoreAxisChanges = false;
            engine.axisChanged[a] = false;
            engine.axisValue[a] = p->getValue();
        }
    }
    engine.grabbed.clear();
    // The new revision makes timerCallback refresh the panel on its next tick.
    ++engine.revision;
}

//==============================================================================
void Panel::mouseDown (const juce::MouseEvent& e)
{
    const Engine::HostCall host (engine);
    const auto pos = e.getPosition();
    const bool right = e.mods.isRightButtonDown();

    const int bar = holds (zBar, pos) ? 2 : holds (wBar, pos) ? 3 : -1;
    if (bar < 0 && ! holds (padArea, pos))
        return;

    // Comes before the ON check, so MIDI learn can be asked for while the pad is off. It opens no
    // step.
    if (right)
    {
        if (onLearn)
        {
            if (bar >= 0)
                onLearn ({ bar }, "PAD " + axisLabel (bar), this);
            else
                onLearn ({ 0, 1, 2, 3 }, "THE PAD", this);
        }
        return;
    }

    if (! engine.padOn())
    {
        report ("PAD IS OFF  |  PRESS ON");
        return;
    }

    takeDot();

    if (bar >= 0)
    {
        barDrag = bar;
        float v;
        if (e.getNumberOfClicks() >= 2)
        {
            // A double-click sets the axis to its target's default, or to 0 when it has no target.
            const int t = engine.cornersMode() ? -1 : engine.axisTarget (bar);
            v = t >= 0 ? engine.targets[(size_t) t]->getDefaultValue() : 0.0f;
        }
        else
        {
            v = barValue (bar == 2 ? zBar : wBar, pos.y);
        }
        writeAxis (bar, v);
        showAxisStatus (bar);
        return;
    }

    // Alt picks Z and wins over Shift, which picks W. The press only records where it started, so
    // the value does not jump.
    if (! engine.cornersMode() && (e.mods.isAltDown() || e.mods.isShiftDown()))
    {
        modifierAxis = e.mods.isAltDown() ? 2 : 3;
        modifierStartValue = parameterValue (engine.axes[(size_t) modifierAxis]);
        modifierStartY = pos.y;
        return;
    }

    modifierAxis = -1;
    setFromPoint (e.position);
}

void Panel::mouseDrag (const juce::MouseEvent& e)
{
    const Engine::HostCall host (engine);
    if (! engine.dragging)
        return;

    if (barDrag >= 0)
    {
        writeAxis (barDrag, barValue (barDrag == 2 ? zBar : wBar, e.getPosition().y));
        showAxisStatus (barDrag);
    }
    else if (modifierAxis >= 0)
    {
        // The pad's height covers the full range: from 0.5, dragging up 60 pixels in a pad 300
        // high gives 0.5 + 60 / 300 = 0.7. Measuring from the press brings the value back when the
        // pointer comes back.
        writeAxis (modifierAxis, modifierStartValue
                                     + (float) (modifierStartY - e.getPosition().y) / (float) juce::jmax (padArea.getHeight(), 1));
    }
    else
    {
        setFromPoint (e.position);
    }
}

void Panel::mouseUp (const juce::MouseEvent&)
{
    const Engine::HostCall host (engine);
    barDrag = -1;
    modifierAxis = -1;
    letGoOfDot();
    repaint();
}

void Panel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const Engine::HostCall host (engine);
    const auto pos = e.getPosition();
    int axis = -1;
    if (holds (zBar, pos))
        axis = 2;
    else if (holds (wBar, pos))
        axis = 3;
    else if (holds (padArea, pos))
        axis = e.mods.isShiftDown() ? 3 : 2;
    if (axis < 0 || engine.cornersMode())
        return;

    // The larger delta wins, because some systems turn Shift+scroll into a horizontal wheel move.
    const float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    auto* p = engine.axes[(size_t) axis];
    if (p == nullptr)
        return;
    // A wheel step is a step of its own, as a knob's is, unless the hand holds the dot and its step
    // is open already.
    const bool ownStep = ! holdsDot;
    if (ownStep)
        beginStep();
    writeAxisAsOneChange (axis, p->getValue() + 0.5f * delta);
    if (ownStep)
        endStep ({});
}

// Consumes only a plain Escape, and only when onClose is set; other keys return false so that they
// can travel on.
bool Panel::keyPressed (const juce::KeyPress& key)
{
    const Engine::HostCall host (engine);
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && onClose)
    {
        onClose();
        return true;
    }
    return false;
}

void Panel::showAxisStatus (int axis)
{
    if (! onStatus)
        return;
    const int t = engine.axisTarget (axis);
    const auto body = t < 0 ? juce::String ("NOTHING YET (CHOOSE ITS TARGET)")
                            : targetDisplayName (engine, t) + " " + targetValueText (engine, t, targetValue (engine, t));
    onStatus ("PAD  |  " + axisLabel (axis) + "  " + body + "  |  DRAG UP / DOWN  |  DOUBLE-CLICK = DEFAULT");
}
} // namespace orlo::pad
