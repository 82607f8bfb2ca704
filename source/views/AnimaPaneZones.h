#pragma once

#include "views/AnimaPaneGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

// The rose window's sixteen touch zones as rows of data: what each is called, which law its drag
// follows, its cursor, and for each axis its name (the undo step's label) and the parameter it
// moves. The regions are the geometry's; the pane turns these rows into touch zones. Also the
// module pictures that a click switches on. Read-only tables, built on first use.
namespace orlo::candel::ui
{
enum class ZoneLaw
{
    light,      // the sun: LIGHT on a logarithmic track
    none,       // the petals: played by the window itself, no drag
    heart,      // DEPTH up/down, TINT sideways
    module,     // two parameters in their normalised ranges
    shafts,     // SPACE MIX up/down, SPACE DECAY sideways
    attack      // the sky: ATTACK on a logarithmic scale
};

struct ZoneSpec
{
    const char* id;
    ZoneLaw law;
    bool twoAxis;
    juce::MouseCursor::StandardCursorType cursor;
    const char* nameA; // up/down
    int paramA;        // -1 for none
    float fractionA;   // of the height, for module zones
    const char* nameB; // sideways
    int paramB;
    float fractionB;   // of the width, for module zones
};

const std::array<ZoneSpec, numZoneRows>& zoneSpecs();

// The hint shown while a zone is hovered: its parts joined by "  ·  ".
juce::String zoneHint (int row);

// Axis 2 is sideways; every other axis number is up/down.
inline juce::String zoneAxisName (const ZoneSpec& z, int axis) { return juce::String::fromUTF8 (axis == 2 ? z.nameB : z.nameA); }
inline int zoneAxisParameter (const ZoneSpec& z, int axis) noexcept { return axis == 2 ? z.paramB : z.paramA; }

// A module picture a click switches on while its module is off, in the order they are tried.
struct ModulePicture
{
    int row;
    const char* moduleName; // UTF-8
    int onParameter;
};
const std::array<ModulePicture, 11>& modulePictures();
} // namespace orlo::candel::ui
