#pragma once

#include "processor/GestureStep.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <vector>

class OrloCandelProcessor;

// The VAIVÉN strip: the shores and the tide in the VAIVÉN section of the editor. It has two faces,
// chosen afresh on every paint and press from the PAD switch: the line (eight shore slots A to H and
// the route line with the ferry) and the pad (a square whose corners are the knobs and shores B to D,
// with the puck, and four corner rows beside it). A click on a shore opens the shore menu; a drag on
// the line or the pad moves the position knobs as one undo step.
//
// Message thread only. The editor owns one strip for its whole life and repaints it on its tick; the
// strip has no timer of its own. Its geometry is plain functions (below) that tests can check.
namespace orlo::candel::ui
{
// What the strip shows, read from the processor once per paint or press.
struct StripState
{
    bool on = false;             // VAIVÉN on
    bool pad = false;            // the pad face
    bool tide = false;
    int tideShape = 0;
    int route = 2;               // shores on the route, 2 to 8
    float pos = 0.0f;            // the knob position on the line
    float heardLine = 0.0f;      // where the ferry is drawn: the engine's when VAIVÉN is on, else pos
    float padX = 0.0f, padY = 0.0f;        // the knob position on the pad
    float heardPadX = 0.0f, heardPadY = 0.0f;
    std::array<bool, 8> engaged {};        // slot 0 always; 1..7 when that shore is stored
    std::array<juce::String, 8> names;     // the stored shores' names as written
};

StripState readStripState (const OrloCandelProcessor&);

namespace strip
{
constexpr float slotTop = 0.0f, slotHeight = 30.0f;
constexpr float lineY = 43.0f;
constexpr float ferryTop = 32.0f;       // presses from here down move the ferry
constexpr float rowLeft = 160.0f, rowHeight = 19.0f, rowPitch = 21.0f;

// Line face.
float slotWidth (float width) noexcept;
juce::Rectangle<float> slotArea (float width, int slot) noexcept;
// The slot under a point of the slot row, or -1 (between slots, below the row).
int slotAt (float width, juce::Point<float> p) noexcept;
float lineLength (float width, int route) noexcept;
float lineX (float width, int route, float position) noexcept;
// The ferry position a press or drag at x asks for, 0 to 1.
float ferryValueAt (float width, int route, float x) noexcept;

// Pad face.
float padSide (float height) noexcept;
juce::Point<float> padPixel (float side, float fx, float fy) noexcept;
juce::Point<float> padValueAt (float side, juce::Point<float> p) noexcept;
bool inPuckArea (float side, juce::Point<float> p) noexcept;
// Corner weights W, X, Y, Z of a pad position.
std::array<float, 4> cornerWeights (float x, float y) noexcept;
juce::Point<float> cornerPosition (int corner) noexcept; // W (0,0), X (1,0), Y (0,1), Z (1,1)
juce::Rectangle<float> cornerRowArea (float width, int row) noexcept;
// The corner row under a point, 0 (W) to 3 (Z), or -1.
int cornerRowAt (float width, juce::Point<float> p) noexcept;
// The tide's path on the pad, 97 points in pad coordinates (0 to 1, y up) around the knob position.
std::vector<juce::Point<float>> tidePath (int shape, float knobX, float knobY);
} // namespace strip

class VaivenStrip : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit VaivenStrip (OrloCandelProcessor&);
    ~VaivenStrip() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void (const juce::String&)> onStatus;

    // How a menu reaches the screen: by default shown asynchronously in the strip's look over the
    // given screen area. Tests answer menus through it.
    using MenuShower = std::function<void (juce::PopupMenu, juce::Rectangle<int> screenArea, std::function<void (int)> onResult)>;
    MenuShower showMenu;
    // Opens the MIDI learn menu for targets under a title; the editor's MIDI menu by default.
    std::function<void (const juce::Array<int>& targets, const juce::String& title)> openMidiMenu;

    // The result handler a shore menu for this index gets: it finds the strip again before it acts.
    std::function<void (int)> shoreMenuResult (int index, const juce::Array<juce::File>& presetFiles);

    bool isDraggingFerry() const noexcept { return draggingFerry; }
    bool isDraggingPuck() const noexcept { return draggingPuck; }
    // Ends a drag in progress as its release would (the window stopped being seen under the hand).
    void letGo();

private:
    void showShoreMenu (int index);
    void beginDrag (const juce::String& label, std::initializer_list<int> targets);
    // Ends the drag in progress, if any: its gestures close and its values join its step.
    void endDrag();
    void setParam (int index, float plain);
    void report (const juce::String& line) const;
    void paintLine (juce::Graphics&, const StripState&);
    void paintPad (juce::Graphics&, const StripState&);
    void paintCornerRows (juce::Graphics&, const StripState&, const std::array<float, 4>& weights);

    // The state under the host-call lock (a host may restore a state on its own thread); a paint
    // that finds the lock held shows what the last one read.
    StripState readState (bool waitForHost);

    OrloCandelProcessor& processor;
    GestureStep step { processor };
    bool draggingFerry = false;
    bool draggingPuck = false;
    StripState lastState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaivenStrip)
};
} // namespace orlo::candel::ui
