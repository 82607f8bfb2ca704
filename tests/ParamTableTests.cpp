/*
 * Pins down the table of 118 parameters by position: ids, kinds, defaults, ranges, names, modules
 * and the skew that places each centre value. Other code reaches parameters by index, so an entry
 * added, removed or moved shows up here as a mismatch. The later tests cover what is built on the
 * table: the knobs adaptor, which maps values to knob positions and back, and the functions that
 * turn a value into display text.
 */
#include "params/Knobs.h"
#include "params/ParamSpec.h"
#include "params/ValueText.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace
{
// Indexing is unchecked, so i has to be from 0 to 117; a negative one would turn into a huge
// size_t.
const ParamSpec& spec (int i) { return paramSpecs()[(size_t) i]; }
} // namespace

TEST (ParamTable, HasTheFixedShapeAndCounts)
{
    const auto& t = paramSpecs();
    ASSERT_EQ (t.size(), 118u);
    // No spare capacity and the same address on each call show one shared table of exact size.
    EXPECT_EQ (t.capacity(), 118u);
    EXPECT_EQ (&t, &paramSpecs());

    // Spread across the table so that a shift can be placed: an entry inserted at 60 leaves
    // "lfo1On" at 54 but pushes "lfo2Rate" from 61 to 62.
    const std::pair<int, const char*> landmarks[] = { { 0, "zovOn" }, { 53, "mixLock" }, { 54, "lfo1On" }, { 61, "lfo2Rate" },
                                                      { 67, "lfo3Target" }, { 68, "lfo3Depth" }, { 69, "eolicaOn" }, { 117, "celosiaKey" } };
    for (auto [i, id] : landmarks)
        EXPECT_EQ (t[(size_t) i].id, id) << i;

    int counts[4] {};
    std::set<juce::String> ids;
    for (int i = 0; i < 118; ++i)
    {
        // Uses the numeric value of the kind as the index, so the kinds must stay numbered 0 to 3.
        // The four counts below add up to 118.
        ++counts[(int) t[(size_t) i].kind];
        // The set drops duplicates, so its size proves the ids unique, while paramIndexOf() has to
        // lead from each id back to its position.
        ids.insert (t[(size_t) i].id);
        EXPECT_EQ (paramIndexOf (t[(size_t) i].id), i);
    }
    EXPECT_EQ (ids.size(), 118u);
    EXPECT_EQ (counts[0], 74);
    EXPECT_EQ (counts[1], 3);
    EXPECT_EQ (counts[2], 23);
    EXPECT_EQ (counts[3], 18);
}

TEST (ParamTable, DefaultsAndChoices)
{
    const auto d = paramDefaults();
    for (int on : { 0, 8, 19, 32 })
        EXPECT_EQ (d[(size_t) on], 1.0f) << on;
    int offSwitches = 0;
    for (int i = 0; i < 118; ++i)
        if (spec (i).kind == ParamKind::Bool && d[(size_t) i] == 0.0f)
            ++offSwitches;
    // With the four switches checked above as on, this makes 23, one of the counts in the shape
    // test.
    EXPECT_EQ (offSwitches, 19);
    EXPECT_EQ (d[17], 60.0f);
    EXPECT_EQ (d[3], 5.0f);
    EXPECT_EQ (d[2], 0.25f);
    EXPECT_EQ (spec (1).maximum, 4.0f);
    for (int target : { 57, 62, 67 })
    {
        // The maximum is the last valid position in the list: 32 target names give 0 to 31.
        EXPECT_EQ (spec (target).maximum, 31.0f);
        EXPECT_EQ (spec (target).choices, lfoTargetNames());
    }
    EXPECT_EQ (spec (33).defaultValue, 5.0f);
    // A choice's default is a position held as a float, so the default of 5 selects this text.
    EXPECT_EQ (spec (33).choices[5], "CLOUD");
    EXPECT_EQ (spec (48).defaultValue, 5.0f);
    EXPECT_EQ (spec (46).defaultValue, 6.0f);
    EXPECT_EQ (spec (16).maximum, 0.5f);
    EXPECT_EQ (spec (11).minimum, 0.02f);
    EXPECT_EQ (spec (83).maximum, 0.95f);
    EXPECT_EQ (spec (111).defaultValue, 0.0f);
    EXPECT_EQ (spec (82).defaultValue, 3.0f);
    EXPECT_EQ (spec (82).choices[3], "1/4 .");
}

