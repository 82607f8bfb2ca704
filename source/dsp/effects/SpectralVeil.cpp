/*
 * Smears the spectrum of a stereo signal over time and blends it with the undelayed input. The
 * stereo process writes each sample into the input rings, reads and clears one output slot, and
 * after every 512 samples runs a hop: windowed frame, forward transform, shape, inverse transform,
 * overlap-add further along the output rings. The scalarReference switch picks one transform pair
 * per channel with a plain loop, or one packed pair for both channels with SSE lanes. Both
 * channels share the hop counter, so their ring indices move in step.
 */
#include "dsp/effects/SpectralVeil.h"

#include "dsp/ScalarReference.h"
#include "dsp/SineTable.h"
#include "dsp/TptLanes.h"
#include "dsp/effects/EffectLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
// 1/2048 for the unscaled inverse, times 1/1.5 for the overlap of squared Hann windows at a hop of 512.
constexpr float overlapScale = 0.00032552084f;

void zero (std::vector<float>& v) { std::fill (v.begin(), v.end(), 0.0f); }
}

// All sizes are fixed sample counts, whatever the rate or block size. hold has one entry per bin
// from 0 to the middle, while re and im take the full frame because shape also fills the mirrored
// upper half.
void SpectralVeil::prepare (ClaustroContext&, int)
{
    if (! fft.isPrepared())
        fft.prepare();
    orlo::candel::sineTable(); // built here, not on the first hop

    for (auto& c : channel)
    {
        c.inputRing.assign (frameSize, 0.0f);
        c.outputRing.assign (outputSize, 0.0f);
        c.re.assign (frameSize, 0.0f);
        c.im.assign (frameSize, 0.0f);
        c.hold.assign (bins, 0.0f);
        c.inputIndex = c.outputIndex = 0;
    }
    packedRe.assign (frameSize, 0.0f);
    packedIm.assign (frameSize, 0.0f);
}

void SpectralVeil::reset (ClaustroContext& context)
{
    for (auto& c : channel)
    {
        zero (c.inputRing);
        zero (c.outputRing);
        zero (c.hold);
        c.inputIndex = c.outputIndex = 0;
    }
    hopCounter = 0;
    mix = 0.0f;
    context.moduleLevels[14] = 0.0f;
}

