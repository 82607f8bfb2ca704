#include "params/Knobs.h"
#include "params/ParamSpec.h"

namespace orlo::candel::voyages
{
namespace
{
const ParamSpec& specAt (int index)
{
    return paramSpecs()[(size_t) juce::jlimit (0, numParams - 1, index)];
}

orlo::bitacora::Knobs build()
{
    orlo::bitacora::Knobs k;
    k.count = numParams;
    k.id = [] (int i) { return specAt (i).id; };
    k.normalise = [] (int i, float v) { return specAt (i).normalise (v); };
    k.denormalise = [] (int i, float p) { return specAt (i).denormalise (p); };
    k.discrete = [] (int i) { return specAt (i).isDiscrete(); };
    // The root, the mixer, HOLD, all of VAIVÉN, the mix lock and the LFOs stay where the player put them.
    k.crosses = [] (int i) { return ! (i == 17 || (i >= 38 && i <= 68)); };
    return k;
}
} // namespace

const orlo::bitacora::Knobs& knobs()
{
    static const orlo::bitacora::Knobs instance = build();
    return instance;
}
} // namespace orlo::candel::voyages