TEST (ParamTable, AccentedTextsAreUtf8)
{
    EXPECT_EQ (spec (1).choices[1].toStdString(), "\xc3\x93RGANO");
    EXPECT_EQ (spec (42).name.toStdString(), "VAIV\xc3\x89N");
    EXPECT_EQ (spec (69).name.toStdString(), "E\xc3\x93LICA");
    EXPECT_EQ (spec (80).name.toStdString(), "ASCENSI\xc3\x93N MIX");
    // The literal is split because A is a hex digit: written together, the escape would run on and
    // take it in.
    EXPECT_EQ (spec (110).name.toStdString(), "CELOS\xc3\x8d" "A");
}

TEST (ParamTable, LfoTargetsAndModules)
{
    const auto names = lfoTargetNames();
    ASSERT_EQ (names.size(), 32);
    EXPECT_EQ (names[30], "CUTOFF");
    EXPECT_EQ (names[31], "RESONANCE");
    // Maps a position in the target list to an index in the parameter table; the two numberings
    // differ.
    EXPECT_EQ (lfoTargets[9].parameter, 20);
    EXPECT_EQ (lfoTargets[16].parameter, 38);

    // Checks modules at their edges. Entries 42 and 53 belong to none, and an index outside the
    // table, such as 118 or -1, gives an empty name instead of a read out of bounds.
    const std::pair<int, const char*> modules[] = { { 0, "ZOV" }, { 7, "ZOV" }, { 8, "VOZ" }, { 18, "VOZ" }, { 19, "VIDRIO" },
                                                    { 25, "ALIENTO" }, { 32, "ESPACIO" }, { 41, "MIXER" }, { 42, "" },
                                                    { 53, "" }, { 54, "LFO" }, { 68, "LFO" }, { 69, "CLAUSTRO" },
                                                    { 109, "CLAUSTRO" }, { 110, "CELOSIA" }, { 117, "CELOSIA" },
                                                    { 118, "" }, { -1, "" } };
    for (auto [i, m] : modules)
        EXPECT_EQ (moduleOfParam (i), m) << i;
}

TEST (ParamTable, SkewsFollowTheCentreRule)
{
    // The expected figures are rounded to four decimals, hence the wider tolerance here than for
    // the positions below.
    const std::pair<int, float> skews[] = { { 4, 0.5f }, { 12, 0.3654f }, { 13, 0.3562f }, { 70, 0.4727f }, { 87, 0.3778f },
                                            { 95, 0.5192f }, { 112, 0.245f }, { 115, 0.2673f }, { 116, 0.3422f },
                                            { 40, 1.7095f }, { 18, 1.0f }, { 58, 1.0f }, { 7, 1.0f }, { 2, 1.0f } };
    for (auto [i, s] : skews)
        EXPECT_NEAR (spec (i).skew(), s, 5e-4f) << i;

    // Each row is an index, a value and the position it must take: these are the centre values,
    // which belong at the middle of the knob.
    const std::tuple<int, float, float> centres[] = { { 40, 0.0f, 0.5f }, { 18, 0.0f, 0.5f }, { 20, 900.0f, 0.5f },
                                                      { 49, 110.0f, 0.5f }, { 4, 10.0f, 0.5f }, { 112, 1200.0f, 0.5f },
                                                      { 114, 0.0f, 0.5f }, { 7, 0.0f, 0.5f } };
    for (auto [i, v, p] : centres)
        EXPECT_NEAR (spec (i).normalise (v), p, 1e-5f) << i;
    // Exact on purpose: a linear parameter centred on zero must hit the middle with no rounding
    // error.
    EXPECT_EQ (spec (18).normalise (0.0f), 0.5f);
}

TEST (KnobsAdaptor, MapsClampsAndCrosses)
{
    const auto& k = orlo::candel::voyages::knobs();
    EXPECT_EQ (&k, &orlo::candel::voyages::knobs());
    EXPECT_EQ (k.count, 118);
    EXPECT_EQ (k.id (22), "light");
    // Ids clamp to the nearest end, so -1 gives the first and 118 the last, where moduleOfParam()
    // gives an empty name.
    EXPECT_EQ (k.id (-1), "zovOn");
    EXPECT_EQ (k.id (118), "celosiaKey");
    // The range is 300 to 18000, so 3000 lies only 2700 / 17700, about 0.15, of the way in, yet
    // the skew puts it at half. Values and positions beyond either end are held to that end.
    EXPECT_NEAR (k.normalise (22, 3000.0f), 0.5f, 1e-5f);
    EXPECT_EQ (k.normalise (22, 100.0f), 0.0f);
    EXPECT_EQ (k.normalise (22, 30000.0f), 1.0f);
    EXPECT_NEAR (k.denormalise (22, 0.5f), 3000.0f, 0.05f);
    EXPECT_EQ (k.denormalise (22, -1.0f), 300.0f);
    EXPECT_EQ (k.denormalise (22, 2.0f), 18000.0f);
    EXPECT_EQ (k.normalise (7, 0.0f), 0.5f);
    // The parameter is discrete, but the result is not rounded: 0.1 past the middle of a span of 4
    // gives 0.4. A caller that needs a whole step has to round it.
    EXPECT_NEAR (k.denormalise (7, 0.6f), 0.4f, 1e-5f);
    EXPECT_TRUE (k.discrete (7));
    EXPECT_FALSE (k.discrete (2));
    for (int i : { 17, 38, 53, 68 })
        EXPECT_FALSE (k.crosses (i)) << i;
    for (int i : { 16, 18, 37, 69, 117, 118 })
        EXPECT_TRUE (k.crosses (i)) << i;
    // The callback is left unset, so it has to be tested before it is called.
    EXPECT_FALSE ((bool) k.group);
}

