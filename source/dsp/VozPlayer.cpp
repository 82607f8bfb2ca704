#include "dsp/VozPlayer.h"

namespace voz
{
Stereo sample (VoiceEngine&, Voice&, const float*, const orlo::candel::Sample&) noexcept
{
    return { 0.0f, 0.0f };
}
} // namespace voz
