#pragma once

#include "views/HistoryPanel.h"
#include "views/RandomDock.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <memory>

class OrloCandelProcessor;

// The editor's four overlays over its content: the ORLO PAD panel, HISTORY, the RANDOM dock and the
// RESET panel. At most one is open; opening one closes the others, and every open or close cancels
// an armed MIDI learn. An overlay's own close button and Escape close it through a posted call, so
// it is never deleted inside its own handler, and a late call after the editor has gone does
// nothing. The docks' settings are stored when they close and restored when they open. The editor
// owns one of these for its whole life; message thread only.
namespace orlo::candel::ui
{
enum class Overlay
{
    pad,
    history,
    random,
    reset
};

class Overlays
{
public:
    // What the overlays need of the editor.
    struct Host
    {
        std::function<juce::PropertiesFile*()> settings;       // may give null: nothing is stored
        std::function<void (const juce::String&)> setStatus;   // the one status line
        std::function<void()> layout;                          // the editor's layout, which calls place()
        std::function<juce::Button* (Overlay)> key;            // the header key lit while it is open
        std::function<void()> hideThanks;                      // closes the thanks page when it shows
        // The ORLO PAD panel, built with the current skin's colours; the argument is its posted close.
        std::function<std::unique_ptr<juce::Component> (std::function<void()> close)> makePadPanel;
        std::function<void()> afterReset;                      // repaints what a RESET changed
    };

    Overlays (OrloCandelProcessor&, juce::Component& editor, juce::Component& content, Host);
    // Deletes whatever is open without storing a dock's settings.
    ~Overlays();

    void toggle (Overlay);
    bool isOpen (Overlay kind) const noexcept { return get (kind) != nullptr; }
    juce::Component* get (Overlay kind) const noexcept { return shown[(size_t) kind].get(); }
    RandomDock* randomDock() const noexcept { return dynamic_cast<RandomDock*> (get (Overlay::random)); }
    RandomDock* resetPanel() const noexcept { return dynamic_cast<RandomDock*> (get (Overlay::reset)); }
    HistoryPanel* historyPanel() const noexcept { return dynamic_cast<HistoryPanel*> (get (Overlay::history)); }
    juce::Component* padPanel() const noexcept { return get (Overlay::pad); }

    // The close an overlay's own button runs: posted, and only acting if the kind is still open.
    std::function<void()> postedClose (Overlay);

    // Sets the bounds of the open overlays on the 1400 x 864 content.
    void place();

    // A skin change: an open pad panel is closed and built again in the new colours.
    void rebuildPadPanel();

    // The editor's tick: ORIGINAL follows the processor; a MIDI RANDOM request opens the dock with
    // its stored ticks and rolls at once.
    void tick();
    // The MIDI RANDOM request alone: a hidden window serves it too.
    void serveRandomRequest();

private:
    void open (Overlay);
    void close (Overlay);
    void cancelMidiLearn (bool opening);
    std::unique_ptr<juce::Component> build (Overlay);
    void lightKey (Overlay, bool lit);

    OrloCandelProcessor& processor;
    juce::Component& editor;
    juce::Component& content;
    Host host;

    // Indexed by Overlay; empty while closed.
    std::array<std::unique_ptr<juce::Component>, 4> shown;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Overlays)
    JUCE_DECLARE_NON_COPYABLE (Overlays)
};
} // namespace orlo::candel::ui
