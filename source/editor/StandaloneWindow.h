#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

// The standalone program's own window work, done from the editor's tick: the editor keeps its
// aspect unless the window is maximised, full screen or in kiosk mode; with ORLO_WINDOW_CHECK set
// it reports each new fit of the editor in its window ("ORLO FIT ..."); and once, the holder's
// window becomes a native window with all three title-bar buttons ("ORLO WINDOW ..."), its client
// area where the holder's window stood. Made only in the standalone program; lives as long as its
// editor. Message thread.
namespace orlo::candel::ui
{
class StandaloneWindow
{
public:
    explicit StandaloneWindow (juce::AudioProcessorEditor& editor);

    void tick();

    // Where the two report lines go (standard output, flushed); tests put their own in.
    std::function<void (const juce::String&)> print;

    // The report lines, as they are written.
    static juce::String fitLine (juce::Rectangle<int> window, juce::Rectangle<int> editor);
    static juce::String windowLine (bool native, bool close, bool minimise, bool zoom, bool resize, juce::Rectangle<int> bounds);

    // A remembered window rectangle fitted into a display's user area below a 32-pixel strip.
    static juce::Rectangle<int> fitBelowStrip (juce::Rectangle<int> window, juce::Rectangle<int> area);

private:
    void keepAspect();
    void reportFit();
    void goNative();
    void settle();
    bool checking() const;

    juce::AudioProcessorEditor& editor;
    juce::Point<int> settleAt;
    int settleTicks = 0;
};
} // namespace orlo::candel::ui
