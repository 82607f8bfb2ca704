/*
 * Follows the processor's shores along three paths: into the VAIVEN element and back, over to the
 * audio side, and through the undo history. The tests put a set in with applyShores or
 * changeShores, or build an element by hand, and check what arrives at the other end. There are
 * eight slots, but slot 0 is not stored, so slots 1 to 7 carry the data. The audio side works on
 * its own normalised copy, which it refreshes under a lock when takePublishedShores is called,
 * with a generation number showing which set it holds.
 */
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using Shores = OrloCandelProcessor::Shores;

// Starts from the full set of defaults, so a test names only the values it cares about. Nothing is
// clamped here, which lets a test hand in values out of range.
OrloCandelProcessor::Shore shoreOf (const juce::String& name, std::initializer_list<std::pair<int, float>> changes)
{
    OrloCandelProcessor::Shore s { name, paramDefaults() };
    for (const auto& [i, v] : changes)
        s.values[(size_t) i] = v;
    return s;
}

// Takes any element type, index and value text, so that reading can be tried on input writeVaiven
// would not produce. Children keep the order given, which decides between two with the same index.
juce::ValueTree vaivenWith (std::initializer_list<std::tuple<juce::String, int, juce::String, juce::String>> children)
{
    juce::ValueTree v ("VAIVEN");
    for (const auto& [type, index, name, values] : children)
    {
        juce::ValueTree c (type);
        c.setProperty ("index", index, nullptr);
        c.setProperty ("name", name, nullptr);
        c.setProperty ("values", values, nullptr);
        v.appendChild (c, nullptr);
    }
    return v;
}
} // namespace

TEST (Shores, WrittenFormOfTheVaivenElement)
{
    OrloCandelProcessor p;
    juce::ValueTree empty;
    // The tree goes in invalid and comes back as a VAIVEN element. With no shores and no voyage
    // name it has neither children nor properties.
    p.writeVaiven (empty);
    EXPECT_TRUE (empty.hasType ("VAIVEN"));
    EXPECT_EQ (empty.getNumProperties(), 0);
    EXPECT_EQ (empty.getNumChildren(), 0);

    Shores s;
    // Chosen for their written forms: a whole number without decimals, a third cut to six digits,
    // a small value with an exponent, and hold, which must not be written at all.
    s[3] = shoreOf ("DAWN", { { pid::tint, 440.0f }, { pid::form, 1.0f / 3.0f }, { pid::depth, 1.0e-5f }, { pid::hold, 1.0f } });
    // A shore without a name still counts as stored and gets its own child.
    s[6] = shoreOf ("", {});
    p.applyShores (s);
    p.voyageName = juce::String::fromUTF8 ("Ábside");

    juce::ValueTree v;
    p.writeVaiven (v);
    EXPECT_EQ (v.getProperty ("voyage").toString(), juce::String::fromUTF8 ("Ábside"));
    ASSERT_EQ (v.getNumChildren(), 2);
    const auto c = v.getChild (0);
    EXPECT_EQ (c.getPropertyName (0).toString(), "index");
    EXPECT_EQ (c.getPropertyName (1).toString(), "name");
    EXPECT_EQ (c.getPropertyName (2).toString(), "values");
    // Children come in slot order and carry the slot number; empty slots leave no child, so slot 6
    // is the second child.
    EXPECT_EQ ((int) c.getProperty ("index"), 3);
    EXPECT_EQ ((int) v.getChild (1).getProperty ("index"), 6);

    const auto tokens = juce::StringArray::fromTokens (c.getProperty ("values").toString(), " ", "");
    EXPECT_EQ (tokens.size(), 105);
    EXPECT_EQ (tokens[0], "zovOn=1");
    EXPECT_TRUE (tokens.contains ("tint=440"));
    EXPECT_TRUE (tokens.contains ("form=0.333333"));
    EXPECT_TRUE (tokens.contains ("depth=1e-05"));
    EXPECT_TRUE (tokens.contains ("spaceMix=0.4"));
    // Each token must name a known parameter outside the run from hold to mixLock, which is left
    // out of the written form even though hold was changed above.
    for (const auto& t : tokens)
    {
        const int i = paramIndexOf (t.upToFirstOccurrenceOf ("=", false, false));
        EXPECT_TRUE (i >= 0 && (i < pid::hold || i > pid::mixLock)) << t;
    }
}

