/*
 * Turns parameter table indices into pad templates whose four targets are held as identifier
 * strings, and builds the ready-made list from them in a fixed order, anew on each call.
 */
#include "processor/FactoryPadTemplates.h"
#include "params/ParamSpec.h"

namespace
{
// The index is not range-checked here: a negative one would turn into a huge unsigned value, so
// callers pass valid table indices.
juce::String idOf (int index) { return paramSpecs()[(size_t) index].id; }
} // namespace

orlo::pad::PadTemplate makePadTemplate (const juce::String& name, int x, int y, int z, int w)
{
    orlo::pad::PadTemplate t;
    t.name = name;
    // This flag goes with the array filled below: false with t, true with c in the other overload.
    t.corners = false;
    const int slots[4] { x, y, z, w };
    for (int i = 0; i < 4; ++i)
        t.t[i] = idOf (slots[i]);
    return t;
}

orlo::pad::PadTemplate makePadTemplate (const juce::String& name, int corner0, int corner1, int corner2,
                                        bool corner2PullsDown, int corner3)
{
    orlo::pad::PadTemplate t;
    t.name = name;
    t.corners = true;
    const int slots[4] { corner0, corner1, corner2, corner3 };
    for (int i = 0; i < 4; ++i)
        t.c[i] = idOf (slots[i]);
    // Only entry 2 is set here; the others keep their defaults.
    t.d[2] = corner2PullsDown;
    return t;
}

std::vector<orlo::pad::PadTemplate> factoryPadTemplates()
{
    using namespace pid;
    std::vector<orlo::pad::PadTemplate> list;
    list.push_back (makePadTemplate ("THE WINDOW", tint, depth, light, spaceMix));
    list.push_back (makePadTemplate ("THE VOICES", form, spread, breath, motion));
    list.push_back (makePadTemplate ("THE GLASS", tint, depth, light, bloom));
    list.push_back (makePadTemplate ("THE BREATH", attack, release, drift, width));
    list.push_back (makePadTemplate ("YOUR SAMPLE", start, scan, smear, density));
    list.push_back (makePadTemplate ("THE SPACE", spaceSize, spaceDecay, spaceMix, spacePre));
    // The bool picks the corner overload and belongs to the index before it: here c[2] is
    // spaceMix's identifier with d[2] true, and breath lands in c[3].
    list.push_back (makePadTemplate ("DUSK TO DAWN", light, tint, spaceMix, true, breath));
    list.push_back (makePadTemplate ("CHOIR TO GLASS", form, depth, motion, false, spread));
    list.push_back (makePadTemplate ("NEAR AND FAR", spaceMix, spaceDecay, light, true, width));
    list.push_back (makePadTemplate ("BREATH AND STONE", breath, lowCut, spaceSize, false, drift));
    return list;
}
