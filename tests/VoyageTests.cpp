/*
 * Checks the voyage list and the text lines that describe shores, from parsing up to loading into
 * a processor. A specification is parsed against a set of current values and yields a complete set
 * of values with a name, or nothing when refused. Loading a voyage places its specifications in
 * the shore slots, sets the VAIVEN parameters and reports one status line, all as a single undo
 * step. The loading tests build their own processors, so neither undo history nor shores carry
 * over between them.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "params/Knobs.h"
#include "params/Voyages.h"
#include "processor/ShoreLine.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"

#include <gtest/gtest.h>

using orlo::bitacora::Voyage;
using orlo::candel::voyages::builtInVoyages;

namespace
{
// Names with accents need this: a plain char literal given to juce::String is read as ASCII, not
// UTF-8.
juce::String u8 (const char* s) { return juce::String::fromUTF8 (s); }

// Relative changes start from `current`, which also supplies the knobs a preset may not touch. A
// refused line comes back as an empty optional.
std::optional<OrloCandelProcessor::Shore> parse (const juce::String& spec, const ValueArray& current = paramDefaults())
{
    return orlo::candel::parseShoreLine (spec, current, orlo::candel::voyages::knobs(),
                                                  [] (const juce::String& n) { return factoryPresetValues (n); });
}

// Blank entries don't count, so the result is also the number of the last slot that loading should
// fill.
int specificationsOf (const Voyage& v)
{
    int n = 0;
    for (const auto& s : v.shores)
        n += s.isNotEmpty() ? 1 : 0;
    return n;
}
} // namespace

TEST (Voyages, TheBuiltInList)
{
    const auto& list = builtInVoyages();
    // Fatal on purpose, since the fixed indices below would read past the end of a shorter list.
    ASSERT_EQ (list.size(), 25u);
    EXPECT_EQ (list.front().name, "Claraboya");
    EXPECT_EQ (list.back().name, "Facistol");
    int pads = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i].kind, i < 16 ? "TEMPLATES" : "PRESETS") << i;
        EXPECT_EQ (list[i].position, 0.0f);
        pads += list[i].pad ? 1 : 0;
    }
    EXPECT_EQ (pads, 6);
    EXPECT_TRUE (list[13].pad && list[13].padPointX == 0.5f && list[13].padPointY == 0.5f);
    EXPECT_TRUE (list[23].pad && list[23].padPointX == 0.0f);
    EXPECT_EQ (list[11].route, 2);
    EXPECT_EQ (list[11].tideRate, 8);
    EXPECT_EQ (list[11].crossing, 6);
    EXPECT_FALSE (list[12].tide);
    EXPECT_EQ (list[6].crossing, 0);
    EXPECT_EQ (list[17].shores[3], "preset:Santa Prisca");
    EXPECT_EQ (list[22].shores[2], u8 ("preset:Sacristía"));
}

TEST (Voyages, ConstructionRules)
{
    struct Case { int shores; int route; };
    // From 2 to 8 shores the route is the count minus two: 2 gives 0, 7 gives 5. Counts outside
    // that range, here 9, 1 and 0, end at 6.
    for (const auto& c : { Case { 2, 0 }, Case { 7, 5 }, Case { 8, 6 }, Case { 9, 6 }, Case { 1, 6 }, Case { 0, 6 } })
        EXPECT_EQ (Voyage ("V", "", c.shores, true, 4, 0, 4, {}).route, c.route) << c.shores;

    // One preset reference is enough to change the kind, even in a later specification and behind
    // another token.
    const Voyage mixed ("M", "", 3, true, 4, 0, 4, { "tint+0.1", "x preset:Nave" });
    EXPECT_EQ (mixed.kind, "PRESETS");
    const Voyage plain ("P", "d", 3, false, 2, 1, 3, { "tint+0.1", "depth-0.1" });
    EXPECT_EQ (plain.kind, "TEMPLATES");
    EXPECT_FALSE (plain.pad);
    EXPECT_EQ (plain.padPointX, 0.0f);
    // Nine specifications are more than slots 1 to 7 can take; index 6 must still be the seventh,
    // "g".
    const Voyage nine ("N", "", 8, true, 4, 0, 4, { "a", "b", "c", "d", "e", "f", "g", "h", "i" });
    EXPECT_EQ (nine.shores[6], "g");
}

TEST (Voyages, EveryNamedPresetExists)
{
    for (const auto& v : builtInVoyages())
        for (const auto& s : v.shores)
            if (s.startsWith ("preset:"))
                EXPECT_TRUE (factoryPresetValues (s.substring (7).upToFirstOccurrenceOf ("/", false, false)).has_value()) << s;
}

TEST (Voyages, EachLoadsAsOneStepWithAllItsShores)
{
    for (const auto& v : builtInVoyages())
    {
        SCOPED_TRACE (v.name.toStdString());
        OrloCandelProcessor p;
        (void) p.apvts.copyState();
        // copyState has just flushed pending parameter values into the tree. Emptying the history
        // after it means that whatever can be undone later came from loadVoyage.
        p.undoManager.clearUndoHistory();
        // Filled beforehand so that the check below proves loading clears it.
        p.originalValues = p.currentValues();
        juce::StringArray lines;
        p.onStatus = [&] (const juce::String& s) { lines.add (s); };

        p.loadVoyage (v);
        const int n = specificationsOf (v);
        // Slot 0 stays empty and specification i lands in slot i + 1, so three specifications fill
        // slots 1, 2 and 3 and leave 4 to 7 free.
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ (p.getShores()[(size_t) slot].has_value(), slot >= 1 && slot <= n) << slot;
        EXPECT_EQ (p.voyageName, v.name);
        EXPECT_FALSE (p.originalValues.has_value());
        ASSERT_EQ (lines.size(), 1);
        EXPECT_EQ (lines[0], u8 ("BITÁCORA  |  ") + v.kind + "  |  " + orlo::toUpper (v.name) + "  |  " + orlo::toUpper (v.description));
        EXPECT_EQ (unstampTransaction (p.undoManager.getUndoDescription()), u8 ("BITÁCORA  ") + orlo::toUpper (v.name));

        // Reads the live atomic on each call, so the same lambda serves before and after the undo.
        auto raw = [&] (int i) { return p.rawValues[(size_t) i]->load(); };
        EXPECT_EQ (raw (pid::vaivenOn), 1.0f);
        EXPECT_EQ (raw (pid::vaivenPad), v.pad ? 1.0f : 0.0f);
        EXPECT_EQ (raw (pid::vaivenRoute), (float) v.route);
        EXPECT_EQ (raw (pid::vaivenTideRate), (float) v.tideRate);
        EXPECT_EQ (raw (pid::vaivenCrossing), (float) v.crossing);
        EXPECT_NEAR (raw (pid::vaivenPadX), v.padPointX, 1e-6f);

        // One undo must take back parameters and shores together; canUndo being false afterwards
        // rules out a second transaction.
        p.undoManager.undo();
        EXPECT_EQ (raw (pid::vaivenOn), 0.0f);
        for (const auto& s : p.getShores())
            EXPECT_FALSE (s.has_value());
        EXPECT_FALSE (p.undoManager.canUndo());
    }
}

TEST (Voyages, ShoreNames)
{
    OrloCandelProcessor p;
    // Covers the three sources of a name: voyage name in capitals plus the slot's letter (slot 1
    // is B), the label after the bar, and the preset's own name with its case kept.
    p.loadVoyage (Voyage ("Mi Viaje", "", 4, true, 4, 0, 4, { "tint+0.1", "preset:Nave | THE NAVE", "preset:Cripta" }));
    EXPECT_EQ (p.getShores()[1]->name, "MI VIAJE B");
    EXPECT_EQ (p.getShores()[2]->name, "THE NAVE");
    EXPECT_EQ (p.getShores()[3]->name, "Cripta");
}

TEST (ShoreLines, ChangeLists)
{
    auto current = paramDefaults();
    current[pid::form] = 0.5f;
    const auto& table = paramSpecs();

    // Amounts are fractions of a knob's travel, not its units: tint=1 lands on 4000. Both form
    // tokens start from 0.5, so the result is 0.5 - 0.1 = 0.4, not 0.6.
    const auto s = parse ("  form+0.2 tint=1  spread-0.1 form-0.1 voices=0.5 depth+5 |  DAWN  ", current);
    ASSERT_TRUE (s.has_value());
    EXPECT_EQ (s->name, "DAWN");
    EXPECT_NEAR (s->values[pid::form], 0.4f, 1e-6f);   // the later token wins, from the current value
    EXPECT_EQ (s->values[pid::tint], 4000.0f);
    // The step is taken on the normalised scale: 9 is normalised, lowered by 0.1 and converted
    // back.
    EXPECT_NEAR (s->values[pid::spread], table[pid::spread].denormalise (table[pid::spread].normalise (9.0f) - 0.1f), 1e-4f);
    EXPECT_EQ (s->values[pid::voices], 5.0f);          // 4.5 rounds away from zero
    EXPECT_EQ (s->values[pid::depth], 1.0f);           // clamped to the travel
    EXPECT_EQ (s->values[pid::light], current[pid::light]);
    EXPECT_NEAR (parse ("campanarioOn=1 tint+", current)->values[pid::tint], current[pid::tint], 1e-3f); // empty number reads 0

    // `why` is printed on failure and names the rule that the line breaks.
    struct Failing { const char* spec; const char* why; };
    const Failing failing[] = {
        { "tint0.3", "no operator" }, { "+0.3", "operator first" }, { "tint+0.3x", "bad number" },
        { "tint+-0.3", "sign inside the number" }, { "tint+1e5", "exponent" }, { "glow+0.3", "unknown identifier" },
        { "Tint+0.3", "identifiers are exact" }, { "root+0.1", "does not cross" }, { "zovLevel=1", "mixer does not cross" },
        { "lfo1Depth+0.1", "LFO does not cross" }, { "tempo=0.5", "VAIVEN group does not cross" },
        { "tint+nan", "no NaN" }, { "tint+inf", "no infinity" }, { "preset:Nave/VIDRIO", "any group" },
        { "preset:Nowhere", "unknown preset" }, { "preset:INIT", "never INIT" }, { "preset:nave", "case counts" },
        { "", "empty" }, { "   | LABEL", "empty body" },
    };
    for (const auto& f : failing)
        EXPECT_FALSE (parse (f.spec, current).has_value()) << f.why;
}

TEST (ShoreLines, PresetShoresKeepTheKnobsThatDoNotCross)
{
    auto current = paramDefaults();
    // Moved off its default, because root does not cross: a shore that took the default instead of
    // the current value would fail the loop below.
    current[pid::root] = 50.0f;
    current[pid::output] = -6.0f;
    current[pid::lfo1On] = 1.0f;
    const auto s = parse (u8 ("preset:Serafín"), current);
    ASSERT_TRUE (s.has_value());
    EXPECT_EQ (s->name, u8 ("Serafín"));
    // Relies on list order: index 2 has to be the preset named in the line above.
    const auto& preset = factoryPresets()[2].values;
    const auto& knobs = orlo::candel::voyages::knobs();
    // Compared exactly, since values are to be carried over unchanged from whichever side supplies
    // them.
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (s->values[(size_t) i], knobs.crosses (i) ? preset[(size_t) i] : current[(size_t) i]) << i;
}
