#include "dsp/effects/EndlessRise.h"

void EndlessRise::prepare (ClaustroContext&, int) {}

void EndlessRise::reset (ClaustroContext&) { mix = 0.0f; }

void EndlessRise::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
