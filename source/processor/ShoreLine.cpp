/*
 * Turns one written line into a shore: a full set of parameter values with a name. parseShoreLine
 * cuts off the label, then starts either from a preset's values or, through changeList, from the
 * current ones, and both ways end in clampToRanges. One bad token refuses the whole line, so the
 * caller gets a complete shore or nothing. No state is kept between calls.
 */
#include "processor/ShoreLine.h"

#include <cmath>

namespace orlo::candel
{
namespace
{
int knobIndexOf (const orlo::bitacora::Knobs& knobs, const juce::String& id)
{
    if (! knobs.id)
        return -1;
    for (int k = 0; k < juce::jmin (knobs.count, numParams); ++k)
        if (knobs.id (k) == id)
            return k;
    return -1;
}

bool crosses (const orlo::bitacora::Knobs& knobs, int k) { return ! knobs.crosses || knobs.crosses (k); }

// Every value that ends up in a shore lies inside its parameter's range.
void clampToRanges (ValueArray& values)
{
    const auto& table = paramSpecs();
    for (int i = 0; i < numParams; ++i)
    {
        const auto& s = table[(size_t) i];
        // The finite test comes first because NaN fails both comparisons in jlimit and would pass
        // through unchanged.
        values[(size_t) i] = std::isfinite (values[(size_t) i]) ? juce::jlimit (s.minimum, s.maximum, values[(size_t) i])
                                                               : s.defaultValue;
    }
}

std::optional<ValueArray> changeList (const juce::String& body, const ValueArray& current, const orlo::bitacora::Knobs& knobs)
{
    auto values = current;
    for (const auto& token : juce::StringArray::fromTokens (body, " ", ""))
    {
        if (token.isEmpty())
            continue;
        // The first operator ends the id, so an id cannot hold one itself; 0 means the id is
        // empty, -1 that there is no operator.
        const int op = token.indexOfAnyOf ("+-=");
        if (op <= 0)
            return std::nullopt;
        const int k = knobIndexOf (knobs, token.substring (0, op));
        if (k < 0 || ! crosses (knobs, k))
            return std::nullopt;
        const auto numberText = token.substring (op + 1);
        // A sign or an exponent after the operator is refused, as in "tint=-0.5".
        if (! numberText.containsOnly ("0123456789."))
            return std::nullopt;
        const double number = numberText.getDoubleValue();
        if (! std::isfinite (number))
            return std::nullopt;

        // Steps count from current, not from values, so they do not add up when a knob is named
        // twice: from 0.5, "tint+0.1 tint+0.2" ends at 0.7.
        const float now = knobs.normalise ? knobs.normalise (k, current[(size_t) k]) : current[(size_t) k];
        const auto c = token[op];
        const double position = c == '+' ? now + number : c == '-' ? now - number : number;
        // 0.9 with +0.3 gives 1.2, held at 1.0 before it is denormalised. Without that callback
        // the position is stored as it is, and clampToRanges bounds it later.
        float v = knobs.denormalise ? knobs.denormalise (k, (float) juce::jlimit (0.0, 1.0, position)) : (float) position;
        if (knobs.discrete && knobs.discrete (k))
            v = std::round (v);
        values[(size_t) k] = v;
    }
    return values;
}
} // namespace

std::optional<OrloCandelProcessor::Shore> parseShoreLine (const juce::String& line,
                                                                   const ValueArray& current,
                                                                   const orlo::bitacora::Knobs& knobs,
                                                                   const PresetLookup& presets)
{
    const auto body = line.upToFirstOccurrenceOf ("|", false, false).trim();
    const auto label = line.containsChar ('|') ? line.fromFirstOccurrenceOf ("|", false, false).trim()
                                                        : juce::String();
    if (body.isEmpty())
        return std::nullopt;

    OrloCandelProcessor::Shore shore;
    shore.name = label;

    if (body.startsWith ("preset:"))
    {
        const auto rest = body.substring (7);
        const auto name = rest.upToFirstOccurrenceOf ("/", false, false);
        const auto group = rest.containsChar ('/') ? rest.fromFirstOccurrenceOf ("/", false, false) : juce::String();
        const auto found = presets ? presets (name) : std::nullopt;
        if (! found.has_value())
            return std::nullopt;

        // Starts from the whole preset, then puts the current value back for each knob that may
        // not cross or lies outside the group.
        shore.values = *found;
        int inGroup = 0;
        for (int k = 0; k < numParams; ++k)
        {
            const bool wanted = group.isEmpty() || (knobs.group && knobs.group (k) == group);
            if (! crosses (knobs, k) || ! wanted)
                shore.values[(size_t) k] = current[(size_t) k];
            else
                ++inGroup;
        }
        // A group that matches no crossing knob would leave a shore equal to the current values,
        // so it is refused.
        if (group.isNotEmpty() && inGroup == 0)
            return std::nullopt;
        if (shore.name.isEmpty())
            shore.name = group.isEmpty() ? name : name + " / " + group;
    }
    else
    {
        auto values = changeList (body, current, knobs);
        if (! values.has_value())
            return std::nullopt;
        shore.values = *values;
    }

    clampToRanges (shore.values);
    return shore;
}
} // namespace orlo::candel
