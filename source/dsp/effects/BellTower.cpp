#include "dsp/effects/BellTower.h"

void BellTower::prepare (ClaustroContext&, int) {}

void BellTower::reset (ClaustroContext&) { mix = 0.0f; }

void BellTower::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
