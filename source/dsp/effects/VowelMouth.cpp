#include "dsp/effects/VowelMouth.h"

void VowelMouth::prepare (ClaustroContext&, int) {}

void VowelMouth::reset (ClaustroContext&) { mix = 0.0f; }

void VowelMouth::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
