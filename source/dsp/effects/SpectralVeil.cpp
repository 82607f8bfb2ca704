#include "dsp/effects/SpectralVeil.h"

void SpectralVeil::prepare (ClaustroContext&, int) {}

void SpectralVeil::reset (ClaustroContext&) { mix = 0.0f; }

void SpectralVeil::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
