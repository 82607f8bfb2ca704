#include "dsp/effects/EndlessRise.h"

#include "dsp/SineTable.h"
#include "dsp/TptLanes.h"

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
    const double cutoff = guardLimit * fs / std::fmax (ratio, 1.0);
    for (int k = 0; k < 4; ++k)
        guard[v][k].set (cutoff, guardDamping[k], fs);
}

void EndlessRise::setGuardOnce (int v, double ratio, double fs) noexcept
{
    // TptFilter::set's arithmetic, with the one tan its four sections share worked out once.
    const double cutoff = guardLimit * fs / std::fmax (ratio, 1.0);
    const float ceiling = 0.45f * (float) fs;
    const double fl = cutoff < 10.0 ? 10.0 : std::fmin (cutoff, (double) ceiling);
    const float g = (float) std::tan (pi * fl / fs);
    for (int k = 0; k < 4; ++k)
    {
        auto& f = guard[v][k];
        f.g = g;
        f.k = guardDamping[k];
        f.a1 = 1.0f / ((g + f.k) * g + 1.0f);
        f.a2 = f.a1 * g;
        f.a3 = f.a2 * g;
    }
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
                if (plain)
                    setGuard (v, ratio[v], fs);
                else
                    setGuardOnce (v, ratio[v], fs);
            if (! plain)
                for (int k = 0; k < 4; ++k)
                {
                    sections[k].a1 = _mm_setr_ps (guard[0][k].a1, guard[1][k].a1, guard[2][k].a1, guard[3][k].a1);
                    sections[k].a2 = _mm_setr_ps (guard[0][k].a2, guard[1][k].a2, guard[2][k].a2, guard[3][k].a2);
                    sections[k].a3 = _mm_setr_ps (guard[0][k].a3, guard[1][k].a3, guard[2][k].a3, guard[3][k].a3);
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

        const float outL = readChannel (voiceRing[0], voiceRing[1], headPosition, ratio[0], ratio[1], amp[0], amp[1], grain);
        const float outR = readChannel (voiceRing[2], voiceRing[3], headPosition + 4, ratio[2], ratio[3], amp[2], amp[3], grain);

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
