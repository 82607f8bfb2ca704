#include "dsp/effects/Ensemble.h"

void Ensemble::prepare (ClaustroContext&, int) {}

void Ensemble::reset (ClaustroContext&) { mix = 0.0f; }

void Ensemble::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
