/*
 * Feeds each channel through three parallel band-pass filters and crossfades their sum with the
 * dry signal. The process method runs per sample and calls controlTick every 32 samples, which
 * moves the vowel position and rewrites the filter coefficients and gains the next samples use.
 * The tick counter carries over between blocks, so the control rate does not depend on block size.
 * Once the mix gate closes, the filters are cleared a single time and blocks pass through
 * untouched.
 */
#include "dsp/effects/VowelMouth.h"

#include "params/ParamSpec.h"

namespace
{
struct Vowel
{
    float hz[3];
    // Levels are relative to the first formant, which is 0 dB in every row.
    float db[3];
};

// U, O, A, E, I in order of the vowel position.
constexpr Vowel vowels[5] = {
    { { 300.0f, 870.0f, 2250.0f }, { 0.0f, -12.0f, -30.0f } },
    { { 450.0f, 800.0f, 2830.0f }, { 0.0f, -6.0f, -22.0f } },
    { { 730.0f, 1090.0f, 2440.0f }, { 0.0f, -5.0f, -18.0f } },
    { { 530.0f, 1840.0f, 2480.0f }, { 0.0f, -8.0f, -12.0f } },
    { { 270.0f, 2290.0f, 3010.0f }, { 0.0f, -10.0f, -14.0f } },
};

// Widths in Hz shared by all vowels, so sharpness follows the centre frequency: 300 / 90 is about
// 3.3, 730 / 90 about 8.1.
constexpr float bandwidth[3] = { 90.0f, 110.0f, 160.0f };
} // namespace

void VowelMouth::prepare (ClaustroContext& context, int) { reset (context); }

void VowelMouth::reset (ClaustroContext&)
{
    clearFilters();
    wander = 0.0f;
    wanderTarget = 0.0f;
    holdTimer = 0.0f;
    vowelPosition = 0.5f;
    tickCounter = 0;
    mix = 0.0f;
}

void VowelMouth::clearFilters() noexcept
{
    for (auto& f : filters)
        f.clearState();
}

void VowelMouth::controlTick (const float* values, float move, float hold, float glide,
                              ClaustroContext& context) noexcept
{
    const double fs = context.sampleRate;
    // The time one tick covers; the 32 must match the value process reloads into tickCounter.
    const float dt = 32.0f / (float) fs;

    holdTimer -= dt;
    if (holdTimer <= 0.0f)
    {
        // With move at 0 the target is 0, and the wander settles back onto the chosen vowel.
        wanderTarget = context.noise() * move * 0.5f;
        holdTimer = hold;
    }
    // The glide is a rate per second from 0.4 to 2, giving time constants from 2.5 s down to 0.5
    // s.
    wander += dt * (wanderTarget - wander) * glide;

    const float p = fx::clamp (wander + values[pid::bocaVowel], 0.0f, 1.0f);
    vowelPosition += (p - vowelPosition) * 0.05f;

    // Position 0.6 gives 2.4, so row 2 blends 40% towards row 3. At position 1 the limit of 3
    // keeps r + 1 inside the table, and t = 1 lands on the last vowel.
    const int r = std::min ((int) (vowelPosition * 4.0f), 3);
    const float t = vowelPosition * 4.0f - (float) r;
    const auto& lo = vowels[r];
    const auto& hi = vowels[r + 1];
    const float top = (float) (0.45 * fs);

    for (int f = 0; f < 3; ++f)
    {
        // Blending logarithms makes the sweep even in pitch: halfway between 300 and 450 Hz is
        // about 367 Hz, not 375.
        const float hz = std::exp (std::log (lo.hz[f]) * (1.0f - t) + std::log (hi.hz[f]) * t);
        frequency[f] = hz;
        // The bandwidth sets the damping from the unclamped frequency.
        const float k = 1.0f / std::max (hz / bandwidth[f], 0.05f);
        filters[f].set (fx::clamp (hz, 20.0f, top), k, fs);
        filters[f + 3].set (fx::clamp (hz, 20.0f, top), k, fs);

        const float db = lo.db[f] * (1.0f - t) + hi.db[f] * t;
        formantGain[f] = db > -100.0f ? std::pow (10.0f, db / 20.0f) * 2.6f : 0.0f;
    }
}

void VowelMouth::process (const float* values, const BlockControl&, float* left, float* right, int n,
                          ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::bocaOn, pid::bocaMix);
    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            clearFilters();
            wasActive = false;
        }
        return;
    }

    wasActive = true;
    const float move = fx::clamp (values[pid::bocaMove], 0.0f, 1.0f);
    const float hold = 2.5f - 2.0f * move;
    const float glide = 1.6f * move + 0.4f;
    const float c = context.mixCoefficient;
    float* const bus[2] = { left, right };

    for (int i = 0; i < n; ++i)
    {
        if (tickCounter < 1)
        {
            tickCounter = 32;
            controlTick (values, move, hold, glide, context);
        }
        --tickCounter;

        mix += (target - mix) * c;
        // The squares of the two gains add up to 1, so at mix 0.5 both are about 0.707.
        const float dryGain = std::cos (mix * fx::halfPi);
        const float wetGain = std::sin (mix * fx::halfPi);

        for (int ch = 0; ch < 2; ++ch)
        {
            // A non-finite input would stay in the integrators until the module stops.
            const float x = fx::finiteOrZero (bus[ch][i]);
            float wet = 0.0f;
            for (int f = 0; f < 3; ++f)
            {
                auto& filter = filters[ch * 3 + f];
                wet += filter.band (x) * filter.k * formantGain[f];
            }
            bus[ch][i] = x * dryGain + wet * wetGain;
        }
    }

    context.moduleLevels[18] = vowelPosition;
}
