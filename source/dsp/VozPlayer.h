#pragma once

#include "dsp/VoiceEngine.h"

// LA VOZ: the sampled layer of a voice, playing the instrument's one sample as a crossfaded loop
// or as a cloud of grains.
namespace voz
{
struct Stereo
{
    float l, r;
};

// One output sample of the voice's LA VOZ layer; the caller has checked that a sample of more
// than 64 frames is installed and the layer is on.
Stereo sample (VoiceEngine& engine, Voice& voice, const float* values, const orlo::candel::Sample& source) noexcept;
} // namespace voz
