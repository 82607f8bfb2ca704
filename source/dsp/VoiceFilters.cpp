#include "dsp/VoiceFilters.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>

namespace voicefilter
{
namespace
{
constexpr float glassK = 0.22222222f;   // Q 4.5
constexpr float lightK = 1.6129032f;    // Q 0.62
constexpr float lowCutK = 1.6666666f;   // Q 0.6
constexpr double glassRatio[3] = { 1.0, 1.68, 2.73 };
constexpr double rightSide = 1.02;      // the right resonances sit 2 % higher

inline bool finite (float x) noexcept { return std::isfinite (x); }
} // namespace

void setGlass (const VoiceEngine& engine, Voice& v, const float* values) noexcept
{
    const double sr = engine.sampleRate;
    const double tint = values[pid::tint];
    for (int i = 0; i < 3; ++i)
    {
        v.glassFilter[i].set (tint * glassRatio[i], glassK, sr);
        v.glassFilter[3 + i].set (tint * glassRatio[i] * rightSide, glassK, sr);
    }

    // At full envelope the light stands at LIGHT; as the note fades it closes by up to three
    // octaves of BLOOM, never below 120 Hz.
    const double light = std::max (120.0, values[pid::light] * std::exp2 (-3.0 * values[pid::bloom] * (1.0 - v.envLevel)));
    for (auto& f : v.lightFilter)
        f.set (light, lightK, sr);
    for (auto& f : v.lowCutFilter)
        f.set (values[pid::lowCut], lowCutK, sr);
}

void glass (Voice& v, const float* values, float* l, float* r, int count) noexcept
{
    const float depth = values[pid::depth];
    const float dry = 1.0f - 0.55f * depth;
    const float wet = depth * 1.5f;
    for (int t = 0; t < count; ++t)
    {
        float out[2];
        float* io[2] = { l, r };
        for (int side = 0; side < 2; ++side)
        {
            const float x = io[side][t];
            TptFilter* g = v.glassFilter + 3 * side;
            const float ring = glassK * (0.7f * g[0].band (x) + 0.5f * g[1].band (x) + 0.35f * g[2].band (x));
            const float y = x * dry + ring * wet;
            out[side] = v.lowCutFilter[side].high (v.lightFilter[side].low (y));
        }
        if (! finite (out[0]) || ! finite (out[1]))
        {
            for (auto& f : v.glassFilter)
                f.clearState();
            for (int side = 0; side < 2; ++side)
            {
                v.lightFilter[side].clearState();
                v.lowCutFilter[side].clearState();
            }
            out[0] = out[1] = 0.0f;
        }
        l[t] = out[0];
        r[t] = out[1];
    }
}

void makeLatticeFrame (const VoiceEngine& engine, const float* values, LatticeFrame& frame) noexcept
{
    const double sr = engine.sampleRate;
    auto step = [sr] (double seconds, double floor, double divisor)
    { return (float) -std::expm1 (-1.0 / ((std::max (seconds, floor) / divisor) * sr)); };
    frame.attackStep = step (values[pid::celosiaAttack], 0.001, 2.3);
    frame.releaseStep = step (values[pid::celosiaRelease], 0.01, 4.6);
    frame.type = std::clamp ((int) values[pid::celosiaType], 0, 4);
}

void setLattice (const VoiceEngine& engine, Voice& v, const float* values) noexcept
{
    const double sr = engine.sampleRate;
    // FILTER ENV moves the cutoff by up to six octaves; KEY TRACK 1 follows the keyboard around
    // middle C one to one.
    const double octaves = values[pid::celosiaEnv] * 6.0 * v.filterEnv + (v.note - 60) * values[pid::celosiaKey] / 12.0;
    const double fc = std::clamp (values[pid::celosiaCutoff] * std::exp2 (octaves), 20.0, (double) (0.45f * (float) sr));

    const float rs = std::clamp (values[pid::celosiaRes], 0.0f, 1.0f);
    const bool low24 = (int) values[pid::celosiaType] < 1;
    const float q1 = rs * rs * (low24 ? 11.0f : 16.0f) + 0.5f;
    const float q2 = low24 ? rs * 0.3f + 0.54f : q1;
    const float k1 = 1.0f / std::max (q1, 0.05f);
    const float k2 = 1.0f / std::max (q2, 0.05f);
    for (int side = 0; side < 2; ++side)
    {
        v.latticeFilter[side][0].set (fc, k1, sr);
        v.latticeFilter[side][1].set (fc, k2, sr);
    }
}

void lattice (Voice& v, const LatticeFrame& frame, float* l, float* r, int count) noexcept
{
    // A plain attack-release envelope: it rises while the note sounds and falls in its release,
    // whatever the amplitude envelope's decay and sustain do.
    const float target = v.envStage <= 1 ? 1.0f : 0.0f;
    const float envStep = v.envStage <= 1 ? frame.attackStep : frame.releaseStep;
    float env = v.filterEnv;
    for (int t = 0; t < count; ++t)
    {
        env += (target - env) * envStep;

        float out[2];
        float* io[2] = { l, r };
        for (int side = 0; side < 2; ++side)
        {
            auto& stage1 = v.latticeFilter[side][0];
            const float x = io[side][t];
            const auto o = stage1.step (x);
            const float k1 = stage1.k;
            switch (frame.type)
            {
                case 0:  out[side] = v.latticeFilter[side][1].low (o.low); break;
                case 1:  out[side] = o.low; break;
                case 2:  out[side] = 1.4f * k1 * o.band; break;
                case 3:  out[side] = x - k1 * o.band - o.low; break;
                default: out[side] = x - k1 * o.band; break;
            }
        }
        if (! finite (out[0]) || ! finite (out[1]))
        {
            for (auto& side : v.latticeFilter)
                for (auto& f : side)
                    f.clearState();
            out[0] = out[1] = 0.0f;
        }
        l[t] = out[0];
        r[t] = out[1];
    }
    v.filterEnv = env;
}
} // namespace voicefilter
