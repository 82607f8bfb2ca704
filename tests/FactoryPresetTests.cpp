/*
 * Pins the factory preset list down to exact entries: its order, its categories, how many sounds
 * move each parameter, which switches go together, and how loud a chord comes out. Most checks
 * measure a sound against a fresh entry, the parameter defaults with vozOn cleared, so changing a
 * default moves the expected counts as well. The data tests read the list directly and render
 * nothing. The level tests load a program into the harness, render a held chord and compare its
 * RMS and peak with limits set for the whole bank. Because programs are addressed by index,
 * inserting or moving a preset breaks several tables at once.
 */
#include "params/FactoryPresets.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
// Names and categories hold accented letters, so literals have to be decoded as UTF-8;
// juce::String's plain char constructor is meant for ASCII only.
juce::String u8 (const char* s) { return juce::String::fromUTF8 (s); }

// The baseline for "changed" everywhere below. It differs from paramDefaults() only in vozOn being
// forced to 0, so INIT, which is compared with the defaults themselves, is not checked against it.
ValueArray freshEntry()
{
    auto v = paramDefaults();
    v[(size_t) pid::vozOn] = 0.0f;
    return v;
}

// How many of the 156 sounds after INIT change parameter i from a fresh entry.
int changedCount (int i)
{
    const auto fresh = freshEntry();
    const auto& list = factoryPresets();
    int n = 0;
    // Starts at 1 to leave INIT out. The comparison is exact, so a sound that explicitly stores
    // the baseline value counts as unchanged.
    for (size_t p = 1; p < list.size(); ++p)
        n += list[p].values[(size_t) i] != fresh[(size_t) i] ? 1 : 0;
    return n;
}

// Finds a preset by its exact name and returns a reference into the list. A missing name records a
// failure but still returns the first entry, so the caller goes on with a valid object and may
// report further mismatches that stem from the wrong name.
const FactoryPreset& named (const char* name)
{
    for (const auto& p : factoryPresets())
        if (p.name == u8 (name))
            return p;
    ADD_FAILURE() << "no preset " << name;
    return factoryPresets().front();
}

bool inCategory (const FactoryPreset& p, const char* c) { return p.category == u8 (c); }
} // namespace

