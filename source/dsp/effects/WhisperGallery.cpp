/*
 * Reads six evenly spaced taps from one mono delay line and places them around a slowly turning
 * circle. A tap's direction sets its brightness, level and pan, and the last tap feeds back into
 * the line. The process method handles the mix gate and the per-block coefficients, then runs
 * either its plain loop or processLanes. Both call writeFront first for each sample and carry
 * tapState, feedback and phase from one block to the next.
 */
#include "dsp/effects/WhisperGallery.h"

#include "dsp/SineTable.h"
#include "dsp/effects/EffectLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
constexpr double twoPi = 6.283185307179586;
}

void WhisperGallery::prepare (ClaustroContext& context, int)
{
    // The farthest tap lies 6 x 0.38 = 2.28 s back, so 2.6 s leaves room. At 48 kHz the request of
    // 124816 samples rounds up to 131072.
    ring.allocate (fx::powerOfTwoAtLeast ((std::size_t) (2.6 * context.sampleRate) + 16));
}

void WhisperGallery::reset (ClaustroContext&)
{
    ring.forget();
    std::fill (std::begin (tapState), std::end (tapState), 0.0f);
    feedback = 0.0f;
    lowpass260 = 0.0f;
    mix = 0.0f;
}

// Advances the state both loops share by one sample. It must run before the taps are read: it
// stores the feedback left by the previous sample, and sets the mix and phase the rest of the
// sample uses.
inline void WhisperGallery::writeFront (float target, float mixCoefficient, double step, float k260, float inL, float inR) noexcept
{
    mix += (target - mix) * mixCoefficient;
    phase = fx::frac (phase + step);
    const float mono = (inL + inR) * 0.5f;
    // Subtracting this low-pass from the mono input leaves a high-pass at 260 Hz. The feedback
    // joins after that filter, so it is not thinned again on each round.
    lowpass260 += (mono - lowpass260) * k260;
    ring.write (fx::safeWrite (mono - lowpass260 + feedback));
}

void WhisperGallery::process (const float* values, const BlockControl&, float* left, float* right, int n,
                              ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::susurroOn, pid::susurroMix);

    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            ring.forget();
            feedback = 0.0f;
            std::fill (std::begin (tapState), std::end (tapState), 0.0f);
            wasActive = false;
        }
        return;
    }

    wasActive = true;

    const double fs = context.sampleRate;
    // Up to 0.35 turns per second either way, so the fastest full circle takes about 2.9 s; at 0
    // the taps stand still.
    const double step = fx::clamp (values[pid::susurroTurn], -1.0f, 1.0f) * 0.35 / fs;
    // The gap between taps runs from 50 ms to 380 ms, or 2400 to 18240 samples at 48 kHz.
    const double spacing = (fx::clamp (values[pid::susurroDome], 0.0f, 1.0f) * 0.33 + 0.05) * fs;
    const float k260 = fx::onePoleCoefficient (260.0f, fs);
    const float kFront = fx::onePoleCoefficient (11000.0f, fs);
    const float kBack = fx::onePoleCoefficient (2600.0f, fs);
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;

    // The six taps sit 60 degrees apart: rotate the first tap's direction instead of six sine pairs.
    const float stepCos = 0.5f, stepSin = 0.8660254f;

    if (! orlo::candel::scalarReference)
    {
        processLanes (target, step, spacing, k260, kFront, kBack, left, right, n, context);
        context.moduleLevels[15] = (float) phase;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        writeFront (target, mixCoefficient, step, k260, inL, inR);

        const float angle = (float) (twoPi * phase);
        float c = std::cos (angle);
        float s = std::sin (angle);
        float accL = 0.0f, accR = 0.0f, amp = 0.8f;

        for (int j = 0; j < taps; ++j)
        {
            const float value = ring.readCubic ((j + 1) * spacing);
            // Taps in the front half share the bright coefficient. Behind, it blends from kFront
            // at c = 0 to kBack at c = -1, so nothing jumps as a tap crosses the side.
            const float coef = c > 0.0f ? kFront : (c + 1.0f) * (kFront - kBack) + kBack;
            tapState[j] += (value - tapState[j]) * coef;

            // A tap straight ahead keeps its full amp and one straight behind keeps 55% of it.
            const float level = amp * ((c * 0.5f + 0.5f) * 0.45f + 0.55f);
            const float t = tapState[j] * level;
            // The squared pan gains add up to 1, keeping power steady around the circle. The
            // repeated rotation can round s slightly past 1, and the max stops the square root
            // from turning that into NaN.
            accL += t * std::sqrt (std::max (0.0f, (1.0f - s) * 0.5f));
            accR += t * std::sqrt (std::max (0.0f, (1.0f + s) * 0.5f));
            // Later taps are quieter: 0.8, 0.624, 0.487 and so on, down to about 0.23 for the
            // sixth.
            amp *= 0.78f;

            // Held in a temporary because the new sine still needs the old cosine.
            const float nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
        }

        // Taken before level and pan, so the strength of the recirculation does not change
        // directly with where the last tap points.
        feedback = tapState[taps - 1] * 0.42f;

        gains.update (mix);
        left[i] = inL * gains.dry + accL * 0.9f * gains.wet;
        right[i] = inR * gains.dry + accR * 0.9f * gains.wet;
    }

    context.moduleLevels[15] = (float) phase;
}

