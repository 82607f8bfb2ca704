#pragma once

#include "processor/GestureStep.h"
#include "views/EngineReader.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class OrloCandelProcessor;
namespace orlo::candel { struct Sample; }

// The waveform panel of LA VOZ: the recording's peak overview, the lit loop (START and LENGTH), the
// play position, and drags that set START (LENGTH with Shift), each one named undo step. Message
// thread; a child of the editor's content for the editor's whole life.
class SampleView : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    explicit SampleView (OrloCandelProcessor&);
    ~SampleView() override;

    std::function<void()> onLoad;

    // Play position as a fraction of the recording; below 0 hides the marker. The editor writes it.
    float playPosition = -1.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isDragging() const noexcept { return dragging; }
    // Ends a drag in progress as its release would (the window stopped being seen under the hand).
    void letGo();

    // The loop START and LENGTH to show: the engine's while it runs, else the knobs'.
    std::pair<float, float> shownLoop() const;

    // The caption under the waveform: the name, three blanks and the length ("CHOIR   12.5 S").
    juce::String captionText() const;

    static constexpr const char* hintText =
        "DROP A RECORDING HERE (A VOICE, A CHURCH, A DRONE)  |  DOUBLE-CLICK TO LOAD  |  OR REC IN";

private:
    void endDrag();

    // The recording as last read while no host restore was replacing it: a host may swap the
    // sample on its own thread, under the processor's host-call lock.
    std::shared_ptr<orlo::candel::Sample> currentSample() const;

    OrloCandelProcessor& processor;
    GestureStep step { processor };
    orlo::candel::ui::EngineReader engine;
    mutable std::shared_ptr<orlo::candel::Sample> lastSample;
    float lengthAtDown = 0.0f;
    float xAtDown = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleView)
};
