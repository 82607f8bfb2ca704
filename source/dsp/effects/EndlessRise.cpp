#include "dsp/effects/EndlessRise.h"

#include "dsp/SineTable.h"
#include "dsp/TptLanes.h"
#include "dsp/effects/EffectLanes.h"

#include <algorithm>
#include "params/ParamSpec.h"

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double headFloor = 48.0; // heads never come closer to the write index than this
constexpr double guardLimit = 0.45; // of the rate, after transposition
// Dampings (1/Q) of the four sections of an eighth-order Butterworth low-pass: 2 sin((2k - 1) pi / 16).
constexpr float guardDamping[4] { 0.39018064f, 1.11114047f, 1.66293922f, 1.96157056f };
}

void EndlessRise::prepare (ClaustroContext& context, int)
{
    const auto length = (std::size_t) (0.09 * context.sampleRate + 64.0);
    ringL.allocate (length);
    ringR.allocate (length);
    for (auto& r : voiceRing)
        r.allocate (length);
}

void EndlessRise::reset (ClaustroContext& context)
{
    ringL.clear();
    ringR.clear();
    for (auto& r : voiceRing)
        r.clear();
    for (auto& sections : guard)
        for (auto& f : sections)
            f.clearState();
    feedbackL = feedbackR = lowpassL = lowpassR = 0.0f;
    mix = 0.0f;

    const double fs = context.sampleRate;
    for (int side = 0; side < 2; ++side)
    {
        // Heads of one voice half a grain apart, so their sin-squared fades sum to 1.
        headPosition[side * 4 + 0] = 0.0225 * fs + headFloor;
        headPosition[side * 4 + 1] = 0.0675 * fs + headFloor;
        headPosition[side * 4 + 2] = 0.0225 * fs + headFloor;
        headPosition[side * 4 + 3] = 0.0675 * fs + headFloor;
    }
}

void EndlessRise::setGuard (int v, double ratio, double fs) noexcept
{
    // The four sections share their cutoff, so one tan serves them all.
    const float g = TptFilter::gainFor (guardLimit * fs / std::fmax (ratio, 1.0), fs);
    for (int k = 0; k < 4; ++k)
        guard[v][k].setGain (g, guardDamping[k]);
}

float EndlessRise::guardStep (int v, float x) noexcept
{
    for (auto& f : guard[v])
        x = f.low (x);
    return x;
}

void EndlessRise::primeVoiceRings (const double* ratio, double fs) noexcept
{
    // Only as far back as a head can read (one grain past the floor and the cubic's reach), with a
    // little more for the low-pass to settle.
    const auto reach = (std::int64_t) (0.09 * fs + headFloor) + 4 + 256;
    const auto length = std::min ((std::int64_t) ringL.data.size(), reach);
    for (int v = 0; v < 4; ++v)
    {
        const auto& source = v < 2 ? ringL : ringR;
        auto& target = voiceRing[v];
        setGuard (v, ratio[v], fs);
        for (auto& f : guard[v])
            f.clearState();
        target.w = (std::uint32_t) ((std::int64_t) source.w - length) & target.mask;
        for (auto back = length; back >= 1; --back)
            target.write (guardStep (v, source.at (back)));
    }
}

float EndlessRise::readChannel (const fx::Ring& ringA, const fx::Ring& ringB, double* heads, double ratioA,
                                double ratioB, float ampA, float ampB, double grain) noexcept
{
    float sum[2] {};
    const float* table = orlo::candel::sineTable();
    for (int h = 0; h < 4; ++h)
    {
        auto& p = heads[h];
        p += 1.0 - (h < 2 ? ratioA : ratioB);
        if (p < headFloor)
            p += grain;
        else if (p > grain + headFloor)
            p -= grain;

        // The head's window, sin of pi times its place in the grain; from the sine table but in the
        // plain code the sound tests compare against.
        const float f = orlo::candel::scalarReference ? std::sin ((float) (pi * (p - headFloor) / grain))
                                                      : orlo::candel::sineIn (table, (float) (0.5 * (p - headFloor) / grain));
        sum[h / 2] += (h < 2 ? ringA : ringB).readCubic ((float) p) * f * f;
    }
    return sum[0] * ampA + sum[1] * ampB;
}

