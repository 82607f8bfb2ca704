/*
 * Checks the tables behind the editor: the rows that describe its controls, the rectangles each
 * layout mode gives them, the plates they stand on and the first size of the window. Rows and
 * placements are joined by name, so the placement tests take a rectangle and look up its row to
 * learn its kind and section. Tests that depend on the layout run through all four combinations of
 * line or pad and plug-in or standalone. Many expectations are literal numbers, so a deliberate
 * change of layout or table has to be repeated here.
 */
#include "editor/ContentLayout.h"
#include "editor/ControlTable.h"
#include "editor/DisplayArea.h"
#include "params/ParamSpec.h"
#include "support/LookSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace orlo::candel::ui;
using R = juce::Rectangle<int>;

namespace
{
// Accented literals go through this because juce::String's plain constructor from a char pointer
// is meant for ASCII.
juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s); }

// Leaves out the header's controls and the views. REC IN counts, for instance, while SAVE in the
// header does not.
bool isSoundControl (const ControlRow& r) { return r.section != Section::header && r.kind != ControlKind::view; }

// Without soundOnly the header and the views are counted too. Buttons show the difference: 5 with
// the flag and 9 without, the 4 others being in the header.
int countKind (ControlKind kind, bool soundOnly)
{
    int n = 0;
    for (const auto& r : controlRows())
        if (r.kind == kind && (! soundOnly || isSoundControl (r)))
            ++n;
    return n;
}

// Keyed by name for direct lookup. A name placed twice would keep just its last rectangle here, so
// the test for duplicates counts the raw list instead. Asking with at() for a control the mode
// hides throws.
std::map<juce::String, Placement> shownByName (bool padMode, bool standalone, int titleWidth = 140)
{
    std::map<juce::String, Placement> out;
    for (const auto& p : placementsShown (padMode, titleWidth, standalone))
        out[p.name] = p;
    return out;
}

// The header has no titled plate and plateFor returns an empty rectangle for it, so its strip
// stands in; otherwise no header control could lie on its plate.
R plateOf (const ControlRow& row) { return row.section == Section::header ? headerStrip() : plateFor (row.section); }

// The three ways the content is laid out: plug-in on the line, standalone on the line, standalone on the pad
// (and the plug-in on the pad, where TEMPO is hidden as well).
struct Mode
{
    bool pad;
    bool standalone;
};
const Mode allModes[] = { { false, false }, { false, true }, { true, false }, { true, true } };

juce::String describe (const Mode& m)
{
    return juce::String (m.pad ? "pad" : "line") + (m.standalone ? " standalone" : " plug-in");
}

// Controls the layout hides in a mode; every other row has exactly one rectangle there.
bool hiddenIn (const ControlRow& row, const Mode& m)
{
    // TEMPO depends on standalone alone, whichever of line or pad is shown.
    if (row.param == pid::tempo)
        return ! m.standalone;
    // These two and the pad's faders take turns: in each mode one pair is placed and the other is
    // hidden.
    if (row.param == pid::vaivenPos || row.param == pid::vaivenRoute)
        return m.pad;
    if (row.param == pid::vaivenPadX || row.param == pid::vaivenPadY)
        return ! m.pad;
    return false;
}
} // namespace

TEST (EditorControlRows, KindsCountAsTheWindowNeedsThem)
{
    EXPECT_EQ (countKind (ControlKind::toggle, true), 23);
    // Knobs and sliders are summed, so the line after it is needed to tell them apart: 2 sliders
    // leave 75 knobs.
    EXPECT_EQ (countKind (ControlKind::knob, true) + countKind (ControlKind::slider, true), 77);
    EXPECT_EQ (countKind (ControlKind::slider, true), 2);
    EXPECT_EQ (countKind (ControlKind::choice, true), 18);
    EXPECT_EQ (countKind (ControlKind::button, true), 5); // LOAD, EMPTY, REC IN, KEEP, BITÁCORA

    // The header: "<", the preset name, ">", SAVE; seven icon keys; the skin switch; the title spot.
    EXPECT_EQ (countKind (ControlKind::button, false), 9);
    EXPECT_EQ (countKind (ControlKind::iconKey, false), 7);
    EXPECT_EQ (countKind (ControlKind::skin, false), 1);
    EXPECT_EQ (countKind (ControlKind::spot, false), 1);
    // Window view, sample view, shores strip and three LFO scopes.
    EXPECT_EQ (countKind (ControlKind::view, false), 6);
}

// Walks the rows once to count controls per parameter and to test both lookups, then walks the
// parameter numbers to find any left without a control.
TEST (EditorControlRows, EveryParameterHasOneControlAndNamesAreUnique)
{
    std::map<int, int> perParam;
    std::set<juce::String> names;
    for (const auto& r : controlRows())
    {
        // insert() reports false when the name is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE (names.insert (r.name).second) << r.name;
        if (r.param >= 0)
        {
            ++perParam[r.param];
            EXPECT_EQ (r.name, paramSpecs()[(size_t) r.param].id);
            EXPECT_EQ (r.midiTarget, r.param) << r.name;
            // Addresses are compared, not contents, so the lookup has to return the table's own
            // row, and controlRows() has to refer to the same storage on each call.
            EXPECT_EQ (findControlRowForParam (r.param), &r);
        }
        EXPECT_EQ (findControlRow (r.name), &r);
    }
    for (int i = 0; i < numParams; ++i)
    {
        EXPECT_EQ (perParam[i], 1) << paramSpecs()[(size_t) i].id;
    }
    // The loop above has created an entry for each valid number, even a missing one, so this size
    // can only be wrong by being too large: a row with a parameter number beyond the last.
    EXPECT_EQ ((int) perParam.size(), numParams);
    EXPECT_EQ (findControlRow ("noSuchControl"), nullptr);
    // numParams is one past the last valid number, the nearest value that has to be refused.
    EXPECT_EQ (findControlRowForParam (numParams), nullptr);
}

