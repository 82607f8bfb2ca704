#include "dsp/effects/WhisperGallery.h"

void WhisperGallery::prepare (ClaustroContext&, int) {}

void WhisperGallery::reset (ClaustroContext&) { mix = 0.0f; }

void WhisperGallery::process (const float*, const BlockControl&, float*, float*, int, ClaustroContext&) noexcept {}
