#pragma once

#include "anima/Touch.h"
#include "look/DecipherText.h"
#include "look/GlassCache.h"
#include "look/StrokeCache.h"
#include "look/WindowColours.h"
#include "params/ParamSpec.h"
#include "views/AnimaPaneGeometry.h"
#include "views/EngineReader.h"
#include "views/MeterSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>

class OrloCandelProcessor;

namespace orlo::candel::ui
{
// The rose window's state: its sixteen touch zones, the petals it holds as notes, the values the
// zones' drags start from, and (with the painting) its animation and cached picture. Owned by the
// WindowView, which forwards its mouse events here; built on the message thread with the editor
// and destroyed with it, letting every petal go first. The processor outlives it.
class AnimaPane
{
public:
    AnimaPane (OrloCandelProcessor&, juce::Component& owner);
    ~AnimaPane();

    // Builds the zones and the Touch's callbacks; the first call does it, later calls do nothing.
    void setupZones();

    // Sets a parameter as part of the press in progress, opening its change gesture once.
    void touchParameter (orlo::anima::Touch&, const juce::String& axisName, int index, float value);

    // Where the sun stands, relative to the picture: it follows LIGHT as the engine plays it.
    juce::Point<float> sunPosition() const;

    // The size and scene values the zones are tested against.
    WindowGeometry geometry() const;

    // Lets every petal go and says how many went. A petal whose note-off the full queue refused
    // stays held.
    int releaseAll();

    // The window's text line: the drag readout, else the last readout, else the hovered hint.
    juce::String textLine (double nowMs) const;

    // The animation step, once per editor tick: takes the tick's meters, smooths the glows, moves
    // the scene and regenerates its geometry. True while something in the window still moves.
    bool advance (const MeterSnapshot&);
    // The meters as the pictures take them: every value finite.
    static MeterSnapshot finiteMeters (MeterSnapshot);
    bool advanceAt (const MeterSnapshot&, double nowMs);

    // The window's share of the editor's tick: the animation step, the sun's place, the frame
    // clock and, by the animation rate, whether the window repaints now.
    bool frameStep (const MeterSnapshot&, bool showing, double nowMs);

    // Paints the picture and its badges into the owner's graphics context.
    void paint (juce::Graphics&);
    int paints = 0; // how many times it painted, for tests and benches
    // What the pictures show (the values they read, the glows, the held notes, the size and the
    // skin) as one number: a still window repaints when it changes, the zone layer is kept while
    // it stays. The scene's own motion is not in it.
    std::uint64_t pictureKey() const;
    // True while a picture moves with the scene's clock, so that no layer of them can be kept.
    bool picturesFollowClock() const;
    // The zone pictures over the scene, in area coordinates.
    void drawZones (juce::Graphics&, juce::Rectangle<float>);
    // The value the engine last used for a parameter while it runs, else the parameter's own.
    float liveValue (int index) const;
    juce::Colour petalColour (int pitchClass, float brightness) const;
    // The badges' texts as the painting shows them.
    juce::String readoutBadgeText (double nowMs) const;
    juce::String hintBadgeText() const;

    // The badges a paint lays over the picture, in order, relative to the picture's top left.
    struct Badge
    {
        enum Kind { caption, clock, readout, hint, hold };
        Kind kind;
        juce::String text;
        float x, baseline;
        bool large, alignRight, contrastTest;
    };
    std::vector<Badge> badges (double nowMs) const;

    // The petals and the module pictures, as the window's mouse handling uses them. Each returns
    // true when it took the press (the Touch then sees none).
    bool pressPetal (juce::Point<float> areaPoint);
    void dragPetal (juce::Point<float> areaPoint);
    bool switchModuleAt (juce::Point<float> areaPoint);

    std::function<juce::String()> caption;
    std::function<void (const juce::String&)> onStatus;

    // The frame clock the editor's timer keeps: 0 for 30 frames a second, 1 for 15, 2 still.
    int animaRate = 0;
    double lastFrameMs = 0.0;
    double frameClock = 0.0;
    float frameDt = 0.0f;
    int frameCount = 0;

    OrloCandelProcessor& processor;
    EngineReader reader;
    juce::Component* owner = nullptr;
    juce::Rectangle<float> area;
    MeterSnapshot meters;
    GlassCache glass;
    StrokeCache strokes; // the zone pictures' line art between paints
    orlo::anima::Touch touch;
    WindowColours colours;
    orlo::candel::DecipherText decipher;
    juce::String lastAxisName, valueText;

    std::array<float, 12> pitchGlow {};
    float voiceGlow = 0.0f, holdGlow = 0.0f, sceneClock = 0.0f;
    double lastStepMs = 0.0;

    float startTint = 900.0f, startDepth = 0.3f, startLight = 5000.0f, startSpaceMix = 0.4f, startSpaceDecay = 7.0f,
          startAttack = 1.5f;
    std::array<float, numParams> startValues {};

    std::array<int, 12> heldNotes;
    bool petalMode = false;
    bool adding = true;
    bool heartArmed = false;
    int lastPetal = -1;
    juce::Point<float> pressPosition;
    std::array<float, 12> petalGlow {};

private:
    // The animation step without the geometry, which is made only for a frame that is drawn.
    bool moveOn (const MeterSnapshot&, double nowMs);
    std::uint64_t shownPictureKey = 0;
    bool windowBusy (bool glowMoved) const;
    void moveScene (float dt);
    float plainValue (int index) const;
    void readSharedStarts();
    orlo::anima::Zone makeZone (int row);
    void applyLaw (int row, const orlo::anima::Drag&, orlo::anima::Touch&);
    // Queues one note event; false when the full queue refused it.
    bool queue (int note, bool on);
    // Switches a petal's pitch class to a note, first ending the note it held. False when a
    // refused event left the petal as it was.
    bool holdNote (int pitchClass, int note);
    bool letGo (int pitchClass);

    JUCE_DECLARE_NON_COPYABLE (AnimaPane)
};
} // namespace orlo::candel::ui