// A toggle needs a Bool, a choice box a Choice, and a knob or slider a Float or Int. Any other
// kind of control with a parameter fails in the last branch, so a new attachable kind has to be
// added here as well.
TEST (EditorControlRows, ParameterKindsMatchTheControls)
{
    for (const auto& r : controlRows())
    {
        if (r.param < 0)
            continue;
        const auto kind = paramSpecs()[(size_t) r.param].kind;
        if (r.kind == ControlKind::toggle)
        {
            EXPECT_EQ (kind, ParamKind::Bool) << r.name;
        }
        else if (r.kind == ControlKind::choice)
        {
            EXPECT_EQ (kind, ParamKind::Choice) << r.name;
        }
        else if (r.kind == ControlKind::knob || r.kind == ControlKind::slider)
        {
            EXPECT_TRUE (kind == ParamKind::Float || kind == ParamKind::Int) << r.name;
        }
        else
        {
            ADD_FAILURE() << r.name << " has a parameter but no attachable kind";
        }
    }
}

TEST (EditorControlRows, OnlyLearnableActionsAndParametersCarryAMidiTarget)
{
    // Rows with a parameter use its number as their MIDI target, tested with the names above. Of
    // the rows without one, these four carry an action and the rest must hold -1.
    const std::map<juce::String, int> actions = { { control::random, action::random },
                                                  { control::next, action::nextPreset },
                                                  { control::previous, action::previousPreset },
                                                  { control::recIn, action::recIn } };
    for (const auto& r : controlRows())
    {
        if (r.param >= 0)
            continue;
        const auto it = actions.find (r.name);
        EXPECT_EQ (r.midiTarget, it != actions.end() ? it->second : -1) << r.name;
    }
}

TEST (EditorControlRows, SectionsComeInTheOrderTheyAreAttached)
{
    const std::vector<Section> expected = { Section::header, Section::window, Section::mixer, Section::zov,
                                            Section::voz, Section::vidrio, Section::aliento, Section::espacio,
                                            Section::vaiven, Section::claustro, Section::celosia, Section::claustro,
                                            Section::lfo };
    // Runs of rows with the same section collapse into one entry. CLAUSTRO is expected twice
    // because CELOSÍA's rows stand in the middle of its own; sorting or grouping the table by
    // section would break this order.
    std::vector<Section> seen;
    for (const auto& r : controlRows())
        if (seen.empty() || seen.back() != r.section)
            seen.push_back (r.section);
    EXPECT_EQ (seen, expected);

    // Within the sections: HOLD before the levels, the sample row between MODE and START, VAIVÉN's own
    // order, CELOSÍA between PEREGRINO and MANTO, BOCA and VELADORA last, each LFO's five and its scope.
    std::vector<juce::String> names;
    for (const auto& r : controlRows())
        names.push_back (r.name);
    // A missing name gives the list's length, which is one past the last index. A comparison of
    // neighbours then fails, unless the name before it is the table's last row.
    const auto at = [&] (const juce::String& n) { return (int) (std::find (names.begin(), names.end(), n) - names.begin()); };
    EXPECT_EQ (at ("hold") + 1, at ("zovLevel"));
    EXPECT_EQ (at ("tempo") + 1, at ("mixLock"));
    const char* const vozRun[] = { "vozMode", "load", "empty", "recIn", "sampleView", "start" };
    // Six names make five neighbouring pairs, so the loop stops one short of the array's end. The
    // bound is written out by hand here and in the two loops like it, and has to grow with the
    // array.
    for (int i = 0; i + 1 < 6; ++i)
    {
        EXPECT_EQ (at (vozRun[i]) + 1, at (vozRun[i + 1])) << vozRun[i];
    }
    const char* const vaivenRun[] = { "vaivenOn", "vaivenRoute", "vaivenCrossing", "vaivenTide", "vaivenTideRate",
                                      "vaivenTideShape", "vaivenPad", "vaivenPadX", "vaivenPadY", "vaivenPos",
                                      "keep", "bitacora", "vaivenStrip", "eolicaOn" };
    for (int i = 0; i + 1 < 14; ++i)
    {
        EXPECT_EQ (at (vaivenRun[i]) + 1, at (vaivenRun[i + 1])) << vaivenRun[i];
    }
    EXPECT_EQ (at ("peregrinoOn") + 1, at ("peregrinoTime"));
    // CELOSÍA's rows start directly after PEREGRINO's last and end directly before MANTO's first,
    // which is the split of CLAUSTRO seen in the section list.
    EXPECT_EQ (at ("peregrinoMix") + 1, at ("celosiaOn"));
    EXPECT_EQ (at ("celosiaKey") + 1, at ("mantoOn"));
    EXPECT_EQ (at ("veladoraGlow") + 1, at ("lfo1On"));
    const char* const lfoRun[] = { "lfo2On", "lfo2Wave", "lfo2Rate", "lfo2Target", "lfo2Depth", "lfoScope2", "lfo3On" };
    for (int i = 0; i + 1 < 7; ++i)
    {
        EXPECT_EQ (at (lfoRun[i]) + 1, at (lfoRun[i + 1])) << lfoRun[i];
    }
    EXPECT_EQ (names.back(), "lfoScope3");
}