void SpectralVeil::process (const float* values, const BlockControl&, float* left, float* right, int n,
                            ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::mantoOn, pid::mantoMix);
    auto& c0 = channel[0];
    auto& c1 = channel[1];

    if (c0.inputRing.empty())
        return; // not prepared

    if (! fx::mixGateOpen (target, mix))
    {
        // The first closed block wipes the held magnitudes and the frames still waiting in the
        // output rings, so reopening does not replay the tail of an earlier sound.
        if (wasActive)
        {
            for (auto& c : channel)
            {
                zero (c.outputRing);
                zero (c.hold);
            }
            context.moduleLevels[14] = 0.0f;
            wasActive = false;
        }

        // With the history kept current, the first hop after reopening transforms a full frame of
        // recent sound. hopCounter stands still meanwhile, so that hop completes the interrupted
        // count.
        for (int i = 0; i < n; ++i)
        {
            c0.inputRing[(std::size_t) c0.inputIndex] = fx::finiteOrZero (left[i]);
            c0.inputIndex = (c0.inputIndex + 1) & (frameSize - 1);
            c1.inputRing[(std::size_t) c1.inputIndex] = fx::finiteOrZero (right[i]);
            c1.inputIndex = (c1.inputIndex + 1) & (frameSize - 1);
        }
        return;
    }

    wasActive = true;
    const float blur = fx::clamp (values[pid::mantoBlur], 0.1f, 12.0f);
    const float shimmer = fx::clamp (values[pid::mantoShimmer], 0.0f, 1.0f);
    const float mixCoefficient = context.mixCoefficient;
    fx::MixGains gains;
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        mix += (target - mix) * mixCoefficient;

        const float in[2] { fx::finiteOrZero (left[i]), fx::finiteOrZero (right[i]) };
        float read[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& c = channel[ch];
            c.inputRing[(std::size_t) c.inputIndex] = in[ch];
            c.inputIndex = (c.inputIndex + 1) & (frameSize - 1);
            read[ch] = c.outputRing[(std::size_t) c.outputIndex];
            // Frames are added into this ring, so a slot has to be zero again before the ring
            // comes round to it.
            c.outputRing[(std::size_t) c.outputIndex] = 0.0f;
            c.outputIndex = (c.outputIndex + 1) & (outputSize - 1);
        }

        // The hop runs after this sample's write, so inputIndex now points at the oldest sample of
        // the frame. A block longer than 512 can hold several hops.
        if (++hopCounter >= hopSize)
        {
            hopCounter = 0;
            // The new frame lands 1536 samples ahead of the read position.
            const int readPosition[2] { c0.outputIndex, c1.outputIndex };
            // The hop functions add at outputIndex, so it is moved for the call and then restored.
            // 1536 + 2048 = 3584 slots fit in the ring's 4096, so a frame cannot wrap onto the
            // slots read next. A sample comes out of the wet path 3584 samples after it went in.
            c0.outputIndex = (c0.outputIndex + 1536) & (outputSize - 1);
            c1.outputIndex = (c1.outputIndex + 1536) & (outputSize - 1);
            if (orlo::candel::scalarReference)
            {
                process (0, blur, shimmer, context);
                process (1, blur, shimmer, context);
            }
            else
            {
                processBoth (blur, shimmer, context);
            }
            c0.outputIndex = readPosition[0];
            c1.outputIndex = readPosition[1];
        }

        gains.update (mix);
        left[i] = in[0] * gains.dry + fx::safeWrite (read[0]) * gains.wet;
        right[i] = in[1] * gains.dry + fx::safeWrite (read[1]) * gains.wet;
        peak = std::max (peak, std::abs (read[0]));
    }

    // The fall is 0.95 per call, not per sample, so shorter blocks make the level drop faster in
    // time.
    context.moduleLevels[14] = std::max (context.moduleLevels[14] * 0.95f, peak);
}

void SpectralVeil::process (int ch, float blur, float shimmer, ClaustroContext& context) noexcept
{
    auto& c = channel[ch];
    float* re = c.re.data();
    float* im = c.im.data();

    for (int k = 0; k < frameSize; ++k)
    {
        re[k] = c.inputRing[(std::size_t) ((c.inputIndex + k) & (frameSize - 1))] * fft.window (k);
        im[k] = 0.0f;
    }

    fft.forward (re, im);
    shape (ch, blur, shimmer, context);
    fft.inverse (re, im);

    // The second windowing fades the frame's edges even after shape has changed the phases.
    // Together the two windows make the squared Hann that overlapScale allows for.
    for (int k = 0; k < frameSize; ++k)
        c.outputRing[(std::size_t) ((c.outputIndex + k) & (outputSize - 1))] += re[k] * fft.window (k) * overlapScale;
}