// The eight heads side by side: positions and windows in double and float lanes, the rings read
// lane by lane. Each lane does readChannel's arithmetic for its head and the sums are added in
// readChannel's order, so the samples are the same to the bit.
void EndlessRise::readHeads (const double* step, const float* amp, double grain, float& outL, float& outR) noexcept
{
    const __m128d floor = _mm_set1_pd (headFloor), top = _mm_set1_pd (grain + headFloor), span = _mm_set1_pd (grain);
    const __m128d half = _mm_set1_pd (0.5);
    const float* pairs = orlo::candel::sinePairTable();
    alignas (16) float place[8], window[8];
    for (int h = 0; h < 8; h += 2)
    {
        __m128d p = _mm_add_pd (_mm_loadu_pd (headPosition + h), _mm_load_pd (step + h));
        const __m128d below = _mm_cmplt_pd (p, floor), above = _mm_cmpgt_pd (p, top);
        p = _mm_add_pd (p, _mm_and_pd (below, span));
        p = _mm_sub_pd (p, _mm_andnot_pd (below, _mm_and_pd (above, span)));
        _mm_storeu_pd (headPosition + h, p);
        const __m128 x = _mm_cvtpd_ps (_mm_div_pd (_mm_mul_pd (half, _mm_sub_pd (p, floor)), span));
        const __m128 at = _mm_cvtpd_ps (p);
        _mm_storel_pi ((__m64*) (window + h), x);
        _mm_storel_pi ((__m64*) (place + h), at);
    }

    float value[8];
    for (int g = 0; g < 8; g += 4)
    {
        // The window: sin of pi times the place in the grain, from the table (sineIn of a phase in 0..0.5).
        const __m128 f = lanes::sineIn (pairs, _mm_load_ps (window + g));

        const __m128 d = _mm_load_ps (place + g);
        const __m128i whole = _mm_cvttps_epi32 (d);
        const __m128 t = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        alignas (16) int back[4];
        _mm_store_si128 ((__m128i*) back, whole);
        alignas (16) float ym1[4], y0[4], y1[4], y2[4];
        for (int l = 0; l < 4; ++l)
        {
            const auto& ring = voiceRing[(g + l) / 2];
            ym1[l] = ring.at (back[l] - 1);
            y0[l] = ring.at (back[l]);
            y1[l] = ring.at (back[l] + 1);
            y2[l] = ring.at (back[l] + 2);
        }
        const __m128 y = fx::lanes::cubic (_mm_load_ps (ym1), _mm_load_ps (y0), _mm_load_ps (y1), _mm_load_ps (y2), t);
        _mm_storeu_ps (value + g, _mm_mul_ps (_mm_mul_ps (y, f), f));
    }

    outL = ((0.0f + value[0]) + value[1]) * amp[0] + ((0.0f + value[2]) + value[3]) * amp[1];
    outR = ((0.0f + value[4]) + value[5]) * amp[2] + ((0.0f + value[6]) + value[7]) * amp[3];
}