// Each set lists the exceptions to a default, and membership is tested in both directions: a
// listed parameter must have the property and an unlisted one must not.
TEST (EditorControlRows, LooksAndBipolarKnobs)
{
    const std::set<int> pills = { pid::mixLock, pid::vaivenPad };
    const std::set<int> textSide = { pid::zovLevel, pid::vozLevel, pid::output, pid::tempo, pid::vaivenPadX, pid::vaivenPadY };
    const std::set<int> bipolar = { pid::octave, pid::vozTune, pid::ascensionRise, pid::susurroTurn, pid::celosiaEnv,
                                    pid::lfo1Depth, pid::lfo2Depth, pid::lfo3Depth };
    for (const auto& r : controlRows())
    {
        // Rows without a parameter are tested as well. Their negative number is in none of the
        // sets, so they have to be neither bipolar nor vertical.
        EXPECT_EQ (r.bipolar, bipolar.count (r.param) == 1) << r.name;
        EXPECT_EQ (r.vertical, r.param == pid::vaivenPadY) << r.name;
        if (r.kind == ControlKind::toggle)
        {
            EXPECT_EQ (r.look, pills.count (r.param) ? "pill" : "roll") << r.name;
        }
        if (r.kind == ControlKind::knob || r.kind == ControlKind::slider)
        {
            EXPECT_EQ (r.look, textSide.count (r.param) ? "text" : "roll") << r.name;
        }
        if (r.kind == ControlKind::choice || r.kind == ControlKind::view)
        {
            EXPECT_TRUE (r.look.isEmpty()) << r.name;
        }
        // Header buttons are left out because their looks differ from one another; three of them
        // are checked by name at the end.
        if (r.kind == ControlKind::button && r.section != Section::header)
        {
            EXPECT_EQ (r.look, "pill") << r.name;
        }
        // Knobs carry their caption; the faders have none, so JUCE's bubble shows while they move.
        if (r.kind == ControlKind::knob)
        {
            EXPECT_TRUE (r.caption.isNotEmpty()) << r.name;
        }
        if (r.kind == ControlKind::slider || r.kind == ControlKind::choice)
        {
            EXPECT_TRUE (r.caption.isEmpty()) << r.name;
        }
    }
    EXPECT_EQ (findControlRow (control::previous)->look, "icon");
    EXPECT_EQ (findControlRow (control::next)->look, "icon");
    EXPECT_EQ (findControlRow (control::presetName)->look, "preset");
}

TEST (EditorControlRows, TextsAsTheWindowShowsThem)
{
    for (const auto& r : controlRows())
    {
        // Of the six views, the sample view and the shores strip explain themselves in a tooltip;
        // the window view and the three LFO scopes must have none.
        const bool silent = r.kind == ControlKind::view && r.name != control::sampleView && r.name != control::vaivenStrip;
        EXPECT_EQ (r.tooltip.isEmpty(), silent) << r.name;
        // Every text is valid UTF-8 (a literal read as Latin-1 would show "Ã").
        EXPECT_FALSE (r.tooltip.containsChar (0xC3)) << r.name;
        EXPECT_FALSE (r.caption.containsChar (0xC3)) << r.name;
    }

    // The caption has to match in full, the tooltip just at its start, so the rest of a long text
    // can be reworded without touching this table.
    struct Case
    {
        const char* name;
        const char* caption;
        const char* tooltipStart;
    };
    const Case cases[] = {
        { "vaivenOn", "VAIVÉN", "VAIVÉN: ON = the sound crosses between SHORES" },
        { "ascensionOn", "ASCENSIÓN", "ASCENSIÓN: the endless rise." },
        { "celosiaOn", "CELOSÍA", "CELOSÍA: the filter, every voice its own" },
        { "eolicaOn", "EÓLICA", "EÓLICA: the aeolian harp." },
        { "celosiaRes", "RES", "RESONANCE: the edge of the lattice" },
        { "spacePre", "PRE", "PRE-DELAY: the gap before the space answers (0 .. 250 ms)" },
        { "vaivenPos", "FERRY", "VAIVÉN: where the ferry goes" },
        { "mixLock", "LOCK", "MIX LOCK: on = loading a preset" },
        { "peregrinoFeedback", "REPEAT", "REPEAT (feedback): how many times it comes back (up to 95 %: almost forever)" },
        { "recIn", "REC IN", "REC IN: record what comes in" },
        { "bitacora", "", "BITÁCORA: VAIVÉN's own TEMPLATES and PRESETS." },
        { "midi", "MIDI", "MIDI: what your controller is linked to." },
        { "skin", "skin", "SKIN (NOCHE / ORLO) and SIZE (70 to 175 %)." },
        { "titleSpot", "", "THANK YOU: the people behind this" },
        { "presetName", "", "PRESETS: click for the list: ÁNGELES, VOCES" },
    };
    for (const auto& c : cases)
    {
        const auto* r = findControlRow (c.name);
        // Ends the test before the null row would be dereferenced.
        ASSERT_NE (r, nullptr) << c.name;
        EXPECT_EQ (r->caption, utf8 (c.caption)) << c.name;
        EXPECT_TRUE (r->tooltip.startsWith (utf8 (c.tooltipStart))) << c.name << ": " << r->tooltip;
    }
    EXPECT_TRUE (findControlRow ("bitacora")->tooltip.endsWith ("SAVE keeps yours."));

    // Icon keys are built with their tooltip as text, except MIDI; their glyphs choose the drawing.
    const std::map<juce::String, int> glyphs = { { control::random, 0 }, { control::undo, 1 }, { control::redo, 2 },
                                                 { control::history, 3 }, { control::reset, 4 }, { control::midi, 5 },
                                                 { control::orloPad, 7 } };
    // The glyph number picks the drawing, so two swapped numbers would put the wrong picture on a
    // key that otherwise works.
    for (const auto& [name, glyph] : glyphs)
    {
        const auto* r = findControlRow (name);
        EXPECT_EQ (r->kind, ControlKind::iconKey) << name;
        EXPECT_EQ (r->glyph, glyph) << name;
        // MIDI is the exception because its caption is the short word from the table above, not
        // its tooltip.
        if (name != control::midi)
        {
            EXPECT_EQ (r->caption, r->tooltip) << name;
        }
    }
    EXPECT_EQ (findControlRow (control::undo)->tooltip, "UNDO (Ctrl-Z)");

    // The LFO switches' tooltips differ only in the digit; all three share the rest.
    const auto& one = findControlRowForParam (pid::lfo1On)->tooltip;
    // Each LFO's parameters lie 5 after those of the one before, so k = 2 reads lfo1On + 5 and k =
    // 3 reads lfo1On + 10. A parameter inserted into one LFO alone would break this step.
    for (int k = 2; k <= 3; ++k)
    {
        const auto& other = findControlRowForParam (pid::lfo1On + 5 * (k - 1))->tooltip;
        // The expected text is made from the first LFO's by replacing its number, so the wording
        // is compared in full without being written out three times.
        EXPECT_EQ (other, one.replace ("LFO 1", "LFO " + juce::String (k)));
        EXPECT_EQ (findControlRowForParam (pid::lfo1On + 5 * (k - 1))->caption, "LFO " + juce::String (k));
    }
    EXPECT_TRUE (one.startsWith ("LFO 1: on / off (OFF keeps every setting)."));
}

