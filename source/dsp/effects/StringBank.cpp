/*
 * Resonates twelve tuned strings, one per pitch class, from the mono input and a little noise.
 * Each string is a delay ring with a one-pole low-pass in its feedback path, and its input opens
 * while the matching pitch class level in the block control is high enough. process works out the
 * per-string values once per block, then hands them to the one-lane loop or to processLanes, which
 * share the strings' stored state. prepare sizes the rings and calls reset, which sets the tuning
 * and panning that process relies on.
 */
#include "dsp/effects/StringBank.h"

#include "dsp/effects/EffectLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>

void StringBank::prepare (ClaustroContext& context, int)
{
    // Long enough for anything down to 150 Hz. The lowest string, G3 at about 196 Hz, needs 245
    // samples at 48000 Hz, and this asks for 328.
    const auto minLength = (std::size_t) (int) (context.sampleRate / 150.0) + 8;
    for (auto& s : strings)
        s.ring.allocate (minLength);
    reset (context);
}

void StringBank::reset (ClaustroContext& context)
{
    constexpr double pi = 3.14159265358979323846;
    for (int k = 0; k < numStrings; ++k)
    {
        // C..F# sit in the fourth octave, G..B in the third: G3 to F#4 from low to high.
        const int note = k < 7 ? 60 + k : 48 + k;
        // Equal temperament around A = 440 Hz at note 69: k = 9 is note 57, an octave lower, so
        // 220 Hz and 218.2 samples at 48000 Hz.
        stringHz[k] = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        strings[k].delayLength = context.sampleRate / stringHz[k];
        // Steps of 210 degrees throw neighbouring notes to different places: k = 1 gives -0.5, k =
        // 2 gives 0.87, k = 3 gives -1. The next line turns rounding residue, as at k = 6, into an
        // exact centre.
        const double pan = std::sin (7.0 * pi * k / 6.0);
        strings[k].pan = (float) (std::abs (pan) < 1.0e-9 ? 0.0 : pan);
    }
    clearStrings (context);
    mix = 0.0f;
}

void StringBank::clearStrings (ClaustroContext& context) noexcept
{
    for (auto& s : strings)
    {
        s.ring.clear();
        s.loopState = 0.0f;
        s.envelope = 0.0f;
        s.peak = 0.0f;
    }
    for (int k = 0; k < numStrings; ++k)
        context.moduleLevels[k] = 0.0f;
}