TEST (Shores, ReadingRules)
{
    struct Case { const char* what; juce::ValueTree tree; int slot; int param; float expected; };
    const auto d = paramDefaults();
    // Rules combine: a bare "voices" reads as 0 and is then raised to the minimum of 1, and
    // "ZovOn" matches no parameter, so zovOn keeps its default of 1. Values are clamped but not
    // rounded to whole steps, and text that gives no finite number leaves the default.
    const Case cases[] = {
        { "later token wins", vaivenWith ({ { "SHORE", 2, "A", "zovOn=1 zovOn=0" } }), 2, pid::zovOn, 0.0f },
        { "case counts", vaivenWith ({ { "SHORE", 2, "A", "ZovOn=0" } }), 2, pid::zovOn, 1.0f },
        { "above the maximum", vaivenWith ({ { "SHORE", 2, "A", "tint=99999" } }), 2, pid::tint, 4000.0f },
        { "no equals sign reads 0", vaivenWith ({ { "SHORE", 2, "A", "voices" } }), 2, pid::voices, 1.0f },
        { "leading number", vaivenWith ({ { "SHORE", 2, "A", "form=0.5xyz" } }), 2, pid::form, 0.5f },
        { "missing takes default", vaivenWith ({ { "SHORE", 2, "A", "form=0.5" } }), 2, pid::vaivenTideRate, d[pid::vaivenTideRate] },
        { "unwritten indices read", vaivenWith ({ { "SHORE", 2, "A", "hold=1" } }), 2, pid::hold, 1.0f },
        { "not rounded", vaivenWith ({ { "SHORE", 2, "A", "voices=2.5" } }), 2, pid::voices, 2.5f },
        { "nan is no value", vaivenWith ({ { "SHORE", 2, "A", "form=nan depth=0.1" } }), 2, pid::form, d[pid::form] },
        { "infinity is no value", vaivenWith ({ { "SHORE", 2, "A", "tint=inf" } }), 2, pid::tint, d[pid::tint] },
        { "huge exponent is no value", vaivenWith ({ { "SHORE", 2, "A", "tint=1e999" } }), 2, pid::tint, d[pid::tint] },
        { "second index 3 wins", vaivenWith ({ { "SHORE", 3, "FIRST", "form=0.1" }, { "SHORE", 3, "SECOND", "form=0.2" } }), 3, pid::form, 0.2f },
    };
    for (const auto& c : cases)
    {
        const auto shores = OrloCandelProcessor::readShores (c.tree);
        ASSERT_TRUE (shores[(size_t) c.slot].has_value()) << c.what;
        EXPECT_EQ (shores[(size_t) c.slot]->values[(size_t) c.param], c.expected) << c.what;
    }
    // Row 11 is the last one, with two children for index 3: the name comes from the second child
    // as the value does. Rows added above it would shift this index.
    EXPECT_EQ (OrloCandelProcessor::readShores (cases[11].tree)[3]->name, "SECOND");

    // Slots out of range, other element types, an invalid tree: all empty.
    for (const auto& tree : { vaivenWith ({ { "SHORE", 0, "A", "" }, { "SHORE", 8, "B", "" }, { "SHELL", 2, "C", "" } }),
                              juce::ValueTree() })
        for (const auto& slot : OrloCandelProcessor::readShores (tree))
            EXPECT_FALSE (slot.has_value());
}

TEST (Shores, WriteThenReadGivesTheSameShores)
{
    OrloCandelProcessor p;
    Shores s;
    // Slots 1 and 7 are the ends of the stored range. Parameters from hold to mixLock are not
    // written, so they must keep their defaults here to come back equal.
    s[1] = shoreOf ("ONE", { { pid::tint, 1234.5f }, { pid::spaceDecay, 17.25f }, { pid::model, 3 }, { pid::celosiaEnv, -0.75f } });
    s[7] = shoreOf (juce::String::fromUTF8 ("SIETE ÁNGELES"), { { pid::lowCut, 333.0f } });
    p.applyShores (s);
    juce::ValueTree v;
    p.writeVaiven (v);
    const auto back = OrloCandelProcessor::readShores (v);
    for (int slot = 0; slot < 8; ++slot)
    {
        ASSERT_EQ (back[(size_t) slot].has_value(), s[(size_t) slot].has_value()) << slot;
        if (! s[(size_t) slot])
            continue;
        EXPECT_EQ (back[(size_t) slot]->name, s[(size_t) slot]->name);
        // The text keeps about six significant digits, so the tolerance grows with the value:
        // about 0.012 at 1234.5. The added 1 keeps it above nothing for values at zero.
        for (int i = 0; i < numParams; ++i)
            EXPECT_NEAR (back[(size_t) slot]->values[(size_t) i], s[(size_t) slot]->values[(size_t) i],
                         1e-5f * (1.0f + std::abs (s[(size_t) slot]->values[(size_t) i]))) << i;
    }
}