// Every knob and switch is captioned with its parameter's name or a word of it ("SIZE" for
// SPACE SIZE, "LOCK" for MIX LOCK), so two controls attached to each other's parameters show.
// Three captions say it otherwise on purpose.
TEST (EditorControlRows, EveryCaptionNamesItsParameter)
{
    const std::map<juce::String, juce::String> ownWords = { { "celosiaRes", "RES" },
                                                          { "peregrinoFeedback", "REPEAT" },
                                                          { "vaivenPos", "FERRY" } };
    for (const auto& r : controlRows())
    {
        if (r.param < 0 || r.caption.isEmpty())
            continue;
        // A caption from the list has to match its own word exactly and then skips the word
        // search, which it would fail.
        if (const auto own = ownWords.find (r.name); own != ownWords.end())
        {
            EXPECT_EQ (r.caption, own->second) << r.name;
            continue;
        }
        juce::StringArray words;
        // Hyphens separate words just as spaces do, and upper case is needed because the
        // comparison with the caption is exact.
        words.addTokens (paramSpecs()[(size_t) r.param].name.toUpperCase(), " -", {});
        const auto name = words.joinIntoString (" ");
        bool found = false;
        // Tries each run of neighbouring words, from each starting word and in growing length. For
        // "SPACE SIZE" the runs are "SPACE", "SPACE SIZE" and "SIZE", so the caption "SIZE" is
        // found on the third try. Words that are not neighbours in the name do not count as a
        // match.
        for (int first = 0; first < words.size() && ! found; ++first)
            for (int n = 1; first + n <= words.size() && ! found; ++n)
                found = juce::StringArray (words.begin() + first, n).joinIntoString (" ") == r.caption;
        EXPECT_TRUE (found) << r.name << ": \"" << r.caption << "\" is no word of \"" << name << "\"";
    }
}

TEST (EditorControlRows, VaivenControlsStayOutOfTheHeardLists)
{
    // Knobs 42 .. 52 (with TEMPO), buttons and boxes 42 .. 48 and 50 .. 52; everything else is heard.
    const std::set<int> unheard = { 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52 };
    for (const auto& r : controlRows())
    {
        // Buttons, views and other rows without a parameter have no value to be heard, so they
        // have to stay out of the list as well.
        if (r.param < 0)
        {
            EXPECT_FALSE (joinsHeardList (r)) << r.name;
        }
        else
        {
            EXPECT_EQ (joinsHeardList (r), unheard.count (r.param) == 0) << r.name;
        }
    }
    // Named checks at the border: TEMPO stays out although its row stands directly before MIX
    // LOCK, which is in.
    EXPECT_TRUE (joinsHeardList (*findControlRowForParam (pid::mixLock)));
    EXPECT_TRUE (joinsHeardList (*findControlRowForParam (pid::hold)));
    EXPECT_FALSE (joinsHeardList (*findControlRowForParam (pid::tempo)));
}

// Counts placements per name on the raw list. Both directions are covered: a placement without a
// row ends the test, and a row without a placement reads as 0 in the map and fails unless the mode
// hides it.
TEST (EditorPlacements, EveryRowHasOneRectangleInEachMode)
{
    for (const auto& m : allModes)
    {
        std::map<juce::String, int> count;
        for (const auto& p : placementsShown (m.pad, 140, m.standalone))
        {
            const auto* row = findControlRow (p.name);
            ASSERT_NE (row, nullptr) << p.name << " is placed but never built";
            // The placement carries the parameter number as well, and it has to agree with the row
            // of the same name.
            EXPECT_EQ (p.param, row->param) << p.name;
            ++count[p.name];
        }
        for (const auto& r : controlRows())
        {
            EXPECT_EQ (count[r.name], hiddenIn (r, m) ? 0 : 1) << r.name << " in " << describe (m);
        }
    }
}

TEST (EditorPlacements, EveryControlLiesOnItsPlate)
{
    for (const auto& m : allModes)
        for (const auto& p : placementsShown (m.pad, 140, m.standalone))
        {
            const auto& row = *findControlRow (p.name);
            const auto plate = plateOf (row);
            // Touching the plate's edge from inside is allowed, since contains() accepts equal
            // edges. The message names the mode because one control can have a different rectangle
            // in each.
            EXPECT_TRUE (plate.contains (p.bounds)) << p.name << " " << p.bounds.toString() << " off " << plate.toString()
                                                    << " in " << describe (m);
            // A knob's caption is drawn under it and must stay on the plate too.
            if (row.kind == ControlKind::knob)
            {
                // captionStrip is wider than the knob; taking 18 off both sides leaves the part
                // under the knob itself, and just that part has to stay on the plate.
                EXPECT_TRUE (plate.contains (captionStrip (p.bounds).reduced (18, 0))) << p.name << " caption";
            }
        }
}

