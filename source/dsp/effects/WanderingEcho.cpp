/*
 * Runs a ping-pong echo over two long delay lines. For each sample, process reads both lines,
 * passes each tap through two allpasses and a low-pass, then writes each side's result into the
 * opposite line. The input goes into ringA alone, so an echo is heard first on the left and one
 * pass later on the right. The line length from prepare bounds the delays, so prepare must run
 * before process.
 */
#include "dsp/effects/WanderingEcho.h"

#include "dsp/effects/EffectLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Keeps a delay's duration the same at any rate: 142 samples become 284 at 96 kHz, and fractions
// are cut off.
std::int64_t scaledLength (double fs, int samplesAt48k) { return (std::int64_t) (fs * samplesAt48k / 48000.0); }
}

double WanderingEcho::beatsFor (float choice, int numerator) noexcept
{
    const int bar = numerator < 2 ? 1 : numerator;
    // Converting a NaN or infinity to int is undefined, so such a choice falls back to 0, as
    // negative ones do below.
    const int c = std::isfinite (choice) ? (int) choice : 0;
    switch (c < 0 ? 0 : c)
    {
        case 0: return 0.5;
        case 1: return 0.75;
        case 2: return 1.0;
        case 3: return 1.5;
        case 4: return 2.0;
        case 5: return 3.0;
        case 6: return (double) bar;
        default: return 2.0 * bar;
    }
}

void WanderingEcho::prepare (ClaustroContext& context, int)
{
    const double fs = context.sampleRate;
    // At 48 kHz this asks for 600064 samples, which rounds up to 1048576, about 21.8 s.
    const int lineLength = fx::powerOfTwoAtLeast ((std::size_t) (12.5 * fs) + 64);
    ringA.allocate (lineLength);
    ringB.allocate (lineLength);

    const std::pair<Allpass*, int> diffusers[] { { &allpassA1, 142 }, { &allpassA2, 379 },
                                                 { &allpassB1, 163 }, { &allpassB2, 331 } };
    for (auto [ap, samples] : diffusers)
    {
        const auto d = scaledLength (fs, samples);
        ap->ring.allocate ((std::size_t) d + 4);
        ap->delay = d;
    }
}

void WanderingEcho::clearAllpasses() noexcept
{
    for (auto* ap : { &allpassA1, &allpassA2, &allpassB1, &allpassB2 })
        ap->ring.clear();
}

void WanderingEcho::reset (ClaustroContext& context)
{
    ringA.forget();
    ringB.forget();
    clearAllpasses();
    lowpassL = lowpassR = 0.0f;
    // Zero marks that no delay is set yet. Since wasActive is left alone here, this is what makes
    // process jump straight to its target after a reset.
    delaySmoothed = 0.0;
    mix = 0.0f;
    context.moduleLevels[12] = 0.0f;
}

void WanderingEcho::process (const float* values, const BlockControl& control, float* left, float* right, int n,
                             ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::peregrinoOn, pid::peregrinoMix);

    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            // The long lines read as empty at once; their old content is overwritten as they refill.
            ringA.forget();
            ringB.forget();
            clearAllpasses();
            lowpassL = lowpassR = 0.0f;
            delaySmoothed = 0.0;
            context.moduleLevels[12] = 0.0f;
            wasActive = false;
        }
        return;
    }

    const double fs = context.sampleRate;
    const double tempo = control.tempo >= 20.0 ? control.tempo : 20.0; // also catches NaN
    const double beats = beatsFor (values[pid::peregrinoTime], control.numerator);
    const double mask = (double) (ringA.length - 1);
    const double longest = mask - 64.0;
    // At 120 BPM and 48 kHz, 0.75 beats make 18000 samples. Two bars of 4/4 at 20 BPM would need
    // 1152000, more than a line of 1048576 holds, so the upper limit applies.
    const double targetDelay = std::clamp (beats * 60.0 / tempo * fs, 16.0, longest);

    if (! wasActive || delaySmoothed <= 0.0)
        delaySmoothed = targetDelay; // no glide on switch-on
    wasActive = true;

    const float feedback = fx::clamp (values[pid::peregrinoFeedback], 0.0f, 0.95f);
    const float walk = fx::clamp (values[pid::peregrinoWalk], 0.0f, 1.0f);
    // Staying below 1 keeps the allpasses stable. At 0 each one is a plain delay, so the diffusers
    // still add their lengths to the echo.
    const float g = 0.72f * walk;
    // Falls geometrically from 12 kHz to 2 kHz, passing about 4.9 kHz at half walk.
    const double cutoff = 12000.0 * std::pow (1.0 / 6.0, (double) walk);
    const float kLp = 1.0f - (float) std::exp (-twoPi * cutoff / fs);
    // A 120 ms time constant lets the read point slide to a new echo time instead of jumping and
    // clicking.
    const double kDelay = 1.0 - std::exp (-1.0 / (0.12 * fs));
    // At most 2.5 ms, or 120 samples at 48 kHz, swept at 0.23 Hz.
    const double wobbleDepth = 0.0025 * walk * fs;
    const double wobbleStep = 0.23 / fs;
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;
    // A wobble around a very short or very long echo must still read inside the line.
    const double lowestRead = 2.0, highestRead = mask - 3.0;
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;
        delaySmoothed += (targetDelay - delaySmoothed) * kDelay;

        wobblePhase += wobbleStep;
        if (wobblePhase >= 1.0)
            wobblePhase -= 1.0;
        double wobble;
        if (orlo::candel::scalarReference)
            wobble = std::sin (twoPi * wobblePhase);
        else
        {
            double unused;
            fx::sinCosSmall (twoPi * wobblePhase, wobble, unused);
        }
        const double w = wobble * wobbleDepth;

        // The wobble is added on one line and subtracted on the other, so the sides drift in
        // opposite directions.
        const float tapA = ringA.readCubic (std::clamp (delaySmoothed + w, lowestRead, highestRead));
        const float tapB = ringB.readCubic (std::clamp (delaySmoothed - w, lowestRead, highestRead));

        const float diffusedL = allpassA2.step (allpassA1.step (tapA, g), g);
        const float diffusedR = allpassB2.step (allpassB1.step (tapB, g), g);
        lowpassL += (diffusedL - lowpassL) * kLp;
        lowpassR += (diffusedR - lowpassR) * kLp;

        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        // The crossing happens here. With feedback at 0, ringB receives only silence and the echo
        // stays a single repeat on the left.
        ringA.write (fx::safeWrite (lowpassR * feedback + (inL + inR) * 0.5f));
        ringB.write (fx::safeWrite (lowpassL * feedback));

        gains.update (mix);
        left[i] = inL * gains.dry + lowpassL * gains.wet;
        right[i] = inR * gains.dry + lowpassR * gains.wet;
        peak = std::max (peak, std::max (std::abs (lowpassL), std::abs (lowpassR)));
    }

    // The meter rises at once and falls by at most 10% per block.
    context.moduleLevels[12] = std::max (context.moduleLevels[12] * 0.9f, peak);
}
