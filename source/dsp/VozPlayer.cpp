#include "dsp/VozPlayer.h"
#include "dsp/ScalarReference.h"
#include "dsp/TptLanes.h"
#include "dsp/SineTable.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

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

// The four-point read of cubic above for eight positions at once, from the gathered frames.
__attribute__ ((target ("avx2"))) inline __m256 cubicWide (const float* src, __m256i i0, __m256i i1, __m256i i2,
                                                         __m256i i3, __m256 t) noexcept
{
    const __m256 half = _mm256_set1_ps (0.5f), oneHalf = _mm256_set1_ps (1.5f), twoHalf = _mm256_set1_ps (2.5f),
                 two = _mm256_set1_ps (2.0f);
    const __m256 y0 = _mm256_i32gather_ps (src, i0, 4), y1 = _mm256_i32gather_ps (src, i1, 4);
    const __m256 y2 = _mm256_i32gather_ps (src, i2, 4), y3 = _mm256_i32gather_ps (src, i3, 4);
    const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (y3, y0), half), _mm256_mul_ps (_mm256_sub_ps (y1, y2), oneHalf));
    const __m256 c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (y0, _mm256_mul_ps (twoHalf, y1)), _mm256_mul_ps (two, y2)),
                                     _mm256_mul_ps (half, y3));
    const __m256 c1 = _mm256_mul_ps (_mm256_sub_ps (y2, y0), half);
    return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, t), c2), t), c1), t), y1);
}

// The same read where every lane's four frames lie inside the sample: one load of four frames per
// lane, turned into the four frame registers by two 4 x 4 transposes.
__attribute__ ((target ("avx2"))) inline __m256 cubicWideInside (const float* src, const std::int32_t* first, __m256 t) noexcept
{
    __m128 q[8];
    for (int s = 0; s < 8; ++s)
        q[s] = _mm_loadu_ps (src + first[s]);
    _MM_TRANSPOSE4_PS (q[0], q[1], q[2], q[3]);
    _MM_TRANSPOSE4_PS (q[4], q[5], q[6], q[7]);
    const __m256 y0 = _mm256_set_m128 (q[4], q[0]), y1 = _mm256_set_m128 (q[5], q[1]);
    const __m256 y2 = _mm256_set_m128 (q[6], q[2]), y3 = _mm256_set_m128 (q[7], q[3]);
    const __m256 half = _mm256_set1_ps (0.5f), oneHalf = _mm256_set1_ps (1.5f), twoHalf = _mm256_set1_ps (2.5f),
                 two = _mm256_set1_ps (2.0f);
    const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (y3, y0), half), _mm256_mul_ps (_mm256_sub_ps (y1, y2), oneHalf));
    const __m256 c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (y0, _mm256_mul_ps (twoHalf, y1)), _mm256_mul_ps (two, y2)),
                                     _mm256_mul_ps (half, y3));
    const __m256 c1 = _mm256_mul_ps (_mm256_sub_ps (y2, y0), half);
    return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, t), c2), t), c1), t), y1);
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

