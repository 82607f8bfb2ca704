/*
 * Constant tables that tell the window what each touch zone is, what its hover hint says and which
 * module a click on a picture switches on. The row number ties them together: zoneSpecs and the
 * hint parts are read by position, while modulePictures names its rows through zone constants.
 * Each table is a function-local static, built on the first call and valid until the program ends,
 * so the two accessors can hand out references and no order of calls is needed.
 */
#include "views/AnimaPaneZones.h"
#include "params/ParamSpec.h"

namespace orlo::candel::ui
{
// The position in the array is the zone's number, so a row moved or inserted here needs the same
// change in zoneHint's parts. An std::array with too few initialisers still compiles and leaves
// the last rows with a null id and null names.
const std::array<ZoneSpec, numZoneRows>& zoneSpecs()
{
    using C = juce::MouseCursor;
    // Rows with twoAxis false carry the same name and parameter on both sides, so zoneAxisName and
    // zoneAxisParameter give a usable answer for axis 2 as well. The petals have -1 there, which
    // has to be checked before it is used as a parameter index. The fractions are set just for the
    // module law; the other rows leave them at 0.
    static const std::array<ZoneSpec, numZoneRows> specs {{
        { "sun",     ZoneLaw::light,  false, C::UpDownResizeCursor, "LIGHT", pid::light, 0.0f, "LIGHT", pid::light, 0.0f },
        { "petals",  ZoneLaw::none,   false, C::PointingHandCursor, "PLAY", -1, 0.0f, "PLAY", -1, 0.0f },
        { "rose",    ZoneLaw::heart,  true,  C::DraggingHandCursor, "DEPTH", pid::depth, 0.0f, "TINT", pid::tint, 0.0f },
        { "lips",    ZoneLaw::module, true,  C::DraggingHandCursor, "MOVE", pid::bocaMove, 0.5f, "MOUTH VOWEL", pid::bocaVowel, 0.3f },
        { "candle",  ZoneLaw::module, true,  C::DraggingHandCursor, "FLAME", pid::veladoraFlame, 0.5f, "DRAFT", pid::veladoraDraft, 0.3f },
        { "tower",   ZoneLaw::module, true,  C::DraggingHandCursor, "TOLL", pid::campanarioToll, 0.6f, "BRONZE", pid::campanarioBronze, 0.3f },
        { "arch",    ZoneLaw::module, true,  C::DraggingHandCursor, "BREATH DEPTH", pid::respiroDepth, 0.6f, "PACE", pid::respiroPace, 0.4f },
        { "dome",    ZoneLaw::module, true,  C::DraggingHandCursor, "DOME", pid::susurroDome, 0.6f, "TURN", pid::susurroTurn, 0.5f },
        { "mist",    ZoneLaw::module, true,  C::DraggingHandCursor, "BLUR", pid::mantoBlur, 0.6f, "SHIMMER", pid::mantoShimmer, 0.3f },
        { "lattice", ZoneLaw::module, true,  C::DraggingHandCursor, "CUTOFF", pid::celosiaCutoff, 0.5f, "RESONANCE", pid::celosiaRes, 0.4f },
        { "frame",   ZoneLaw::module, true,  C::DraggingHandCursor, "CORTEJO DEPTH", pid::cortejoDepth, 0.6f, "CORTEJO RATE", pid::cortejoRate, 0.4f },
        { "motes",   ZoneLaw::module, true,  C::DraggingHandCursor, "RISE", pid::ascensionRise, 0.8f, "HEIGHT", pid::ascensionHeight, 0.4f },
        { "echoes",  ZoneLaw::module, true,  C::DraggingHandCursor, "REPEAT", pid::peregrinoFeedback, 0.7f, "WALK", pid::peregrinoWalk, 0.4f },
        { "harp",    ZoneLaw::module, true,  C::DraggingHandCursor, "RING", pid::eolicaRing, 0.7f, "BRIGHT", pid::eolicaBright, 0.3f },
        { "shafts",  ZoneLaw::shafts, true,  C::DraggingHandCursor, "SPACE MIX", pid::spaceMix, 0.0f, "SPACE DECAY", pid::spaceDecay, 0.0f },
        { "sky",     ZoneLaw::attack, false, C::UpDownResizeCursor, "ATTACK", pid::attack, 0.0f, "ATTACK", pid::attack, 0.0f },
    }};
    return specs;
}

juce::String zoneHint (int row)
{
    // Vectors, because a row has from two to four parts. The texts are UTF-8 bytes, and a literal
    // is split where a hex escape is followed by a letter that is itself a hex digit: without the
    // break in the lattice's name, the A would be read as part of the escape.
    static const std::array<std::vector<const char*>, numZoneRows> parts {{
        { "THE SUN: UP = MORE LIGHT, DOWN = DARKER (LIGHT)", "DOUBLE-CLICK: HOLD" },
        { "THE PETALS: CLICK = PLAY THAT NOTE, AGAIN = LET GO", "DRAG ACROSS = A CHORD", "HEART-SIDE LOW, RIM HIGH",
          "CLICK THE HEART: LET ALL GO" },
        { "THE HEART: SIDEWAYS = TINT (AMBER .. BLUE)", "UP / DOWN = DEPTH (CLEAR .. DEEP)", "CLICK: LET ALL GO",
          "DOUBLE-CLICK: HOLD" },
        { "BOCA, THE LIPS: SIDEWAYS = VOWEL (U O A E I)", "UP / DOWN = MOVE (HOW MUCH THE MOUTH WANDERS)", "OFF? CLICK THEM" },
        { "VELADORA, THE CANDLE: UP / DOWN = FLAME", "SIDEWAYS = DRAFT (A STILL CHURCH .. AN OPEN DOOR)", "OFF? CLICK IT" },
        { "CAMPANARIO, THE TOWER: UP / DOWN = TOLL (HOW LONG)", "SIDEWAYS = BRONZE (OLD .. NEW)", "OFF? CLICK IT" },
        { "RESPIRO, THE ARCH BREATHING: UP / DOWN = DEPTH", "SIDEWAYS = PACE (ASLEEP .. RUNNING)", "OFF? CLICK IT" },
        { "SUSURRO, THE DOME: UP / DOWN = HOW BIG", "SIDEWAYS = TURN (THE WHISPERS GO ROUND, EITHER WAY)", "OFF? CLICK IT" },
        { "MANTO, THE MIST: UP / DOWN = BLUR (HOW LONG IT LINGERS)", "SIDEWAYS = SHIMMER", "OFF? CLICK IT" },
        { "LA CELOS\xc3\x8d" "A, THE LATTICE (THE FILTER): UP / DOWN = CUTOFF", "SIDEWAYS = RESONANCE", "OFF? CLICK IT" },
        { "CORTEJO, THE FRAME WALKING: UP / DOWN = DEPTH", "SIDEWAYS = RATE (A WALK .. A SHIVER)", "OFF? CLICK IT" },
        { "ASCENSI\xc3\x93N, THE MOTES RISING: UP / DOWN = RISE (BELOW THE MIDDLE THEY FALL)", "SIDEWAYS = HEIGHT",
          "OFF? CLICK THEM" },
        { "PEREGRINO, THE ECHOES: UP / DOWN = REPEAT", "SIDEWAYS = WALK (CLEAN .. A CLOUD EACH)", "OFF? CLICK THEM" },
        { "E\xc3\x93LICA, THE HARP: UP / DOWN = RING (HOW LONG)", "SIDEWAYS = BRIGHT (GUT .. WIRE)", "OFF? CLICK IT" },
        { "THE LIGHT FALLING: UP / DOWN = SPACE MIX", "SIDEWAYS = SPACE DECAY (HOW FAR IT REACHES)" },
        { "THE SKY: UP = THE LIGHT COMES SLOWER, DOWN = SOONER (ATTACK)", "DOUBLE-CLICK: HOLD" },
    }};
    // Tested while row is still signed: cast to size_t, -1 would become a huge index. Any row
    // outside the table gives an empty hint.
    if (row < 0 || row >= numZoneRows)
        return {};
    juce::StringArray texts;
    // fromUTF8 is needed because juce::String's plain char constructor expects ASCII.
    for (const auto* p : parts[(size_t) row])
        texts.add (juce::String::fromUTF8 (p));
    return texts.joinIntoString (juce::String::fromUTF8 ("  \xc2\xb7  "));
}

// The order here is the order of trying, not the row order: the harp comes before the frame, the
// motes and the echoes, though its row follows theirs. Moving an entry can change which module
// answers a click where pictures overlap.
const std::array<ModulePicture, 11>& modulePictures()
{
    // One entry for each of the eleven rows with the module law. A new module zone needs its entry
    // here and a larger count, both here and in the header.
    static const std::array<ModulePicture, 11> pictures {{
        { lipsZone, "BOCA", pid::bocaOn },
        { candleZone, "VELADORA", pid::veladoraOn },
        { towerZone, "CAMPANARIO", pid::campanarioOn },
        { archZone, "RESPIRO", pid::respiroOn },
        { domeZone, "SUSURRO", pid::susurroOn },
        { mistZone, "MANTO", pid::mantoOn },
        { latticeZone, "CELOS\xc3\x8d" "A", pid::celosiaOn },
        { harpZone, "E\xc3\x93LICA", pid::eolicaOn },
        { frameZone, "CORTEJO", pid::cortejoOn },
        { motesZone, "ASCENSI\xc3\x93N", pid::ascensionOn },
        { echoesZone, "PEREGRINO", pid::peregrinoOn },
    }};
    return pictures;
}
} // namespace orlo::candel::ui