void SpectralVeil::processBoth (float blur, float shimmer, ClaustroContext& context) noexcept
{
    auto& c0 = channel[0];
    auto& c1 = channel[1];
    float* zr = packedRe.data();
    float* zi = packedIm.data();

    // Left as the real part, right as the imaginary part: one transform gives both spectra.
    for (int k = 0; k < frameSize; ++k)
    {
        const float w = fft.window (k);
        zr[k] = c0.inputRing[(std::size_t) ((c0.inputIndex + k) & (frameSize - 1))] * w;
        zi[k] = c1.inputRing[(std::size_t) ((c1.inputIndex + k) & (frameSize - 1))] * w;
    }
    fft.forward (zr, zi);

    // L[j] = (Z[j] + conj Z[N - j]) / 2, R[j] = (Z[j] - conj Z[N - j]) / 2i.
    for (int j = 0; j < bins; ++j)
    {
        // The mask pairs bin 0 with itself, since 2048 & 2047 = 0; bin 1 pairs with 2047, and bin
        // 1024 with itself.
        const int m = (frameSize - j) & (frameSize - 1);
        c0.re[(std::size_t) j] = 0.5f * (zr[j] + zr[m]);
        c0.im[(std::size_t) j] = 0.5f * (zi[j] - zi[m]);
        c1.re[(std::size_t) j] = 0.5f * (zi[j] + zi[m]);
        c1.im[(std::size_t) j] = 0.5f * (zr[m] - zr[j]);
    }

    // The unpacking stops at bin 1024, so the upper halves are stale until these calls write the
    // mirror. Both calls draw from the same noise source, so their order decides which values each
    // channel gets.
    shape (0, blur, shimmer, context);
    shape (1, blur, shimmer, context);

    // Both shaped spectra are of real signals, so left + i right transforms back to left in the
    // real part and right in the imaginary part.
    for (int k = 0; k < frameSize; ++k)
    {
        zr[k] = c0.re[(std::size_t) k] - c1.im[(std::size_t) k];
        zi[k] = c0.im[(std::size_t) k] + c1.re[(std::size_t) k];
    }
    fft.inverse (zr, zi);

    for (int k = 0; k < frameSize; ++k)
    {
        const float w = fft.window (k) * overlapScale;
        c0.outputRing[(std::size_t) ((c0.outputIndex + k) & (outputSize - 1))] += zr[k] * w;
        c1.outputRing[(std::size_t) ((c1.outputIndex + k) & (outputSize - 1))] += zi[k] * w;
    }
}

void SpectralVeil::shape (int ch, float blur, float shimmer, ClaustroContext& context) noexcept
{
    auto& c = channel[ch];
    float* re = c.re.data();
    float* im = c.im.data();
    // One hop's share of an exponential decay with blur as its time constant: at 48000 Hz and a
    // blur of 2, d = exp (-512 / 96000) = 0.9947. The clamp in process keeps blur above zero for
    // this division.
    const float d = std::exp (-(float) hopSize / (blur * (float) context.sampleRate));
    float* hold = c.hold.data();
    const float* sine = orlo::candel::sineTable();
    if (! orlo::candel::scalarReference)
    {
        shapeLanes (re, im, hold, d, shimmer, context);
        return;
    }
    for (int j = 0; j < bins; ++j)
    {
        const float raw = std::sqrt (re[j] * re[j] + im[j] * im[j]);
        // Scaling by 1 - d lets a steady magnitude settle at its own value, so a longer blur
        // reacts more slowly without growing louder.
        const float mag = raw * (1.0f - d);
        hold[j] = std::max (hold[j] * d + mag, mag);

        // These two bins are their own mirror partners and must be real for a real signal. They
        // draw no noise, which shapeLanes has to match.
        if (j == 0 || j == frameSize / 2)
        {
            re[j] = hold[j];
            im[j] = 0.0f;
            continue;
        }

        // The bin's own phase as a unit vector (the angle of 0 + 0i is 0), turned by the scatter of
        // u x shimmer x pi: the same as cos and sin of atan2 plus the scatter, without the atan2.
        float ux = 1.0f, uy = 0.0f;
        // A silent bin can still have a held tail, so it needs a direction; dividing by its zero
        // magnitude would put NaN into the frame.
        if (raw > 0.0f)
        {
            ux = re[j] / raw;
            uy = im[j] / raw;
        }
        // Counted in turns, so adding 0.25 gives the cosine. The noise is drawn even at zero
        // shimmer, so the sequence advances equally at any setting.
        const float turns = context.noise() * shimmer * 0.5f;
        if (turns != 0.0f)
        {
            const float sd = orlo::candel::sineIn (sine, turns), cd = orlo::candel::sineIn (sine, turns + 0.25f);
            const float turned = ux * cd - uy * sd;
            uy = uy * cd + ux * sd;
            ux = turned;
        }
        re[j] = ux * hold[j];
        im[j] = uy * hold[j];
        // Conjugate symmetry keeps the inverse real; without it processBoth would leak one channel
        // into the other.
        re[frameSize - j] = re[j];
        im[frameSize - j] = -im[j];
    }
}

