#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

// Touch zones: parts of a picture that answer the mouse. A zone is a hit test with a hint, a
// cursor and callbacks for a press, a drag along one of two axes and the wheel; the Touch owns the
// zones of one host component and turns the host's mouse events into those calls. It knows nothing
// of what the zones move. Message thread only; it lives as long as its host, and its zones are
// filled once, when the host is built, so pointers into them stay valid.
namespace orlo::anima
{
class Touch;

// One step of a drag or one wheel notch. Axis 1 is up/down, 2 sideways, 0 not chosen yet.
struct Drag
{
    juce::Point<float> start;
    juce::Point<float> offset;   // whole pixels from the press, scaled while Shift is held; (0, wheel) for a wheel step
    juce::Point<float> position; // start + offset; the wheel position for a wheel step
    int axis = 0;
    bool wheel = false;

    // The sideways quantity moves only on a sideways drag; a wheel step always moves up/down.
    bool sideways() const noexcept { return axis == 2 && ! wheel; }
};

struct Zone
{
    juce::String id;
    juce::String hint;
    std::function<bool (juce::Point<float>)> hit;
    bool twoAxis = false;
    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::DraggingHandCursor;
    std::function<void (juce::Point<float>)> press;
    std::function<void (const Drag&, Touch&)> drag;
    std::function<juce::String (int axis)> axisName;
    std::function<juce::RangedAudioParameter* (int axis)> parameter;
};

// Each mouse method returns true when the host should repaint itself.
class Touch
{
public:
    const Zone* zoneAt (juce::Point<float> p) const;

    bool mouseMove (const juce::MouseEvent&, juce::Component& host);
    bool mouseExit (const juce::MouseEvent&);
    bool mouseDown (const juce::MouseEvent&);
    bool mouseDrag (const juce::MouseEvent&);
    bool mouseUp (const juce::MouseEvent&);
    bool mouseDoubleClick (const juce::MouseEvent&);
    bool mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&);

    // Ends the change gesture of every parameter this press or wheel step touched, in order.
    void endGestures();

    std::vector<Zone> zones;
    std::function<void (const juce::String&)> onGesture;
    std::function<void()> onDoubleClick;
    std::function<void (juce::RangedAudioParameter*, const juce::MouseEvent&)> onRightClick;
    juce::String readout;
    float fineFactor = 0.25f;
    float wheelScale = 60.0f;
    const Zone* hovered = nullptr;
    const Zone* active = nullptr;
    bool gestureNamed = false;
    Drag current;
    juce::Array<juce::RangedAudioParameter*> touched;

private:
    juce::Point<float> scaledOffset (const juce::MouseEvent&) const;
    void nameGesture (const Zone&, int axis);
};
} // namespace orlo::anima