TEST (FactoryPresets, ListShapeAndCategories)
{
    const auto& list = factoryPresets();
    // Fatal on purpose: front(), back() and the fixed indices below, up to 154, need the full
    // list. 157 is INIT plus the 156 sounds.
    ASSERT_EQ (list.size(), 157u);
    EXPECT_EQ (list.front().name, "INIT");
    EXPECT_EQ (list.front().category, "INIT");
    EXPECT_EQ (list.back().name, u8 ("Vela tras Celosía"));
    EXPECT_EQ (list.back().category, u8 ("CELOSÍA"));
    EXPECT_EQ (list.front().values, paramDefaults());
    // Checks the storage set aside, not the contents: room for at least 160 entries while 157 are
    // in use.
    EXPECT_GE (list.capacity(), 160u);

    struct Group { const char* category; int first, count; };
    // Each first index is the previous one plus that group's size: IGLESIAS starts at 15 and has 8
    // sounds, so CIELO starts at 23. The last group ends at 149 + 8 = 157, the size asserted
    // above.
    const Group groups[] = { { "INIT", 0, 1 }, { "ÁNGELES", 1, 7 }, { "VOCES", 8, 7 }, { "IGLESIAS", 15, 8 },
                             { "CIELO", 23, 10 }, { "NOCHE", 33, 6 }, { "TU VOZ", 39, 9 }, { "FIRMAS", 48, 18 },
                             { "CINE", 66, 13 }, { "ETÉREO", 79, 14 }, { "BERLÍN", 93, 13 }, { "COROS", 106, 14 },
                             { "SINTES", 120, 14 }, { "MÉXICO", 134, 15 }, { "CELOSÍA", 149, 8 } };
    std::vector<std::pair<juce::String, int>> seen;
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Records a category only where it differs from the entry before it. A category split into
        // two runs would therefore appear twice and fail the size check below.
        if (seen.empty() || seen.back().first != list[i].category)
            seen.push_back ({ list[i].category, (int) i });
    }
    // Must stop the test on a mismatch, since the loop indexes groups by the length of seen.
    ASSERT_EQ (seen.size(), std::size (groups));
    for (size_t g = 0; g < seen.size(); ++g)
    {
        EXPECT_EQ (seen[g].first, u8 (groups[g].category));
        EXPECT_EQ (seen[g].second, groups[g].first);
    }

    // Programs the built-in voyages name, by index.
    const std::pair<int, const char*> spots[] = { { 1, "Lux Aeterna" }, { 21, "Kantor" }, { 40, "Congelar" },
                                                 { 62, "Nevada" }, { 154, "Piedra que Canta" }, { 4, "Engel" },
                                                 { 19, "Sacristía" }, { 116, "Abadesa" }, { 142, "Tepeyac" } };
    for (const auto& [index, name] : spots)
        EXPECT_EQ (list[(size_t) index].name, u8 (name)) << index;

    // Every value lies in its parameter's range and is whole where the parameter is discrete.
    const auto& specs = paramSpecs();
    for (const auto& p : list)
        for (int i = 0; i < numParams; ++i)
        {
            // Specs and values share one index, so specs[i] describes p.values[i]. Both ends of
            // the range are allowed, and a NaN fails because both comparisons are false.
            const auto& s = specs[(size_t) i];
            const float v = p.values[(size_t) i];
            EXPECT_TRUE (v >= s.minimum && v <= s.maximum) << p.name << " " << s.id << " " << v;
            if (s.isDiscrete())
                EXPECT_EQ (v, std::round (v)) << p.name << " " << s.id;
        }
}

TEST (FactoryPresets, CountsOfWhatTheListChanges)
{
    // Pairs of parameter and the number of sounds, out of 156, that differ from a fresh entry. 156
    // means every sound moves it, 0 that none does. Revoicing one sound can shift several of these
    // numbers.
    const std::pair<int, int> counts[] = {
        { pid::light, 156 }, { pid::bloom, 156 }, { pid::attack, 156 }, { pid::release, 155 }, { pid::spaceSize, 153 },
        { pid::spaceDecay, 151 }, { pid::motion, 143 }, { pid::form, 141 }, { pid::voices, 140 }, { pid::spread, 139 },
        { pid::tint, 137 }, { pid::breath, 137 }, { pid::sustain, 136 }, { pid::width, 136 }, { pid::spacePre, 132 },
        { pid::spaceMix, 124 }, { pid::spaceType, 121 }, { pid::decay, 119 }, { pid::depth, 116 }, { pid::drift, 115 },
        { pid::model, 90 }, { pid::octave, 70 }, { pid::lowCut, 63 }, { pid::zovLevel, 22 }, { pid::output, 38 },
        { pid::vozLevel, 0 }, { pid::glassOn, 0 }, { pid::lfo1On, 23 }
    };
    for (const auto& [index, count] : counts)
        EXPECT_EQ (changedCount (index), count) << paramSpecs()[(size_t) index].id;

    for (int i : { (int) pid::root, (int) pid::vozTune, (int) pid::velocity, (int) pid::hold })
        EXPECT_EQ (changedCount (i), 0) << i;
    // These ranges walk consecutive parameter indices, so they cover whatever sits between the two
    // named ends. A parameter inserted in between is checked too.
    for (int i = pid::vaivenOn; i <= pid::mixLock; ++i)
        EXPECT_EQ (changedCount (i), 0) << i;
    for (int i = pid::lfo3On; i <= pid::lfo3Depth; ++i)
        EXPECT_EQ (changedCount (i), 0) << i;

    // Starting both at 0 cannot hide a result, because the expected extremes, -4 and 10, lie on
    // either side of it.
    float lowest = 0.0f, highest = 0.0f;
    for (const auto& p : factoryPresets())
    {
        lowest = std::min (lowest, p.values[(size_t) pid::output]);
        highest = std::max (highest, p.values[(size_t) pid::output]);
    }
    EXPECT_EQ (lowest, -4.0f);
    EXPECT_EQ (highest, 10.0f);
}

