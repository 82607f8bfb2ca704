/*
 * Holds the table of built-in voyages and the constructor that turns each row into a Voyage. A row
 * hands its count, tide settings and shore texts to the constructor, which stores the texts and
 * derives route and kind from what it was given; rows wrapped in onPad then get their pad fields
 * set on the finished object. The whole table is built on the first call to builtInVoyages and
 * shared by later calls. Beyond a search for "preset:", the shore texts are kept here as plain
 * text.
 */
#include "params/Voyages.h"

namespace orlo::bitacora
{
// route is a zero-based index made from count: 2 gives 0, 4 gives 2 and 7 gives 5, while a count
// outside 2 to 7 gives 6. count is not compared with the number of texts, so a row has to keep the
// two in step. The rate, shape and cross values are stored as they come.
Voyage::Voyage (const juce::String& n, const juce::String& d, int count, bool t, int rate, int shape, int cross,
                std::initializer_list<const char*> specifications)
    : name (n), description (d), route (count >= 2 && count <= 7 ? count - 2 : 6), tide (t), tideRate (rate),
      tideShape (shape), crossing (cross)
{
    size_t i = 0;
    bool presets = false;
    for (const char* s : specifications)
    {
        // Texts beyond the size of shores are dropped rather than written past its end.
        if (i >= shores.size())
            break;
        shores[i] = juce::String::fromUTF8 (s);
        // One match anywhere in any stored text is enough and later texts cannot undo it, so a
        // voyage that mixed presets and templates would count as PRESETS. That is why kind is set
        // only after the loop.
        presets = presets || shores[i].contains ("preset:");
        ++i;
    }
    kind = presets ? "PRESETS" : "TEMPLATES";
}
} // namespace orlo::bitacora

