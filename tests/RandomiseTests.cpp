/*
 * Rolls and resets the processor's modules and checks which parameters move, within what limits
 * and under which step name. A roll takes a list of module words and an amount, draws from the
 * processor's own generator and keeps the values from before for the way back; a reset takes the
 * same kind of list and returns the words it acted on. Seeding the generator right before a roll
 * makes its result repeatable. Shores and values change in one undo step, which several tests
 * prove by undoing once.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "params/RandomiseParam.h"
#include "processor/Transactions.h"

#include <gtest/gtest.h>

namespace
{
// VAIVEN is left out, so a roll with this list must not touch its parameters or store shores. The
// test that wants it adds the word itself.
const juce::StringArray allModules { "ZOV", "VOZ", "VIDRIO", "ALIENTO", "ESPACIO", "CLAUSTRO", "CELOSIA", "MIXER", "LFO" };

float raw (OrloCandelProcessor& p, int i) { return p.rawValues[(size_t) i]->load(); }

juce::String stepName (OrloCandelProcessor& p) { return unstampTransaction (p.undoManager.getUndoDescription()); }
} // namespace

TEST (Randomise, FloorsCeilingsAndUntouchedParameters)
{
    const int untouched[] = { pid::zovOn, pid::vozOn, pid::root, pid::vozTune, pid::velocity, pid::spaceOn, pid::output, pid::hold,
                              pid::vaivenCrossing, pid::tempo, pid::vaivenPad, pid::vaivenPadX, pid::vaivenPadY, pid::mixLock };
    struct Bound { int index; float lowest, highest; };
    // The limits are in each parameter's own units and describe where a roll may land, which can
    // be narrower than the parameter's full range.
    const Bound bounds[] = { { pid::attack, 0.3f, 20 }, { pid::sustain, 0.45f, 1 }, { pid::release, 1.5f, 30 }, { pid::width, 0.3f, 1 },
                             { pid::light, 900, 18000 }, { pid::lowCut, 20, 250 }, { pid::spaceDecay, 2, 30 }, { pid::spaceMix, 0.15f, 0.85f },
                             { pid::length, 0.08f, 1 }, { pid::mantoMix, 0.1f, 0.6f }, { pid::bocaMix, 0.1f, 0.6f },
                             { pid::eolicaMix, 0.1f, 0.6f }, { pid::peregrinoMix, 0.1f, 0.6f }, { pid::peregrinoFeedback, 0, 0.8f },
                             { pid::celosiaCutoff, 200, 12000 }, { pid::celosiaRes, 0, 0.8f }, { pid::celosiaAttack, 0.2f, 20 },
                             { pid::celosiaRelease, 1, 30 }, { pid::zovLevel, 0.4f, 1 }, { pid::vozLevel, 0.4f, 1 } };
    for (int seed = 1; seed <= 20; ++seed)
    {
        OrloCandelProcessor p;
        // Seeds 1 to 20 load programs 7 to 140, so the rolls also start from twenty different
        // presets.
        p.loadProgram (seed * 7);
        const auto before = p.currentValues();
        p.rng.setSeed (seed);
        p.randomise (allModules, 1.0f);
        const auto after = p.currentValues();
        for (int i : untouched)
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << seed << " " << paramSpecs()[(size_t) i].id;
        for (int i = pid::vaivenOn; i <= pid::vaivenTideShape; ++i)
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << i;
        for (const auto& b : bounds)
            if (after[(size_t) b.index] != before[(size_t) b.index])
                EXPECT_TRUE (after[(size_t) b.index] >= b.lowest - 1e-4f && after[(size_t) b.index] <= b.highest + 1e-4f)
                    << seed << " " << paramSpecs()[(size_t) b.index].id << " " << after[(size_t) b.index];
        // Unlike the bounds above, the LFO rates are tested even when unchanged, so they have to
        // lie in 5 to 11 after each of these rolls.
        for (int rate : { (int) pid::lfo1Rate, (int) pid::lfo2Rate, (int) pid::lfo3Rate })
            EXPECT_TRUE (after[(size_t) rate] >= 5 && after[(size_t) rate] <= 11) << after[(size_t) rate];
        EXPECT_TRUE (after[pid::octave] >= -1 || after[pid::octave] == before[pid::octave]);
        for (const auto& s : p.getShores())
            EXPECT_FALSE (s.has_value());
    }
}

TEST (Randomise, AmountZeroMovesOnlyVaiven)
{
    for (int seed = 1; seed <= 12; ++seed)
    {
        OrloCandelProcessor p;
        const auto before = p.currentValues();
        p.rng.setSeed (seed * 31);
        auto words = allModules;
        words.add ("VAIVEN");
        p.randomise (words, 0.0f);
        const auto after = p.currentValues();
        // Relies on the VAIVEN parameters being numbered in one run from vaivenOn to
        // vaivenTideShape. An unrelated parameter inserted between the two would silently escape
        // this check.
        for (int i = 0; i < numParams; ++i)
            if (i < pid::vaivenOn || i > pid::vaivenTideShape)
                EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << i;
        EXPECT_EQ (after[pid::vaivenOn], 1.0f);
        EXPECT_EQ (after[pid::vaivenPos], 0.0f);
        const int route = (int) after[pid::vaivenRoute];
        EXPECT_TRUE (route >= 0 && route <= 2);
        if (after[pid::vaivenTide] > 0.5f)
            EXPECT_TRUE (after[pid::vaivenTideRate] >= 2 && after[pid::vaivenTideRate] <= 7);
        const auto& shores = p.getShores();
        for (int slot = 0; slot < 8; ++slot)
        {
            // The route decides how many shores are stored, from slot 1 upward: route 0 fills slot
            // 1, route 2 fills slots 1, 2 and 3. Slot 0 and those above stay empty.
            EXPECT_EQ (shores[(size_t) slot].has_value(), slot >= 1 && slot <= route + 1) << slot;
            if (shores[(size_t) slot])
            {
                EXPECT_NE (shores[(size_t) slot]->name, "INIT");
                // A stored shore carries the name of a factory preset other than INIT, so the name
                // must be found in the table.
                EXPECT_TRUE (factoryPresetValues (shores[(size_t) slot]->name).has_value());
            }
        }

        // One undo takes back the values and the shores together.
        p.undoManager.undo();
        EXPECT_EQ (raw (p, pid::vaivenOn), 0.0f);
        EXPECT_FALSE (p.getShores()[1].has_value());
    }
}

TEST (Randomise, StepNamesAndWhatIsKeptForOriginal)
{
    struct Case { float amount; const char* word; };
    // A word's lower edge belongs to it: 0.25 is already MILD while 0.2499 is still SUBTLE. An
    // amount above 1 is accepted and keeps the strongest word.
    for (const auto& c : { Case { 0.8f, "WILD" }, Case { 0.25f, "MILD" }, Case { 0.2499f, "SUBTLE" }, Case { 0.5f, "BOLD" }, Case { 1.3f, "WILD" } })
    {
        OrloCandelProcessor p;
        p.randomise ({ "ALIENTO", "SHORES", "ZOV" }, c.amount);
        EXPECT_EQ (stepName (p), juce::String ("RANDOM  ALIENTO SHORES ZOV  (") + c.word + ")");
    }

    OrloCandelProcessor p;
    const auto before = p.currentValues();
    // SHORES appears in the step name but moves no parameter, even at the full amount.
    p.randomise ({ "SHORES" }, 1.0f);
    EXPECT_EQ (p.currentValues(), before);

    p.rng.setSeed (5);
    p.randomise ({ "ZOV", "VIDRIO" }, 1.0f);
    const auto firstRoll = p.currentValues();
    p.randomise ({ "ZOV", "VIDRIO" }, 1.0f);
    ASSERT_TRUE (p.originalValues.has_value());
    // The second roll must not replace the original with the result of the first. It stays at the
    // values from before any roll, while rolledValues follows the latest.
    EXPECT_EQ (*p.originalValues, before);
    EXPECT_EQ (p.rolledValues, p.currentValues());
    EXPECT_TRUE (p.lastRoll.has_value());
    EXPECT_FALSE (p.showingOriginal);

    // A roll while the original is shown takes the shown values as the new original.
    p.showingOriginal = true;
    const auto shown = p.currentValues();
    p.randomise ({ "ZOV" }, 1.0f);
    EXPECT_EQ (*p.originalValues, shown);
    (void) firstRoll;
}

TEST (Randomise, ParamJumpReachAndRounding)
{
    juce::Random rng (77);
    const auto& form = paramSpecs()[pid::form];
    for (int n = 0; n < 500; ++n)
    {
        const float v = randomiseParam (0.5f, pid::form, 0.4f, rng);
        // The distance is measured on the 0..1 scale, as that is where the reach of a jump is
        // limited. 500 draws test that it isn't exceeded, not that it is reached.
        EXPECT_LE (std::abs (form.normalise (v) - 0.5f), 0.472f + 1e-5f);
        const float voices = randomiseParam (5.0f, pid::voices, 1.0f, rng);
        // Voices is a whole-number parameter, so a draw has to be rounded and still lie within 1
        // to 8.
        EXPECT_EQ (voices, std::round (voices));
        EXPECT_TRUE (voices >= 1 && voices <= 8);
    }
}

TEST (Reset, ModulesAndShoresInOneStep)
{
    OrloCandelProcessor p;
    p.loadProgram (62);
    OrloCandelProcessor::Shores s;
    s[2] = OrloCandelProcessor::Shore { "C", paramDefaults() };
    p.changeShores (s, "SHORE C");
    p.voyageName = "Kor";
    p.params[pid::hold]->setValueNotifyingHost (1.0f);
    p.params[pid::vaivenOn]->setValueNotifyingHost (1.0f);
    p.lastRoll = OrloCandelProcessor::Roll {};
    // Taken after hold and vaivenOn were switched on, so it is the state that the undo further
    // down has to bring back.
    const auto before = p.currentValues();

    const auto names = p.applyReset ({ "VIDRIO", "MIXER", "SHORES" });
    EXPECT_EQ (names.joinIntoString (","), "VIDRIO,MIXER,SHORES");
    EXPECT_EQ (stepName (p), "RESET  VIDRIO MIXER SHORES");
    const auto d = paramDefaults();
    EXPECT_NEAR (raw (p, pid::light), d[pid::light], 0.5f);
    // Hold and the voyage name go back as well, although neither was asked for by name, whereas
    // form belongs to none of the named modules and stays.
    EXPECT_EQ (raw (p, pid::hold), 0.0f);
    EXPECT_NEAR (raw (p, pid::output), d[pid::output], 1e-5f);
    EXPECT_EQ (raw (p, pid::vaivenOn), 1.0f);            // VAIVÉN is never reset
    EXPECT_NEAR (raw (p, pid::form), before[pid::form], 1e-6f);
    EXPECT_FALSE (p.getShores()[2].has_value());
    EXPECT_TRUE (p.voyageName.isEmpty());
    EXPECT_FALSE (p.lastRoll.has_value());

    p.undoManager.undo();
    EXPECT_TRUE (p.getShores()[2].has_value());
    EXPECT_NEAR (raw (p, pid::light), before[pid::light], 0.5f);
    EXPECT_EQ (raw (p, pid::hold), 1.0f);

    // With no shore stored, SHORES is not taken; alone it resets nothing and adds no step.
    OrloCandelProcessor q;
    (void) q.apvts.copyState();
    // Cleared after the flush, so that canUndo below speaks for applyReset alone.
    q.undoManager.clearUndoHistory();
    EXPECT_TRUE (q.applyReset ({ "SHORES" }).isEmpty());
    EXPECT_FALSE (q.undoManager.canUndo());
    EXPECT_EQ (q.applyReset ({ "SHORES", "ZOV" }).joinIntoString (","), "ZOV");
}