TEST (FactoryPresets, SwitchesAndBlocksByCategory)
{
    const auto fresh = freshEntry();
    const auto& list = factoryPresets();
    // Keyed by the index of a module's switch and summed over the whole list. A module that is
    // never on has no entry and reads as 0 in the final comparison.
    std::map<int, int> moduleOn;
    int lfo2Users = 0;

    for (size_t i = 1; i < list.size(); ++i)
    {
        const auto& p = list[i];
        const auto& v = p.values;
        const bool tuVoz = inCategory (p, "TU VOZ");
        SCOPED_TRACE (p.name.toStdString());

        // Every sound has zovOn set except the TU VOZ ones, and "Con Coro" is the exception within
        // those. With nine TU VOZ sounds, eight are off, which leaves the 149 of 157 presets that
        // the level test plays.
        EXPECT_EQ (v[pid::zovOn], tuVoz && p.name != "Con Coro" ? 0.0f : 1.0f);
        EXPECT_EQ (v[pid::glassOn], 1.0f);
        EXPECT_EQ (v[pid::spaceOn], p.name == "Pulso Blanco" ? 0.0f : 1.0f);
        EXPECT_EQ (v[pid::vozOn], tuVoz ? 1.0f : 0.0f);
        // Outside TU VOZ the whole run from vozOn to xfade must stay at the baseline, knobs as
        // well as the switch.
        if (! tuVoz)
            for (int k = pid::vozOn; k <= pid::xfade; ++k)
                EXPECT_EQ (v[(size_t) k], fresh[(size_t) k]) << k;

        // LFO 1's other knobs only move where LFO 1 plays; LFO 2 belongs to Kantor alone.
        if (v[pid::lfo1On] < 0.5f)
            for (int k = pid::lfo1Wave; k <= pid::lfo1Depth; ++k)
                EXPECT_EQ (v[(size_t) k], fresh[(size_t) k]) << k;
        // True if the switch or any knob of LFO 2 is off the baseline, so a knob moved while the
        // switch is off counts as use. Together with the total of 1 after the loop, this makes
        // Kantor the one and only user.
        bool usesLfo2 = false;
        for (int k = pid::lfo2On; k <= pid::lfo2Depth; ++k)
            usesLfo2 = usesLfo2 || v[(size_t) k] != fresh[(size_t) k];
        lfo2Users += usesLfo2 ? 1 : 0;
        if (usesLfo2)
            EXPECT_EQ (p.name, "Kantor");

        const bool celosia = inCategory (p, "CELOSÍA");
        EXPECT_EQ (v[pid::celosiaOn], celosia ? 1.0f : 0.0f);
        // The range begins at the switch itself and runs to celosiaKey, so sounds outside the
        // category may not leave even an idle knob moved.
        if (! celosia)
            for (int k = pid::celosiaOn; k <= pid::celosiaKey; ++k)
                EXPECT_EQ (v[(size_t) k], fresh[(size_t) k]) << k;

        // The CLAUSTRO modules: none before FIRMAS, at most three switched on, knobs only with the switch,
        // except the four sounds that keep a module's knobs set while it rests.
        int switchedOn = 0;
        // Steps from one module switch to the next and relies on each switch being followed
        // directly by its own knobs. The loop header has no increment because the stride varies: 5
        // for peregrinoOn with its four knobs, 4 for the others.
        for (int module = pid::eolicaOn; module <= pid::veladoraOn;)
        {
            const int knobs = module == pid::peregrinoOn ? 4 : 3;
            const bool on = v[(size_t) module] >= 0.5f;
            bool knobsMoved = false;
            for (int k = module + 1; k <= module + knobs; ++k)
                knobsMoved = knobsMoved || v[(size_t) k] != fresh[(size_t) k];
            // FIRMAS begins at index 48, so this covers all the categories before it. The number
            // has to follow if the groups shift.
            if (i < 48)
                EXPECT_FALSE (on || knobsMoved) << module;
            // Two tallies: moduleOn adds up over the bank, while switchedOn starts again at 0 for
            // each preset and feeds the limit of three.
            if (on)
                ++moduleOn[module], ++switchedOn;
            const bool resting = (p.name == "Varillas de Vidrio" && module == pid::mantoOn)
                              || (p.name == "Imperial" && module == pid::peregrinoOn)
                              || (p.name == "Gyuto" && module == pid::campanarioOn)
                              || (p.name == u8 ("Shōmyō") && module == pid::susurroOn);
            // The four exceptions are required, not merely tolerated: resetting the resting knobs
            // to the baseline, or switching the module on, fails here.
            if (resting)
                EXPECT_TRUE (! on && knobsMoved) << module;
            else if (! on)
                EXPECT_FALSE (knobsMoved) << module;
            module += knobs + 1;
        }
        EXPECT_LE (switchedOn, 3);
    }
    EXPECT_EQ (lfo2Users, 1);

    const std::pair<int, int> modules[] = { { pid::cortejoOn, 33 }, { pid::peregrinoOn, 31 }, { pid::mantoOn, 19 },
                                            { pid::veladoraOn, 17 }, { pid::susurroOn, 11 }, { pid::ascensionOn, 10 },
                                            { pid::bocaOn, 10 }, { pid::campanarioOn, 9 }, { pid::eolicaOn, 9 },
                                            { pid::respiroOn, 7 } };
    for (const auto& [module, count] : modules)
        EXPECT_EQ (moduleOn[module], count) << paramSpecs()[(size_t) module].id;
}