void EndlessRise::process (const float* values, const BlockControl&, float* left, float* right, int n,
                           ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::ascensionOn, pid::ascensionMix);

    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            feedbackL = feedbackR = lowpassL = lowpassR = 0.0f;
            wasActive = false;
        }

        fx::keepFilling (ringL, ringR, left, right, n);
        return;
    }

    const double fs = context.sampleRate;
    const double grain = 0.09 * fs;
    const double rise = fx::clamp (values[pid::ascensionRise], -1.0f, 1.0f);
    const double step = 0.25 * rise * std::abs (rise) / fs; // one octave in 4 s at full rise
    const double height = fx::clamp (values[pid::ascensionHeight], 0.0f, 1.0f);
    const float k = 1.0f - (float) std::exp (-2.0 * pi * 5000.0 / fs);
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;

    double ratio[4] {};
    float amp[4] {};
    constexpr double offsets[4] { 0.0, 0.5, 0.25, 0.75 }; // voices 0, 1 left; 2, 3 right
    auto placeVoices = [&] (double phase)
    {
        for (int v = 0; v < 4; ++v)
        {
            const double q = fx::frac (phase + offsets[v]);
            ratio[v] = std::exp2 ((12.0 * q + 12.0 * height) / 12.0);
            amp[v] = (float) std::sin (pi * q);
        }
    };

    if (! wasActive)
    {
        placeVoices (fx::frac (risePhase + step));
        primeVoiceRings (ratio, fs);
    }
    wasActive = true;

    // The four voices' low-passes side by side, one register per section (lane v is voice v), in
    // all but the plain code; each lane's arithmetic is its TptFilter's.
    const bool plain = orlo::candel::scalarReference;
    TptLanes sections[4];
    alignas (16) double headStep[8];
    if (! plain)
        for (int k = 0; k < 4; ++k)
            sections[k].load (&guard[0][k], &guard[1][k], &guard[2][k], &guard[3][k]);

    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;
        risePhase = fx::frac (risePhase + step);

        if ((i & 15) == 0)
        {
            placeVoices (risePhase);
            for (int v = 0; v < 4; ++v)
                setGuard (v, ratio[v], fs);
            if (! plain)
            {
                for (int k = 0; k < 4; ++k)
                {
                    sections[k].a1 = _mm_setr_ps (guard[0][k].a1, guard[1][k].a1, guard[2][k].a1, guard[3][k].a1);
                    sections[k].a2 = _mm_setr_ps (guard[0][k].a2, guard[1][k].a2, guard[2][k].a2, guard[3][k].a2);
                    sections[k].a3 = _mm_setr_ps (guard[0][k].a3, guard[1][k].a3, guard[2][k].a3, guard[3][k].a3);
                }
                for (int h = 0; h < 8; ++h)
                    headStep[h] = 1.0 - ratio[h / 2];
            }
        }

        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        ringL.write (inL + feedbackL);
        ringR.write (inR + feedbackR);
        if (plain)
        {
            for (int v = 0; v < 4; ++v)
                voiceRing[v].write (guardStep (v, v < 2 ? inL + feedbackL : inR + feedbackR));
        }
        else
        {
            const float l = inL + feedbackL, r = inR + feedbackR;
            __m128 x = _mm_setr_ps (l, l, r, r);
            for (auto& section : sections)
            {
                __m128 low;
                section.step (x, low);
                x = low;
            }
            alignas (16) float y[4];
            _mm_store_ps (y, x);
            for (int v = 0; v < 4; ++v)
                voiceRing[v].write (y[v]);
        }

        float outL, outR;
        if (plain)
        {
            outL = readChannel (voiceRing[0], voiceRing[1], headPosition, ratio[0], ratio[1], amp[0], amp[1], grain);
            outR = readChannel (voiceRing[2], voiceRing[3], headPosition + 4, ratio[2], ratio[3], amp[2], amp[3], grain);
        }
        else
            readHeads (headStep, amp, grain, outL, outR);

        lowpassL += (outL - lowpassL) * k;
        lowpassR += (outR - lowpassR) * k;
        feedbackL = fx::safeWrite (0.32f * lowpassL);
        feedbackR = fx::safeWrite (0.32f * lowpassR);

        gains.update (mix);
        left[i] = inL * gains.dry + outL * 0.85f * gains.wet;
        right[i] = inR * gains.dry + outR * 0.85f * gains.wet;
    }

    if (! plain)
        for (int k = 0; k < 4; ++k)
            sections[k].store (&guard[0][k], &guard[1][k], &guard[2][k], &guard[3][k]);

    context.moduleLevels[13] = (float) risePhase;
}
