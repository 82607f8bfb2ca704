#include "dsp/VoiceFilters.h"

namespace voicefilter
{
void setGlass (const VoiceEngine&, Voice&, const float*) noexcept {}
void setLattice (const VoiceEngine&, Voice&, const float*) noexcept {}
void makeLatticeFrame (const VoiceEngine&, const float*, LatticeFrame&) noexcept {}
void glass (Voice&, const float*, float*, float*, int) noexcept {}
void lattice (Voice&, const LatticeFrame&, float*, float*, int) noexcept {}
} // namespace voicefilter