TEST (FactoryPresets, CharacterOfEachCategory)
{
    const auto fresh = freshEntry();
    // Outer key is the category, inner key a trait. Reading an absent trait yields 0, which lets
    // sums such as model2 plus model4 work even if one of them never occurs.
    std::map<juce::String, std::map<juce::String, int>> tally;
    for (const auto& p : factoryPresets())
    {
        auto& t = tally[p.category];
        const auto& v = p.values;
        t["n"]++;
        // Builds one counter per model value: a preset whose model is 3 adds to "model3".
        t["model" + juce::String ((int) v[pid::model])]++;
        t["peregrino"] += v[pid::peregrinoOn] >= 0.5f;
        t["cortejo"] += v[pid::cortejoOn] >= 0.5f;
        t["boca"] += v[pid::bocaOn] >= 0.5f;
        t["louder"] += v[pid::output] > 0.0f;
        t["low"] += v[pid::octave] < 0.0f;
        t["long"] += v[pid::release] > fresh[pid::release];
        // Adds at most 1 per preset, returning at the first parameter that differs. It looks at
        // knobs as well as switches, so a resting module with moved knobs also counts.
        t["claustro"] += [&] { for (int k = pid::eolicaOn; k <= pid::veladoraGlow; ++k) if (v[(size_t) k] != fresh[(size_t) k]) return 1; return 0; }();
    }
    // The model0 count equals the category's size, so every sound in these three uses model 0.
    for (const char* c : { "ÁNGELES", "VOCES", "COROS" })
        EXPECT_EQ (tally[u8 (c)]["model0"], tally[u8 (c)]["n"]) << c;
    EXPECT_EQ (tally[u8 ("ÁNGELES")]["claustro"], 0);
    EXPECT_EQ (tally[u8 ("VOCES")]["claustro"], 0);
    EXPECT_EQ (tally[u8 ("IGLESIAS")]["model1"], 7);
    EXPECT_EQ (named ("Nave").values[pid::model], 3.0f);
    EXPECT_GE (tally[u8 ("CIELO")]["model2"] + tally[u8 ("CIELO")]["model4"], 7);
    // NOCHE has six sounds, so 6 here means all of them: each has a negative octave and a release
    // longer than the baseline's.
    EXPECT_EQ (tally[u8 ("NOCHE")]["low"], 6);
    EXPECT_EQ (tally[u8 ("NOCHE")]["long"], 6);
    EXPECT_EQ (tally[u8 ("BERLÍN")]["peregrino"], 11);
    EXPECT_EQ (tally[u8 ("BERLÍN")]["louder"], 10);
    EXPECT_EQ (tally[u8 ("COROS")]["boca"], 5);
    EXPECT_EQ (tally[u8 ("SINTES")]["cortejo"], 12);
}