TEST (EditorPlacements, NothingOverlapsExceptThePadControlsOverTheShores)
{
    // On the pad the strip is tall; the faders and the tide controls lie over it, brought to the front.
    const auto& front = padFrontOrder();
    // A pair may overlap on the pad when one is the strip and the other is in the front order.
    // Both orders are tried because the pair comes in the order of the placement list. Two front
    // controls lying over each other are still an error.
    const auto allowed = [&] (const Placement& a, const Placement& b, bool pad)
    {
        const auto frontOfStrip = [&] (const Placement& s, const Placement& c)
        { return s.name == control::vaivenStrip && std::find (front.begin(), front.end(), c.name) != front.end(); };
        return pad && (frontOfStrip (a, b) || frontOfStrip (b, a));
    };
    for (const auto& m : allModes)
    {
        const auto shown = placementsShown (m.pad, 140, m.standalone);
        // The exceptions are counted as well as permitted, so a control that moves off the strip
        // shows up too.
        int exceptions = 0;
        // Starting j after i visits each pair once and keeps a control from being compared with
        // itself. Rectangles that merely share an edge do not intersect.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i].bounds.intersects (shown[j].bounds))
                {
                    if (allowed (shown[i], shown[j], m.pad))
                        ++exceptions;
                    else
                    {
                        ADD_FAILURE() << shown[i].name << " " << shown[i].bounds.toString() << " overlaps " << shown[j].name
                                      << " " << shown[j].bounds.toString() << " in " << describe (m);
                    }
                }
        // PAD Y, CROSSING, TIDE, TIDE RATE and TIDE SHAPE lie over the strip; PAD X sits just below it.
        EXPECT_EQ (exceptions, m.pad ? 5 : 0) << describe (m);
    }
}

TEST (EditorPlacements, CaptionsFallOnNoOtherControl)
{
    // The caption under a knob, as wide as the knob (the text is centred there), touches no other control.
    for (const auto& m : allModes)
    {
        const auto shown = placementsShown (m.pad, 140, m.standalone);
        for (const auto& k : shown)
        {
            if (findControlRow (k.name)->kind != ControlKind::knob)
                continue;
            // The strip starts at the knob's lower edge and is 15 high. A knob at 1234, 90 that is
            // 40 by 40, for example, keeps 130 to 145 free across its own width. Text that runs
            // wider than the knob is not measured here.
            const R caption { k.bounds.getX(), k.bounds.getBottom(), k.bounds.getWidth(), 15 };
            for (const auto& other : shown)
                if (&other != &k)
                {
                    EXPECT_FALSE (caption.intersects (other.bounds)) << k.name << "'s caption on " << other.name;
                }
        }
    }
}

TEST (EditorPlacements, HeaderFollowsTheTitleWidth)
{
    // The left part of the header is placed by fixed offsets from the title width. For 142, the
    // back arrow is at 204, the name at 230, the forward arrow at 432, and SAVE runs from 464 to
    // 510. Three widths show that these move together.
    for (int tw : { 100, 142, 230 })
    {
        const auto p = shownByName (false, false, tw);
        EXPECT_EQ (p.at (control::titleSpot).bounds, R (20, 12, tw + 8, 32));
        EXPECT_EQ (p.at (control::previous).bounds, R (tw + 62, 16, 24, 26));
        EXPECT_EQ (p.at (control::presetName).bounds, R (tw + 88, 14, 200, 30));
        EXPECT_EQ (p.at (control::next).bounds, R (tw + 290, 16, 24, 26));
        EXPECT_EQ (p.at (control::save).bounds, R (tw + 322, 17, 46, 24));
        // The preset plate (the name widened by 26 on each side) lies under both arrows.
        const auto plate = p.at (control::presetName).bounds.expanded (26, 0);
        // The fit is exact. For a title of 142 the widened plate runs from 204 to 456, the left
        // arrow starts at 204 and the right one ends at 456, so a smaller widening or a wider
        // arrow fails.
        for (const auto* arrow : { control::previous, control::next })
            EXPECT_TRUE (plate.contains (p.at (arrow).bounds)) << arrow;
        // The keys stay at the right whatever the title.
        EXPECT_EQ (p.at (control::random).bounds, R (1168, 16, 26, 26));
        EXPECT_EQ (p.at (control::midi).bounds, R (1324, 16, 26, 26));
        EXPECT_EQ (p.at (control::skin).bounds, R (1351, 16, 26, 26));
    }

    // The title is measured in the program's own lettering: the width of "ORLO" and "CANDEL" at 15.
    EXPECT_EQ (titleWidthFor (96.0f, 96.0f), 77);  // 60 + 16.5, rounded up
    EXPECT_EQ (titleWidthFor (4.0f, 4.0f), 19);    // 2.5 + 16.5 is whole and stays
    // The second width may be zero. 283 x 0.3125 = 88.4375, and with 16.5 added that is 104.9375,
    // which rounds up to 105.
    EXPECT_EQ (titleWidthFor (283.0f, 0.0f), 105); // 88.4375 + 16.5
    // This width comes from the real lettering, so just its range is tested, not an exact number.
    const int measured = measuredTitleWidth();
    EXPECT_GT (measured, 100);
    const auto header = shownByName (false, false, measured);
    // SAVE ends at the title width plus 368 and the first key starts at 1168, so the two halves of
    // the header stay apart as long as the title is narrower than 800.
    EXPECT_LT (header.at (control::save).bounds.getRight(), header.at (control::random).bounds.getX());
}

