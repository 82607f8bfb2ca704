#pragma once

#include "pad/PadTemplate.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <vector>

// The ORLO PAD overlay: the editor lays it over its content, and through it a musician plays the pad
// (the dot, the Z and W bars), chooses what each slot moves, switches HOLD and DRIVE and keeps
// templates. It owns no pad setting: everything lives in the engine's PAD state and the four axis
// parameters, so closing it leaves the pad working. Message thread only; the editor creates it when
// the ORLO PAD opens and deletes it when it closes (the panel never deletes itself).
//
// Split by concern: PadPanel.cpp (construction, buttons, refresh, the release of the dot),
// PadPanelInput.cpp (pointer, wheel, keys), PadPanelPaint.cpp (picture and 33 ms tick),
// PadPanelLayout (the geometry as numbers), PadPanelMenus (the menus as builders and handlers).
namespace orlo::pad
{
class Engine;

// Colours, title, font and header painter, chosen by the editor from its skin.
struct Style
{
    juce::String title { "PAD" };
    juce::Colour panelColour { 0xff1b1c1a };
    juce::Colour padColour { 0xff111210 };
    juce::Colour textColour { 0xffe8e4d8 };
    juce::Colour dimColour { 0xff8a877d };
    juce::Colour accentColour { 0xffd9a441 };
    juce::Colour lineColour { 0xff3a3a36 };
    std::function<juce::Font (float)> font;
    std::function<void (juce::Graphics&, juce::Rectangle<float>, const juce::String&)> paintHeader;
};

// One recent dot position (normalised, y upwards) and how far it has faded (0 new, 1 gone).
struct TrailPoint
{
    float x = 0.0f, y = 0.0f;
    float fade = 1.0f;
};

class Panel : public juce::Component,
              public juce::Timer
{
public:
    using LearnFn = std::function<void (std::vector<int>, const juce::String&, juce::Component*)>;
    using StatusFn = std::function<void (const juce::String&)>;

    Panel (Engine& engine, Style style, LearnFn onLearn, StatusFn onStatus);
    ~Panel() override;

    // Set by the editor after construction; CLOSE and Escape call it.
    std::function<void()> onClose;

    // One step of the player's: the hand takes the dot (or a bar) and lets go, however the letting go
    // comes (a release, or the panel closing under the hand); one wheel step; RESET; a switch, a drag
    // of the size or a menu's pick, each of which writes the pad's settings. The editor opens
    // its undo step before the first move, so that the jump of the dot to the pointer is part of it,
    // and closes it after the last: with the name given, or, when that is empty, named after what
    // changed (no step at all when nothing did).
    std::function<void()> onGestureStart;
    std::function<void (const juce::String& name)> onGestureEnd;

    // Brings every control up to date with the engine.
    void refresh();
    // Lets go of the dot or a bar held by the pointer, as a release would.
    void letGo();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // One step of the 33 ms timer, for tests that drive it themselves.
    void runTimerTick() { timerCallback(); }

    // The result handlers of the asynchronous menus and of the name prompt. Each holds a safe pointer
    // to the panel and does nothing once the panel is gone; the shows use them, tests call them.
    std::function<void (int)> templatesMenuHandler (std::vector<PadTemplate> userListAtMenuTime);
    std::function<void (int, const juce::String&)> namePromptHandler();
    std::function<void (int)> targetMenuHandler (int slot);
    // A DRIVE choice menu's handler: ids 1..6 apply the choices 0..5 (applyShapeChoice, applyRateChoice).
    std::function<void (int)> choiceMenuHandler (void (*apply) (Engine&, int));

    // Controls and areas, for tests and the editor's own checks.
    juce::TextButton targetButtons[4], signButtons[4];
    juce::TextButton onButton { "ON" }, modeButton { "AXES" }, holdButton { "HOLD" }, resetButton { "RESET" },
        templatesButton { "TEMPLATES" }, randomButton { "RANDOM" }, closeButton { "CLOSE" }, driveButton { "DRIVE" },
        shapeButton, rateButton;
    juce::Slider sizeSlider;

    juce::Rectangle<int> padArea, zBar, wBar;
    const std::array<TrailPoint, 32>& getTrail() const noexcept { return trail; }
    juce::Random targetRandom;

private:
    void timerCallback() override;
    // The action, run while it holds the host's restore lock.
    std::function<void()> hostCall (std::function<void()> action);

    // Buttons. A switch flips after the running grab ends.
    void flipSwitch (const juce::Identifier& key, bool current);
    void flipCornerSign (int slot);
    void resetPad();
    void randomTargets();

    // Menus and the name prompt (the builders and handlers live in PadPanelMenus).
    void showTemplates();
    void askTemplateName();
    void showTargetMenu (int slot);
    void showChoice (juce::Button& anchor, const juce::String& title, int current, int count,
                     juce::String (*name) (int), std::function<void (int)> chosen);
    void showMenu (const juce::PopupMenu& menu, juce::Component& anchor, std::function<void (int)> handler);
    void report (const juce::String& text);

    // Pointer.
    void takeDot();
    void letGoOfDot();
    void releaseDot();
    void beginStep();
    void endStep (const juce::String& name);
    // A switch of the pad's settings as one step of its own, then the panel shows it.
    void switchAsOneStep (const std::function<void()>& change);
    // Moves an axis as one change for the host (the pointer holding the dot has its gesture open).
    void writeAxisAsOneChange (int axis, float normalised);
    void setFromPoint (juce::Point<float> position);
    float barValue (const juce::Rectangle<int>& bar, int y) const;
    void writeAxis (int axis, float normalised);
    void showAxisStatus (int axis);

    // Picture.
    juce::Font font (float height) const;
    juce::Point<float> toScreen (float x, float y) const;
    void paintBar (juce::Graphics&, int axis);
    void paintDrivePath (juce::Graphics&);
    void paintAxesLabels (juce::Graphics&, juce::Point<float> dot);
    void paintCorners (juce::Graphics&, juce::Point<float> dot, float x, float y);

    Engine& engine;
    Style padStyle;
    LearnFn onLearn;
    StatusFn onStatus;

    int barDrag = -1;
    int modifierAxis = -1;
    int modifierStartY = 0;
    int lastRevision = -1;
    float modifierStartValue = 0.0f;
    bool lastCorners = false;
    bool holdsDot = false; // this panel set the engine's dragging and owes it a release

    std::array<TrailPoint, 32> trail {};
    int trailHead = 0;
    float lastDotX = -1.0f, lastDotY = -1.0f;

    juce::Component::SafePointer<juce::AlertWindow> namePrompt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace orlo::pad
