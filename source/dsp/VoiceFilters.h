#pragma once

#include "dsp/VoiceEngine.h"

// The voice's own filters after the layer mix: VIDRIO, the glass, then CELOSIA, the lattice.
namespace voicefilter
{
// Coefficients at the control tick; CELOSIA's only while it is on.
void setGlass (const VoiceEngine& engine, Voice& voice, const float* values) noexcept;
void setLattice (const VoiceEngine& engine, Voice& voice, const float* values) noexcept;

// What one render call of a voice needs of CELOSIA's envelope, worked out once: the envelope's
// step toward its target per sample, 1 - c, in attack and in release.
struct LatticeFrame
{
    float attackStep = 0.0f;
    float releaseStep = 0.0f;
    int type = 0;
};
void makeLatticeFrame (const VoiceEngine& engine, const float* values, LatticeFrame& frame) noexcept;

// Filter count samples of (l, r) in place: one stretch between control ticks, at most 32 samples,
// during which the voice's envelope stage does not change between sounding and released.
// A sample that comes out infinite or not a number leaves as silence and restarts the section's
// filters from zero, so one bad value never stays in a resonance.
void glass (Voice& voice, const float* values, float* l, float* r, int count) noexcept;
void lattice (Voice& voice, const LatticeFrame& frame, float* l, float* r, int count) noexcept;
} // namespace voicefilter
