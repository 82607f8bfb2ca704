/*
 * Works in the normalised 0..1 position rather than in plain units, so one reach suits parameters
 * of different ranges.
 */
#include "params/RandomiseParam.h"
#include "params/ParamSpec.h"

#include <cmath>

float randomiseParam (float plain, int index, float reach, juce::Random& rng)
{
    const auto& spec = paramSpecs()[(size_t) juce::jlimit (0, numParams - 1, index)];
    const float p = spec.normalise (plain);
    // With reach 0.5 the jump is at most 0.56 either way, clamped at the ends.
    const float moved = juce::jlimit (0.0f, 1.0f, p + (0.12f + 0.88f * reach) * (2.0f * rng.nextFloat() - 1.0f));
    const float v = spec.denormalise (moved);
    return spec.kind == ParamKind::Float ? v : std::round (v);
}
