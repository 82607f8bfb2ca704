#include "dsp/VozPlayer.h"

#include <algorithm>

namespace voz
{
void render (VoiceEngine&, Voice&, const float*, const orlo::candel::Sample&, float* l, float* r, int count) noexcept
{
    std::fill (l, l + count, 0.0f);
    std::fill (r, r + count, 0.0f);
}
} // namespace voz
