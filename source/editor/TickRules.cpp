/*
 * Turns readings the caller has already taken into what the editor shows: a hint, short texts, the
 * tick's length and the heard values of controls. The functions keep no state between calls, so
 * times and earlier values come in as arguments. In the heard functions an empty optional, or a
 * false flag for a choice, means there is no differing heard value to show.
 */
#include "editor/TickRules.h"

#include <cmath>

namespace orlo::candel::ui
{
namespace
{
bool on (const TickReading& r, int index) { return r.raw[(size_t) index] > 0.5f; }

// Module switches an LFO hint can name: the modules a switched-off LFO target silences.
int switchOfModule (const juce::String& module)
{
    if (module == "ZOV") return pid::zovOn;
    if (module == "VOZ") return pid::vozOn;
    if (module == "VIDRIO") return pid::glassOn;
    if (module == "ESPACIO") return pid::spaceOn;
    return -1;
}

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven (float v) noexcept { return (int) std::nearbyint (v); }
} // namespace

// The first condition that holds wins, so the order is the priority: causes of full silence come
// before recording, hold and the narrower hints. An empty string means there is nothing to say.
juce::String hintFor (const TickReading& r)
{
    if (r.raw[pid::output] <= -23.9f)
        return "OUT IS ALL THE WAY DOWN  |  NOTHING IS HEARD";

    const bool zov = on (r, pid::zovOn) && r.raw[pid::zovLevel] > 0.01f;
    const bool voz = on (r, pid::vozOn) && r.raw[pid::vozLevel] > 0.01f && r.meters.hasSample;
    if (! zov && ! voz)
    {
        // Reached only when ZOV is silent too; while ZOV sounds, a missing sample gives no hint.
        if (on (r, pid::vozOn) && ! r.meters.hasSample)
            return "LA VOZ HAS NO SAMPLE YET  |  LOAD ONE, DROP ONE OR REC IN";
        return "ZOV AND VOZ ARE BOTH SILENT  |  NOTHING IS HEARD";
    }
    if (r.meters.takeState == 1)
        return "REC IN IS WAITING FOR SOUND  |  NOTHING COMES IN? CHECK THE INPUT (OR SIDE IN)";
    if (r.meters.holdState)
        return "HOLD  |  THE NOTES KEEP SOUNDING; PRESS IT (OR ESC) TO LET THEM GO";
    if (on (r, pid::spaceOn) && r.raw[pid::spaceMix] > 0.99f)
        return "SPACE MIX 100  |  ONLY THE SPACE IS HEARD";
    if (on (r, pid::vaivenOn) && ! r.anyShore)
        return juce::String::fromUTF8 ("VAIVÉN ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET");

    // Each LFO's parameters lie 5 apart, so n = 2 reads its switch at lfo1On + 10. The first
    // running LFO whose target module is off is named; a module without a switch gives -1 and is
    // passed over.
    for (int n = 0; n < 3; ++n)
    {
        if (r.raw[(size_t) (pid::lfo1On + 5 * n)] < 0.5f)
            continue;
        const int target = juce::jlimit (0, numLfoTargets - 1, (int) r.raw[(size_t) (pid::lfo1Target + 5 * n)]);
        const int param = lfoTargets[target].parameter;
        const auto module = moduleOfParam (param);
        const int moduleSwitch = switchOfModule (module);
        if (moduleSwitch >= 0 && r.raw[(size_t) moduleSwitch] < 0.5f)
            return "LFO " + juce::String (n + 1) + " MOVES " + paramSpecs()[(size_t) param].name + "  |  " + module
                   + " IS OFF, SO NOTHING IS HEARD";
    }
    return {};
}

int shownTickMsFor (int animaRate, bool audioRecent, bool windowMoved, bool deciphering) noexcept
{
    // The longer tick needs all four conditions; any recent audio, window move or deciphering
    // brings back 33 ms, about 30 ticks a second.
    return animaRate == 2 && ! audioRecent && ! windowMoved && ! deciphering ? stillTickMs : 33;
}

juce::String recInText (int takeState, float seconds)
{
    if (takeState == 1)
        return "WAITING";
    if (takeState == 2)
        return "REC " + juce::String (seconds, 1) + " S";
    return "REC IN";
}

bool statusExpired (bool hasText, bool learnArmed, juce::uint32 nowMs, juce::uint32 statusTime) noexcept
{
    // Unsigned subtraction stays right when the millisecond counter wraps: set 1000 ms before the
    // wrap and read at 4500 after it, the text is 5500 ms old and expires. At exactly 5000 it
    // still stands.
    return hasText && ! learnArmed && nowMs - statusTime > 5000u;
}

std::optional<double> heardKnobPosition (bool recent, double heardNormalised, double ownNormalised) noexcept
{
    if (recent && std::abs (heardNormalised - ownNormalised) > 0.004)
        return heardNormalised;
    return std::nullopt;
}

bool heardKnobNeedsRewrite (std::optional<double> current, std::optional<double> wanted) noexcept
{
    // Appearing or vanishing always counts as a change; two empty values do not. Between two
    // positions, 0.500 to 0.501 is left alone and 0.500 to 0.502 is rewritten.
    if (current.has_value() != wanted.has_value())
        return true;
    return current.has_value() && std::abs (*current - *wanted) > 0.0015;
}

std::optional<bool> heardSwitchState (bool recent, float heard, float own) noexcept
{
    // Compared as switch states, not as numbers: heard 0.7 against own 0.6 gives nothing, while
    // heard 0.2 gives false, which is a state to show and not the same as empty.
    if (recent && (heard >= 0.5f) != (own >= 0.5f))
        return heard >= 0.5f;
    return std::nullopt;
}

ChoiceShown heardChoice (bool recent, float heard, float own) noexcept
{
    const int ownIndex = roundHalfEven (own);
    if (! recent)
        return { ownIndex, false };
    const int heardIndex = roundHalfEven (heard);
    // Compared after rounding, so heard 2.4 against own 2 is not marked as different.
    return { heardIndex, heardIndex != ownIndex };
}

juce::String captionFor (bool zovOn, float modelValue, bool vozOn, bool hasSample, const std::array<float, 12>& pitchLevels)
{
    juce::String light = "ZOV OFF";
    if (zovOn)
    {
        const auto& models = paramSpecs()[pid::model].choices;
        const int m = (int) modelValue;
        // A model outside the list leaves this part of the caption empty instead of reading past
        // the choices.
        light = m >= 0 && m < models.size() ? models[m] : juce::String();
    }
    const juce::String voice = hasSample && vozOn ? "  +  VOZ" : "";
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray notes;
    // Index 0 is C, so levels above 0.05 at 0, 4 and 7 read "C E G"; with none above it the
    // caption says SILENCE.
    for (int i = 0; i < 12; ++i)
        if (pitchLevels[(size_t) i] > 0.05f)
            notes.add (names[i]);
    return light + voice + "   " + (notes.isEmpty() ? juce::String ("SILENCE") : notes.joinIntoString (" "));
}
} // namespace orlo::candel::ui
