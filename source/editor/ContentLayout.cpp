/*
 * Turns constants and a few formulas into named rectangles in content units. controlPlacements
 * gathers the placements of both VAIVÉN modes from the header, the fixed table, EL CLAUSTRO's grid
 * and the LFO columns; placementsShown then keeps those of one mode. A placement's name is its
 * key: the parameter's id from paramSpecs(), or a control:: name where there is no parameter.
 * contentPlates gives the plates, and titledPlates pairs them with sections and titles for
 * plateFor to search.
 */
#include "editor/ContentLayout.h"
#include "look/StrokeLettering.h"
#include "params/ParamSpec.h"
#include "params/UpperCase.h"
#include <cmath>

namespace orlo::candel::ui
{
namespace
{
using R = juce::Rectangle<int>;

// Its top, 64, is also the height of the header strip, and the mixer's plate is cut from its lower
// part, so a change here moves both.
const R windowArea { 24, 64, 600, 404 };
// Ends at y = 378, 90 short of the plate's bottom at 468, and the mixer's plate is derived from
// that rest. The mixer's knobs are plain numbers in fixedSpots, so they have to be moved by hand
// if this height changes.
const R windowViewBounds { 36, 96, 576, 282 };

// One rectangle of a control: by parameter (name empty) or by the name of a control without one.
struct Spot
{
    // An index into paramSpecs(), or -1; then name must be set, because it becomes the placement's
    // key.
    int param;
    const char* name;
    // A control that sits elsewhere in the two modes has two entries, one line and one pad. An
    // always entry next to either of them would make placementsShown return the same control
    // twice.
    Face face;
    R bounds;
};

// Every section but the header, EL CLAUSTRO and the LFOs, which follow from formulas below.
const Spot fixedSpots[] = {
    { -1, control::windowView, Face::always, windowViewBounds },

    // THE MIXER
    { pid::zovLevel, nullptr, Face::always, { 156, 392, 40, 40 } },
    { pid::vozLevel, nullptr, Face::always, { 218, 392, 40, 40 } },
    { pid::output, nullptr, Face::always, { 280, 392, 40, 40 } },
    { pid::mixLock, nullptr, Face::always, { 340, 401, 52, 22 } },
    { pid::hold, nullptr, Face::always, { 516, 398, 96, 28 } },

    // LA ZOV
    { pid::zovOn, nullptr, Face::always, { 650, 97, 70, 24 } },
    { pid::model, nullptr, Face::always, { 728, 97, 96, 24 } },
    { pid::form, nullptr, Face::always, { 836, 91, 34, 34 } },
    { pid::voices, nullptr, Face::always, { 879, 91, 34, 34 } },
    { pid::octave, nullptr, Face::always, { 922, 91, 34, 34 } },
    { pid::spread, nullptr, Face::always, { 685, 157, 34, 34 } },
    { pid::breath, nullptr, Face::always, { 789, 157, 34, 34 } },
    { pid::motion, nullptr, Face::always, { 893, 157, 34, 34 } },

    // EL VIDRIO
    { pid::glassOn, nullptr, Face::always, { 650, 261, 70, 24 } },
    { pid::tint, nullptr, Face::always, { 734, 255, 34, 34 } },
    { pid::depth, nullptr, Face::always, { 780, 255, 34, 34 } },
    { pid::light, nullptr, Face::always, { 826, 255, 34, 34 } },
    { pid::bloom, nullptr, Face::always, { 872, 255, 34, 34 } },
    { pid::lowCut, nullptr, Face::always, { 918, 255, 34, 34 } },

    // EL ALIENTO
    { pid::attack, nullptr, Face::always, { 672, 337, 34, 34 } },
    { pid::decay, nullptr, Face::always, { 750, 337, 34, 34 } },
    { pid::sustain, nullptr, Face::always, { 828, 337, 34, 34 } },
    { pid::release, nullptr, Face::always, { 906, 337, 34, 34 } },
    { pid::velocity, nullptr, Face::always, { 685, 403, 34, 34 } },
    { pid::drift, nullptr, Face::always, { 789, 403, 34, 34 } },
    { pid::width, nullptr, Face::always, { 893, 403, 34, 34 } },

    // LA VOZ
    { pid::vozOn, nullptr, Face::always, { 38, 510, 56, 24 } },
    { pid::vozMode, nullptr, Face::always, { 100, 510, 90, 24 } },
    { -1, control::load, Face::always, { 198, 510, 50, 24 } },
    { -1, control::empty, Face::always, { 252, 510, 54, 24 } },
    { -1, control::recIn, Face::always, { 310, 510, 80, 24 } },
    { -1, control::sampleView, Face::always, { 38, 540, 372, 58 } },
    { pid::start, nullptr, Face::always, { 58, 606, 34, 34 } },
    { pid::length, nullptr, Face::always, { 132, 606, 34, 34 } },
    { pid::scan, nullptr, Face::always, { 206, 606, 34, 34 } },
    { pid::grain, nullptr, Face::always, { 280, 606, 34, 34 } },
    { pid::smear, nullptr, Face::always, { 354, 606, 34, 34 } },
    { pid::density, nullptr, Face::always, { 67, 658, 34, 34 } },
    { pid::xfade, nullptr, Face::always, { 160, 658, 34, 34 } },
    { pid::root, nullptr, Face::always, { 253, 658, 34, 34 } },
    { pid::vozTune, nullptr, Face::always, { 346, 658, 34, 34 } },

    // EL ESPACIO
    { pid::spaceOn, nullptr, Face::always, { 446, 510, 76, 24 } },
    { pid::spaceType, nullptr, Face::always, { 528, 510, 82, 24 } },
    { pid::spaceSize, nullptr, Face::always, { 460, 556, 44, 44 } },
    { pid::spaceDecay, nullptr, Face::always, { 552, 556, 44, 44 } },
    { pid::spacePre, nullptr, Face::always, { 460, 632, 44, 44 } },
    { pid::spaceMix, nullptr, Face::always, { 552, 632, 44, 44 } },

    // VAIVÉN: its row, then the strip and the tide controls by mode
    { pid::vaivenOn, nullptr, Face::always, { 650, 512, 84, 24 } },
    { pid::vaivenRoute, nullptr, Face::line, { 742, 512, 96, 24 } },
    { pid::vaivenPad, nullptr, Face::always, { 846, 512, 48, 24 } },
    { -1, control::keep, Face::always, { 910, 512, 52, 24 } },
    { -1, control::bitacora, Face::always, { 786, 483, 176, 20 } },
    { -1, control::vaivenStrip, Face::line, { 650, 546, 312, 52 } },
    { -1, control::vaivenStrip, Face::pad, { 650, 544, 312, 132 } },
    { pid::vaivenPos, nullptr, Face::line, { 654, 610, 40, 40 } },
    { pid::vaivenCrossing, nullptr, Face::line, { 710, 618, 86, 24 } },
    { pid::vaivenCrossing, nullptr, Face::pad, { 810, 632, 70, 22 } },
    { pid::vaivenTide, nullptr, Face::line, { 808, 618, 56, 24 } },
    { pid::vaivenTide, nullptr, Face::pad, { 886, 632, 76, 22 } },
    { pid::vaivenTideRate, nullptr, Face::line, { 870, 618, 92, 24 } },
    { pid::vaivenTideRate, nullptr, Face::pad, { 810, 658, 74, 22 } },
    { pid::vaivenTideShape, nullptr, Face::line, { 870, 648, 92, 24 } },
    { pid::vaivenTideShape, nullptr, Face::pad, { 888, 658, 74, 22 } },
    { pid::vaivenPadX, nullptr, Face::pad, { 650, 678, 132, 18 } },
    { pid::vaivenPadY, nullptr, Face::pad, { 784, 544, 18, 132 } },

    // LA CELOSÍA
    { pid::celosiaOn, nullptr, Face::always, { 1002, 96, 104, 24 } },
    { pid::celosiaType, nullptr, Face::always, { 1114, 96, 96, 24 } },
    { pid::celosiaCutoff, nullptr, Face::always, { 1234, 90, 40, 40 } },
    { pid::celosiaRes, nullptr, Face::always, { 1314, 90, 40, 40 } },
    { pid::celosiaEnv, nullptr, Face::always, { 1030, 152, 34, 34 } },
    { pid::celosiaAttack, nullptr, Face::always, { 1120, 152, 34, 34 } },
    { pid::celosiaRelease, nullptr, Face::always, { 1210, 152, 34, 34 } },
    { pid::celosiaKey, nullptr, Face::always, { 1300, 152, 34, 34 } },
};

// Chooses the key: a parameter's id wins and the name passed in is ignored. makeRow in
// ControlTable follows the same rule, which is what lets rows and placements be joined by name.
Placement placementOf (int param, const juce::String& name, Face face, R bounds)
{
    Placement p;
    p.param = param;
    p.name = param >= 0 ? paramSpecs()[(size_t) param].id : name;
    p.face = face;
    p.bounds = bounds;
    return p;
}

// The left group follows the title's width, while the icon keys and SKIN stand at fixed places.
// SAVE ends at tw + 368 and the first key starts at 1168, so the groups stay apart up to a title
// width of 800.
void addHeader (std::vector<Placement>& out, int tw)
{
    const auto at = [&] (const char* name, R b) { out.push_back (placementOf (-1, name, Face::always, b)); };
    at (control::titleSpot, { 20, 12, tw + 8, 32 });
    // "<", the preset name, ">" and SAVE follow one another at gaps of 2, 2 and 8, so that the
    // plate painted 26 beyond the name on each side lies under both arrows.
    const R previous { tw + 62, 16, 24, 26 };
    // With tw = 100, "<" covers 162 to 186, the name 188 to 388 and ">" 390 to 414. The plate runs
    // from 188 - 26 = 162 to 388 + 26 = 414, the outer edges of the arrows, so an arrow's width
    // plus its gap must stay 26.
    const R name { previous.getRight() + 2, 14, 200, 30 };
    const R next { name.getRight() + 2, 16, 24, 26 };
    const R save { next.getRight() + 8, 17, 46, 24 };
    at (control::previous, previous);
    at (control::presetName, name);
    at (control::next, next);
    at (control::save, save);

    const char* const keys[] = { control::random, control::undo, control::redo, control::history,
                                 control::reset, control::orloPad, control::midi };
    // Seven keys of 26 stand edge to edge and end at 1350, one unit before SKIN. An eighth would
    // land on it.
    int x = 1168;
    for (auto* key : keys)
    {
        at (key, { x, 16, 26, 26 });
        x += 26;
    }
    at (control::skin, { 1351, 16, 26, 26 });
}

// EL CLAUSTRO: five rows of two modules in the order of the effect chain, left to right.
void addClaustro (std::vector<Placement>& out)
{
    const int left[] = { pid::bocaOn, pid::campanarioOn, pid::mantoOn, pid::peregrinoOn, pid::respiroOn };
    const int right[] = { pid::eolicaOn, pid::cortejoOn, pid::ascensionOn, pid::susurroOn, pid::veladoraOn };
    constexpr int knobSize = 34;

    // Relies on a module's parameters being consecutive: the switch, PEREGRINO's TIME, then three
    // knobs. By ControlTable's numbers EÓLICA is 69 with knobs 70 to 72, and PEREGRINO is 81 with
    // TIME 82 and knobs 83 to 85. addModule counts the same way, so the two have to change
    // together.
    const auto module = [&] (int on, int switchX, int knobX, int r)
    {
        const bool peregrino = on == pid::peregrinoOn;
        // PEREGRINO is in row 3, so its switch lies at 256 + 342 = 598 and its knobs at 294 + 342
        // = 636.
        const int switchY = 256 + 114 * r;
        const int knobY = 294 + 114 * r;
        // PEREGRINO's switch gives up 24 units so that TIME fits beside it: 1002 to 1102, then
        // 1106 to 1170, short of the right column at 1182. TIME's x is a fixed number, so this
        // module has to stay in the left column.
        out.push_back (placementOf (on, {}, Face::always, { switchX, switchY, peregrino ? 100 : 124, 24 }));
        int knob = on + 1;
        if (peregrino)
            out.push_back (placementOf (knob++, {}, Face::always, { 1106, switchY, 64, 24 }));
        for (int i = 0; i < 3; ++i)
            out.push_back (placementOf (knob++, {}, Face::always, { knobX + 56 * i, knobY, knobSize, knobSize }));
    };

    for (int r = 0; r < 5; ++r)
    {
        module (left[r], 1002, 1013, r);
        module (right[r], 1182, 1193, r);
    }
}

// The LFOs: three equal columns 312 units apart.
void addLfos (std::vector<Placement>& out)
{
    for (int n = 1; n <= 3; ++n)
    {
        const int d = 312 * (n - 1);
        // Five parameters per LFO: switch, wave, rate, target, depth. The scope has no parameter
        // and is keyed by lfoScope (n) instead.
        const int b = pid::lfo1On + 5 * (n - 1);
        out.push_back (placementOf (b, {}, Face::always, { 38 + d, 762, 58, 24 }));
        out.push_back (placementOf (b + 1, {}, Face::always, { 102 + d, 762, 92, 24 }));
        out.push_back (placementOf (b + 2, {}, Face::always, { 200 + d, 762, 76, 24 }));
        out.push_back (placementOf (b + 3, {}, Face::always, { 38 + d, 794, 156, 24 }));
        out.push_back (placementOf (-1, control::lfoScope (n), Face::always, { 200 + d, 794, 76, 24 }));
        out.push_back (placementOf (b + 4, {}, Face::always, { 286 + d, 764, 42, 42 }));
    }
}
} // namespace

// The list mixes both modes, so a name can occur twice: CROSSING has one entry for the line and
// one for the pad.
std::vector<Placement> controlPlacements (int titleWidth, bool standalone)
{
    std::vector<Placement> out;
    addHeader (out, titleWidth);
    for (const auto& s : fixedSpots)
        out.push_back (placementOf (s.param, juce::String (s.name != nullptr ? s.name : ""), s.face, s.bounds));
    // The host keeps time in a plug-in; only the standalone program shows its own TEMPO.
    if (standalone)
        out.push_back (placementOf (pid::tempo, {}, Face::always, { 412, 392, 40, 40 }));
    addClaustro (out);
    addLfos (out);
    return out;
}

std::vector<Placement> placementsShown (bool padMode, int titleWidth, bool standalone)
{
    const auto mode = padMode ? Face::pad : Face::line;
    std::vector<Placement> out;
    // The loop runs over a temporary list that dies with it, so its elements can be moved out
    // instead of copied.
    for (auto& p : controlPlacements (titleWidth, standalone))
        if (p.face == Face::always || p.face == mode)
            out.push_back (std::move (p));
    return out;
}

// On the pad the strip covers x 650 to 962 and y 544 to 676. PAD Y, CROSSING, TIDE and the upper
// parts of TIDE RATE and TIDE SHAPE lie on that area; PAD X starts just below it, at 678. The
// names are parameter ids, the same keys the placements carry.
const std::vector<juce::String>& padFrontOrder()
{
    static const std::vector<juce::String> order = [] {
        std::vector<juce::String> names;
        for (int p : { pid::vaivenPadX, pid::vaivenPadY, pid::vaivenCrossing, pid::vaivenTide, pid::vaivenTideRate,
                       pid::vaivenTideShape })
            names.push_back (paramSpecs()[(size_t) p].id);
        return names;
    }();
    return order;
}

// 15 / 48 scales the lettering from size 48 to 15. Widths of 120 and 200 give 320 * 15 / 48 = 100,
// plus 16.5 is 116.5, and rounding up gives 117, so the title is not cut by a fraction.
int titleWidthFor (float orloWidth, float candelWidth)
{
    return (int) std::ceil ((double) (orloWidth + candelWidth) * 15.0 / 48.0 + 16.5);
}

int measuredTitleWidth()
{
    return titleWidthFor (strokeTextWidth ("ORLO"), strokeTextWidth ("CANDEL"));
}

ContentPlates contentPlates()
{
    ContentPlates p;
    p.windowArea = windowArea;
    // Comes to { 36, 382, 576, 82 }: 4 below the view and 4 above the bottom of the window's
    // plate. It lies inside windowArea, so a point in the mixer is in two plates at once.
    p.mixerArea = { windowArea.getX() + 12, windowViewBounds.getBottom() + 4, windowArea.getWidth() - 24,
                    windowArea.getBottom() - windowViewBounds.getBottom() - 8 };
    p.zovArea = { 636, 64, 340, 158 };
    p.vozArea = { 24, 476, 400, 244 };
    p.vidrioArea = { 636, 228, 340, 76 };
    p.alientoArea = { 636, 310, 340, 158 };
    p.espacioArea = { 432, 476, 192, 244 };
    p.vaivenArea = { 636, 476, 340, 244 };
    p.claustroArea = { 988, 222, 388, 618 };
    p.celosiaArea = { 988, 64, 388, 150 };
    p.lfoArea = { 24, 728, 952, 112 };
    p.inputMeterArea = { 396, 510, 8, 24 };
    return p;
}

const std::vector<Plate>& titledPlates()
{
    static const std::vector<Plate> plates = [] {
        const auto p = contentPlates();
        // The titles hold accented letters, so they are read as UTF-8; juce::String's plain const
        // char* constructor expects ASCII.
        const auto t = [] (const char* s) { return juce::String::fromUTF8 (s); };
        return std::vector<Plate> {
            { Section::window, t ("01  EL ROSETÓN"), p.windowArea },
            { Section::zov, t ("02  LA ZOV"), p.zovArea },
            { Section::voz, t ("03  LA VOZ"), p.vozArea },
            { Section::vidrio, t ("04  EL VIDRIO"), p.vidrioArea },
            { Section::aliento, t ("05  EL ALIENTO"), p.alientoArea },
            { Section::espacio, t ("06  EL ESPACIO"), p.espacioArea },
            { Section::mixer, t ("07  THE MIXER"), p.mixerArea },
            { Section::vaiven, t ("08  VAIVÉN"), p.vaivenArea },
            { Section::claustro, t ("09  EL CLAUSTRO"), p.claustroArea },
            { Section::lfo, t ("10  LFO"), p.lfoArea },
            { Section::celosia, t ("11  LA CELOSÍA"), p.celosiaArea },
        };
    }();
    return plates;
}

juce::Rectangle<int> plateFor (Section section)
{
    for (const auto& p : titledPlates())
        if (p.section == section)
            return p.bounds;
    return {};
}

juce::Rectangle<int> headerStrip() { return { 0, 0, contentWidth, windowArea.getY() }; }

// FORM's knob { 836, 91, 34, 34 } gives { 818, 125, 70, 15 }. VOICES' strip already starts at 861,
// so a strip is not space that a caption has to itself.
juce::Rectangle<int> captionStrip (juce::Rectangle<int> knob)
{
    return { knob.getX() - 18, knob.getBottom(), knob.getWidth() + 36, 15 };
}

juce::Rectangle<int> randomDockBounds (int chips, bool hasOptionButtons)
{
    // Counting no chips as one keeps perRow above zero for the division below.
    const int c = juce::jmax (1, chips);
    const int perRow = juce::jmin (c, 7);
    // Rounds up. Nine chips give perRow 7 and (9 + 6) / 7 = 2 rows; with option buttons extra is
    // 90, so the dock starts at 634, is 206 high and still ends at 840.
    const int rows = (c + perRow - 1) / perRow;
    const int extra = 30 * rows + (hasOptionButtons ? 30 : 0);
    return { 24, 724 - extra, 600, 116 + extra };
}

// Hangs from the header strip's bottom edge and ends at x = 1376, flush with EL CLAUSTRO's plate.
juce::Rectangle<int> historyPanelBounds() { return { 1056, 64, 320, 400 }; }

// Centred, with 350 free on both sides, and its bottom is at 840 like the docks'.
juce::Rectangle<int> padPanelBounds() { return { 350, 540, 700, 300 }; }

// "marea" gives "BITÁCORA  MAREA ▾". Without a voyage the arrow follows the two blanks directly.
juce::String bitacoraButtonText (const juce::String& voyageName)
{
    const auto head = juce::String::fromUTF8 ("BITÁCORA  ");
    const auto arrow = juce::String::fromUTF8 ("▾");
    if (voyageName.isEmpty())
        return head + arrow;
    return head + orlo::toUpper (voyageName) + " " + arrow;
}
} // namespace orlo::candel::ui
