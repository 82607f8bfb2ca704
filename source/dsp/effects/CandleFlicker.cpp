#include "dsp/effects/CandleFlicker.h"

void CandleFlicker::prepare (ClaustroContext&, int) {}

void CandleFlicker::reset (ClaustroContext&) { mix = 0.0f; }

void CandleFlicker::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
