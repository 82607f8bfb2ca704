#include "dsp/effects/SpaceReverb.h"

void SpaceReverb::prepare (double sampleRate, int) { rate = sampleRate; }

void SpaceReverb::reset() {}

bool SpaceReverb::process (const float*, const BlockControl&, const float*, const float*, float*, float*, int) noexcept
{
    return false;
}