TEST (Shores, PublishedToTheAudioSideWithoutWaiting)
{
    OrloCandelProcessor p;
    Shores s;
    s[0] = shoreOf ("LIVE", {});   // slot A is never published
    s[2] = shoreOf ("B", { { pid::tint, 4000.0f }, { pid::form, 0.5f }, { pid::spread, 10.0f } });
    p.applyShores (s);
    // An apply raises the count by seven however many shores it holds; here only one is kept.
    EXPECT_EQ (p.shoreGeneration, 7);
    EXPECT_FALSE (p.getShores()[0].has_value());

    // The audio side finds the lock held and plays on with what it has.
    p.shoreLock.enter();
    // Runs on the thread that holds the lock, so the take must try the lock and give up. Waiting
    // would hang the test here, and a re-entrant lock would let it through.
    p.takePublishedShores();
    p.shoreLock.exit();
    EXPECT_EQ (p.audioShoreGeneration, 0);
    EXPECT_EQ (p.audioShorePresent[2], 0);

    {
        // Covers the take that really copies a new set: the audio thread must neither allocate nor
        // free memory.
        orlo::test::ScopedAllocationCount count;
        p.takePublishedShores();
        EXPECT_EQ (count.allocations(), 0u);
        EXPECT_EQ (count.frees(), 0u);
    }
    EXPECT_EQ (p.audioShoreGeneration, 7);
    EXPECT_EQ (p.audioShorePresent[0], 0);
    EXPECT_EQ (p.audioShorePresent[2], 1);
    EXPECT_EQ (p.audioShorePresent[3], 0);
    // The audio side holds values normalised to 0..1: tint at its maximum of 4000 arrives as 1.
    EXPECT_FLOAT_EQ (p.audioShores[2][pid::tint], 1.0f);
    EXPECT_FLOAT_EQ (p.audioShores[2][pid::form], 0.5f);
    EXPECT_NEAR (p.audioShores[2][pid::spread], paramSpecs()[pid::spread].normalise (10.0f), 1e-6f);

    // Values from outside are kept in range, and what is no number becomes the default.
    Shores wild;
    wild[5] = shoreOf ("W", { { pid::spaceMix, 2.5f }, { pid::tint, std::numeric_limits<float>::quiet_NaN() },
                              { pid::light, -std::numeric_limits<float>::infinity() } });
    p.applyShores (wild);
    EXPECT_EQ (p.getShores()[5]->values[pid::spaceMix], 1.0f);
    EXPECT_EQ (p.getShores()[5]->values[pid::tint], paramDefaults()[pid::tint]);
    // Minus infinity gives the default, not the minimum that clamping would give.
    EXPECT_EQ (p.getShores()[5]->values[pid::light], paramDefaults()[pid::light]);
    p.applyShores (s);
    p.takePublishedShores();

    // The same set again still counts as new.
    const int generation = p.shoreGeneration;
    p.applyShores (s);
    EXPECT_EQ (p.shoreGeneration, generation + 7);
    // The audio side has not taken the set applied just before, so its next take goes straight to
    // the latest, two applies or 14 further on, and clears the slot the empty set no longer fills.
    p.applyShores ({});
    p.takePublishedShores();
    EXPECT_EQ (p.audioShoreGeneration, generation + 14);
    EXPECT_EQ (p.audioShorePresent[2], 0);
}

TEST (Shores, ChangesAreUndoSteps)
{
    OrloCandelProcessor p;
    (void) p.apvts.copyState();
    // Cleared after copyState has brought waiting parameter values into the tree, so that none of
    // them lands in the first step below.
    p.undoManager.clearUndoHistory();

    Shores first;
    first[2] = shoreOf ("C", { { pid::form, 0.9f } });
    p.changeShores (first, "SHORE C  Lux Aeterna");
    Shores emptied = first;
    emptied[2].reset();
    p.changeShores (emptied, "SHORE C  EMPTY");
    EXPECT_EQ (unstampTransaction (p.undoManager.getUndoDescription()), "SHORE C  EMPTY");
    EXPECT_FALSE (p.getShores()[2].has_value());

    p.undoManager.undo();
    ASSERT_TRUE (p.getShores()[2].has_value());
    EXPECT_EQ (p.getShores()[2]->name, "C");
    p.undoManager.redo();
    EXPECT_FALSE (p.getShores()[2].has_value());

    // An empty name joins the step that is open: one undo takes back the values and the shores.
    auto v = p.currentValues();
    v[pid::light] = 9000.0f;
    // applyValues is given a name already stamped, while changeShores above took plain ones. This
    // opens the step that the next call joins.
    p.applyValues (v, stampTransaction ("VOYAGE"));
    p.changeShores (first, {});
    EXPECT_EQ (unstampTransaction (p.undoManager.getUndoDescription()), "VOYAGE");
    p.undoManager.undo();
    EXPECT_FALSE (p.getShores()[2].has_value());
    // The same single undo has put light back from 9000 as well as emptying slot 2.
    EXPECT_NEAR (p.rawValues[pid::light]->load(), paramDefaults()[pid::light], 0.5f);

    // A set equal to the current one is still a step.
    p.changeShores (p.getShores(), "SAME");
    EXPECT_EQ (unstampTransaction (p.undoManager.getUndoDescription()), "SAME");
}