namespace orlo::candel::voyages
{
namespace
{
using orlo::bitacora::Voyage;

// Choice indices by name, as the tables read.
enum Rate { quarter = 0, half, bar1, bars2, bars4, bars8, bars16, bars32, bars64 };
// The values are positions counted from 0, so inserting or reordering a name changes the number
// stored by every row that uses a later one.
enum Shape { sine = 0, ramp, step, hold };
// These unscoped enums share one namespace, so the names here carry a prefix where they would
// clash with quarter and half above. A row with bars8, sine, crossBar stores 5, 0 and 4.
enum Crossing { cut = 0, sixteenth, crossQuarter, crossHalf, crossBar, cross2, cross4, cross8, cross16 };

// Needed for names and descriptions with accented letters, because a juce::String made directly
// from a char pointer expects plain ASCII. Shore texts such as "preset:Serafín" go without it,
// since the constructor decodes them as UTF-8 itself.
juce::String u8 (const char* s) { return juce::String::fromUTF8 (s); }

// Takes the voyage by value and returns the changed copy, so it can wrap a constructor call inside
// the table. Route, tide and shores stay as the constructor set them.
Voyage onPad (Voyage v, float x, float y)
{
    v.pad = true;
    v.padPointX = x;
    v.padPointY = y;
    return v;
}

// In each row count is one more than the number of shore texts: Claraboya has 2 and one text,
// Compostela 5 and four. A new row should keep this, and the rows put on the pad all have 4.
std::vector<Voyage> build()
{
    // In a template text, identifiers ending in On are written with =1 and the others with a
    // signed amount, then a bar and a short label; a preset text is "preset:" and a name. No
    // identifier or preset name is looked up while the table is built, so a misspelt one still
    // compiles and is stored. Rows with tide false pass a rate and a shape too, because the
    // constructor takes them in every case.
    return {
        Voyage ("Claraboya", "the skylight: the glass lets more light through and blooms, out and back every 4 bars",
                2, true, bars4, sine, crossBar, { "light+0.3 bloom+0.25 | OPEN" }),
        Voyage (u8 ("Celosía"), "the lattice: the panes turn bluer and deeper, and back, over 8 bars",
                2, true, bars8, sine, crossBar, { "tint+0.25 depth+0.3 | BLUE" }),
        Voyage (u8 ("Vísperas"), "vespers: the light goes amber and low while the space deepens, a ramp over 32 bars",
                2, true, bars32, ramp, cross2, { "tint-0.25 light-0.3 spaceMix+0.15 | DUSK" }),
        Voyage (u8 ("Bóveda"), "the vault: the space grows taller and longer over 16 bars and comes back",
                2, true, bars16, sine, crossBar, { "spaceSize+0.2 spaceDecay+0.25 spacePre+0.1 | VAULT" }),
        Voyage ("Kor", "the choir: the singers spread apart, wander and widen, every 8 bars",
                2, true, bars8, sine, crossBar, { "spread+0.3 motion+0.25 width+0.2 | CHOIR" }),
        Voyage ("Salmo", "the psalm: the vowel opens and closes every 2 bars (on the organ: more stops)",
                2, true, bars2, sine, crossBar, { "form+0.3 breath+0.1 | VOWEL" }),
        Voyage ("Emplomado", "the lead lines: a cut to deep, darker glass every half bar, on the beat",
                2, true, half, step, cut, { "depth+0.4 light-0.25 | LEAD" }),
        Voyage ("Esquila", "the hand bell: CAMPANARIO comes in, waits, lets go, waits, 8 bars",
                2, true, bars8, hold, crossBar, { "campanarioOn=1 campanarioMix+0.3 | BELLS" }),
        Voyage ("Vindharpe", u8 ("the wind harp: EÓLICA's strings come in on your chord and fade, over 16 bars"),
                2, true, bars16, sine, cross2, { "eolicaOn=1 eolicaMix+0.3 eolicaRing+0.2 | HARP" }),
        Voyage ("Himmelfahrt", "the ascension: the pad starts to climb for ever, a ramp over 32 bars, then a cut back to earth",
                2, true, bars32, ramp, crossBar, { "ascensionOn=1 ascensionMix+0.3 | RISE" }),
        Voyage ("Kreuzgang", "the cloister walk: the whispering gallery, the pilgrim echo, the veil, a new arch every 8 bars",
                4, true, bars8, step, cross2,
                { "susurroOn=1 susurroMix+0.3 | GALLERY", "peregrinoOn=1 peregrinoMix+0.3 | ECHO", "mantoOn=1 mantoMix+0.35 | VEIL" }),
        Voyage ("Horas", "the hours through the window: dawn blue, noon bright, dusk amber, a ramp over 64 bars",
                4, true, bars64, ramp, cross4,
                { "tint+0.3 depth+0.15 | DAWN", "light+0.3 bloom+0.2 depth-0.15 | NOON", "tint-0.3 light-0.25 depth+0.2 | DUSK" }),
        Voyage ("Umbral", "the threshold: a slower breath, then a deeper space; no tide, you send the ferry",
                3, false, bars16, sine, cross4,
                { "attack+0.25 release+0.2 | SLOW", "attack+0.25 release+0.25 spaceMix+0.2 spaceDecay+0.2 | DEEP" }),
        onPad (Voyage (u8 ("Ábside"), "the apse: the puck circles; a taller vault, bluer glass, amber light at the corners",
                       4, true, bars16, sine, crossBar,
                       { "spaceSize+0.25 spaceDecay+0.3 | VAULT", "tint+0.3 depth+0.3 | BLUE", "tint-0.3 light-0.25 | AMBER" }),
               0.5f, 0.5f),
        onPad (Voyage ("Sombra", "the black dog walks the cloister at night: bells, the veil, the procession, a figure 8 every 8 bars",
                       4, true, bars8, ramp, crossBar,
                       { "campanarioOn=1 campanarioMix+0.25 | BELLS", "mantoOn=1 mantoMix+0.3 | VEIL",
                         "cortejoOn=1 cortejoMix+0.25 cortejoDepth+0.2 | ENSEMBLE" }),
               0.5f, 0.5f),
        onPad (Voyage ("Vidriero", "by hand: the vowel, the breath, the glass at the corners; drag the puck",
                       4, false, bars16, sine, crossQuarter,
                       { "form+0.35 | VOWEL", "breath+0.35 | BREATH", "depth+0.4 tint+0.2 | GLASS" }),
               0.0f, 0.0f),
        Voyage ("Maitines", "matins: the vigil, Abadesa, then light, one step further every 16 bars",
                4, true, bars16, step, cross4, { "preset:Vigilia", "preset:Abadesa", "preset:Lumen" }),
        Voyage ("Compostela", "the road of churches: a stave church, Puebla, Taxco, Santa Prisca, a ramp over 64 bars",
                5, true, bars64, ramp, cross4, { "preset:Stavkirke", "preset:Puebla", "preset:Taxco", "preset:Santa Prisca" }),
        Voyage (u8 ("Ángelus"), "the angels come nearer: far off, a boys' choir, then heavenly, out and back over 32 bars",
                4, true, bars32, sine, cross2, { "preset:Engel", "preset:Serafín", "preset:Himmelsk" }),
        Voyage ("Responso", "call and answer: your pad, the Gregorian line, the Russian chant, out and back every 8 bars",
                3, true, bars8, sine, crossBar, { "preset:Gregoriano", "preset:Znamenny" }),
        Voyage ("Abismo", "into the dark: the abyss, the deep sea floor, the monolith, waiting at each, 16 bars",
                4, true, bars16, hold, cross2, { "preset:Abisal", "preset:Benthos", "preset:Monolito" }),
        Voyage ("Ofertorio", "the offering: the ofrenda, copal smoke, Tepeyac; no tide, you send the ferry",
                4, false, bars16, sine, cross2, { "preset:Ofrenda", "preset:Copal", "preset:Tepeyac" }),
        onPad (Voyage ("Crucero", "the transept: the nave, the crypt, the sacristy at the corners; the puck circles every 32 bars",
                       4, true, bars32, sine, cross2, { "preset:Nave", "preset:Cripta", "preset:Sacristía" }),
               0.5f, 0.5f),
        onPad (Voyage ("Nordlys", "the corners in turn, waiting at each: thin ice, the polar night, snow that never lands, 16 bars",
                       4, true, bars16, hold, cross2, { "preset:Hielo Fino", "preset:Polarnatt", "preset:Nevada" }),
               0.0f, 0.0f),
        onPad (Voyage ("Facistol", "by hand: Lux Aeterna, the small bells, a herding call at the corners; drag the puck",
                       4, false, bars16, sine, crossQuarter, { "preset:Lux Aeterna", "preset:Tintinnabuli", "preset:Kulning" }),
               0.0f, 0.0f),
    };
}
} // namespace

const std::vector<orlo::bitacora::Voyage>& builtInVoyages()
{
    // A local static is initialised once, even when several threads make the first call together.
    // Callers get a reference to this one list, in table order, and need no copy to keep using it
    // while the program runs.
    static const std::vector<orlo::bitacora::Voyage> list = build();
    return list;
}
} // namespace orlo::candel::voyages
