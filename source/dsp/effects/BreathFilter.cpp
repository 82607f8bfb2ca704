#include "dsp/effects/BreathFilter.h"

void BreathFilter::prepare (ClaustroContext&, int) {}

void BreathFilter::reset (ClaustroContext&) { mix = 0.0f; }

void BreathFilter::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