// shape's loop four bins at a time: the noise is drawn first in bin order, each lane does the
// one-lane arithmetic of its bin, so the spectrum comes out the same to the bit.
void SpectralVeil::shapeLanes (float* re, float* im, float* hold, float d, float shimmer, ClaustroContext& context) noexcept
{
    constexpr int middle = frameSize / 2;
    auto edge = [&] (int j)
    {
        const float mag = std::sqrt (re[j] * re[j] + im[j] * im[j]) * (1.0f - d);
        hold[j] = std::max (hold[j] * d + mag, mag);
        re[j] = hold[j];
        im[j] = 0.0f;
    };
    edge (0);
    edge (middle);

    alignas (16) float turns[middle];
    for (int j = 1; j < middle; ++j)
        turns[j] = context.noise() * shimmer * 0.5f;
    turns[0] = 0.0f;

    const float* pairs = orlo::candel::sinePairTable();
    const __m128 vd = _mm_set1_ps (d), keep = _mm_set1_ps (1.0f - d), quarter = _mm_set1_ps (0.25f), zero = _mm_setzero_ps();
    // Bins 1..1023 in fours from bin 1 (the last four end at bin 1024, the middle, which is left
    // as edge() set it: its lane is computed and not stored).
    for (int j = 1; j < middle; j += 4)
    {
        const __m128 r = _mm_loadu_ps (re + j), i = _mm_loadu_ps (im + j);
        const __m128 raw = _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (r, r), _mm_mul_ps (i, i)));
        const __m128 mag = _mm_mul_ps (raw, keep);
        const __m128 h = fx::lanes::maxOf (_mm_add_ps (_mm_mul_ps (_mm_loadu_ps (hold + j), vd), mag), mag);

        const __m128 some = _mm_cmpgt_ps (raw, zero);
        // The division runs in all four lanes, so a zero magnitude gives NaN there; the mask
        // discards it and puts in the unit vector (1, 0).
        __m128 ux = _mm_or_ps (_mm_and_ps (some, _mm_div_ps (r, raw)), _mm_andnot_ps (some, _mm_set1_ps (1.0f)));
        __m128 uy = _mm_and_ps (some, _mm_div_ps (i, raw));

        // At j = 1021 a plain load would read turns[1024], one past the end of the array.
        const __m128 t = j + 3 < middle ? _mm_loadu_ps (turns + j) : _mm_setr_ps (turns[j], turns[j + 1], turns[j + 2], 0.0f);
        const __m128 turning = _mm_cmpneq_ps (t, zero);
        if (_mm_movemask_ps (turning) != 0)
        {
            const __m128 sd = lanes::sineIn (pairs, t), cd = lanes::sineIn (pairs, _mm_add_ps (t, quarter));
            const __m128 tx = _mm_sub_ps (_mm_mul_ps (ux, cd), _mm_mul_ps (uy, sd));
            const __m128 ty = _mm_add_ps (_mm_mul_ps (uy, cd), _mm_mul_ps (ux, sd));
            ux = _mm_or_ps (_mm_and_ps (turning, tx), _mm_andnot_ps (turning, ux));
            uy = _mm_or_ps (_mm_and_ps (turning, ty), _mm_andnot_ps (turning, uy));
        }
        const __m128 outRe = _mm_mul_ps (ux, h), outIm = _mm_mul_ps (uy, h);

        alignas (16) float hr[4], rr[4], ri[4];
        _mm_store_ps (hr, h);
        _mm_store_ps (rr, outRe);
        _mm_store_ps (ri, outIm);
        const int count = std::min (4, middle - j);
        for (int l = 0; l < count; ++l)
        {
            hold[j + l] = hr[l];
            re[j + l] = rr[l];
            im[j + l] = ri[l];
            // The mirror lands on bins 1025 to 2047, above everything the loop loads, so no later
            // group reads a changed value.
            re[frameSize - j - l] = rr[l];
            im[frameSize - j - l] = -ri[l];
        }
    }
}
