#include "dsp/effects/WanderingEcho.h"

void WanderingEcho::prepare (ClaustroContext&, int) {}

void WanderingEcho::reset (ClaustroContext&) { mix = 0.0f; }

void WanderingEcho::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
