#pragma once

#include "dsp/VoiceEngine.h"

// LA VOZ: the sampled layer of a voice, playing the instrument's one sample as a crossfaded loop
// or as a cloud of grains.
namespace voz
{
// Writes count samples (at most 32, one stretch between control ticks) of the voice's LA VOZ
// layer into l and r. The caller has checked that a sample of more than 64 frames is installed
// and the layer is on.
void render (VoiceEngine& engine, Voice& voice, const float* values, const orlo::candel::Sample& source,
             float* l, float* r, int count) noexcept;
} // namespace voz
