#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"
#include "params/ParamSpec.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace orlo::test
{
// The inputs every module must survive: silence, full-scale noise, a DC step and a NaN burst.
enum class StressInput { silence, noise, dcStep, nanBurst };

inline void fillStress (StressInput kind, std::vector<float>& l, std::vector<float>& r, std::int64_t offset)
{
    std::uint32_t x = 0x2545f491u + (std::uint32_t) offset;
    for (size_t i = 0; i < l.size(); ++i)
    {
        const auto t = offset + (std::int64_t) i;
        float v = 0.0f;
        switch (kind)
        {
            case StressInput::silence: v = 0.0f; break;
            case StressInput::noise:
                x ^= x << 13; x ^= x >> 17; x ^= x << 5;
                v = (float) (x >> 8) * (2.0f / 16777216.0f) - 1.0f;
                break;
            case StressInput::dcStep: v = t >= 1000 ? 1.0f : 0.0f; break;
            case StressInput::nanBurst:
                v = (t >= 2000 && t < 2064) ? std::numeric_limits<float>::quiet_NaN() : 0.3f * std::sin (0.01f * (float) t);
                break;
        }
        l[i] = v;
        r[i] = kind == StressInput::nanBurst && t == 2070 ? std::numeric_limits<float>::infinity() : v;
    }
}

// The parameter defaults with a module switched on: a starting point for module tests.
inline ValueArray valuesWith (std::initializer_list<std::pair<int, float>> changes)
{
    auto v = paramDefaults();
    for (auto [i, x] : changes)
        v[(size_t) i] = x;
    return v;
}
} // namespace orlo::test
