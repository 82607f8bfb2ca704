/*
 * Builds the table describing the synth's parameters and converts their values between plain units
 * and the 0 to 1 position of a knob. The make functions fill single rows, buildTable() puts them
 * at fixed indexes, and paramSpecs() builds the table on first use and hands out that same copy
 * afterwards. Defaults and id lookups read from it, while ParamSpec's own methods do the
 * conversion. A row's index is its identity: the LFO targets, moduleOfParam() and the crosses rule
 * in Knobs.cpp all use bare index numbers, so inserting or moving a row means changing them too.
 */
#include "params/ParamSpec.h"

#include <cmath>

namespace
{
// Text goes through fromUTF8 because names such as "ÓRGANO" contain bytes outside ASCII, which
// juce::String's plain char constructor does not accept. A null pointer becomes an empty string,
// which lets rows without a unit pass nullptr.
juce::String utf8 (const char* s) { return s != nullptr ? juce::String::fromUTF8 (s) : juce::String(); }

juce::StringArray choices (std::initializer_list<const char*> texts)
{
    juce::StringArray out;
    for (auto* t : texts)
        out.add (utf8 (t));
    return out;
}

// The order is part of the parameter's meaning, since a choice value is an index into this list.
// Add new waves at the end, or the defaults in buildLfoBlocks() and any stored values will point
// at different ones.
const juce::StringArray& lfoWaves()
{
    static const juce::StringArray w = choices ({ "SINE", "TRIANGLE", "SQUARE", "SAW", "RAMP", "RANDOM", "DRIFT" });
    return w;
}

// Runs from shortest to longest, and as with the waves the value is the index: 5 is "1/4" and 10
// is "8 BARS".
const juce::StringArray& lfoRates()
{
    static const juce::StringArray r = choices ({ "1/32", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1 BAR",
                                                  "2 BARS", "4 BARS", "8 BARS", "16 BARS" });
    return r;
}

// Fills indexes 54 to 68, five rows for each of three LFOs, in the order on, wave, rate, target,
// depth. The ids are put together from the number, giving "lfo1On" to "lfo3Depth". The table must
// already be large enough, as the rows are assigned and not appended.
void buildLfoBlocks (std::vector<ParamSpec>& t)
{
    // These three arrays hold list indexes, one per LFO. LFO 1 starts as DRIFT over 8 BARS on
    // FORM, LFO 2 as SINE over 4 BARS on TINT, and LFO 3 as DRIFT over 16 BARS on LIGHT.
    static constexpr int waveDefault[3] = { 6, 0, 6 };
    static constexpr int rateDefault[3] = { 10, 9, 11 };
    static constexpr int targetDefault[3] = { 0, 9, 11 };

    for (int n = 1; n <= 3; ++n)
    {
        // n counts from 1 for the labels, so the bases are 54, 59 and 64.
        const int base = 54 + 5 * (n - 1);
        const auto num = juce::String (n);
        const auto stem = "lfo" + num;
        // The joined strings are temporaries that last until the end of the statement. That is
        // long enough, because makeBool() and the others copy the text into the row's own strings
        // before returning.
        t[(size_t) base] = makeBool ((stem + "On").toRawUTF8(), ("LFO " + num).toRawUTF8(), false);
        t[(size_t) base + 1] = makeChoice ((stem + "Wave").toRawUTF8(), ("LFO " + num + " WAVE").toRawUTF8(), lfoWaves(), waveDefault[n - 1]);
        t[(size_t) base + 2] = makeChoice ((stem + "Rate").toRawUTF8(), ("LFO " + num + " RATE").toRawUTF8(), lfoRates(), rateDefault[n - 1]);
        t[(size_t) base + 3] = makeChoice ((stem + "Target").toRawUTF8(), ("LFO " + num + " TARGET").toRawUTF8(), lfoTargetNames(), targetDefault[n - 1]);
        t[(size_t) base + 4] = makeFloat ((stem + "Depth").toRawUTF8(), ("LFO " + num + " DEPTH").toRawUTF8(), -1.0f, 1.0f, 0.3f, "%", 0.0f);
    }
}

// Each row is written to an explicit index, so the numbers on the left are the contract with the
// rest of the code. It must not call paramSpecs(), directly or through a helper, because that
// function is still waiting for this result.
std::vector<ParamSpec> buildTable()
{
    // Created at full size because the rows below are assigned with an unchecked operator[]; the
    // highest index written is 117, so numParams has to be at least 118.
    std::vector<ParamSpec> t (numParams);
    t[0] = makeBool ("zovOn", "ZOV", true);
    t[1] = makeChoice ("model", "MODEL", choices ({ "CORO", "ÓRGANO", "CRISTAL", "ALIENTO", "HALO" }), 0);
    t[2] = makeFloat ("form", "FORM", 0.0f, 1.0f, 0.25f, nullptr, 0.0f);
    t[3] = makeInt ("voices", "VOICES", 1, 8, 5, nullptr);
    t[4] = makeFloat ("spread", "SPREAD", 0.0f, 40.0f, 9.0f, "ct", 10.0f);
    // The last argument is the plain value that sits at the middle of the knob. Here 10 ct out of
    // 0 to 40 gives the lower quarter of the range half of the travel. Where it equals the
    // minimum, as in the 0 to 1 rows with 0, the knob is linear.
    t[5] = makeFloat ("breath", "BREATH", 0.0f, 1.0f, 0.25f, nullptr, 0.0f);
    t[6] = makeFloat ("motion", "MOTION", 0.0f, 1.0f, 0.35f, nullptr, 0.0f);
    t[7] = makeInt ("octave", "OCTAVE", -2, 2, 0, "oct");
    t[8] = makeBool ("vozOn", "VOZ", true);
    t[9] = makeChoice ("vozMode", "MODE", choices ({ "LOOP", "STRETCH", "FREEZE", "SMEAR" }), 1);
    t[10] = makeFloat ("start", "START", 0.0f, 1.0f, 0.1f, nullptr, 0.0f);
    t[11] = makeFloat ("length", "LENGTH", 0.02f, 1.0f, 0.6f, nullptr, 0.0f);
    t[12] = makeFloat ("scan", "SCAN", 0.0f, 1.0f, 0.12f, nullptr, 0.15f);
    t[13] = makeFloat ("grain", "GRAIN", 20.0f, 1000.0f, 180.0f, "ms", 160.0f);
    t[14] = makeFloat ("smear", "SMEAR", 0.0f, 1.0f, 0.2f, nullptr, 0.0f);
    t[15] = makeFloat ("density", "DENSITY", 0.0f, 1.0f, 0.55f, nullptr, 0.0f);
    t[16] = makeFloat ("xfade", "XFADE", 0.0f, 0.5f, 0.25f, nullptr, 0.0f);
    // Knobs.cpp names this index, 17, as one that does not cross, so it has to stay there.
    t[17] = makeInt ("root", "ROOT", 24, 96, 60, "note");
    t[18] = makeFloat ("vozTune", "TUNE", -24.0f, 24.0f, 0.0f, "st", 0.0f);
    t[19] = makeBool ("glassOn", "VIDRIO", true);
    t[20] = makeFloat ("tint", "TINT", 200.0f, 4000.0f, 900.0f, "Hz", 900.0f);
    t[21] = makeFloat ("depth", "DEPTH", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[22] = makeFloat ("light", "LIGHT", 300.0f, 18000.0f, 5200.0f, "Hz", 3000.0f);
    t[23] = makeFloat ("bloom", "BLOOM", 0.0f, 1.0f, 0.35f, nullptr, 0.0f);
    t[24] = makeFloat ("lowCut", "LOW CUT", 20.0f, 600.0f, 60.0f, "Hz", 120.0f);
    t[25] = makeFloat ("attack", "ATTACK", 0.005f, 20.0f, 1.6f, "s", 1.5f);
    t[26] = makeFloat ("decay", "DECAY", 0.05f, 20.0f, 3.0f, "s", 2.5f);
    t[27] = makeFloat ("sustain", "SUSTAIN", 0.0f, 1.0f, 0.85f, nullptr, 0.0f);
    t[28] = makeFloat ("release", "RELEASE", 0.05f, 30.0f, 4.5f, "s", 4.0f);
    t[29] = makeFloat ("velocity", "VELOCITY", 0.0f, 1.0f, 0.4f, nullptr, 0.0f);
    t[30] = makeFloat ("drift", "DRIFT", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[31] = makeFloat ("width", "WIDTH", 0.0f, 1.0f, 0.7f, nullptr, 0.0f);
    t[32] = makeBool ("spaceOn", "ESPACIO", true);
    t[33] = makeChoice ("spaceType", "SPACE TYPE", choices ({ "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" }), 5);
    t[34] = makeFloat ("spaceSize", "SPACE SIZE", 0.0f, 1.0f, 0.75f, nullptr, 0.0f);
    t[35] = makeFloat ("spaceDecay", "SPACE DECAY", 0.5f, 30.0f, 7.0f, "s", 5.0f);
    t[36] = makeFloat ("spacePre", "PRE-DELAY", 0.0f, 250.0f, 30.0f, "ms", 40.0f);
    t[37] = makeFloat ("spaceMix", "SPACE MIX", 0.0f, 1.0f, 0.4f, nullptr, 0.0f);
    t[38] = makeFloat ("zovLevel", "ZOV LEVEL", 0.0f, 1.0f, 0.8f, nullptr, 0.0f);
    t[39] = makeFloat ("vozLevel", "VOZ LEVEL", 0.0f, 1.0f, 0.8f, nullptr, 0.0f);
    // The range is lopsided, so a centre of 0 places 0 dB at the middle of the knob: 24/36 raised
    // to a skew of about 1.71 is 0.5.
    t[40] = makeFloat ("output", "OUT", -24.0f, 12.0f, 0.0f, "dB", 0.0f);
    t[41] = makeBool ("hold", "HOLD", false);
    t[42] = makeBool ("vaivenOn", "VAIVÉN", false);
    t[43] = makeFloat ("vaivenPos", "VAIVÉN POSITION", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    // The stored value is the list index and not the number of shores: 0 means 2 shores and 6
    // means 8.
    t[44] = makeChoice ("vaivenRoute", "ROUTE", choices ({ "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES" }), 0);
    t[45] = makeBool ("vaivenTide", "TIDE", false);
    t[46] = makeChoice ("vaivenTideRate", "TIDE RATE", choices ({ "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS" }), 6);
    t[47] = makeChoice ("vaivenTideShape", "TIDE SHAPE", choices ({ "SINE", "RAMP", "STEP", "HOLD" }), 0);
    t[48] = makeChoice ("vaivenCrossing", "CROSSING", choices ({ "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" }), 5);
    t[49] = makeFloat ("tempo", "TEMPO", 40.0f, 240.0f, 80.0f, "BPM", 110.0f);
    t[50] = makeBool ("vaivenPad", "PAD", false);
    t[51] = makeFloat ("vaivenPadX", "PAD X", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    t[52] = makeFloat ("vaivenPadY", "PAD Y", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    t[53] = makeBool ("mixLock", "MIX LOCK", false);
    // Indexes 54 to 68 are left out here and filled by buildLfoBlocks() at the end.
    t[69] = makeBool ("eolicaOn", "EÓLICA", false);
    t[70] = makeFloat ("eolicaRing", "RING", 0.5f, 20.0f, 6.0f, "s", 5.0f);
    t[71] = makeFloat ("eolicaBright", "BRIGHT", 0.0f, 1.0f, 0.45f, nullptr, 0.0f);
    t[72] = makeFloat ("eolicaMix", "EÓLICA MIX", 0.0f, 1.0f, 0.35f, nullptr, 0.0f);
    t[73] = makeBool ("cortejoOn", "CORTEJO", false);
    t[74] = makeFloat ("cortejoDepth", "CORTEJO DEPTH", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[75] = makeFloat ("cortejoRate", "CORTEJO RATE", 0.0f, 1.0f, 0.35f, nullptr, 0.0f);
    t[76] = makeFloat ("cortejoMix", "CORTEJO MIX", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[77] = makeBool ("ascensionOn", "ASCENSIÓN", false);
    // Kept as a fraction from -1 to 1 even though the unit is "%", so the default is 0.35 and not
    // 35.
    t[78] = makeFloat ("ascensionRise", "RISE", -1.0f, 1.0f, 0.35f, "%", 0.0f);
    t[79] = makeFloat ("ascensionHeight", "HEIGHT", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    t[80] = makeFloat ("ascensionMix", "ASCENSIÓN MIX", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[81] = makeBool ("peregrinoOn", "PEREGRINO", false);
    t[82] = makeChoice ("peregrinoTime", "ECHO TIME", choices ({ "1/8", "1/8 .", "1/4", "1/4 .", "1/2", "1/2 .", "1 BAR", "2 BARS" }), 3);
    t[83] = makeFloat ("peregrinoFeedback", "FEEDBACK", 0.0f, 0.95f, 0.55f, nullptr, 0.0f);
    t[84] = makeFloat ("peregrinoWalk", "WALK", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[85] = makeFloat ("peregrinoMix", "ECHO MIX", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[86] = makeBool ("mantoOn", "MANTO", false);
    t[87] = makeFloat ("mantoBlur", "BLUR", 0.1f, 12.0f, 2.5f, "s", 2.0f);
    t[88] = makeFloat ("mantoShimmer", "SHIMMER", 0.0f, 1.0f, 0.35f, nullptr, 0.0f);
    t[89] = makeFloat ("mantoMix", "MANTO MIX", 0.0f, 1.0f, 0.4f, nullptr, 0.0f);
    t[90] = makeBool ("susurroOn", "SUSURRO", false);
    t[91] = makeFloat ("susurroDome", "DOME", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[92] = makeFloat ("susurroTurn", "TURN", -1.0f, 1.0f, 0.3f, "%", 0.0f);
    t[93] = makeFloat ("susurroMix", "SUSURRO MIX", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[94] = makeBool ("campanarioOn", "CAMPANARIO", false);
    t[95] = makeFloat ("campanarioToll", "TOLL", 1.0f, 20.0f, 7.0f, "s", 6.0f);
    t[96] = makeFloat ("campanarioBronze", "BRONZE", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[97] = makeFloat ("campanarioMix", "BELL MIX", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[98] = makeBool ("respiroOn", "RESPIRO", false);
    t[99] = makeFloat ("respiroPace", "PACE", 0.0f, 1.0f, 0.35f, nullptr, 0.0f);
    t[100] = makeFloat ("respiroDepth", "BREATH DEPTH", 0.0f, 1.0f, 0.45f, nullptr, 0.0f);
    t[101] = makeFloat ("respiroOpen", "OPEN", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[102] = makeBool ("bocaOn", "BOCA", false);
    t[103] = makeFloat ("bocaVowel", "MOUTH VOWEL", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    t[104] = makeFloat ("bocaMove", "MOVE", 0.0f, 1.0f, 0.2f, nullptr, 0.0f);
    t[105] = makeFloat ("bocaMix", "BOCA MIX", 0.0f, 1.0f, 0.6f, nullptr, 0.0f);
    t[106] = makeBool ("veladoraOn", "VELADORA", false);
    t[107] = makeFloat ("veladoraFlame", "FLAME", 0.0f, 1.0f, 0.4f, nullptr, 0.0f);
    t[108] = makeFloat ("veladoraDraft", "DRAFT", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[109] = makeFloat ("veladoraGlow", "GLOW", 0.0f, 1.0f, 0.3f, nullptr, 0.0f);
    t[110] = makeBool ("celosiaOn", "CELOSÍA", false);
    t[111] = makeChoice ("celosiaType", "FILTER TYPE", choices ({ "LOW 24", "LOW 12", "BAND", "HIGH", "NOTCH" }), 0);
    t[112] = makeFloat ("celosiaCutoff", "CUTOFF", 20.0f, 20000.0f, 900.0f, "Hz", 1200.0f);
    t[113] = makeFloat ("celosiaRes", "RESONANCE", 0.0f, 1.0f, 0.25f, nullptr, 0.0f);
    t[114] = makeFloat ("celosiaEnv", "FILTER ENV", -1.0f, 1.0f, 0.4f, "%", 0.0f);
    t[115] = makeFloat ("celosiaAttack", "FILTER ATTACK", 0.005f, 20.0f, 2.5f, "s", 1.5f);
    t[116] = makeFloat ("celosiaRelease", "FILTER RELEASE", 0.05f, 30.0f, 5.0f, "s", 4.0f);
    t[117] = makeFloat ("celosiaKey", "KEY TRACK", 0.0f, 1.0f, 0.5f, nullptr, 0.0f);
    buildLfoBlocks (t);
    return t;
}
} // namespace

// Pairs the label of an LFO target with the index of the parameter it moves. The position in this
// list is the value of the three LFO target parameters, so reordering it changes what a stored
// value points to, while the second number must follow any change of index in buildTable(). The
// listed indexes are all Float rows. Labels may differ from the parameter's own name: "STRINGS
// MIX" is index 72, named "EÓLICA MIX" in the table.
const LfoTarget lfoTargets[numLfoTargets] = {
    { "FORM", 2 }, { "SPREAD", 4 }, { "BREATH", 5 }, { "MOTION", 6 }, { "START", 10 }, { "SCAN", 12 },
    { "GRAIN", 13 }, { "SMEAR", 14 }, { "DENSITY", 15 }, { "TINT", 20 }, { "DEPTH", 21 }, { "LIGHT", 22 },
    { "DRIFT", 30 }, { "WIDTH", 31 }, { "SPACE SIZE", 34 }, { "SPACE MIX", 37 }, { "ZOV", 38 }, { "VOZ", 39 },
    { "STRINGS MIX", 72 }, { "CORTEJO DEPTH", 74 }, { "RISE", 78 }, { "RISE MIX", 80 }, { "ECHO WALK", 84 },
    { "ECHO MIX", 85 }, { "MANTO BLUR", 87 }, { "MANTO MIX", 89 }, { "DOME TURN", 92 }, { "BELL MIX", 97 },
    { "MOUTH VOWEL", 103 }, { "FLAME", 107 }, { "CUTOFF", 112 }, { "RESONANCE", 113 }
};

// Finds the exponent that sends the centre value to position 0.5, which is -ln 2 divided by the
// log of the centre's share of the range. For SPREAD, 10 of 40 is 0.25, so the exponent is 0.5,
// and 0.25 to the power 0.5 is 0.5.
float ParamSpec::skew() const noexcept
{
    // The centre must lie strictly inside the range: at the minimum the log would be of zero, and
    // at the maximum it would be zero and end up as the divisor. Such rows, and the other kinds,
    // get 1, meaning linear.
    if (kind == ParamKind::Float && minimum < centre && centre < maximum)
        return -0.6931472f / std::log ((centre - minimum) / (maximum - minimum));
    return 1.0f;
}

// Turns a plain value into a knob position. Values beyond the range land on its ends, so 50 ct on
// SPREAD gives 1, while its default of 9 gives 0.225 to the power 0.5, about 0.474. The range must
// not be empty, as its width is the divisor.
float ParamSpec::normalise (float plain) const noexcept
{
    const float v = juce::jlimit (minimum, maximum, plain);
    float p = juce::jlimit (0.0f, 1.0f, (v - minimum) / (maximum - minimum));
    const float s = skew();
    if (s != 1.0f && p > 0.0f)
        p = std::pow (p, s);
    return p;
}

float ParamSpec::denormalise (float position) const noexcept
{
    float p = juce::jlimit (0.0f, 1.0f, position);
    const float s = skew();
    if (s != 1.0f && p > 0.0f)
        p = std::pow (p, 1.0f / s);
    return minimum + (maximum - minimum) * p;
}

// Nothing is checked here: the default is stored as given, and a centre outside the range is
// accepted and makes the knob linear through skew().
ParamSpec makeFloat (const char* id, const char* name, float minimum, float maximum, float def,
                     const char* unit, float centre)
{
    ParamSpec s;
    s.id = utf8 (id);
    s.name = utf8 (name);
    s.unit = utf8 (unit);
    s.kind = ParamKind::Float;
    s.minimum = minimum;
    s.maximum = maximum;
    s.defaultValue = def;
    s.centre = centre;
    return s;
}

// Limits and default are held as floats so that the kinds share one conversion path. No centre is
// set, and skew() would ignore it for this kind.
ParamSpec makeInt (const char* id, const char* name, int minimum, int maximum, int def, const char* unit)
{
    ParamSpec s;
    s.id = utf8 (id);
    s.name = utf8 (name);
    s.unit = utf8 (unit);
    s.kind = ParamKind::Int;
    s.minimum = (float) minimum;
    s.maximum = (float) maximum;
    s.defaultValue = (float) def;
    return s;
}

// The value is an index from 0 to the last text, so five texts give a maximum of 4 and index 2
// sits at position 0.5. The list needs at least two texts, or the range normalise() divides by has
// no width.
ParamSpec makeChoice (const char* id, const char* name, const juce::StringArray& texts, int def)
{
    ParamSpec s;
    s.id = utf8 (id);
    s.name = utf8 (name);
    s.kind = ParamKind::Choice;
    s.choices = texts;
    s.minimum = 0.0f;
    s.maximum = (float) (texts.size() - 1);
    s.defaultValue = (float) def;
    return s;
}

// Leaves minimum and maximum at the defaults ParamSpec declares, and sets only the starting state
// as 1 or 0.
ParamSpec makeBool (const char* id, const char* name, bool on)
{
    ParamSpec s;
    s.id = utf8 (id);
    s.name = utf8 (name);
    s.kind = ParamKind::Bool;
    s.defaultValue = on ? 1.0f : 0.0f;
    return s;
}

// The table is a function-local static, so it is built once even if several threads ask first at
// the same moment. The reference stays valid until the program shuts down.
const std::vector<ParamSpec>& paramSpecs()
{
    static const std::vector<ParamSpec> table = buildTable();
    return table;
}

// Gives plain values in table order, not knob positions: SPREAD is 9 here and not 0.474. Use
// normalise() on each where a position is wanted.
ValueArray paramDefaults()
{
    ValueArray out {};
    const auto& t = paramSpecs();
    for (int i = 0; i < numParams; ++i)
        out[(size_t) i] = t[(size_t) i].defaultValue;
    return out;
}

// Builds a fresh list in the order of lfoTargets, because the LFO target rows use the position in
// it as their value.
juce::StringArray lfoTargetNames()
{
    juce::StringArray names;
    for (const auto& t : lfoTargets)
        names.add (t.name);
    return names;
}

// The first upper bound that fits wins, so the tests must stay in ascending order and follow the
// table's layout. Indexes 42 to 53, the VAIVÉN, tempo, pad and mix lock rows, belong to no module
// and give an empty string, as does anything out of range, including the -1 from paramIndexOf().
// The names returned are plain ASCII, so "CELOSIA" does not equal the accented parameter name
// "CELOSÍA".
juce::String moduleOfParam (int i)
{
    if (i < 0) return {};
    if (i <= 7) return "ZOV";
    if (i <= 18) return "VOZ";
    if (i <= 24) return "VIDRIO";
    if (i <= 31) return "ALIENTO";
    if (i <= 37) return "ESPACIO";
    if (i <= 41) return "MIXER";
    if (i <= 53) return {};
    if (i <= 68) return "LFO";
    if (i <= 109) return "CLAUSTRO";
    if (i <= 117) return "CELOSIA";
    return {};
}

// Scans the table in order and compares ids exactly, case included, so "Spread" is not found while
// "spread" gives 4. An unknown id gives -1, which must be checked before it is used as an index.
int paramIndexOf (const juce::String& id)
{
    const auto& t = paramSpecs();
    for (int i = 0; i < numParams; ++i)
        if (t[(size_t) i].id == id)
            return i;
    return -1;
}