// The scan position and the grain schedule for one sample: a new grain in the first free slot
// when the countdown runs out.
void scheduleGrains (VoiceEngine& engine, Voice& v, const float* values, int mode, const Region& g, int G, float d,
                     double walk) noexcept
{
    if (mode == 1)
    {
        v.playPos += walk;
        if (v.playPos >= g.end || v.playPos < g.s0)
            v.playPos = g.s0 + std::fmod (std::max (v.playPos - g.s0, 0.0), g.regionLen);
    }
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

// Grains one sample at a time, slot after slot: the plain form of grainsWide below, kept as its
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

// The same grains with all eight slots side by side in 256-bit registers, where the processor has
// AVX2: each lane does the plain code's arithmetic (no fused multiply-add), its four-point reads
// gathered, and each sample's grains are added in slot order, so the samples are the same to the
// last bit. The schedule stays sample by sample in plain code.
__attribute__ ((target ("avx2"))) void grainsWide (VoiceEngine& engine, Voice& v, const float* values, int mode,
                                                   const Region& g, float* l, float* r, int count) noexcept
{
    const int G = std::max (16, (int) ((float) engine.sampleRate * values[pid::grain] * 0.001f));
    const float d = values[pid::density] * 7.0f + 1.0f;
    const double walk = g.srcRate * values[pid::scan] / engine.sampleRate;
    const float scale = 1.2f / std::sqrt (std::max (1.0f, d * 0.5f));
    const float* pairs = orlo::candel::sinePairTable();
    const bool mono = g.right == g.left;
    const int last = g.frames - 1;

    const __m256i lastIndex = _mm256_set1_epi32 (last), zeroI = _mm256_setzero_si256(), oneI = _mm256_set1_epi32 (1);
    const __m256 two = _mm256_set1_ps (2.0f);
    const __m256d lastD = _mm256_set1_pd ((double) last), zeroD = _mm256_setzero_pd();

    for (int t = 0; t < count; ++t)
    {
        scheduleGrains (engine, v, values, mode, g, G, d, walk);

        alignas (32) std::int32_t active[8], age[8], length[8];
        alignas (32) double pos[8], inc[8];
        alignas (32) float gainL[8], gainR[8];
        int any = 0;
        for (int s = 0; s < 8; ++s)
        {
            const auto& grain = v.grains[s];
            active[s] = grain.active ? -1 : 0;
            any |= active[s];
            age[s] = grain.age;
            length[s] = grain.lengthSamples;
            pos[s] = grain.pos;
            inc[s] = grain.inc;
            gainL[s] = grain.gainL;
            gainR[s] = grain.gainR;
        }
        if (any == 0)
        {
            l[t] = 0.0f * scale;
            r[t] = 0.0f * scale;
            continue;
        }

        // Envelope: sin1 (age / (2 length)) squared; the argument lies in [0, 0.5).
        const __m256 x = _mm256_div_ps (_mm256_cvtepi32_ps (_mm256_load_si256 ((const __m256i*) age)),
                                        _mm256_mul_ps (two, _mm256_cvtepi32_ps (_mm256_load_si256 ((const __m256i*) length))));
        const __m256 f = _mm256_sub_ps (x, _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (x)));
        const __m256 e = lanes::sineOfPhaseWide (pairs, f);
        const __m256 w = _mm256_mul_ps (e, e);

        // Four-point reads at each grain's position; silence outside the sample.
        const __m256d pLo = _mm256_load_pd (pos), pHi = _mm256_load_pd (pos + 4);
        const __m128i iLo = _mm256_cvttpd_epi32 (pLo), iHi = _mm256_cvttpd_epi32 (pHi);
        const __m256 frac = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (pHi, _mm256_cvtepi32_pd (iHi))),
                                             _mm256_cvtpd_ps (_mm256_sub_pd (pLo, _mm256_cvtepi32_pd (iLo))));
        const __m256d okLo = _mm256_and_pd (_mm256_cmp_pd (pLo, zeroD, _CMP_GE_OQ), _mm256_cmp_pd (pLo, lastD, _CMP_LE_OQ));
        const __m256d okHi = _mm256_and_pd (_mm256_cmp_pd (pHi, zeroD, _CMP_GE_OQ), _mm256_cmp_pd (pHi, lastD, _CMP_LE_OQ));
        // The two double masks narrowed to one float mask, lane for lane.
        const __m256 okLoF = _mm256_castpd_ps (okLo), okHiF = _mm256_castpd_ps (okHi);
        const __m128 okLo4 = _mm_shuffle_ps (_mm256_castps256_ps128 (okLoF), _mm256_extractf128_ps (okLoF, 1), _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 okHi4 = _mm_shuffle_ps (_mm256_castps256_ps128 (okHiF), _mm256_extractf128_ps (okHiF, 1), _MM_SHUFFLE (2, 0, 2, 0));
        const __m256 sounding = _mm256_and_ps (_mm256_set_m128 (okHi4, okLo4),
                                               _mm256_castsi256_ps (_mm256_load_si256 ((const __m256i*) active)));
        // Lanes that do not sound read frames 0 to 3, so every read stays inside the sample.
        const __m256i i1 = _mm256_blendv_epi8 (oneI, _mm256_set_m128i (iHi, iLo), _mm256_castps_si256 (sounding));
        const __m256i i0 = _mm256_max_epi32 (_mm256_sub_epi32 (i1, oneI), zeroI);
        const __m256i i2 = _mm256_min_epi32 (_mm256_add_epi32 (i1, oneI), lastIndex);
        const __m256i i3 = _mm256_min_epi32 (_mm256_add_epi32 (i1, _mm256_set1_epi32 (2)), lastIndex);

        // Where every lane's frames i - 1 .. i + 2 lie inside the sample (the usual case), each lane
        // reads them with one load; near either end the clamped gathers above are used.
        const __m256i inside = _mm256_and_si256 (_mm256_cmpgt_epi32 (i1, zeroI),
                                                 _mm256_cmpgt_epi32 (_mm256_sub_epi32 (lastIndex, oneI), i1));
        __m256 atL, atR;
        if (_mm256_movemask_ps (_mm256_castsi256_ps (inside)) == 0xff)
        {
            alignas (32) std::int32_t first[8];
            _mm256_store_si256 ((__m256i*) first, i0);
            atL = cubicWideInside (g.left, first, frac);
            atR = mono ? atL : cubicWideInside (g.right, first, frac);
        }
        else
        {
            atL = cubicWide (g.left, i0, i1, i2, i3, frac);
            atR = mono ? atL : cubicWide (g.right, i0, i1, i2, i3, frac);
        }
        alignas (32) float partL[8], partR[8];
        _mm256_store_ps (partL, _mm256_and_ps (sounding, _mm256_mul_ps (_mm256_mul_ps (atL, w), _mm256_load_ps (gainL))));
        _mm256_store_ps (partR, _mm256_and_ps (sounding, _mm256_mul_ps (_mm256_mul_ps (atR, w), _mm256_load_ps (gainR))));

        float L = 0.0f, R = 0.0f;
        for (int s = 0; s < 8; ++s)
        {
            auto& grain = v.grains[s];
            if (! grain.active)
                continue;
            L += partL[s];
            R += partR[s];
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
    else if (! orlo::candel::scalarReference && lanes::wide() && g.frames >= 4)
        grainsWide (engine, v, values, mode, g, l, r, count);
    else
        grains (engine, v, values, mode, g, l, r, count);
}
} // namespace voz
