#include "dsp/VozPlayer.h"
#include "dsp/SineTable.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>

namespace voz
{
namespace
{
// Four-point Catmull-Rom read of both sides at one fractional frame; silence outside the sample,
// so a region or grain running past either end never reads out of bounds. The position work is
// shared; a mono sample reads its one channel once.
struct Pair
{
    float l, r;
};

inline float cubic (const float* s, int i, int last, float t) noexcept
{
    const float y0 = s[std::max (i - 1, 0)];
    const float y1 = s[i];
    const float y2 = s[std::min (i + 1, last)];
    const float y3 = s[std::min (i + 2, last)];
    return ((((y3 - y0) * 0.5f + (y1 - y2) * 1.5f) * t + (y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3)) * t
            + (y2 - y0) * 0.5f) * t + y1;
}

inline Pair read (const float* left, const float* right, int frames, double x) noexcept
{
    if (frames < 4 || ! (x >= 0.0) || x > (double) (frames - 1))
        return { 0.0f, 0.0f };
    const int i = (int) x;
    const float t = (float) (x - (double) i);
    const float l = cubic (left, i, frames - 1, t);
    return { l, right == left ? l : cubic (right, i, frames - 1, t) };
}

// What every sample of a call shares: the sample's channels, the region and the playback rate.
struct Region
{
    const float* left;
    const float* right;
    int frames;
    double len, s0, end, regionLen;
    double srcRate, rate;
};

void loop (Voice& v, const float* values, const Region& g, float* l, float* r, int count) noexcept
{
    const double xf = values[pid::xfade] * g.regionLen;
    const double after = g.len - g.end;
    // A region at the very start has nothing before it to fade in from, so it borrows what follows
    // its end instead, and only once it has wrapped.
    const bool postRoll = g.s0 < xf && g.s0 < after;
    const double xl = std::min (postRoll ? after : g.s0, xf);
    const bool fades = xl > 1.0;

    float gl, gr;
    zov::panGains (v.panDrift, gl, gr);
    gl *= 1.41f * 0.7f;
    gr *= 1.41f * 0.7f;

    const float* table = orlo::candel::sineTable();
    double pos = v.playPos;
    for (int t = 0; t < count; ++t)
    {
        if (pos < g.s0 || pos >= g.end)
            pos = g.s0;
        const auto here = read (g.left, g.right, g.frames, pos);
        float L = here.l, R = here.r;
        if (fades)
        {
            if (postRoll)
            {
                if (v.looped && pos < g.s0 + xl)
                {
                    const float x = (float) ((pos - g.s0) / xl);
                    const float in = orlo::candel::sineIn (table, x * 0.25f);
                    const float out = orlo::candel::sineIn (table, x * 0.25f + 0.25f);
                    const auto next = read (g.left, g.right, g.frames, pos + g.regionLen);
                    L = L * in + next.l * out;
                    R = R * in + next.r * out;
                }
            }
            else if (pos >= g.end - xl)
            {
                const float x = (float) ((pos - (g.end - xl)) / xl);
                const float in = orlo::candel::sineIn (table, x * 0.25f);
                const float out = orlo::candel::sineIn (table, x * 0.25f + 0.25f);
                const auto before = read (g.left, g.right, g.frames, pos - g.regionLen);
                L = L * out + before.l * in;
                R = R * out + before.r * in;
            }
        }
        pos += g.rate;
        if (pos >= g.end)
        {
            pos -= g.regionLen;
            v.looped = true;
        }
        l[t] = L * gl;
        r[t] = R * gr;
    }
    v.playPos = pos;
}

void grains (VoiceEngine& engine, Voice& v, const float* values, int mode, const Region& g, float* l, float* r,
             int count) noexcept
{
    const int G = std::max (16, (int) ((float) engine.sampleRate * values[pid::grain] * 0.001f));
    const float d = values[pid::density] * 7.0f + 1.0f;
    const float smear = values[pid::smear];
    const float width = values[pid::width];
    const double walk = g.srcRate * values[pid::scan] / engine.sampleRate;
    const float scale = 1.2f / std::sqrt (std::max (1.0f, d * 0.5f));
    const float* table = orlo::candel::sineTable();

    for (int t = 0; t < count; ++t)
    {
        if (mode == 1)
        {
            v.playPos += walk;
            if (v.playPos >= g.end || v.playPos < g.s0)
                v.playPos = g.s0 + std::fmod (std::max (v.playPos - g.s0, 0.0), g.regionLen);
        }

        if (--v.grainCountdown <= 0)
        {
            v.grainCountdown = std::max (4, (int) ((1.0f + (2.0f * engine.draw() - 1.0f) * smear * 0.4f) * (float) G / d));
            Grain* slot = nullptr;
            for (auto& candidate : v.grains)
                if (! candidate.active)
                {
                    slot = &candidate;
                    break;
                }
            if (slot != nullptr)
            {
                slot->active = true;
                slot->reverse = false;
                slot->age = 0;
                slot->lengthSamples = G;
                double centre, inc = g.rate;
                if (mode == 1)
                {
                    centre = v.playPos + (2.0 * engine.draw() - 1.0) * smear * 0.3 * g.srcRate;
                }
                else if (mode == 2)
                {
                    centre = g.s0 + engine.draw() * smear * 0.15 * g.srcRate;
                }
                else
                {
                    centre = g.s0 + engine.draw() * g.regionLen;
                    slot->reverse = engine.draw() < smear * 0.35f + 0.1f;
                    inc = g.rate * std::pow (2.0, (2.0 * engine.draw() - 1.0) * (smear * 18.0 + 4.0) / 1200.0);
                }
                if (slot->reverse)
                    inc = -inc;
                slot->inc = inc;
                slot->pos = centre - G * inc * 0.5;
                zov::panGains ((2.0f * engine.draw() - 1.0f) * width + v.panDrift, slot->gainL, slot->gainR);
            }
        }

        float L = 0.0f, R = 0.0f;
        for (auto& grain : v.grains)
        {
            if (! grain.active)
                continue;
            const float s = orlo::candel::sineIn (table, (float) grain.age / (2.0f * (float) grain.lengthSamples));
            const float w = s * s;
            const auto at = read (g.left, g.right, g.frames, grain.pos);
            L += at.l * w * grain.gainL;
            R += at.r * w * grain.gainR;
            grain.pos += grain.inc;
            if (++grain.age >= grain.lengthSamples)
                grain.active = false;
        }
        l[t] = L * scale;
        r[t] = R * scale;
    }
}
} // namespace

void render (VoiceEngine& engine, Voice& v, const float* values, const orlo::candel::Sample& source, float* l, float* r,
             int count) noexcept
{
    const int channels = source.buffer.getNumChannels();
    const int frames = source.buffer.getNumSamples();
    if (channels <= 0 || frames <= 64 || count <= 0)
    {
        std::fill (l, l + std::max (count, 0), 0.0f);
        std::fill (r, r + std::max (count, 0), 0.0f);
        return;
    }

    Region g;
    g.left = source.buffer.getReadPointer (0);
    g.right = source.buffer.getReadPointer (std::min (1, channels - 1));
    g.frames = frames;
    g.len = frames;
    g.s0 = std::clamp ((double) values[pid::start] * g.len, 0.0, g.len - 2.0);
    const double e = g.s0 + (double) values[pid::length] * g.len;
    g.end = e < g.s0 + 32.0 ? g.s0 + 32.0 : std::min (e, g.len);
    g.regionLen = g.end - g.s0;
    g.srcRate = source.sampleRate > 0.0 ? source.sampleRate : engine.sampleRate;
    // The note's distance from ROOT in the sample's own time: at ROOT the sample plays at the pitch
    // it was recorded with, whatever the engine's rate. Neither OCTAVE nor the voice drift reach it.
    const double semis = (double) engine.pitchBend + values[pid::vozTune] + v.note - values[pid::root];
    g.rate = std::pow (2.0, semis / 12.0) * g.srcRate / engine.sampleRate;

    const int mode = std::clamp ((int) values[pid::vozMode], 0, 3);
    if (mode == 0)
        loop (v, values, g, l, r, count);
    else
        grains (engine, v, values, mode, g, l, r, count);
}
} // namespace voz