// The six taps side by side in two registers (lanes 6 and 7 idle). The taps' delays stand still
// through the block, so each read's whole and fractional parts are worked out once; each lane does
// the one-lane arithmetic of its tap and the pans' products are added in tap order, so the samples
// are the same to the bit.
void WhisperGallery::processLanes (float target, double step, double spacing, float k260, float kFront, float kBack,
                                   float* left, float* right, int n, ClaustroContext& context) noexcept
{
    constexpr int lanes = 8;
    int whole[taps];
    // The zeros matter for lanes 6 and 7: with an amp of 0 they contribute nothing.
    alignas (16) float frac[lanes] {}, amp[lanes] {}, state[lanes] {};
    float a = 0.8f;
    for (int j = 0; j < taps; ++j)
    {
        // LazyLine::readCubic's split of the delay.
        const double d = (j + 1) * spacing;
        // A delay of 2400.75 splits into 2400 and 0.75. The floor of 2 keeps the nearest read
        // below, at whole - 2, from going negative.
        whole[j] = d < 2.0 ? 2 : (int) d;
        frac[j] = d < 2.0 ? 0.0f : (float) (d - (double) whole[j]);
        amp[j] = a;
        a *= 0.78f;
        state[j] = tapState[j];
    }
    // The filter states live in registers for the whole block and return to tapState after the
    // loop.
    __m128 vState[2], vFrac[2], vAmp[2];
    for (int g = 0; g < 2; ++g)
    {
        vState[g] = _mm_load_ps (state + 4 * g);
        vFrac[g] = _mm_load_ps (frac + 4 * g);
        vAmp[g] = _mm_load_ps (amp + 4 * g);
    }
    const __m128 front = _mm_set1_ps (kFront), back = _mm_set1_ps (kBack), span = _mm_set1_ps (kFront - kBack);
    const __m128 one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f), zero = _mm_setzero_ps();

    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;
    const float stepCos = 0.5f, stepSin = 0.8660254f;
    const float* table = orlo::candel::sineTable();
    for (int i = 0; i < n; ++i)
    {
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        writeFront (target, mixCoefficient, step, k260, inL, inR);

        alignas (16) float cs[lanes] {}, sn[lanes] {}, ym1[lanes] {}, y0[lanes] {}, y1[lanes] {}, y2[lanes] {};
        // A cosine is the sine a quarter turn ahead, so one table serves both.
        float c = orlo::candel::sineIn (table, (float) phase + 0.25f);
        float s = orlo::candel::sineOfPhase (table, (float) phase);
        // This part stays scalar because each direction is built from the previous tap's, and each
        // tap reads a different place in the ring.
        for (int j = 0; j < taps; ++j)
        {
            cs[j] = c;
            sn[j] = s;
            const float nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
            // Four neighbouring samples for the cubic read; a whole part of 2400 takes back(2398)
            // to back(2401).
            ym1[j] = ring.back (whole[j] - 2);
            y0[j] = ring.back (whole[j] - 1);
            y1[j] = ring.back (whole[j]);
            y2[j] = ring.back (whole[j] + 1);
        }

        alignas (16) float toL[lanes], toR[lanes];
        for (int g = 0; g < 2; ++g)
        {
            const __m128 vc = _mm_load_ps (cs + 4 * g), vs = _mm_load_ps (sn + 4 * g);
            const __m128 value = fx::lanes::cubic (_mm_load_ps (ym1 + 4 * g), _mm_load_ps (y0 + 4 * g), _mm_load_ps (y1 + 4 * g),
                                                   _mm_load_ps (y2 + 4 * g), vFrac[g]);

            // The comparison gives all-ones or all-zeros lanes that select between the two
            // coefficients, so both are computed. A cosine of exactly 0 takes the blended one, as
            // in the plain loop.
            const __m128 ahead = _mm_cmpgt_ps (vc, zero);
            const __m128 coef = _mm_or_ps (_mm_and_ps (ahead, front),
                                           _mm_andnot_ps (ahead, _mm_add_ps (_mm_mul_ps (_mm_add_ps (vc, one), span), back)));
            vState[g] = _mm_add_ps (vState[g], _mm_mul_ps (_mm_sub_ps (value, vState[g]), coef));

            const __m128 level = _mm_mul_ps (vAmp[g], _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (vc, half), half), _mm_set1_ps (0.45f)),
                                                                  _mm_set1_ps (0.55f)));
            const __m128 sent = _mm_mul_ps (vState[g], level);
            const __m128 panL = _mm_sqrt_ps (fx::lanes::maxOf (zero, _mm_mul_ps (_mm_sub_ps (one, vs), half)));
            const __m128 panR = _mm_sqrt_ps (fx::lanes::maxOf (zero, _mm_mul_ps (_mm_add_ps (one, vs), half)));
            _mm_store_ps (toL + 4 * g, _mm_mul_ps (sent, panL));
            _mm_store_ps (toR + 4 * g, _mm_mul_ps (sent, panR));
        }
        float accL = 0.0f, accR = 0.0f;
        for (int j = 0; j < taps; ++j)
        {
            accL += toL[j];
            accR += toR[j];
        }
        // Lane 1 of the second register is tap index 5, the last one; the shuffle brings it to
        // lane 0, the lane that can be read out as a float.
        feedback = _mm_cvtss_f32 (_mm_shuffle_ps (vState[1], vState[1], _MM_SHUFFLE (1, 1, 1, 1))) * 0.42f;

        gains.update (mix);
        left[i] = inL * gains.dry + accL * 0.9f * gains.wet;
        right[i] = inR * gains.dry + accR * 0.9f * gains.wet;
    }

    // Without this store the next block would start from stale filter states and the taps would
    // click.
    for (int g = 0; g < 2; ++g)
        _mm_store_ps (state + 4 * g, vState[g]);
    for (int j = 0; j < taps; ++j)
        tapState[j] = state[j];
}