TEST (EditorPlacements, RectanglesOfTheGeneratedSections)
{
    struct Case
    {
        const char* name;
        bool pad;
        R bounds;
    };
    // Samples from each grid are enough to pin its steps. CLAUSTRO's knobs lie at y 294, 408, 522,
    // 636 and 750, each 114 below the last, and the second module of a row starts 180 to the right
    // of the first, as with 1002 and 1182. Controls that change with the mode are listed for line
    // and pad separately.
    const Case cases[] = {
        // EL CLAUSTRO: five rows of two modules, 114 apart.
        { "bocaOn", false, { 1002, 256, 124, 24 } },
        { "eolicaRing", false, { 1193, 294, 34, 34 } },
        { "cortejoMix", false, { 1305, 408, 34, 34 } },
        { "mantoShimmer", false, { 1069, 522, 34, 34 } },
        { "peregrinoOn", false, { 1002, 598, 100, 24 } },
        { "peregrinoTime", false, { 1106, 598, 64, 24 } },
        { "peregrinoFeedback", false, { 1013, 636, 34, 34 } },
        { "peregrinoMix", false, { 1125, 636, 34, 34 } },
        { "susurroOn", false, { 1182, 598, 124, 24 } },
        { "respiroPace", false, { 1013, 750, 34, 34 } },
        { "veladoraGlow", false, { 1305, 750, 34, 34 } },
        // The LFOs: three columns 312 apart.
        { "lfo1On", false, { 38, 762, 58, 24 } },
        { "lfo2Depth", false, { 598, 764, 42, 42 } },
        { "lfo3Target", false, { 662, 794, 156, 24 } },
        { "lfoScope3", false, { 824, 794, 76, 24 } },
        { "lfo2Rate", false, { 512, 762, 76, 24 } },
        // VAIVÉN by mode.
        { "vaivenStrip", false, { 650, 546, 312, 52 } },
        { "vaivenStrip", true, { 650, 544, 312, 132 } },
        { "vaivenCrossing", false, { 710, 618, 86, 24 } },
        { "vaivenCrossing", true, { 810, 632, 70, 22 } },
        { "vaivenTideShape", true, { 888, 658, 74, 22 } },
        { "vaivenPadY", true, { 784, 544, 18, 132 } },
        { "vaivenPos", false, { 654, 610, 40, 40 } },
        { "windowView", false, { 36, 96, 576, 282 } },
        { "sampleView", true, { 38, 540, 372, 58 } },
        // CELOSÍA's two large knobs.
        { "celosiaCutoff", false, { 1234, 90, 40, 40 } },
        { "celosiaRes", false, { 1314, 90, 40, 40 } },
    };
    // Both layouts are taken as standalone, so that TEMPO is placed and can be checked below.
    const auto line = shownByName (false, true);
    const auto pad = shownByName (true, true);
    for (const auto& c : cases)
    {
        const auto& shown = c.pad ? pad : line;
        // Stops with the control's name if it is not shown; at() would otherwise throw without
        // saying which one.
        ASSERT_TRUE (shown.count (c.name)) << c.name;
        EXPECT_EQ (shown.at (c.name).bounds, c.bounds) << c.name;
    }
    EXPECT_EQ (line.at ("tempo").bounds, R (412, 392, 40, 40));
    EXPECT_EQ (shownByName (false, false).count ("tempo"), 0u);

    // Vectors are compared, so the order counts as well as the names. PAD X belongs to the list
    // although it lies just below the strip.
    EXPECT_EQ (padFrontOrder(), (std::vector<juce::String> { "vaivenPadX", "vaivenPadY", "vaivenCrossing", "vaivenTide",
                                                             "vaivenTideRate", "vaivenTideShape" }));
}

// The knobs of the fixed sections stand in columns: a row of three or more is evenly spaced, and
// rows of two in one section share their columns. (CELOSÍA's two large knobs, in a row of their
// own, are among the rectangles above.)
TEST (EditorPlacements, KnobsOfTheFixedSectionsStandInTheirColumns)
{
    std::map<std::pair<int, int>, std::vector<int>> rows; // (section, top) -> the knobs' x, left to right
    // The plug-in on the line is used, so TEMPO is hidden and takes no part in the spacing of the
    // mixer's row.
    for (const auto& p : placementsShown (false, 140, false))
    {
        const auto& row = *findControlRow (p.name);
        // These two sections are laid out by fixed steps that the rectangles above already pin, so
        // they are left out of the column check.
        const bool generated = row.section == Section::claustro || row.section == Section::lfo;
        if (row.kind == ControlKind::knob && ! generated)
            rows[{ (int) row.section, p.bounds.getY() }].push_back (p.bounds.getX());
    }
    int checked = 0;
    for (auto& [where, xs] : rows)
    {
        // Placements come in table order, not from left to right, and the gaps below make sense
        // just for ascending positions.
        std::sort (xs.begin(), xs.end());
        SCOPED_TRACE ("section " + std::to_string (where.first) + " at y " + std::to_string (where.second));
        if (xs.size() >= 3)
        {
            // Each gap is compared with the row's first one, so i starts at 2. Knobs at 100, 150,
            // 200 and 250, for instance, all have to repeat the gap of 50.
            for (size_t i = 2; i < xs.size(); ++i)
                EXPECT_EQ (xs[i] - xs[i - 1], xs[1] - xs[0]) << "the knob at x " << xs[i - 1] << " or " << xs[i];
            // Counts once per row of three or more. Rows of two count once per partner row, so a
            // matching pair adds two.
            ++checked;
        }
        else if (xs.size() == 2)
            for (const auto& [other, otherXs] : rows)
                if (other.first == where.first && other.second != where.second && otherXs.size() == 2)
                {
                    EXPECT_EQ (xs, otherXs);
                    ++checked;
                }
    }
    // Guards against an empty pass: if the rows were grouped differently or a knob changed its
    // height, fewer comparisons would run and the count would differ.
    EXPECT_EQ (checked, 11); // mixer, ZOV 2, VOZ 2, VIDRIO, ALIENTO 2, CELOSÍA and ESPACIO's two rows
}