TEST (FactoryPresets, TellingPresetsHoldExactlyTheirValues)
{
    // cutoff is compared with lfo1Target at the end of the test, so 30 is a choice of target
    // stored as a float, not a frequency.
    const float resonance = 31.0f, cutoff = 30.0f;
    // Each change pairs a raw parameter index with its value. When complete is true the list
    // claims to name every parameter that differs from a fresh entry; when false it only vouches
    // for the ones it names.
    struct Telling { const char* name; std::vector<std::pair<int, float>> changes; bool complete; };
    // Indices are written as numbers, not pid names, so inserting or reordering parameters
    // silently shifts what these rows refer to.
    const Telling telling[] = {
        { "Lux Aeterna", { { 3, 8 }, { 4, 14 }, { 5, 0.4f }, { 6, 0.5f }, { 20, 1400 }, { 21, 0.15f }, { 22, 10000 }, { 23, 0.3f },
                           { 24, 90 }, { 25, 4 }, { 26, 6 }, { 27, 0.9f }, { 28, 8 }, { 30, 0.45f }, { 31, 0.9f }, { 34, 0.85f },
                           { 35, 12 }, { 36, 40 }, { 37, 0.45f }, { 54, 1 }, { 56, 11 }, { 58, 0.15f } }, true },
        { "Congelar", { { 0, 0 }, { 8, 1 }, { 9, 2 }, { 10, 0.3f }, { 11, 0.5f }, { 12, 0 }, { 13, 300 }, { 14, 0.15f }, { 15, 0.8f },
                        { 21, 0.1f }, { 22, 8000 }, { 23, 0.2f }, { 25, 2 }, { 27, 0.9f }, { 28, 6 }, { 30, 0.2f }, { 31, 0.9f },
                        { 34, 0.85f }, { 35, 14 }, { 36, 40 }, { 37, 0.5f }, { 54, 1 }, { 56, 11 }, { 57, 4 }, { 58, 0.08f } }, true },
        { "Nevada", { { 1, 4 }, { 2, 1 }, { 3, 1 }, { 4, 0 }, { 5, 0 }, { 6, 0.4f }, { 7, 2 }, { 20, 3500 }, { 21, 0.2f }, { 22, 16000 },
                      { 23, 0 }, { 24, 400 }, { 25, 0.005f }, { 26, 1.8f }, { 27, 0.25f }, { 28, 4 }, { 31, 1 }, { 34, 0.85f },
                      { 35, 15 }, { 36, 40 }, { 37, 0.45f }, { 38, 0.9f }, { 40, 8 }, { 77, 1 }, { 78, -0.5f }, { 79, 1 },
                      { 80, 0.6f }, { 81, 1 }, { 82, 4 }, { 83, 0.45f }, { 84, 0.8f }, { 85, 0.35f } }, true },
        { "Piedra que Canta", { { 1, 4 }, { 2, 0.5f }, { 3, 1 }, { 4, 0 }, { 5, 0 }, { 6, 0.1f }, { 21, 0 }, { 22, 14000 }, { 23, 0 },
                                { 25, 0.8f }, { 26, 2 }, { 27, 0.95f }, { 28, 4 }, { 30, 0.2f }, { 31, 0 }, { 33, 0 }, { 34, 0.95f },
                                { 35, 14 }, { 36, 60 }, { 37, 0.5f }, { 38, 0.3f }, { 54, 1 }, { 55, 0 }, { 57, resonance },
                                { 58, 0.2f }, { 110, 1 }, { 111, 1 }, { 112, 1100 }, { 113, 0.92f }, { 114, 0.1f }, { 115, 2 },
                                { 116, 4 }, { 117, 1 } }, true },
        { "Kantor", { { 1, 1 }, { 54, 1 }, { 55, 0 }, { 56, 10 }, { 57, 11 }, { 58, 0.5f }, { 59, 1 }, { 60, 6 }, { 61, 11 },
                      { 62, 0 }, { 63, 0.3f } }, false },
    };
    for (const auto& t : telling)
    {
        SCOPED_TRACE (t.name);
        // Starts with vozOn at 0, so a complete TU VOZ entry such as "Congelar" has to list that
        // switch among its changes.
        auto expected = freshEntry();
        for (const auto& [index, value] : t.changes)
            expected[(size_t) index] = value;
        const auto& actual = named (t.name).values;
        // A complete entry is compared over all parameters, so a change the table leaves out fails
        // just as a wrong value does.
        if (t.complete)
            for (int i = 0; i < numParams; ++i)
                EXPECT_EQ (actual[(size_t) i], expected[(size_t) i]) << paramSpecs()[(size_t) i].id;
        else
            for (const auto& [index, value] : t.changes)
                EXPECT_EQ (actual[(size_t) index], value) << paramSpecs()[(size_t) index].id;
    }
    for (const char* n : { "Persiana", "Ojo de Buey", "Vela tras Celosía" })
        EXPECT_EQ (named (n).values[pid::lfo1Target], cutoff) << n;
}

