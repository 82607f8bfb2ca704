#include "dsp/effects/StringBank.h"

void StringBank::prepare (ClaustroContext&, int) {}

void StringBank::reset (ClaustroContext&) { mix = 0.0f; }

void StringBank::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
