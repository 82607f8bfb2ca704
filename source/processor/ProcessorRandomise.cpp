/*
 * Rolls new random values for chosen groups of parameters, then lets the strength of that roll be
 * changed afterwards. A roll builds a full set of targets from the current values, and the amount
 * decides how far the parameters travel from start to target. The start, targets and thresholds
 * stay in lastRoll, so beginRollBlend, blendRoll and endRollBlend can replay the same roll at
 * another amount inside one undo step. swapOriginal flips between the values from before the
 * rolling and the rolled ones, and drops lastRoll as it does. The public methods take hostCallLock
 * before they touch this shared state.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "params/RandomiseParam.h"
#include "processor/Transactions.h"

namespace
{
// The rules of one roll, writing targets from the current values with the processor's one random source.
struct Roller
{
    // Jumps start from current and write to target, so the starting values stay intact for the
    // later blend.
    const ValueArray& current;
    ValueArray& target;
    juce::Random& rng;

    float u() { return rng.nextFloat(); }
    const ParamSpec& spec (int i) const { return paramSpecs()[(size_t) i]; }

    void jump (int i, float reach = 1.0f, float lowest = -1.0e30f, float highest = 1.0e30f)
    {
        // The limits bind the target, not the start: with a floor of 0.3, a roll of 0.1 becomes
        // 0.3. A partial amount can still land below the floor if the parameter started there.
        target[(size_t) i] = juce::jlimit (lowest, highest, randomiseParam (current[(size_t) i], i, reach, rng));
    }
    void atLeast (int i, float lowest, float reach = 1.0f) { jump (i, reach, lowest); }
    void atMost (int i, float highest, float reach = 1.0f) { jump (i, reach, -1.0e30f, highest); }

    void toggle (int i, float chance)
    {
        if (u() < chance)
            target[(size_t) i] = target[(size_t) i] > 0.5f ? 0.0f : 1.0f;
    }
    void repick (int i, float chance)
    {
        // Draws from 0 to the maximum inclusive, so the pick can repeat the present choice and
        // change nothing.
        if (u() <= chance)
            target[(size_t) i] = (float) rng.nextInt ((int) spec (i).maximum + 1);
    }

    void zov()
    {
        repick (pid::model, 0.79f);
        for (int i : { (int) pid::form, (int) pid::voices, (int) pid::spread, (int) pid::breath, (int) pid::motion })
            jump (i);
        if (u() < 0.25f)
        {
            // One octave up or down, held to -1 to 1: from 1, a step up stays at 1 and a step down
            // gives 0.
            const int step = rng.nextBool() ? 1 : -1;
            target[pid::octave] = (float) juce::jlimit (-1, 1, (int) current[pid::octave] + step);
        }
    }

    void voz()
    {
        repick (pid::vozMode, 0.72f);
        // Walks the parameter ids in order, so whatever is declared between start and xfade is
        // rolled too. The length keeps a floor of 0.08.
        for (int i = pid::start; i <= pid::xfade; ++i)
            i == pid::length ? atLeast (i, 0.08f) : jump (i);
    }

    void vidrio()
    {
        toggle (pid::glassOn, 0.1f);
        jump (pid::tint);
        jump (pid::depth);
        atLeast (pid::light, 900.0f);
        jump (pid::bloom);
        atMost (pid::lowCut, 250.0f, 0.5f);
    }

    void aliento()
    {
        atLeast (pid::attack, 0.3f);
        jump (pid::decay);
        atLeast (pid::sustain, 0.45f);
        atLeast (pid::release, 1.5f);
        jump (pid::drift);
        atLeast (pid::width, 0.3f);
    }

    void espacio()
    {
        repick (pid::spaceType, 0.72f);
        jump (pid::spaceSize);
        atLeast (pid::spaceDecay, 2.0f);
        jump (pid::spacePre, 0.7f);
        jump (pid::spaceMix, 1.0f, 0.15f, 0.85f);
    }

    void claustro()
    {
        for (int i : { (int) pid::eolicaOn, (int) pid::cortejoOn, (int) pid::ascensionOn, (int) pid::peregrinoOn, (int) pid::mantoOn,
                       (int) pid::susurroOn, (int) pid::campanarioOn, (int) pid::respiroOn, (int) pid::bocaOn, (int) pid::veladoraOn })
            toggle (i, 0.3f);
        for (int i : { (int) pid::mantoBlur, (int) pid::mantoShimmer, (int) pid::susurroDome, (int) pid::susurroTurn,
                       (int) pid::campanarioToll, (int) pid::campanarioBronze, (int) pid::respiroPace, (int) pid::respiroDepth,
                       (int) pid::respiroOpen, (int) pid::bocaVowel, (int) pid::bocaMove, (int) pid::veladoraFlame,
                       (int) pid::veladoraDraft, (int) pid::veladoraGlow })
            jump (i);
        // The mixes are rolled whether or not their module is on, and their targets stay between
        // 0.1 and 0.6.
        for (int i : { (int) pid::mantoMix, (int) pid::susurroMix, (int) pid::campanarioMix, (int) pid::bocaMix })
            jump (i, 1.0f, 0.1f, 0.6f);
        for (int i : { (int) pid::eolicaRing, (int) pid::eolicaBright, (int) pid::cortejoDepth, (int) pid::cortejoRate,
                       (int) pid::ascensionRise, (int) pid::ascensionHeight, (int) pid::peregrinoWalk })
            jump (i);
        repick (pid::peregrinoTime, 0.72f);
        atMost (pid::peregrinoFeedback, 0.8f);
        for (int i : { (int) pid::eolicaMix, (int) pid::cortejoMix, (int) pid::ascensionMix, (int) pid::peregrinoMix })
            jump (i, 1.0f, 0.1f, 0.6f);
    }

    void celosia()
    {
        toggle (pid::celosiaOn, 0.45f);
        if (u() < 0.25f)
            target[pid::celosiaType] = (float) rng.nextInt (5);
        jump (pid::celosiaCutoff, 1.0f, 200.0f, 12000.0f);
        atMost (pid::celosiaRes, 0.8f);
        jump (pid::celosiaEnv);
        jump (pid::celosiaKey);
        atLeast (pid::celosiaAttack, 0.2f);
        atLeast (pid::celosiaRelease, 1.0f);
    }

    void mixer()
    {
        atLeast (pid::zovLevel, 0.4f, 0.4f);
        atLeast (pid::vozLevel, 0.4f, 0.4f);
    }

    void lfo()
    {
        // The settings of an LFO are reached by offset from its switch, so the four ids after each
        // switch must keep their order.
        for (int base : { (int) pid::lfo1On, (int) pid::lfo2On, (int) pid::lfo3On })
        {
            toggle (base, 0.55f);
            target[(size_t) base + 1] = (float) rng.nextInt ((int) spec (base + 1).maximum + 1);
            // Two overlapping draws: about 55% of the time 5 to 11, otherwise 8 to 11, which
            // favours the upper four choices.
            target[(size_t) base + 2] = (float) (u() >= 0.45f ? 5 + rng.nextInt (7) : 8 + rng.nextInt (4));
            if (u() < 0.9f)
                target[(size_t) base + 3] = (float) rng.nextInt (numLfoTargets);
            jump (base + 4);
        }
    }
};

juce::String amountWord (float amount)
{
    // A boundary belongs to the stronger word: 0.25 is MILD and 0.8 is WILD.
    if (amount < 0.25f) return "SUBTLE";
    if (amount < 0.5f) return "MILD";
    if (amount < 0.8f) return "BOLD";
    return "WILD";
}

juce::String rollStepName (const juce::StringArray& words, float amount)
{
    return stampTransaction ("RANDOM  " + words.joinIntoString (" ") + "  (" + amountWord (amount) + ")");
}

// Between two values along the parameter's skewed travel; whole values either taken or left.
float blend (int i, float from, float to, float threshold, float a)
{
    // A choice or switch can't sit halfway, so it flips once the amount passes its threshold: with
    // 0.6, an amount of 0.5 keeps the old value and 0.7 takes the new one.
    const auto& s = paramSpecs()[(size_t) i];
    if (s.kind != ParamKind::Float)
        return threshold < a ? to : from;
    // The ends return the exact values, with no rounding from the trip through the normalised
    // range.
    if (a >= 1.0f)
        return to;
    if (a <= 0.0f)
        return from;
    // The mix is made in normalised travel: from 0.2 to 0.6 at half amount gives 0.4, which is
    // then turned back into a real value.
    const float p = s.normalise (from);
    return s.denormalise (juce::jlimit (0.0f, 1.0f, p + (s.normalise (to) - p) * a));
}

// The values a roll gives at an amount: every parameter it moves, from where the roll started.
ValueArray blendedRoll (const OrloCandelProcessor::Roll& r, float amount)
{
    const float a = juce::jlimit (0.0f, 1.0f, amount);
    // Starting from the values before the roll, not the present ones, keeps repeated blends from
    // adding up: going back to an earlier amount gives the same result again.
    ValueArray v = r.before;
    for (int i = 0; i < numParams; ++i)
        if (r.targets[(size_t) i] != r.before[(size_t) i])
            v[(size_t) i] = blend (i, r.before[(size_t) i], r.targets[(size_t) i], r.thresholds[(size_t) i], a);
    return v;
}
} // namespace

void OrloCandelProcessor::randomise (const juce::StringArray& words, float amount)
{
    const juce::ScopedLock sl (hostCallLock);
    auto current = currentValues();
    // Later rolls keep the first original, so ORIGINAL goes back past a whole run of rolls.
    // Rolling while the original is showing takes a fresh copy.
    if (! originalValues.has_value() || showingOriginal)
    {
        originalValues = current;
        originalHeld = held;
    }

    ValueArray target = current;
    Roller roller { current, target, rng };
    if (words.contains ("ZOV")) roller.zov();
    if (words.contains ("VOZ")) roller.voz();
    if (words.contains ("VIDRIO")) roller.vidrio();
    if (words.contains ("ALIENTO")) roller.aliento();
    if (words.contains ("ESPACIO")) roller.espacio();
    if (words.contains ("CLAUSTRO")) roller.claustro();
    if (words.contains ("CELOSIA")) roller.celosia();
    if (words.contains ("MIXER")) roller.mixer();
    if (words.contains ("LFO")) roller.lfo();

    // Thresholds lie between 0.02 and 0.98, so amount 0 takes no whole-value change and amount 1
    // takes them all. They are drawn once per roll, which keeps the switches steady while the
    // amount moves.
    ValueArray thresholds {};
    for (auto& t : thresholds)
        t = 0.02f + 0.96f * rng.nextFloat();

    const bool vaiven = words.contains ("VAIVEN");
    int route = 0;
    if (vaiven)
    {
        const auto& table = paramSpecs();
        // Writing start and target alike takes these settings out of the blend: they apply in full
        // at any amount. originalValues was copied earlier and keeps the old ones.
        auto setBoth = [&] (int i, float v) { current[(size_t) i] = target[(size_t) i] = v; };
        route = rng.nextInt (3);
        setBoth (pid::vaivenRoute, (float) route);
        setBoth (pid::vaivenOn, 1.0f);
        setBoth (pid::vaivenPos, 0.0f);
        // The chance of a tide grows with the amount: 0.3 at 0, 0.6 at 0.5 and 0.9 at 1.
        const bool tide = rng.nextFloat() < 0.3f + 0.6f * amount;
        setBoth (pid::vaivenTide, tide ? 1.0f : 0.0f);
        if (tide)
        {
            const int rates = table[pid::vaivenTideRate].choices.size();
            // Leaves out the first two rates and the last: with ten choices the draw gives 2 to 8.
            setBoth (pid::vaivenTideRate, (float) (2 + rng.nextInt (juce::jmax (1, rates - 3))));
            setBoth (pid::vaivenTideShape, (float) rng.nextInt (table[pid::vaivenTideShape].choices.size()));
        }
    }

    flushParametersIntoUndo();
    undoManager.beginNewTransaction (rollStepName (words, amount));

    if (vaiven)
    {
        const auto& list = factoryPresets();
        Shores next;
        // Route 0 fills slot 1, and route 2 fills slots 1 to 3. The draw passes over the first
        // preset in the list, and two slots may get the same one.
        for (int slot = 1; slot <= route + 1; ++slot)
        {
            const auto& preset = list[(size_t) (1 + rng.nextInt (juce::jmax (1, (int) list.size() - 1)))];
            next[(size_t) slot] = Shore { preset.name, preset.values };
        }
        changeShores (next, {});
    }

    lastRoll = Roll { current, target, thresholds, {}, words };
    moveParameters (blendedRoll (*lastRoll, amount));
    flushParametersIntoUndo();

    // Read back from the parameters instead of copied from the blend, so the stored values are
    // what the parameters really hold after conversion.
    rolledValues = currentValues();
    rolledHeld = held;
    showingOriginal = false;
    lastRoll->applied = rolledValues;
}

bool OrloCandelProcessor::swapOriginal()
{
    const juce::ScopedLock sl (hostCallLock);
    if (! originalValues.has_value())
        return showingOriginal;

    // The kept roll no longer matches what is showing after a swap, so a blend can't begin until
    // the next roll.
    lastRoll.reset();
    const auto before = held;
    if (showingOriginal)
    {
        applyValues (rolledValues, stampTransaction ("BACK TO RANDOM"));
        held = rolledHeld;
    }
    else
    {
        // Saved at the moment of leaving, so knob moves made since the roll come back with BACK TO
        // RANDOM.
        rolledValues = currentValues();
        rolledHeld = held;
        applyValues (*originalValues, stampTransaction ("ORIGINAL"));
        held = originalHeld;
    }
    // Must follow the change to held, since the undo action takes its new state from there. It
    // joins the transaction that applyValues opened, so one undo brings back values and preset
    // together.
    addHeldStep (before);
    showingOriginal = ! showingOriginal;
    return showingOriginal;
}

bool OrloCandelProcessor::beginRollBlend (float amount)
{
    const juce::ScopedLock sl (hostCallLock);
    // Remembers whether this gesture has a roll to work on; without one, the later blend and end
    // calls do nothing.
    blendingRoll = lastRoll.has_value();
    if (! blendingRoll)
        return false;
    flushParametersIntoUndo();
    undoManager.beginNewTransaction (rollStepName (lastRoll->words, amount));
    return true;
}

void OrloCandelProcessor::blendRoll (float amount)
{
    const juce::ScopedLock sl (hostCallLock);
    // lastRoll is tested again because a preset load or a swap can drop it in the middle of a
    // gesture.
    if (blendingRoll && lastRoll.has_value())
        moveParameters (blendedRoll (*lastRoll, amount));
}

void OrloCandelProcessor::endRollBlend (float amount)
{
    const juce::ScopedLock sl (hostCallLock);
    if (! blendingRoll)
        return;
    // Cleared before the next test, so the gesture ends even when its roll is gone.
    blendingRoll = false;
    if (! lastRoll.has_value())
        return;
    moveParameters (blendedRoll (*lastRoll, amount));
    flushParametersIntoUndo();
    // The step was named for the amount at the start of the gesture, so it is renamed for the
    // final one: begun at 0.2 and ended at 0.9, SUBTLE becomes WILD.
    if (undoManager.getNumActionsInCurrentTransaction() > 0)
        undoManager.setCurrentTransactionName (rollStepName (lastRoll->words, amount));
    else
        undoManager.beginNewTransaction(); // nothing moved: leave no named step waiting
    // The blended result becomes the rolled side that swapOriginal returns to.
    rolledValues = currentValues();
    lastRoll->applied = rolledValues;
}