TEST (FactoryPresets, LookupByName)
{
    // INIT is in the list, yet looking it up by name gives no values. The next lines show that the
    // match is exact: lower case, "Serafin" without an accent and an empty argument find nothing.
    EXPECT_FALSE (factoryPresetValues ("INIT").has_value());
    EXPECT_FALSE (factoryPresetValues ("lux aeterna").has_value());
    EXPECT_FALSE (factoryPresetValues (u8 ("Serafin")).has_value());
    EXPECT_FALSE (factoryPresetValues ({}).has_value());
    // Asserted first because dereferencing an empty optional is undefined.
    ASSERT_TRUE (factoryPresetValues ("Lux Aeterna").has_value());
    EXPECT_EQ (*factoryPresetValues ("Lux Aeterna"), factoryPresets()[1].values);
    ASSERT_TRUE (factoryPresetValues (u8 ("Sacristía")).has_value());
    EXPECT_EQ (*factoryPresetValues (u8 ("Sacristía")), factoryPresets()[19].values);
}

namespace
{
// The -200 dB starting value equals the floor that chordLevel reports for silence.
struct ChordLevel
{
    float rmsDb = -200.0f; // both channels' mean power over the whole hold, the attack included
    float peak = 0.0f;     // the whole render, the first quarter second of the release included
};

// A four-note chord at velocity 100 held four seconds, then let go: the level a musician hears when
// stepping through the bank, a slow attack heard as slow.
ChordLevel chordLevel (int program)
{
    constexpr double fs = 48000.0;
    orlo::test::Harness h (fs, 512);
    h.processor().loadProgram (program);
    // 192000 samples at 48 kHz. The render adds 12000 for the quarter second of release, 204000 in
    // all.
    const int hold = (int) (4.0 * fs);
    std::vector<orlo::test::MidiEvent> events;
    // C, G, C and E in MIDI note numbers, a C major chord with its root doubled around middle C.
    for (int note : { 48, 55, 60, 64 })
    {
        events.push_back (orlo::test::Harness::noteOn (0, note, 100));
        events.push_back (orlo::test::Harness::noteOff (hold, note));
    }
    const auto out = h.render (hold + (int) (0.25 * fs), events);
    // The window ends at the note-offs, so the release tail affects the peak but not the RMS.
    const float l = orlo::test::rms (out, 0, 0, hold), r = orlo::test::rms (out, 1, 0, hold);
    ChordLevel level;
    // Averages the power of both channels before taking decibels: 0.1 RMS on each gives 0.01, or
    // -20 dB, while 0.1 on one side alone gives -23 dB. The tiny term keeps log10 away from zero,
    // so silence reads -200 dB.
    level.rmsDb = 10.0f * std::log10 (0.5f * (l * l + r * r) + 1.0e-20f);
    level.peak = orlo::test::peak (out);
    // Setting this environment variable prints each program's level, peak and name, which supplies
    // the numbers for working out the median again after the bank is revoiced.
    if (std::getenv ("ORLO_PRINT_LEVELS"))
        std::printf ("LEVEL %d %.2f %.3f %s\n", program, level.rmsDb, level.peak, factoryPresets()[(size_t) program].name.toRawUTF8());
    return level;
}
} // namespace

