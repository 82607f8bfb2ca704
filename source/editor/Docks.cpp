/*
 * Builds the RANDOM dock and the RESET panel, two RandomDock objects that differ in their last
 * chip, wording and callbacks. Ticked chip ids go from the dock to the processor, and the outcome
 * comes back as the dock's message. The callbacks keep a reference to the processor, so it must
 * outlive both docks.
 */
#include "editor/Docks.h"
#include "processor/OrloCandelProcessor.h"

namespace orlo::candel::ui
{
namespace
{
// These ids are both the chip labels and the strings handed to the processor, and chipTip matches
// them exactly. Changing one here means changing it there too.
const juce::StringArray& moduleChips()
{
    static const juce::StringArray ids { "ZOV", "VOZ", "VIDRIO", "ALIENTO", "ESPACIO", "CLAUSTRO", "CELOSIA", "MIXER", "LFO" };
    return ids;
}

std::vector<RandomDock::Chip> chipsOf (const juce::StringArray& ids)
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& id : ids)
        chips.push_back ({ id, chipTip (id) });
    return chips;
}

// Works on a copy, so the shared static list keeps its nine ids while each dock adds its own
// tenth.
juce::StringArray withLast (const juce::String& last)
{
    auto ids = moduleChips();
    ids.add (last);
    return ids;
}
} // namespace

juce::String chipTip (const juce::String& id)
{
    // Accented letters are written as UTF-8 bytes, hence fromUTF8 below. The literal in CELOSIA's
    // tip is split before its final A because a hex escape takes in every hex digit that follows,
    // and A is one.
    static const std::pair<const char*, const char*> tips[] = {
        { "ZOV", "ZOV: MODEL, FORM, VOICES, SPREAD, BREATH, MOTION, OCTAVE (now and then)" },
        { "VOZ", "VOZ: MODE, START, LENGTH, SCAN, GRAIN, SMEAR, DENSITY, XFADE (never ROOT or TUNE: they are your sample's, nor the sample itself)" },
        { "VIDRIO", "VIDRIO: TINT, DEPTH, LIGHT, BLOOM, LOW CUT" },
        { "ALIENTO", "ALIENTO: ATTACK, DECAY, SUSTAIN, RELEASE, DRIFT, WIDTH (a pad stays a pad: no snapping attacks, no cut-short releases; never VELOCITY)" },
        { "ESPACIO", "ESPACIO: TYPE, SIZE, DECAY, PRE-DELAY, MIX" },
        { "CELOSIA", "CELOS\xc3\x8d" "A: the filter's TYPE now and then, CUTOFF, RES, ENV, ATTACK, RELEASE, KEY (a pad stays a pad: never shut, never screaming); it may come on or go off" },
        { "CLAUSTRO", "CLAUSTRO: E\xc3\x93LICA, CORTEJO, ASCENSI\xc3\x93N, PEREGRINO: each may come on or go off, their knobs move (never a runaway echo, never all wet)" },
        { "MIXER", "MIXER: ZOV and VOZ levels (RESET puts back the whole mixer and lets go of HOLD)" },
        { "LFO", "LFO: the three LFOs: their lights, WAVE, RATE, TARGET, DEPTH" },
        { "VAIVEN", "VAIVEN: new shores from the factory presets and a route (wilder: the tide too); VAIV\xc3\x89N turns on" },
        { "SHORES", "SHORES: VAIV\xc3\x89N's shores B .. H, emptied (A is always the knobs)" },
    };
    for (const auto& [key, tip] : tips)
        if (id == key)
            return juce::String::fromUTF8 (tip);
    // An id without an entry serves as its own tip.
    return id;
}

RandomDock::Words randomWords()
{
    return { "RANDOM", "ROLL", "CLOSE", "ROLL (RETURN): roll again. Every roll is one undo step",
             "Close RANDOM (ESC; the RANDOM key opens it again)", "TICK WHAT CHANGES, THEN ROLL", true, {}, {} };
}

RandomDock::Words resetWords()
{
    return { "RESET", "RESET", "CANCEL", "RESET (RETURN): what is ticked goes back to the start, as one undo step",
             "CANCEL (ESC): nothing changes. The RESET key opens it again", "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.", false, {}, {} };
}

void followRandomMemory (RandomDock& dock, const OrloCandelProcessor& p)
{
    dock.setOriginal (p.originalValues.has_value(), p.showingOriginal);
}

std::unique_ptr<RandomDock> makeRandomDock (OrloCandelProcessor& p)
{
    // ALL ticks the nine modules and leaves VAIVEN out; EVERYTHING includes it.
    const auto ids = withLast ("VAIVEN");
    auto dock = std::make_unique<RandomDock> (chipsOf (ids),
                                              std::vector<RandomDock::Quick> { { "ALL", moduleChips() }, { "EVERYTHING", ids } },
                                              juce::StringArray(), randomWords());
    // The callbacks are stored in the dock they point to, so a raw pointer is enough; a captured
    // owning pointer would make the dock keep itself alive. Moving the unique_ptr out on return
    // leaves the address unchanged.
    auto* d = dock.get();

    d->onAction = [&p, d] (const juce::StringArray& ticked, float amount)
    {
        p.randomise (ticked, amount);
        d->message = "RANDOM  " + ticked.joinIntoString (" ");
        d->repaint();
        // After a roll there is an original to go back to, and the roll is what is showing.
        d->setOriginal (true, false);
    };

    d->onOriginal = [&p, d]
    {
        if (p.originalValues.has_value())
            p.swapOriginal();
        // The flags and the message are read after the swap, so they describe the state it left
        // behind.
        followRandomMemory (*d, p);
        d->message = p.showingOriginal ? "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED" : "BACK TO THE ROLL";
        d->repaint();
    };

    // The tooltip promises a live AMOUNT after a roll: each drag re-blends the last roll from what it
    // started from, as one undo step. Without a current roll it only sets the next roll's amount.
    d->onAmountStart = [&p, d] { p.beginRollBlend ((float) d->getAmountSlider().getValue() / 100.0f); };
    // The start handler reads the slider and divides by 100, so 35 becomes 0.35; here and at the
    // end the dock's amount is passed on as it comes.
    d->onAmount = [&p] (float amount) { p.blendRoll (amount); };
    d->onAmountEnd = [&p] (float amount) { p.endRollBlend (amount); };

    // The memory lives in the processor, so a dock built after a roll starts with the original
    // already on offer.
    followRandomMemory (*d, p);
    return dock;
}

std::unique_ptr<RandomDock> makeResetPanel (OrloCandelProcessor& p, std::function<void()> afterReset)
{
    const auto ids = withLast ("SHORES");
    auto dock = std::make_unique<RandomDock> (chipsOf (ids),
                                              std::vector<RandomDock::Quick> { { "ALL BUT THE SHORES", moduleChips() }, { "EVERYTHING", ids } },
                                              juce::StringArray(), resetWords());
    auto* d = dock.get();
    d->onAction = [&p, d, afterReset = std::move (afterReset)] (const juce::StringArray& ticked, float)
    {
        // The message is built from the names applyReset returns, not from the ticks, so an empty
        // list reads as nothing to reset. The dock's amount is ignored here.
        const auto names = p.applyReset (ticked);
        d->message = names.isEmpty() ? juce::String ("NOTHING TO RESET")
                                     : "RESET  " + names.joinIntoString (" ") + "  (UNDO takes it back)";
        d->repaint();
        // Runs after the reset has been applied, even when no names came back; an empty function
        // is allowed.
        if (afterReset)
            afterReset();
    };
    return dock;
}
} // namespace orlo::candel::ui
