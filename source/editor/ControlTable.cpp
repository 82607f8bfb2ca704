/*
 * Turns tables of literals into one flat list of ControlRow holding captions, looks, tooltips and
 * MIDI targets. buildRows takes the header first, then the window view, the sections' tables, the
 * CLAUSTRO modules with LA CELOSÍA among them, and the LFOs last; makeRow fills the rows outside
 * the header. controlRows builds the list at its first call and keeps it, and both find functions
 * return pointers into it. A row's name is the key it shares with the placements in ContentLayout.
 * The tables give parameters by number, so they depend on the order of paramSpecs().
 */
#include "editor/ControlTable.h"
#include "params/ParamSpec.h"

namespace orlo::candel::ui
{
namespace
{
using K = ControlKind;

// Captions and tooltips hold accented letters, which juce::String's plain const char* constructor
// does not expect, so they are read as UTF-8 here. Null becomes an empty string, which lets a
// table row with a parameter leave its name as nullptr.
juce::String text (const char* utf8) { return utf8 != nullptr ? juce::String::fromUTF8 (utf8) : juce::String(); }

// A row as written in a section's table: kind, parameter, name (controls without a parameter),
// caption, look, bipolar, tooltip.
struct Fixed
{
    // The tables fill these fields by position. Name, caption, look and tooltip have the same
    // type, so two of them swapped in a row would still compile and show up only in the editor.
    ControlKind kind;
    // An index into paramSpecs(), written as a plain number, or -1 for a control without a
    // parameter. A parameter inserted in the middle of paramSpecs() shifts the later ones, and the
    // numbers in these tables then have to be shifted with it.
    int param;
    // Needed when param is -1, because it is then the row's key; with a parameter it is nullptr
    // and the id is used.
    const char* name;
    // Empty for choice boxes, sliders and views. BITÁCORA's button is empty too, because its text
    // depends on the voyage's name and comes from bitacoraButtonText.
    const char* caption;
    const char* look;
    // True for controls whose value goes both ways from a middle: in these tables OCTAVE, LA VOZ's
    // TUNE and LA CELOSÍA's ENV.
    bool bipolar;
    const char* tooltip;
};

// The header, left to right, and the window view.
struct Header
{
    // Apart from Fixed because the header's controls have no parameter and need two fields of
    // their own, midiTarget and glyph. Without a parameter the name is the sole key, so it has to
    // be set in each row.
    ControlKind kind;
    const char* name;
    // Null and empty differ here. Null makes buildRows use the tooltip as the caption, so UNDO's
    // row gets "UNDO (Ctrl-Z)"; an empty string stays empty, as for the preset name.
    const char* caption;
    const char* look;
    // The action a MIDI controller can be linked to, or -1. The previous and next arrows and
    // RANDOM have one. It is written out because makeRow's way of taking the parameter's number
    // does not work without a parameter.
    int midiTarget;
    // The icon's number on an icon key, -1 on the other header controls. The numbers do not follow
    // the rows: the WXYZ key carries 7 and MIDI, after it, 5. A row that moves has to take its
    // number along.
    int glyph;
    const char* tooltip;
};

// The names also appear in addHeader of ContentLayout, which gives them their rectangles. A new
// header control needs an entry in both places: a row without a placement is hidden.
const Header headerRows[] = {
    { K::spot, control::titleSpot, "", "", -1, -1, "THANK YOU: the people behind this" },
    { K::button, control::previous, "<", "icon", action::previousPreset, -1, "The previous preset (one undo step)" },
    { K::button, control::presetName, "", "preset", -1, -1,
      "PRESETS: click for the list: ÁNGELES, VOCES, IGLESIAS, CIELO, NOCHE, TU VOZ. A preset is one undo step (UNDO brings back what you had); it never changes your sample, its ROOT or HOLD" },
    { K::button, control::next, ">", "icon", action::nextPreset, -1, "The next preset (one undo step)" },
    { K::button, control::save, "SAVE", "", -1, -1,
      "SAVE these settings as one of MY PRESETS (Music / Hollin Ravivaz / ORLO CANDEL / Presets)" },
    { K::iconKey, control::random, nullptr, "", action::random, 0,
      "RANDOM: pick what changes (ZOV, VOZ, VIDRIO, ALIENTO, ESPACIO, CLAUSTRO, CELOSIA, MIXER, LFO) and how much, then ROLL. A pad stays a pad. ORIGINAL takes you back" },
    // The keys are Ctrl on Linux, not the command key.
    { K::iconKey, control::undo, nullptr, "", -1, 1, "UNDO (Ctrl-Z)" },
    { K::iconKey, control::redo, nullptr, "", -1, 2, "REDO (Ctrl-Shift-Z)" },
    { K::iconKey, control::history, nullptr, "", -1, 3, "HISTORY: every change, newest at the top; click one to go back to it" },
    { K::iconKey, control::reset, nullptr, "", -1, 4,
      "RESET: choose what goes back to the start, part by part. Everything else stays; UNDO takes it back" },
    { K::iconKey, control::orloPad, nullptr, "", -1, 7,
      "WXYZ: the ORLO PAD. X, Y, Z and W each move a control of CANDEL (or four corners blend), with TEMPLATES, HOLD, DRIVE and MIDI LEARN. Not VAIVEN's PAD: that one crosses between shores" },
    // MIDI is built with its short name; the long text is its tooltip.
    { K::iconKey, control::midi, "MIDI", "", -1, 5,
      "MIDI: what your controller is linked to. Right-click any knob, switch or fader > MIDI LEARN; PROGRAM CHANGE picks a preset" },
    { K::skin, control::skin, "skin", "", -1, -1,
      "SKIN (NOCHE / ORLO) and SIZE (70 to 175 %). You can also drag the bottom-right corner." },
};

// THE MIXER, HOLD first
const Fixed mixerRows[] = {
    { K::toggle, 41, nullptr, "HOLD", "roll", false,
      "HOLD: the notes keep sounding after you let go. Play a new chord (with no key down) and the old one lets go. Press again (or Esc, or double-click the window) to let everything go. No preset holds or lets go" },
    { K::knob, 38, nullptr, "ZOV", "text", false,
      "ZOV: the synth's level (02 LA ZOV)" },
    { K::knob, 39, nullptr, "VOZ", "text", false,
      "VOZ: your sample's level (03 LA VOZ)" },
    { K::knob, 40, nullptr, "OUT", "text", false,
      "OUT: the level of everything that leaves CANDEL" },
    { K::knob, 49, nullptr, "TEMPO", "text", false,
      "TEMPO: the app's own clock for the LFOs and VAIVÉN's tide (in a DAW, CANDEL follows the song)" },
    { K::toggle, 53, nullptr, "LOCK", "pill", false,
      "MIX LOCK: on = loading a preset leaves THE MIXER as it is (ZOV, VOZ, OUT), so your levels stay put while you browse" },
};

// LA ZOV
const Fixed zovRows[] = {
    { K::toggle, 0, nullptr, "ZOV", "roll", false,
      "ZOV: the synth, on / off (OFF keeps every setting). Light that is made: a choir, an organ, glass, breath, a halo of sines" },
    { K::choice, 1, nullptr, "", "", false,
      "MODEL: CORO (a choir: breath through vowels, straight tone), ÓRGANO (pipes in stone), CRISTAL (bowed glass), ALIENTO (wind through the nave), HALO (a cloud of sines). No FM anywhere" },
    { K::knob, 2, nullptr, "FORM", "roll", false,
      "FORM: the model's own shape. CORO: the VOWEL (U O A E I). ÓRGANO: the STOPS (one flute .. full plenum). CRISTAL: the GLASS (a glass harmonica .. bowls). ALIENTO: the AIR (airy .. whistled). HALO: the PARTIALS (low .. high)" },
    { K::knob, 3, nullptr, "VOICES", "roll", false,
      "VOICES: how many for each note: singers, pipes, glasses, harmonics (ALIENTO) or copies of the halo" },
    { K::knob, 7, nullptr, "OCTAVE", "roll", true,
      "OCTAVE: LA ZOV up or down (LA VOZ plays from its ROOT)" },
    { K::knob, 4, nullptr, "SPREAD", "roll", false,
      "SPREAD: how far apart the voices are in pitch (0 .. 40 cents): a hair apart is a choir, far apart a cluster" },
    { K::knob, 5, nullptr, "BREATH", "roll", false,
      "BREATH: the air in the tone (the singers' breath, the organ's wind, the finger on the glass)" },
    { K::knob, 6, nullptr, "MOTION", "roll", false,
      "MOTION: each voice wanders on its own, slowly (never a vibrato); CRISTAL: how fast its pairs beat; HALO: how its partials come and go" },
};

// LA VOZ; the sample row runs between MODE and START
const Fixed vozRows[] = {
    { K::toggle, 8, nullptr, "VOZ", "roll", false,
      "VOZ: your sample, on / off (OFF keeps every setting and the sample)" },
    { K::choice, 9, nullptr, "", "", false,
      "MODE: LOOP (plays and loops from START, the seam crossfaded), STRETCH (grains walk through at SCAN: held for minutes without changing pitch), FREEZE (one moment held for good), SMEAR (the recording dissolves into a cloud)" },
    { K::button, -1, control::load, "LOAD", "pill", false,
      "LOAD: a recording (WAV, AIFF, FLAC, MP3) for LA VOZ. Or drop it anywhere on CANDEL. One undo step; the song keeps its file" },
    { K::button, -1, control::empty, "EMPTY", "pill", false,
      "EMPTY: LA VOZ without a sample (one undo step: UNDO brings it back)" },
    { K::button, -1, control::recIn, "REC IN", "pill", false,
      "REC IN: record what comes in (the input, or SIDE IN in a DAW that gives instruments no input). Press: it waits for sound, then records (up to 60 s). Press again to keep it: it becomes LA VOZ, saved in Music / Hollin Ravivaz / ORLO CANDEL / Takes. One undo step. The meter beside it shows the input; the input is never heard by itself" },
    { K::view, -1, control::sampleView, "", "", false,
      "YOUR SAMPLE: the lit part is the loop. Drag = START, SHIFT-drag = LENGTH, double-click = LOAD" },
    { K::knob, 10, nullptr, "START", "roll", false,
      "START: where LA VOZ begins (and FREEZE stays)" },
    { K::knob, 11, nullptr, "LENGTH", "roll", false,
      "LENGTH: how much of the recording the loop takes" },
    { K::knob, 12, nullptr, "SCAN", "roll", false,
      "SCAN (STRETCH): how fast the grains walk through the loop. 0 = still, 100 % = as fast as it was recorded" },
    { K::knob, 13, nullptr, "GRAIN", "roll", false,
      "GRAIN: each grain's length (20 ms .. 1 s): short = shimmering, long = smooth" },
    { K::knob, 14, nullptr, "SMEAR", "roll", false,
      "SMEAR: how far the grains scatter (SMEAR mode: and how many go backwards, a little out of tune)" },
    { K::knob, 15, nullptr, "DENSITY", "roll", false,
      "DENSITY: how many grains overlap (1 .. 8)" },
    { K::knob, 16, nullptr, "XFADE", "roll", false,
      "XFADE (LOOP): how long the crossfade that hides the loop's seam is (up to half the loop)" },
    { K::knob, 17, nullptr, "ROOT", "roll", false,
      "ROOT: the note your recording is. Play that key and you hear it as it was. A preset never changes it" },
    { K::knob, 18, nullptr, "TUNE", "roll", true,
      "TUNE: LA VOZ up or down (-24 .. +24 semitones, finely)" },
};

// EL VIDRIO
const Fixed vidrioRows[] = {
    { K::toggle, 19, nullptr, "VIDRIO", "roll", false,
      "VIDRIO: the coloured glass every voice passes through, on / off (OFF keeps every setting)" },
    { K::knob, 20, nullptr, "TINT", "roll", false,
      "TINT: where the glass's three colour peaks sit: 200 Hz amber .. 4 kHz blue. In the window: drag round the rose" },
    { K::knob, 21, nullptr, "DEPTH", "roll", false,
      "DEPTH: how much of the light is the glass's colour (0 clear .. 100 % deep). On LA VOZ it makes any recording sing. In the window: in / out on the rose" },
    { K::knob, 22, nullptr, "LIGHT", "roll", false,
      "LIGHT: how much light comes through (a gentle low-pass, 300 Hz .. 18 kHz). In the window: the sun" },
    { K::knob, 23, nullptr, "BLOOM", "roll", false,
      "BLOOM: the light opens as the note breathes in (dark at the start, bright when it has arrived)" },
    { K::knob, 24, nullptr, "LOW CUT", "roll", false,
      "LOW CUT: the floor (20 .. 600 Hz), so a big pad leaves room under it" },
};

// EL ALIENTO, which has no switch
const Fixed alientoRows[] = {
    { K::knob, 25, nullptr, "ATTACK", "roll", false,
      "ATTACK: how long a note takes to arrive (5 ms .. 20 s). In the window: drag the sky" },
    { K::knob, 26, nullptr, "DECAY", "roll", false,
      "DECAY: how long it takes to settle to SUSTAIN" },
    { K::knob, 27, nullptr, "SUSTAIN", "roll", false,
      "SUSTAIN: the level it holds while the key is down" },
    { K::knob, 28, nullptr, "RELEASE", "roll", false,
      "RELEASE: how long it takes to fade after you let go (50 ms .. 30 s)" },
    { K::knob, 29, nullptr, "VELOCITY", "roll", false,
      "VELOCITY: how much your touch matters (0 = every note the same)" },
    { K::knob, 30, nullptr, "DRIFT", "roll", false,
      "DRIFT: each note's own slow wander in pitch, level and place" },
    { K::knob, 31, nullptr, "WIDTH", "roll", false,
      "WIDTH: how far apart the voices stand (0 = one point)" },
};

// EL ESPACIO
const Fixed espacioRows[] = {
    { K::toggle, 32, nullptr, "ESPACIO", "roll", false,
      "ESPACIO: the space, on / off (OFF keeps every setting)" },
    { K::choice, 33, nullptr, "", "", false,
      "TYPE: HALL, ROOM, PLATE, SPRING, SHIMMER (an octave up, fed back), CLOUD (the suite's spaces)" },
    { K::knob, 34, nullptr, "SIZE", "roll", false,
      "SIZE: how big the space is" },
    { K::knob, 35, nullptr, "DECAY", "roll", false,
      "DECAY: how long the space rings (0.5 .. 30 s). In the window: the shafts' length (drag them sideways)" },
    { K::knob, 36, nullptr, "PRE", "roll", false,
      "PRE-DELAY: the gap before the space answers (0 .. 250 ms)" },
    { K::knob, 37, nullptr, "MIX", "roll", false,
      "MIX: 0 = no space, 100 % = only the space (none of the dry pad). In the window: the shafts (drag up / down)" },
};

// VAIVÉN
const Fixed vaivenRows[] = {
    { K::toggle, 42, nullptr, "VAIVÉN", "roll", false,
      "VAIVÉN: ON = the sound crosses between SHORES (A is the knobs now, B .. H are presets you took). THE MIXER and the LFOs never cross: they stay on your knobs (the LFOs keep moving on top). Every knob's lit ring shows what is heard. OFF = the knobs alone; the shores stay" },
    { K::choice, 44, nullptr, "", "", false,
      "ROUTE: how many shores the ferry visits, in order (A, B, C ...)" },
    { K::choice, 48, nullptr, "", "", false,
      "CROSSING: how long one shore-to-shore trip takes when you send the ferry. CUT = at once" },
    { K::toggle, 45, nullptr, "TIDE", "roll", false,
      "TIDE: the ferry crosses on its own, locked to the song (so every bounce is the same)" },
    { K::choice, 46, nullptr, "", "", false,
      "TIDE RATE: how long one tide takes" },
    { K::choice, 47, nullptr, "", "", false,
      "TIDE SHAPE: SINE = always crossing, out and back. RAMP = out, then a cut back to A. STEP = a cut to each shore. HOLD = waits at each shore, then crosses" },
    { K::toggle, 50, nullptr, "PAD", "pill", false,
      "PAD: the shores on a square instead of a line. Corners W (the knobs), X (B), Y (C), Z (D): drag the puck and the sound blends between all four. TIDE carries the puck: SINE a circle, RAMP a figure 8, STEP each corner, HOLD around the corners" },
    { K::slider, 51, nullptr, "", "text", false,
      "PAD X: the puck toward X (and Z). MIDI-learn it to play the pad from your controller" },
    { K::slider, 52, nullptr, "", "text", false,
      "PAD Y: the puck toward Y (and Z). MIDI-learn it to play the pad from your controller" },
    { K::knob, 43, nullptr, "FERRY", "roll", false,
      "VAIVÉN: where the ferry goes, from shore A to the last shore of the route. It gets there in CROSSING time" },
    { K::button, -1, control::keep, "KEEP", "pill", false,
      "KEEP: the blend you hear becomes the knobs (one undo step); the ferry rests at A" },
    { K::button, -1, control::bitacora, "", "pill", false,
      "BITÁCORA: VAIVÉN's own TEMPLATES and PRESETS. A voyage is how VAIVÉN moves (the line or the pad, the route, the crossing, the tide) and what it crosses to. TEMPLATES move your own pad (the glass, the choir, the vault, EL CLAUSTRO), so they fit any sound; PRESETS cross to CANDEL's own sounds. The knobs never move, sound presets never change it, and one UNDO takes a voyage back. SAVE keeps yours." },
    { K::view, -1, control::vaivenStrip, "", "", false,
      "THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) as a shore. Drag along the line to send the ferry between them: the sound crosses, the knobs never move. Shores live in the song, not in presets" },
};

// LA CELOSÍA
const Fixed celosiaRows[] = {
    { K::toggle, 110, nullptr, "CELOSÍA", "roll", false,
      "CELOSÍA: the filter, every voice its own (after EL VIDRIO). Named for the carved lattice that filters a church's light. OFF keeps every setting. In the window: the lattice on the land, under the light" },
    { K::choice, 111, nullptr, "", "", false,
      "TYPE: LOW 24 (steep, dark), LOW 12 (gentle), BAND, HIGH (takes the floor away), NOTCH (a hole in the middle)" },
    { K::knob, 112, nullptr, "CUTOFF", "roll", false,
      "CUTOFF: where the lattice closes (20 Hz .. 20 kHz). In the window: drag the lattice up / down" },
    { K::knob, 113, nullptr, "RES", "roll", false,
      "RESONANCE: the edge of the lattice ringing at CUTOFF. In the window: drag the lattice sideways" },
    { K::knob, 114, nullptr, "ENV", "roll", true,
      "ENV: how far the filter's own envelope moves CUTOFF, up (right) or down (left), up to 6 octaves" },
    { K::knob, 115, nullptr, "ATTACK", "roll", false,
      "ATTACK: how slowly the lattice opens after a note starts (5 ms .. 20 s): a pad that dawns" },
    { K::knob, 116, nullptr, "RELEASE", "roll", false,
      "RELEASE: how slowly it closes after you let go" },
    { K::knob, 117, nullptr, "KEY", "roll", false,
      "KEY: how far CUTOFF follows the note (0 = the same everywhere, 100 % = an octave per octave)" },
};

// A CLAUSTRO module: its switch (the module's name) at the base parameter, then three knobs;
// PEREGRINO has its TIME box between the switch and the knobs.
struct Module
{
    // The other parameters are counted from here. EÓLICA's 69 gives RING 70, BRIGHT 71 and MIX 72,
    // and CORTEJO starts at 73. PEREGRINO takes five numbers, 81 to 85, because of its TIME.
    int base;
    const char* name;
    const char* tooltip;
    // Also acts as a flag: when it is not null, addModule inserts a choice box at base + 1 and the
    // knobs move on to base + 2 .. base + 4. A text given to a module without such a parameter
    // would therefore shift its three knobs onto the wrong parameters.
    const char* timeTooltip; // PEREGRINO only
    // In the order of the parameters. addModule reads captions and tooltips with the same index,
    // so the two lists have to be kept in step.
    const char* captions[3];
    const char* tooltips[3];
    // A place in captions, 0 to 2, not a parameter number. ASCENSIÓN has 0, which makes RISE
    // (parameter 78) bipolar; SUSURRO has 1, which makes TURN (parameter 92) bipolar.
    int bipolarKnob; // -1 for none
};

// Sorted by base and without gaps: VELADORA's last knob is 109 and LA CELOSÍA's switch is 110.
// claustroOrder refers to the modules by their index in this array, so inserting one in the middle
// means renumbering there as well. The places on screen follow a different order, set in
// addClaustro of ContentLayout.
const Module claustroModules[] = {
    { 69, "EÓLICA",
      "EÓLICA: the aeolian harp. Twelve strings, one per note name, that tune themselves to the chord you hold: your notes set their own strings ringing, a breath of wind keeps them humming, and they ring on after you let go. OFF keeps every setting. In the window: the harp on the left",
      nullptr,
      { "RING", "BRIGHT", "MIX" },
      { "RING: how long the strings ring on (0.5 .. 20 s)",
        "BRIGHT: gut strings (dull) .. wire (bright)",
        "MIX: 0 = no strings, 100 % = only the strings" },
      -1 },
    { 73, "CORTEJO",
      "CORTEJO: the procession. Three copies of the pad walk round each other, each on a slow walk and a fast shiver (the string machines' ensemble, not a two-voice chorus). OFF keeps every setting. In the window: the rose's ghost frames",
      nullptr,
      { "DEPTH", "RATE", "MIX" },
      { "DEPTH: how far the copies wander",
        "RATE: a slow walk (0) .. a shiver (100 %)",
        "MIX: 0 = the pad alone, 100 % = only the procession" },
      -1 },
    { 77, "ASCENSIÓN",
      "ASCENSIÓN: the endless rise. The pad itself climbs an octave, again and again, fading in at the bottom and out at the top, so it rises forever and never arrives (turn RISE below 0 and it falls forever). OFF keeps every setting. In the window: the motes rising",
      nullptr,
      { "RISE", "HEIGHT", "MIX" },
      { "RISE: how fast it climbs (100 % = an octave in 4 s); below 0 it falls; 0 = it stands still",
        "HEIGHT: where the climb starts: at the pad itself (0) .. an octave above it (100 %)",
        "MIX: 0 = the pad alone, 100 % = only the rise" },
      0 },
    { 81, "PEREGRINO",
      "PEREGRINO: the pilgrim echo, left and right in time with the song. Each repeat walks further off (blurred, darker, a hair out of time) until the echoes stop being echoes and become pad. OFF keeps every setting. In the window: the rose's echoes drifting right",
      "TIME: the gap between repeats, in time with the song (1/8 .. 2 BARS, . = dotted)",
      { "REPEAT", "WALK", "MIX" },
      { "REPEAT (feedback): how many times it comes back (up to 95 %: almost forever)",
        "WALK: how much further off each repeat walks: 0 = clean echoes, 100 % = each one a cloud",
        "MIX: 0 = no echo, 100 % = only the echoes" },
      -1 },
    { 86, "MANTO",
      "MANTO: a veil. The pad's spectrum is held like cloth: it rises with the sound and falls slowly over BLUR, so a chord lingers as a coloured haze after it changes. OFF keeps every setting. In the window: the mist over the land",
      nullptr,
      { "BLUR", "SHIMMER", "MIX" },
      { "BLUR: how long the cloth takes to fall (0.1 .. 12 s)",
        "SHIMMER: how much the cloth glitters (0 = still haze, 100 % = a moving glow)",
        "MIX: 0 = no veil, 100 % = only the veil" },
      -1 },
    { 90, "SUSURRO",
      "SUSURRO: the whispering gallery. Whispers of the pad travel round a dome, circling you: in front clear, behind darker. OFF keeps every setting. In the window: the dome's arc over everything",
      nullptr,
      { "DOME", "TURN", "MIX" },
      { "DOME: how big the dome is (a small apse .. a cathedral): the whispers come further apart",
        "TURN: how fast and which way the whispers go round you (0 = they stand still)",
        "MIX: 0 = no whispers, 100 % = only the whispers" },
      1 },
    { 94, "CAMPANARIO",
      "CAMPANARIO: the bell tower. Every new note strikes a church bell tuned to the lowest note you hold (hum, minor third, fifth, nominal), and the last bell rings on in its own tuning. OFF keeps every setting. In the window: the tower on the right",
      nullptr,
      { "TOLL", "BRONZE", "MIX" },
      { "TOLL: how long the bells ring (1 .. 20 s)",
        "BRONZE: a soft old bell (0) .. a bright new one (100 %)",
        "MIX: 0 = no bells, 100 % = only the bells" },
      -1 },
    { 98, "RESPIRO",
      "RESPIRO: the pad breathes. In for a while, out for longer, a pause at the bottom, no two breaths the same: the level and the light swell together. OFF keeps every setting. In the window: the stone arch breathing",
      nullptr,
      { "PACE", "DEPTH", "OPEN" },
      { "PACE: one breath every 16 s (asleep) .. every 2 s (running)",
        "DEPTH: how much quieter it gets breathing out",
        "OPEN: how much darker it gets breathing out (the light closing)" },
      -1 },
    { 102, "BOCA",
      "BOCA: a mouth. Any sound (your sample, the organ, the glass) made to sing vowels, U O A E I; MOVE lets the mouth wander like a singer. OFF keeps every setting. In the window: the lips in the sky",
      nullptr,
      { "VOWEL", "MOVE", "MIX" },
      { "VOWEL: U O A E I",
        "MOVE: how far and how quickly the mouth wanders round its vowel",
        "MIX: 0 = no mouth, 100 % = only the mouth" },
      -1 },
    { 106, "VELADORA",
      "VELADORA: a candle. The light flickers like a flame (a slow lean, a quick flutter, never a steady tremolo); GLOW warms it. OFF keeps every setting. In the window: the candle by the window",
      nullptr,
      { "FLAME", "DRAFT", "GLOW" },
      { "FLAME: how much the light flickers",
        "DRAFT: a still church (0) .. an open door (100 %): how gusty the flame is",
        "GLOW: the warmth of wax and fire (a soft, even saturation)" },
      -1 },
};

// Attach order of the modules, CELOSÍA's place among them marked by -1.
const int claustroOrder[] = { 0, 1, 2, 3, -1, 4, 5, 6, 7, 8, 9 };

// Starts with a colon because addLfos puts "LFO" and the number in front of it, giving "LFO 2: on
// / off ..." for the second.
const char* const lfoSwitchTail =
    ": on / off (OFF keeps every setting). It moves its TARGET up and down, locked to the song, on top of the knob (and of VAIVÉN): the knob's lit ring shows where it is";
// This text and the three below are shared by the three LFOs, so they must not mention an LFO's
// number.
const char* const lfoWaveTooltip =
    "WAVE: SINE, TRIANGLE, SQUARE, SAW (falls), RAMP (climbs); RANDOM: a new height every cycle, held; DRIFT: random heights, wandered between. The random waves roll the same dice every time the song comes round";
const char* const lfoRateTooltip =
    "RATE: how long one cycle takes, in time with the song (1/32 .. 16 BARS, T = triplet). With RANDOM: how often it picks a new height";
const char* const lfoTargetTooltip =
    "TARGET: the knob this LFO moves. Two LFOs on one knob add up. A module's knob moves only while that module is ON";
const char* const lfoDepthTooltip =
    "DEPTH: how far it moves the knob, either way (100 % = the whole knob, top to bottom). Below 0 it moves the other way round";

// Fills a row from a table entry or from explicit values. It does not set the glyph, which keeps
// its default, as icon keys come from the header table alone.
ControlRow makeRow (ControlKind kind, Section section, int param, const juce::String& name, const juce::String& caption,
                    const juce::String& look, bool bipolar, const juce::String& tooltip)
{
    ControlRow r;
    r.kind = kind;
    r.section = section;
    r.param = param;
    // A parameter's id replaces the name passed in, as placementOf does for the rectangles. If the
    // two rules differed, a row would no longer find its placement. A param of 0 or more has to be
    // a valid index, since it is used directly.
    r.name = param >= 0 ? paramSpecs()[(size_t) param].id : name;
    r.caption = caption;
    r.look = look;
    r.bipolar = bipolar;
    r.tooltip = tooltip;
    // By default a control is linked to its own parameter. Without a parameter this gives -1, the
    // same value the header uses for no target, and a caller that wants an action there has to set
    // it afterwards.
    r.midiTarget = param;
    // PAD Y is the one upright slider: its placement is 18 wide and 132 high, while PAD X's is 132
    // wide and 18 high. The direction is tied to the parameter here, so Fixed needs no column for
    // it.
    r.vertical = param == pid::vaivenPadY;
    return r;
}

// Takes the table by reference to the array, so its length is deduced and a section can gain or
// lose a row without a count to update. Rows are appended in table order.
template <size_t N>
void addFixed (std::vector<ControlRow>& rows, Section section, const Fixed (&table)[N])
{
    for (const auto& f : table)
    {
        auto r = makeRow (f.kind, section, f.param, text (f.name), text (f.caption), text (f.look), f.bipolar, text (f.tooltip));
        // REC IN has no parameter, so makeRow has just set its target to -1; this gives it the
        // action a controller can trigger. It has to come before the push_back, which stores a
        // copy of the row.
        if (r.name == control::recIn)
            r.midiTarget = action::recIn;
        rows.push_back (r);
    }
}

// Appends four rows for a module, or five with a TIME box, and takes the parameters in steps of
// one from the base. The CLAUSTRO grid in ContentLayout places them by the same count.
void addModule (std::vector<ControlRow>& rows, const Module& m)
{
    rows.push_back (makeRow (K::toggle, Section::claustro, m.base, {}, text (m.name), "roll", false, text (m.tooltip)));
    // p moves on once for each row added below, so the optional TIME box shifts the knobs by
    // itself. For PEREGRINO TIME takes 82 and the knobs 83, 84 and 85; for MANTO the knobs start
    // directly at 87.
    int p = m.base + 1;
    if (m.timeTooltip != nullptr)
        rows.push_back (makeRow (K::choice, Section::claustro, p++, {}, {}, {}, false, text (m.timeTooltip)));
    // The index i picks caption and tooltip and is compared with bipolarKnob, while p carries the
    // parameter. With bipolarKnob at -1 no knob matches.
    for (int i = 0; i < 3; ++i)
        rows.push_back (makeRow (K::knob, Section::claustro, p++, {}, text (m.captions[i]), "roll", m.bipolarKnob == i,
                                 text (m.tooltips[i])));
}

// Appends six rows per LFO: five with a parameter and the scope. They are built in code because
// the three sets differ only in the number shown and in the parameter offset.
void addLfos (std::vector<ControlRow>& rows)
{
    for (int k = 1; k <= 3; ++k)
    {
        // The second LFO starts 5 after the first and the third 10 after. The offsets 0 to 4 mean
        // switch, wave, rate, target and depth, and addLfos in ContentLayout uses the same ones
        // for the rectangles; a sixth parameter per LFO would change the step in both.
        const int b = pid::lfo1On + 5 * (k - 1);
        const auto digit = juce::String (k);
        rows.push_back (makeRow (K::toggle, Section::lfo, b, {}, "LFO " + digit, "roll", false, "LFO " + digit + text (lfoSwitchTail)));
        rows.push_back (makeRow (K::choice, Section::lfo, b + 1, {}, {}, {}, false, text (lfoWaveTooltip)));
        rows.push_back (makeRow (K::choice, Section::lfo, b + 2, {}, {}, {}, false, text (lfoRateTooltip)));
        rows.push_back (makeRow (K::choice, Section::lfo, b + 3, {}, {}, {}, false, text (lfoTargetTooltip)));
        rows.push_back (makeRow (K::knob, Section::lfo, b + 4, {}, "DEPTH", "roll", true, text (lfoDepthTooltip)));
        // The scope shows no parameter, so its key comes from lfoScope (k), the call ContentLayout
        // makes for its rectangle. Caption, look and tooltip stay empty.
        rows.push_back (makeRow (K::view, Section::lfo, -1, control::lfoScope (k), {}, {}, false, {}));
    }
}

// The order of the calls is the order of the list, and so the order in which a caller that walks
// controlRows() meets the controls. LA CELOSÍA is pushed between PEREGRINO and MANTO although its
// parameter numbers come after those of the modules.
std::vector<ControlRow> buildRows()
{
    std::vector<ControlRow> rows;
    for (const auto& h : headerRows)
    {
        // Header rows are filled by hand, because makeRow would overwrite midiTarget with the
        // missing parameter's -1. The param field is left at its default.
        ControlRow r;
        r.kind = h.kind;
        r.section = Section::header;
        // Name and look are assigned directly, without text(), so in this table they have to be
        // plain ASCII and not null.
        r.name = h.name;
        r.tooltip = text (h.tooltip);
        // An icon key is built with its tooltip as its text, unless it has a short name of its own.
        r.caption = h.caption != nullptr ? text (h.caption) : r.tooltip;
        r.look = h.look;
        r.midiTarget = h.midiTarget;
        r.glyph = h.glyph;
        rows.push_back (r);
    }
    rows.push_back (makeRow (K::view, Section::window, -1, control::windowView, {}, {}, false, {}));

    addFixed (rows, Section::mixer, mixerRows);
    addFixed (rows, Section::zov, zovRows);
    addFixed (rows, Section::voz, vozRows);
    addFixed (rows, Section::vidrio, vidrioRows);
    addFixed (rows, Section::aliento, alientoRows);
    addFixed (rows, Section::espacio, espacioRows);
    addFixed (rows, Section::vaiven, vaivenRows);
    for (int m : claustroOrder)
    {
        // A negative entry cannot be an index into claustroModules, so it is free to mark the
        // place where the filter's table goes in.
        if (m < 0)
            addFixed (rows, Section::celosia, celosiaRows);
        else
            addModule (rows, claustroModules[m]);
    }
    addLfos (rows);
    return rows;
}
} // namespace

// Number 2 gives "lfoScope2". Rows and placements both call this, so the two keys cannot come to
// differ in spelling.
juce::String control::lfoScope (int lfoNumber) { return "lfoScope" + juce::String (lfoNumber); }

// Built at the first call and not at program start, so paramSpecs() is read only when the list is
// wanted. The list is const from then on, which keeps references to it and pointers to its rows
// valid until the program ends.
const std::vector<ControlRow>& controlRows()
{
    static const std::vector<ControlRow> rows = buildRows();
    return rows;
}

// Searches by key, not by caption: LOAD is found by control::load, and a knob by its parameter's
// id. An unknown name gives null, so the result has to be tested. The search is linear, which
// matters if it is called often.
const ControlRow* findControlRow (const juce::String& name)
{
    for (const auto& r : controlRows())
        if (r.name == name)
            return &r;
    return nullptr;
}

const ControlRow* findControlRowForParam (int param)
{
    // Rows such as LOAD and KEEP carry -1 themselves. Without this test a search for -1 would
    // return the first of them instead of null.
    if (param < 0)
        return nullptr;
    for (const auto& r : controlRows())
        if (r.param == param)
            return &r;
    return nullptr;
}

// Tells whether a row belongs to the controls whose heard value is followed. It takes controls
// with a parameter and leaves out VAIVÉN's own, and TEMPO with them. The tests are ranges of
// parameter numbers, so a parameter added between the VAIVÉN switch and PAD Y is affected without
// a change here.
bool joinsHeardList (const ControlRow& row)
{
    if (row.param < 0)
        return false;
    // By the tables' numbers this leaves out 42 to 52: FERRY (43), PAD X (51) and PAD Y (52), and
    // also TEMPO, whose 49 falls inside the range. ZOV's level (38) and the LFOs' DEPTH join.
    if (row.kind == ControlKind::knob || row.kind == ControlKind::slider)
        return row.param < pid::vaivenOn || row.param > pid::vaivenPadY;
    // Two ranges are left out, 42 to 48 and 50 to 52, so VAIVÉN's switch, its boxes, TIDE and PAD
    // stay away. The gap at 49 has no effect, because TEMPO is a knob and was decided above. HOLD
    // (41) and LOCK (53) lie just outside and join.
    if (row.kind == ControlKind::toggle || row.kind == ControlKind::choice)
        return (row.param < pid::vaivenOn || row.param > pid::vaivenCrossing) && (row.param < pid::vaivenPad || row.param > pid::vaivenPadY);
    // Reached by other kinds, such as buttons and views. In the tables these have no parameter and
    // have already left at the first test, so this covers a new kind that gets one.
    return false;
}
} // namespace orlo::candel::ui
