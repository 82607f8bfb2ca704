#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// The editor's controls as data: one row per control the editor builds, in the order it builds and
// attaches them (the header, the window view, then the sound sections from HOLD to the LFO scopes).
// The editor's constructor walks the rows and calls the attach operation of each row's kind; the
// layout joins the rows to their rectangles by name (ContentLayout.h). Built once on first use,
// read on the message thread, lives until the program ends.
namespace orlo::candel::ui
{
enum class ControlKind
{
    toggle,  // a text button attached to an on/off parameter ("style" = look)
    knob,    // a rotary knob attached to a parameter ("side" = look, caption drawn under it)
    slider,  // a linear fader attached like a knob, without caption (PAD X, PAD Y)
    choice,  // a combo box holding the parameter's choices
    button,  // a plain text button running a command (LOAD, KEEP, "<", SAVE ...)
    iconKey, // a header key drawn from a glyph
    skin,    // the header's skin switch
    spot,    // the clickable product title
    view     // a view without a parameter (window view, sample view, shores strip, LFO scope)
};

// The plate a control sits on. The header has no plate of its own.
enum class Section
{
    header, window, mixer, zov, voz, vidrio, aliento, espacio, vaiven, claustro, celosia, lfo
};

struct ControlRow
{
    ControlKind kind = ControlKind::button;
    Section section = Section::header;
    int param = -1;          // parameter index 0 .. 117, or -1 for a control without a parameter
    juce::String name;       // unique: the parameter identifier, or the control's own name ("load", "lfoScope2")
    juce::String caption;    // a button's text, a knob's caption, an icon key's construction text
    juce::String look;       // "style" of a button, "side" of a knob or slider; empty for none
    bool bipolar = false;    // the knob's arc is drawn from the centre
    juce::String tooltip;
    int midiTarget = -1;     // what a right click learns: the parameter, an action 100000 + n, or -1
    int glyph = -1;          // icon keys only
    bool vertical = false;   // sliders only: PAD Y stands upright
};

// Every control, in attach order.
const std::vector<ControlRow>& controlRows();

// The row of a name, or nullptr.
const ControlRow* findControlRow (const juce::String& name);

// The row attached to a parameter, or nullptr.
const ControlRow* findControlRowForParam (int param);

// Whether the editor's timer keeps the control's "heard" mark: VAIVÉN's own controls never show
// one (knobs 42 .. 52, which also leaves out TEMPO; buttons and boxes 42 .. 48 and 50 .. 52).
bool joinsHeardList (const ControlRow&);

// MIDI-learnable actions that header and sample buttons carry as "midiTarget".
namespace action
{
constexpr int random = 100000, nextPreset = 100001, previousPreset = 100002, hold = 100003,
              tide = 100004, recIn = 100005;
}

// Names of the controls without a parameter.
namespace control
{
inline const char* const titleSpot = "titleSpot";
inline const char* const previous = "previous";
inline const char* const presetName = "presetName";
inline const char* const next = "next";
inline const char* const save = "save";
inline const char* const random = "random";
inline const char* const undo = "undo";
inline const char* const redo = "redo";
inline const char* const history = "history";
inline const char* const reset = "reset";
inline const char* const orloPad = "orloPad";
inline const char* const midi = "midi";
inline const char* const skin = "skin";
inline const char* const windowView = "windowView";
inline const char* const load = "load";
inline const char* const empty = "empty";
inline const char* const recIn = "recIn";
inline const char* const sampleView = "sampleView";
inline const char* const keep = "keep";
inline const char* const bitacora = "bitacora";
inline const char* const vaivenStrip = "vaivenStrip";
// The LFO scopes are "lfoScope1" .. "lfoScope3".
juce::String lfoScope (int lfoNumber);
} // namespace control
} // namespace orlo::candel::ui