// One shard per category, so the bank renders in parallel: every preset that sounds without a
// sample plays its chord within 5 dB of the bank's median level and with its peaks well clear of
// the output's ceiling.
struct BankShard
{
    // Has to match a preset category exactly, accents included; otherwise the shard plays nothing
    // and fails its final check.
    const char* category;
    const char* testName; // (plain letters for the test runner)
};

class FactoryBankLevel : public ::testing::TestWithParam<BankShard> {};

TEST_P (FactoryBankLevel, EveryChordSitsNearTheBanksLevelAndClearOfTheCeiling)
{
    // The median of all 149 such presets, measured as chordLevel measures.
    constexpr float bankMedianDb = -21.1f;
    const auto& list = factoryPresets();
    // Guards against a shard that passes without testing anything, for instance after a category
    // is renamed.
    int played = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& p = list[i];
        if (p.category != u8 (GetParam().category) || p.values[(size_t) pid::zovOn] < 0.5f)
            continue; // (the TU VOZ sounds that play only a sample)
        // The resonant filter sweep of "Piedra que Canta" is given to the last value and plays 5.6 dB
        // over the median; every other sound is voiced to the bank.
        const float within = p.name == "Piedra que Canta" ? 6.0f : 5.0f;
        const auto level = chordLevel ((int) i);
        // The tolerance works both ways: from -26.1 to -16.1 dB for most sounds, and up to -15.1
        // for "Piedra que Canta", whose 5.6 dB over the median is about -15.5.
        EXPECT_NEAR (level.rmsDb, bankMedianDb, within) << p.name;
        EXPECT_LT (level.peak, 0.95f) << p.name;
        ++played;
    }
    EXPECT_GT (played, 0);
}

// One shard for each of the 15 categories. A new category must be added by hand, or its sounds are
// never rendered by this test. The TU VOZ shard plays just "Con Coro", the one sound there with
// zovOn set.
INSTANTIATE_TEST_SUITE_P (Categories, FactoryBankLevel,
                          ::testing::Values (BankShard { "INIT", "Init" }, BankShard { "ÁNGELES", "Angeles" },
                                             BankShard { "VOCES", "Voces" }, BankShard { "IGLESIAS", "Iglesias" },
                                             BankShard { "CIELO", "Cielo" }, BankShard { "NOCHE", "Noche" },
                                             BankShard { "TU VOZ", "TuVoz" }, BankShard { "FIRMAS", "Firmas" },
                                             BankShard { "CINE", "Cine" }, BankShard { "ETÉREO", "Etereo" },
                                             BankShard { "BERLÍN", "Berlin" }, BankShard { "COROS", "Coros" },
                                             BankShard { "SINTES", "Sintes" }, BankShard { "MÉXICO", "Mexico" },
                                             BankShard { "CELOSÍA", "Celosia" }),
                          [] (const ::testing::TestParamInfo<BankShard>& info) { return std::string (info.param.testName); });