void StringBank::process (const float* values, const BlockControl& control, float* left, float* right, int n,
                          ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::eolicaOn, pid::eolicaMix);
    if (! fx::mixGateOpen (target, mix))
    {
        // Clears once as the effect closes, so the strings start silent when it opens again and
        // idle blocks cost almost nothing.
        if (wasActive)
        {
            clearStrings (context);
            wasActive = false;
        }
        return;
    }

    wasActive = true;
    const double fs = context.sampleRate;
    const float ring = fx::clamp (values[pid::eolicaRing], 0.5f, 20.0f);
    // An 8 Hz one-pole, a time constant of about 20 ms, so the gates open and close without
    // clicks.
    const float envCoef = 1.0f - (float) std::exp (-2.0 * 3.14159265358979323846 * 8.0 / fs);

    float feedback[numStrings], excite[numStrings], delay[numStrings], gate[numStrings], pl[numStrings], pr[numStrings];
    const float bright = fx::clamp (values[pid::eolicaBright], 0.0f, 1.0f);
    // The loop low-pass cuts where it cuts at the voicing rate: opened by a higher rate, it would ring
    // the strings longer and louder.
    const float a = fx::voicedOnePoleStep (0.85f * bright * bright + 0.12f, fs);
    const float breath = 0.004f * fx::bandNoiseGain (fs);
    const float comp = (1.0f - a) / a; // the loop low-pass delays by this much; take it off the length

    for (int k = 0; k < numStrings; ++k)
    {
        const auto& s = strings[k];
        // Drops the string 60 dB in ring seconds, counted per trip round the loop. For 220 Hz and
        // a ring of 5 this is 10^(-3 / 1100) = 0.9937. It uses the full length, because the
        // low-pass delay taken off below is still part of the trip.
        feedback[k] = (float) std::pow (10.0, -3.0 * s.delayLength / ((double) ring * fs));
        // A longer ring builds up more energy, so its input is cut in proportion: a feedback of
        // 0.9937 gives about 0.044.
        excite[k] = (1.0f - feedback[k]) * 7.0f;
        // With a = 0.5 the low-pass delays low frequencies by one sample, so the read moves one
        // sample nearer and the pitch holds as the brightness changes.
        delay[k] = std::max ((float) s.delayLength - comp, 2.0f);
        // The gate acts on what goes into the string and not on its feedback, so a note that ends
        // rings out by itself.
        gate[k] = control.pitchClassLevel[k] > 0.05f ? 1.0f : 0.0f;
        // The two gains add up to 1. A pan of -1 gives 0.95 left and 0.05 right, so no string is
        // wholly on one side.
        pl[k] = 0.5f - 0.45f * s.pan;
        pr[k] = 0.5f + 0.45f * s.pan;
    }

    if (! orlo::candel::scalarReference)
    {
        processLanes (target, a, breath, envCoef, feedback, excite, delay, gate, pl, pr, left, right, n, context);
    }
    else
    {
        const float c = context.mixCoefficient;
        for (int i = 0; i < n; ++i)
        {
            mix += (target - mix) * c;
            const float inL = fx::finiteOrZero (left[i]);
            const float inR = fx::finiteOrZero (right[i]);
            const float mono = (inL + inR) * 0.5f;
            float accL = 0.0f, accR = 0.0f;

            for (int k = 0; k < numStrings; ++k)
            {
                auto& s = strings[k];
                s.envelope += (gate[k] - s.envelope) * envCoef;
                // Read before this sample's write, and panned to the output before the low-pass
                // and feedback are applied.
                const float x = s.ring.readLinear (delay[k]);
                const float u = context.noise();
                s.loopState += (x - s.loopState) * a;
                s.ring.write (fx::safeWrite ((mono + breath * u) * s.envelope * excite[k] + feedback[k] * s.loopState));
                s.peak = std::max (s.peak * 0.9995f, std::abs (x));
                accL += x * pl[k];
                accR += x * pr[k];
            }

            const float dryGain = std::cos (mix * fx::halfPi);
            const float wetGain = std::sin (mix * fx::halfPi) * 0.9f;
            left[i] = inL * dryGain + accL * wetGain;
            right[i] = inR * dryGain + accR * wetGain;
        }
    }

    // Scaled so that a string peak of one third already shows as a full level.
    for (int k = 0; k < numStrings; ++k)
        context.moduleLevels[k] = std::min (strings[k].peak * 3.0f, 1.0f);
}