TEST (ValueText, FormatsByUnit)
{
    const auto f = [] (const char* unit, float v, float maximum = 100000.0f)
    {
        // The range is wide enough to hold all the values below, so the text depends on unit and
        // value alone.
        auto s = makeFloat ("x", "X", -100000.0f, maximum, 0.0f, unit, 0.0f);
        return floatValueText (s, v);
    };
    // Rows sit on both sides of each switch in format. Decimals are chosen before rounding, so
    // 9999 Hz becomes "10.00 kHz" and 10000 Hz "10.0 kHz". The sign follows the raw value: 0.016
    // ct shows as "+0.0 ct", while exact zero has no plus.
    const std::tuple<const char*, float, const char*> cases[] = {
        { "BPM", 80.0f, "80.0 BPM" }, { "ms", 30.0f, "30.0 ms" }, { "s", 1.6f, "1.60 s" }, { "s", 9.99f, "9.99 s" },
        { "s", 10.0f, "10.0 s" }, { "s", 20.0f, "20.0 s" }, { "Hz", 5200.0f, "5.20 kHz" }, { "Hz", 18000.0f, "18.0 kHz" },
        { "Hz", 1000.0f, "1.00 kHz" }, { "Hz", 9999.0f, "10.00 kHz" }, { "Hz", 10000.0f, "10.0 kHz" },
        { "Hz", 9.5f, "9.50 Hz" }, { "Hz", 10.0f, "10 Hz" }, { "Hz", 900.0f, "900 Hz" }, { "ct", 9.0f, "+9.0 ct" },
        { "ct", 0.0f, "0.0 ct" }, { "pan", 0.019f, "C" }, { "pan", 0.02f, "R 2" }, { "pan", -1.0f, "L 100" },
        { "pan", -0.5f, "L 50" }, { "dB", 6.0f, "+6.0 dB" }, { "dB", -24.0f, "-24.0 dB" }, { "dB", 0.0f, "0.0 dB" },
        { "st", 12.0f, "+12.00 st" }, { "ct", 0.016f, "+0.0 ct" }, { "dB", 7.6e-6f, "+0.0 dB" },
        { "st", 0.001f, "+0.00 st" }
    };
    for (auto [unit, v, text] : cases)
        EXPECT_EQ (f (unit, v), text) << unit << " " << v;

    // Without a unit the maximum decides. With 0.5 the value itself becomes a percentage, 25% and
    // not its 50% share of the range; with 3 it stays a plain number.
    EXPECT_EQ (floatValueText (makeFloat ("x", "X", 0.0f, 0.5f, 0.0f, nullptr, 0.0f), 0.25f), "25%");
    EXPECT_EQ (floatValueText (makeFloat ("x", "X", 0.0f, 3.0f, 0.0f, nullptr, 0.0f), 2.5f), "2.50");

    // The octave is the note divided by 12, less one: 60 gives 4, and 127 gives 9 with remainder
    // 7, a G. The declared range of 24 to 96 does not limit the text, but 300 is held at 127.
    const auto note = makeInt ("n", "N", 24, 96, 60, "note");
    EXPECT_EQ (intValueText (note, 60), "C4");
    EXPECT_EQ (intValueText (note, 0), "C-1");
    EXPECT_EQ (intValueText (note, 127), "G9");
    EXPECT_EQ (intValueText (note, 300), "G9");
    const auto oct = makeInt ("o", "O", -2, 2, 0, "oct");
    EXPECT_EQ (intValueText (oct, 1), "+1 OCT");
    EXPECT_EQ (intValueText (oct, 0), "0 OCT");
    EXPECT_EQ (intValueText (oct, -2), "-2 OCT");
}