TEST (EditorPlates, PlatesAndTheirTitles)
{
    const auto p = contentPlates();
    // The mixer shares the left edge and width of the window view, which ends at 96 + 282 = 378,
    // four pixels above.
    EXPECT_EQ (p.mixerArea, R (36, 382, 576, 82)); // under the window view, inside the window's plate
    EXPECT_TRUE (p.windowArea.contains (p.mixerArea));
    EXPECT_TRUE (p.vozArea.contains (p.inputMeterArea));
    for (const auto& m : allModes)
        for (const auto& pl : placementsShown (m.pad, 140, m.standalone))
        {
            // The input meter is a plain rectangle without a control row, so the overlap test
            // between controls cannot see it and it is checked here.
            EXPECT_FALSE (pl.bounds.intersects (p.inputMeterArea)) << pl.name;
        }

    const auto& plates = titledPlates();
    // Ends the test if the count is wrong, since front() must not be called on an empty list.
    ASSERT_EQ (plates.size(), 11u);
    EXPECT_EQ (plates.front().title, utf8 ("01  EL ROSETÓN"));
    EXPECT_EQ (plateFor (Section::celosia), R (988, 64, 388, 150));
    // An empty rectangle is the answer for a section without a plate; plateOf above depends on
    // knowing this.
    EXPECT_EQ (plateFor (Section::header), R());
    std::set<juce::String> titles;
    for (const auto& a : plates)
    {
        titles.insert (a.title);
        EXPECT_TRUE (R (0, 0, contentWidth, contentHeight).contains (a.bounds)) << a.title;
        EXPECT_FALSE (a.bounds.intersects (headerStrip())) << a.title;
        // The mixer is left out because its plate lies inside the window's, as asserted above. All
        // other plates have to be clear of one another.
        for (const auto& b : plates)
            if (&a != &b && a.section != Section::mixer && b.section != Section::mixer)
            {
                EXPECT_FALSE (a.bounds.intersects (b.bounds)) << a.title << " / " << b.title;
            }
    }
    EXPECT_TRUE (titles.count (utf8 ("08  VAIVÉN")));
    EXPECT_TRUE (titles.count (utf8 ("11  LA CELOSÍA")));
    EXPECT_TRUE (titles.count ("07  THE MIXER"));
}

TEST (EditorPlates, OverlayRectangles)
{
    // The dock grows upwards from a fixed lower edge. Seven chips still fit the height of 146, and
    // the eighth adds 30 while the top moves up by the same amount: 694 + 146 and 664 + 176 both
    // give 840.
    EXPECT_EQ (randomDockBounds (10, true), R (24, 634, 600, 206));
    EXPECT_EQ (randomDockBounds (5, false), R (24, 694, 600, 146));
    EXPECT_EQ (randomDockBounds (7, false), R (24, 694, 600, 146));
    EXPECT_EQ (randomDockBounds (8, false), R (24, 664, 600, 176));
    EXPECT_EQ (randomDockBounds (0, false), randomDockBounds (1, false)); // a dock has at least one chip
    // The second argument alternates with the count, set for even numbers and clear for odd ones,
    // so the lower edge is tested with both.
    for (int c = 1; c <= 30; ++c)
    {
        EXPECT_EQ (randomDockBounds (c, c % 2 == 0).getBottom(), 840) << c;
    }
    // The panel ends at 1056 + 320 = 1376 and starts at y 64, which is the right edge and top of
    // CELOSÍA's plate.
    EXPECT_EQ (historyPanelBounds(), R (1056, 64, 320, 400));
    EXPECT_EQ (padPanelBounds(), R (350, 540, 700, 300));
}

TEST (EditorTexts, VoyageButton)
{
    // Without a name two spaces stand before the arrow. With a name the two spaces come before it,
    // one follows it, and it is put in capitals, accented letters included.
    EXPECT_EQ (bitacoraButtonText (""), utf8 ("BITÁCORA  ▾"));
    EXPECT_EQ (bitacoraButtonText ("Noche Larga"), utf8 ("BITÁCORA  NOCHE LARGA ▾"));
    EXPECT_EQ (bitacoraButtonText (utf8 ("serafín")), utf8 ("BITÁCORA  SERAFÍN ▾"));
    // Compares the arrow by its code point, so this check does not rely on decoding a literal in
    // the test.
    EXPECT_EQ (bitacoraButtonText ("").getLastCharacter(), (juce::juce_wchar) 0x25BE);
}

TEST (EditorDisplayArea, ChoosesTheDisplayAsJuceDoes)
{
    // Two displays side by side, the right one the main one, each with a task bar.
    const ScreenDisplay leftDisplay { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, false };
    // The working area is 30 lower than the display's full height here and 40 on the left one, so
    // returning the full area instead would fail every case.
    const ScreenDisplay rightDisplay { { 1920, 0, 1280, 720 }, { 1920, 0, 1280, 690 }, true };
    const std::vector<ScreenDisplay> both { leftDisplay, rightDisplay };

    struct Case
    {
        const char* what;
        bool showing;
        R window;
        juce::Point<int> mouse;
        R expected;
    };
    // While the window is showing, its larger share decides: at x 1800 with width 400 it has 120
    // pixels on the left and 280 on the right. At 1700 the shares are 220 and 180, and the left
    // wins although the mouse is on the right. At 1720 both have 200 and the later display is
    // taken. Once hidden, the window's place no longer counts and the mouse decides; off every
    // display, the nearest centre does.
    const Case cases[] = {
        { "mostly on the right", true, { 1800, 100, 400, 300 }, { 10, 10 }, rightDisplay.userArea },
        { "mostly on the left", true, { 1700, 100, 400, 300 }, { 2000, 10 }, leftDisplay.userArea },
        { "half and half goes to the later", true, { 1720, 100, 400, 300 }, { 10, 10 }, rightDisplay.userArea },
        { "hidden: under the mouse", false, { 1800, 100, 400, 300 }, { 100, 100 }, leftDisplay.userArea },
        { "hidden, mouse off every display: nearest centre", false, {}, { 3300, 300 }, rightDisplay.userArea },
        { "hidden, mouse far left: nearest centre", false, {}, { -500, 500 }, leftDisplay.userArea },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (displayAreaFor (c.showing, c.window, c.mouse, both), c.expected) << c.what;
    }

    // With no displays the result is an empty rectangle, which the window size test below uses as
    // its sign for no fitting.
    EXPECT_EQ (displayAreaFor (true, { 0, 0, 10, 10 }, {}, {}), R());
}