// The strings four at a time in SSE2 lanes. Every lane does what the one-lane loop does for its
// string, the noise is drawn in string order before the lanes run, and the pans' products are added
// in string order, so the samples are the same to the bit.
void StringBank::processLanes (float target, float a, float breath, float envCoef, const float* feedback, const float* excite,
                               const float* delay, const float* gate, const float* pl, const float* pr, float* left,
                               float* right, int n, ClaustroContext& context) noexcept
{
    // numStrings must be a multiple of four, or the strings left over would be skipped by the
    // lanes.
    constexpr int groups = numStrings / 4;
    alignas (16) float env[numStrings], loop[numStrings], peak[numStrings], frac[numStrings];
    std::int64_t back[numStrings];
    // The state is copied out of the strings for the block and goes back after the sample loop.
    // Until then their envelope, loopState and peak are out of date; the rings alone are kept
    // current.
    for (int k = 0; k < numStrings; ++k)
    {
        env[k] = strings[k].envelope;
        loop[k] = strings[k].loopState;
        peak[k] = strings[k].peak;
        back[k] = (std::int64_t) delay[k]; // the delays stand still through the block: so do the reads' offsets
        frac[k] = delay[k] - (float) back[k];
    }

    __m128 vEnv[groups], vLoop[groups], vPeak[groups], vGate[groups], vExcite[groups], vFeedback[groups], vFrac[groups],
        vPl[groups], vPr[groups];
    for (int g = 0; g < groups; ++g)
    {
        vEnv[g] = _mm_load_ps (env + 4 * g);
        vLoop[g] = _mm_load_ps (loop + 4 * g);
        vPeak[g] = _mm_load_ps (peak + 4 * g);
        vFrac[g] = _mm_load_ps (frac + 4 * g);
        vGate[g] = _mm_loadu_ps (gate + 4 * g);
        vExcite[g] = _mm_loadu_ps (excite + 4 * g);
        vFeedback[g] = _mm_loadu_ps (feedback + 4 * g);
        vPl[g] = _mm_loadu_ps (pl + 4 * g);
        vPr[g] = _mm_loadu_ps (pr + 4 * g);
    }
    const __m128 vEnvCoef = _mm_set1_ps (envCoef), vA = _mm_set1_ps (a), vDecay = _mm_set1_ps (0.9995f),
                 vNoiseScale = _mm_set1_ps (breath);

    const float c = context.mixCoefficient;
    fx::MixGains gains;
    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * c;
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        const __m128 mono = _mm_set1_ps ((inL + inR) * 0.5f);

        alignas (16) float u[numStrings], y0[numStrings], y1[numStrings], toL[numStrings], toR[numStrings], written[numStrings];
        for (int k = 0; k < numStrings; ++k)
        {
            u[k] = context.noise();
            const auto& r = strings[k].ring;
            // The two neighbours for the linear blend: a delay of 218.25 reads 218 and 219 and
            // mixes with frac = 0.25. Gathering all the reads ahead of the writes is harmless, as
            // each string has its own ring.
            y0[k] = r.at (back[k]);
            y1[k] = r.at (back[k] + 1);
        }

        for (int g = 0; g < groups; ++g)
        {
            vEnv[g] = _mm_add_ps (vEnv[g], _mm_mul_ps (_mm_sub_ps (vGate[g], vEnv[g]), vEnvCoef));
            const __m128 lo = _mm_load_ps (y0 + 4 * g);
            const __m128 x = _mm_add_ps (lo, _mm_mul_ps (_mm_sub_ps (_mm_load_ps (y1 + 4 * g), lo), vFrac[g]));
            vLoop[g] = _mm_add_ps (vLoop[g], _mm_mul_ps (_mm_sub_ps (x, vLoop[g]), vA));
            const __m128 drive = _mm_add_ps (mono, _mm_mul_ps (vNoiseScale, _mm_load_ps (u + 4 * g)));
            const __m128 t = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (drive, vEnv[g]), vExcite[g]), _mm_mul_ps (vFeedback[g], vLoop[g]));
            _mm_store_ps (written + 4 * g, fx::lanes::safeWrite (t));
            vPeak[g] = fx::lanes::maxOf (_mm_mul_ps (vPeak[g], vDecay), fx::lanes::absOf (x));
            _mm_store_ps (toL + 4 * g, _mm_mul_ps (x, vPl[g]));
            _mm_store_ps (toR + 4 * g, _mm_mul_ps (x, vPr[g]));
        }

        // Added one by one and not as lanes, because float sums depend on their order.
        float accL = 0.0f, accR = 0.0f;
        for (int k = 0; k < numStrings; ++k)
        {
            strings[k].ring.write (written[k]);
            accL += toL[k];
            accR += toR[k];
        }

        gains.update (mix);
        const float wetGain = gains.wet * 0.9f;
        left[i] = inL * gains.dry + accL * wetGain;
        right[i] = inR * gains.dry + accR * wetGain;
    }

    // Without this write-back the next block would restart its envelopes, filters and peaks from
    // old values.
    for (int g = 0; g < groups; ++g)
    {
        _mm_store_ps (env + 4 * g, vEnv[g]);
        _mm_store_ps (loop + 4 * g, vLoop[g]);
        _mm_store_ps (peak + 4 * g, vPeak[g]);
    }
    for (int k = 0; k < numStrings; ++k)
    {
        strings[k].envelope = env[k];
        strings[k].loopState = loop[k];
        strings[k].peak = peak[k];
    }
}
