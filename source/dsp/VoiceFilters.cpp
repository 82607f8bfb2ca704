#include "dsp/VoiceFilters.h"

namespace voicefilter
{
void setGlass (const VoiceEngine&, Voice&, const float*) noexcept {}
void setLattice (const VoiceEngine&, Voice&, const float*) noexcept {}
void makeLatticeFrame (const VoiceEngine&, const float*, LatticeFrame&) noexcept {}
void glassStep (Voice&, const float*, float&, float&) noexcept {}
void latticeStep (Voice&, const LatticeFrame&, float&, float&) noexcept {}
} // namespace voicefilter