TEST (EditorDisplayArea, ComponentsReadTheInjectedDisplays)
{
    // Never put on the desktop, so it is not showing and its display is chosen by the mouse
    // position given below.
    juce::Component hidden;
    const R user { 0, 0, 1280, 680 };
    {
        DisplaySource fake;
        fake.displays = [user] { return std::vector<ScreenDisplay> { { { 0, 0, 1280, 720 }, user, true } }; };
        fake.mousePosition = [] { return juce::Point<int> (640, 360); };
        // Replaces the display source for as long as the object lives. The inner one covers it for
        // a while, and the last expectation shows that leaving the inner block brings the outer
        // source back, not the real displays.
        ScopedDisplaySource scoped (fake);
        EXPECT_EQ (displayAreaFor (hidden), user);
        {
            DisplaySource none;
            none.displays = [] { return std::vector<ScreenDisplay>(); };
            ScopedDisplaySource inner (none);
            EXPECT_EQ (displayAreaFor (hidden), R());
        }
        EXPECT_EQ (displayAreaFor (hidden), user);
    }
}

TEST (EditorDisplayArea, FirstWindowSize)
{
    struct Case
    {
        const char* what;
        double stored;
        R area;
        bool standalone;
        int width, height;
    };
    // The stored scale is held between 0.5 and 1.75, then reduced if the area is too small, but
    // not below 0.5. Standalone on 1280 x 720 gets 656 of height, so the scale is 656 / 864 =
    // 0.759 and the width 1063; the plug-in gets less. For an area 996 wide, 980 / 1400 = 0.7
    // makes the width decide. A larger area leaves the stored scale as it is, and an area without
    // height is ignored.
    const Case cases[] = {
        { "no display: the stored scale", 1.0, {}, true, 1400, 864 },
        { "too large a stored scale", 3.0, {}, false, 2450, 1512 },
        { "too small a stored scale", 0.2, {}, true, 700, 432 },
        { "standalone on 1280 x 720", 1.0, { 0, 0, 1280, 720 }, true, 1063, 656 },
        { "plug-in on 1280 x 720", 1.0, { 0, 0, 1280, 720 }, false, 924, 570 },
        { "a small screen stops at half size", 1.0, { 0, 0, 600, 400 }, false, 700, 432 },
        { "a large screen never raises the scale", 1.0, { 0, 0, 3840, 2160 }, true, 1400, 864 },
        { "a large screen keeps a large scale", 1.75, { 0, 0, 3840, 2160 }, false, 2450, 1512 },
        { "an area without height is not fitted", 1.5, { 0, 0, 1280, 0 }, true, 2100, 1296 },
        { "the width can be what limits", 1.0, { 0, 0, 996, 2000 }, true, 980, 605 },
        { "the width limits above half size", 1.0, { 0, 0, 1136, 2000 }, true, 1120, 691 },
    };
    for (const auto& c : cases)
    {
        // The two functions are tested together, so the expected numbers include the rounding to
        // whole pixels: 0.7 x 864 = 604.8 becomes 605.
        const auto size = windowSizeAt (firstWindowScale (c.stored, c.area, c.standalone));
        EXPECT_EQ (size, juce::Point<int> (c.width, c.height)) << c.what;
    }
}

TEST (EditorPlacements, PictureOfTheLayout)
{
    // For a person: the plates, every control's rectangle and the knobs' caption strips, in both modes.
    for (bool pad : { false, true })
    {
        juce::Image image (juce::Image::RGB, contentWidth, contentHeight, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff101418));
        g.setFont (10.0f);
        // Plates are filled first, because a fill drawn later would cover the outlines of the
        // controls.
        for (const auto& plate : titledPlates())
        {
            g.setColour (juce::Colour (0xff1e2630));
            g.fillRect (plate.bounds);
            g.setColour (juce::Colour (0xff8090a0));
            g.drawText (plate.title, plate.bounds.getX() + 6, plate.bounds.getY() + 2, 200, 12, juce::Justification::left);
        }
        // Standalone is used so that TEMPO appears in both pictures, and the measured title width
        // puts the header where the real lettering would.
        for (const auto& p : placementsShown (pad, measuredTitleWidth(), true))
        {
            const auto& row = *findControlRow (p.name);
            g.setColour (row.kind == ControlKind::knob ? juce::Colour (0xffd0a040) : juce::Colour (0xff50a0d0));
            g.drawRect (p.bounds);
            if (row.kind == ControlKind::knob)
            {
                g.setColour (juce::Colour (0x60d0a040));
                // Draws the full strip, wider than the knob, so strips of close neighbours may
                // cross in the picture although the tests above pass.
                g.drawRect (captionStrip (p.bounds));
                g.setColour (juce::Colours::white);
                g.drawText (row.caption, captionStrip (p.bounds), juce::Justification::centred);
            }
            else
            {
                g.setColour (juce::Colours::white);
                // Icon keys show their row name because their caption is usually the whole
                // tooltip, far too long for a box 26 wide. Controls with an empty caption fall
                // back to the name as well.
                g.drawText (row.caption.isNotEmpty() && row.kind != ControlKind::iconKey ? row.caption : row.name,
                            p.bounds.reduced (1), juce::Justification::centred, false);
            }
        }
        // The one thing asserted is that the picture was written; each mode has its own file name,
        // so the second does not replace the first.
        EXPECT_TRUE (orlo::test::savePng (image, pad ? "editor-layout-pad" : "editor-layout-line").existsAsFile());
    }
}
