#pragma once

#include "editor/ControlTable.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

// Where everything sits on the editor's fixed 1400 x 864 content: the plates with their titles, one
// rectangle per control for each VAIVÉN mode, the overlays' rectangles, and the voyage button's
// text. Pure functions of the measured title width, the deliverable and the overlays' sizes, so
// the layout can be checked without an editor. Message thread; nothing here keeps state.
namespace orlo::candel::ui
{
constexpr int contentWidth = 1400;
constexpr int contentHeight = 864;

// Which VAIVÉN mode a placement belongs to: shown in both, only on the line, only on the pad.
enum class Face { always, line, pad };

struct Placement
{
    int param = -1;          // as in the row: the parameter, or -1
    juce::String name;       // the row's name, the join key
    Face face = Face::always;
    juce::Rectangle<int> bounds;
};

// Every placement of every mode. TEMPO has one only in the standalone program. A row with no
// placement for the current mode is hidden and keeps its last bounds (FERRY and ROUTE on the pad,
// PAD X and PAD Y on the line, TEMPO in a plug-in).
std::vector<Placement> controlPlacements (int titleWidth, bool standalone);

// The placements shown in one mode (padMode false: the line), at most one per row.
std::vector<Placement> placementsShown (bool padMode, int titleWidth, bool standalone);

// In pad mode these are brought to the front, in this order, so they lie above the shores strip.
const std::vector<juce::String>& padFrontOrder();

// The title's width in content units from the lettering widths of "ORLO" and "CANDEL" (lettering
// units at size 48); measuredTitleWidth() measures them with the program's stroke lettering.
int titleWidthFor (float orloWidth, float candelWidth);
int measuredTitleWidth();

// The content's plates, as the layout stores them for the painter and the module menus.
struct ContentPlates
{
    juce::Rectangle<int> windowArea, mixerArea, zovArea, vozArea, vidrioArea, alientoArea, espacioArea,
        vaivenArea, claustroArea, celosiaArea, lfoArea, inputMeterArea;
};
ContentPlates contentPlates();

// One plate with the title the painter draws on it; the input meter has no title.
struct Plate
{
    Section section = Section::window;
    juce::String title;
    juce::Rectangle<int> bounds;
};

// The eleven titled plates, from "01  EL ROSETÓN" to "11  LA CELOSÍA".
const std::vector<Plate>& titledPlates();

// The plate of a section (the header has none: an empty rectangle).
juce::Rectangle<int> plateFor (Section);

// The header row's strip, where the header's controls lie.
juce::Rectangle<int> headerStrip();

// The strip under a knob where its caption (or its value) is drawn.
juce::Rectangle<int> captionStrip (juce::Rectangle<int> knobBounds);

// Overlays. A RANDOM dock or RESET panel grows upward with its rows of chips, its bottom at 840.
juce::Rectangle<int> randomDockBounds (int chips, bool hasOptionButtons);
juce::Rectangle<int> historyPanelBounds();
juce::Rectangle<int> padPanelBounds();

// The voyage button's text: "BITÁCORA", two blanks, the name in capitals and " ▾" (or just "▾").
juce::String bitacoraButtonText (const juce::String& voyageName);
} // namespace orlo::candel::ui
