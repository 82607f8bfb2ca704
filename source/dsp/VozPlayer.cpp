#include "dsp/VozPlayer.h"
#include "dsp/VozGrainLanes.h"
#include "dsp/ScalarReference.h"
#include "dsp/TptLanes.h"
#include "dsp/SineTable.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>

namespace voz
{
namespace
{
// 2^(k / 12) for whole semitones k, from the same pow the plain code calls, so that a note without
// a fractional bend gets its rate from the table to the same bit. Built when the program loads.
struct SemitoneRatios
{
    static constexpr int reach = 128;
    double ratio[2 * reach + 1];

    SemitoneRatios() noexcept
    {
        for (int k = -reach; k <= reach; ++k)
            ratio[k + reach] = std::pow (2.0, (double) k / 12.0);
    }
};
const SemitoneRatios semitoneRatios;

double ratioOf (double semis) noexcept
{
    if (! orlo::candel::scalarReference && std::abs (semis) <= SemitoneRatios::reach && semis == (double) (int) semis)
        return semitoneRatios.ratio[(int) semis + SemitoneRatios::reach];
    return std::pow (2.0, semis / 12.0);
}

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

// Starts a grain in slot, drawing its centre, direction, pitch and pan in order.
void startGrain (VoiceEngine& engine, Voice& v, const float* values, int mode, const Region& g, int G, Grain& slot) noexcept
{
    const float smear = values[pid::smear];
    const float width = values[pid::width];
    slot.active = true;
    slot.reverse = false;
    slot.age = 0;
    slot.lengthSamples = G;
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
        slot.reverse = engine.draw() < smear * 0.35f + 0.1f;
        inc = g.rate * std::pow (2.0, (2.0 * engine.draw() - 1.0) * (smear * 18.0 + 4.0) / 1200.0);
    }
    if (slot.reverse)
        inc = -inc;
    slot.inc = inc;
    slot.pos = centre - G * inc * 0.5;
    zov::panGains ((2.0f * engine.draw() - 1.0f) * width + v.panDrift, slot.gainL, slot.gainR);
}

// STRETCH's read point after one sample's step through the region.
inline double walked (double at, const Region& g, double walk) noexcept
{
    at += walk;
    if (at >= g.end || at < g.s0)
        at = g.s0 + std::fmod (std::max (at - g.s0, 0.0), g.regionLen);
    return at;
}

// The scan position and the grain schedule for one sample: a new grain in the first free slot
// when the countdown runs out.
void scheduleGrains (VoiceEngine& engine, Voice& v, const float* values, int mode, const Region& g, int G, float d,
                     double walk) noexcept
{
    if (mode == 1)
        v.playPos = walked (v.playPos, g, walk);
    if (--v.grainCountdown <= 0)
    {
        v.grainCountdown = std::max (4, (int) ((1.0f + (2.0f * engine.draw() - 1.0f) * values[pid::smear] * 0.4f) * (float) G / d));
        for (auto& candidate : v.grains)
            if (! candidate.active)
            {
                startGrain (engine, v, values, mode, g, G, candidate);
                break;
            }
    }
}

// Grains one sample at a time, slot after slot: the plain form of grainsLanes below, kept as its
// reference.
void grains (VoiceEngine& engine, Voice& v, const float* values, int mode, const Region& g, float* l, float* r,
             int count) noexcept
{
    const int G = std::max (16, (int) ((float) engine.sampleRate * values[pid::grain] * 0.001f));
    const float d = values[pid::density] * 7.0f + 1.0f;
    const double walk = g.srcRate * values[pid::scan] / engine.sampleRate;
    const float scale = 1.2f / std::sqrt (std::max (1.0f, d * 0.5f));
    const float* table = orlo::candel::sineTable();

    for (int t = 0; t < count; ++t)
    {
        scheduleGrains (engine, v, values, mode, g, G, d, walk);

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

// The same grains in runs between grain starts, the busy slots of a run side by side in vector
// lanes, idle slots and slots that only read silence left out (VozGrainLanes.h): eight lanes in
// one 256-bit register where the processor has AVX2 and more than four slots sound, otherwise
// groups of four. The schedule stays sample by sample in plain code, and each sample's parts are
// added in slot order, so the samples are the same as the plain loop's to the last bit.
void grainsLanes (VoiceEngine& engine, Voice& v, const float* values, int mode, const Region& g, float* l, float* r,
                  int count, bool wide) noexcept
{
    const int G = std::max (16, (int) ((float) engine.sampleRate * values[pid::grain] * 0.001f));
    const float d = values[pid::density] * 7.0f + 1.0f;
    const double walk = g.srcRate * values[pid::scan] / engine.sampleRate;
    const float scale = 1.2f / std::sqrt (std::max (1.0f, d * 0.5f));

    alignas (32) float partL[runLength * partColumns], partR[runLength * partColumns];
    for (int done = 0; done < count; done += runLength)
    {
        const int stretch = std::min (count - done, runLength);
        for (int t = 0; t < stretch;)
        {
            scheduleGrains (engine, v, values, mode, g, G, d, walk);
            // No grain starts before the countdown runs out again: until then a sample's schedule
            // only walks the scan position.
            const int run = std::min (stretch - t, v.grainCountdown);
            if (mode == 1)
            {
                double at = v.playPos;
                for (int k = 1; k < run; ++k)
                    at = walked (at, g, walk);
                v.playPos = at;
            }
            v.grainCountdown -= run - 1;

            Grain* busy[8];
            int used = 0;
            for (auto& grain : v.grains)
                if (grain.active)
                    busy[used++] = &grain;
            playRun (busy, used, g, partL + partColumns * t, partR + partColumns * t, run, wide);
            t += run;
        }
        // The sums take rows four at a time.
        const int rows = (stretch + 3) & ~3;
        std::fill (partL + partColumns * stretch, partL + partColumns * rows, 0.0f);
        std::fill (partR + partColumns * stretch, partR + partColumns * rows, 0.0f);
        sumRows (partL, scale, l + done, stretch, wide);
        sumRows (partR, scale, r + done, stretch, wide);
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
    g.rate = ratioOf (semis) * g.srcRate / engine.sampleRate;

    const int mode = std::clamp ((int) values[pid::vozMode], 0, 3);
    if (mode == 0)
        loop (v, values, g, l, r, count);
    else if (orlo::candel::scalarReference)
        grains (engine, v, values, mode, g, l, r, count);
    else
        grainsLanes (engine, v, values, mode, g, l, r, count, lanes::wide());
}
} // namespace voz
