#include "dsp/effects/SpaceReverb.h"

#include "dsp/SineTable.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double diffuserMs[4] = { 4.77, 3.59, 12.73, 9.31 };
constexpr double lineMs[8] = { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };

struct SpaceRow
{
    float sizeBase, sizeSpan, diffusion, modDepth, dampBase, maxDecay;
};

// HALL, ROOM, PLATE, SPRING (its tank uses none of this), SHIMMER, CLOUD.
constexpr SpaceRow spaceRows[6] = {
    { 0.4f, 1.8f, 0.65f, 6.0f, 1.0f, 30.0f },
    { 0.22f, 0.55f, 0.6f, 2.0f, 1.15f, 2.5f },
    { 0.35f, 0.75f, 0.78f, 3.0f, 0.35f, 30.0f },
    { 0.18f, 0.3f, 0.55f, 1.0f, 0.6f, 6.0f },
    { 0.6f, 1.55f, 0.7f, 8.0f, 0.7f, 30.0f },
    { 0.8f, 1.4f, 0.8f, 28.0f, 0.9f, 30.0f },
};

inline double frac (double x) noexcept { return x - std::floor (x); }

// Reads a line of exact length at a fractional position, linearly.
inline float readAt (const fx::LazyLine& l, float pos) noexcept
{
    while (pos < 0.0f)
        pos += (float) l.length;
    const int i = (int) pos;
    const float f = pos - (float) i;
    const int i0 = i >= l.length ? i - l.length : i;
    const int i1 = (i0 + 1 == l.length) ? 0 : i0 + 1;
    const float a = l.at (i0);
    return a + (l.at (i1) - a) * f;
}
} // namespace

void SpaceReverb::prepare (double sampleRate, int)
{
    fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    preDelay.allocate ((int) (0.26 * fs) + 8);
    for (int d = 0; d < numDiffusers; ++d)
        diffuser[d].assign ((size_t) std::max (1, (int) std::lround (fs * diffuserMs[d] / 1000.0)), 0.0f);
    for (int j = 0; j < numLines; ++j)
        line[j].allocate ((int) (lineMs[j] * 2.2 * fs / 1000.0) + 64);
    shimmerRing.allocate ((int) (0.1 * fs) + 8);
    springTank.prepare (fs);
    wetCoefficient = 1.0f - std::exp (-1.0f / (0.03f * (float) fs));
    wetLevel = 0.0f;
    reset();
}

void SpaceReverb::reset()
{
    preDelay.forget();
    for (int d = 0; d < numDiffusers; ++d)
    {
        std::fill (diffuser[d].begin(), diffuser[d].end(), 0.0f);
        diffuserIndex[d] = 0;
    }
    for (int j = 0; j < numLines; ++j)
    {
        line[j].forget();
        damping[j] = 0.0f;
    }
    lfoPhase = 0.0;
    lfoPhaseFast = 0.0;
    springTank.reset();
    shimmerRing.forget();
    shimmerPhase = 0.0;
    reverbMono = 0.0f;
    shimmerLowpass = 0.0f;
    shimmerOut = 0.0f;
}

int SpaceReverb::preDelaySamples (const float* values) const noexcept
{
    const int pd = (int) (fs * (double) fx::clamp (values[pid::spacePre], 0.0f, 250.0f) / 1000.0);
    return std::clamp (pd, 0, preDelay.length - 2);
}

bool SpaceReverb::process (const float* values, const BlockControl&, const float* mixL, const float* mixR,
                           float* wetL, float* wetR, int n) noexcept
{
    const float target = fx::mixTarget (values, pid::spaceOn, pid::spaceMix);
    const bool active = fx::mixGateOpen (target, wetLevel);
    for (int i = 0; i < n; ++i)
        wetLevel += (target - wetLevel) * wetCoefficient;

    if (! active)
    {
        if (lastType != -2)
        {
            reset();
            lastType = -2;
        }
        return false;
    }

    std::fill (wetL, wetL + n, 0.0f);
    std::fill (wetR, wetR + n, 0.0f);
    const int T = (int) values[pid::spaceType];
    if (line[0].isAllocated())
    {
        const int t = std::clamp (T, 0, 5);
        if (t != currentType)
        {
            currentType = t;
            reset();
        }

        if (T == spring)
        {
            if (springTank.isPrepared())
            {
                SpringTank::Settings s;
                s.decay = values[pid::spaceDecay];
                s.size = values[pid::spaceSize];
                s.preDelay = preDelaySamples (values);
                s.sizeCoef = fx::onePoleCoefficient (2.0f, fs);
                springTank.process (s, mixL, mixR, wetL, wetR, n, preDelay, sizeSmoothed);
            }
            reverbMono = 0.0f; // the shimmer never follows a spring
        }
        else
        {
            runNetwork (values, t, T, mixL, mixR, wetL, wetR, n);
        }
    }
    lastType = T;
    return true;
}

void SpaceReverb::runNetwork (const float* values, int row, int T, const float* mixL, const float* mixR,
                              float* wetL, float* wetR, int n) noexcept
{
    const auto& p = spaceRows[row];
    const float spaceDecay = values[pid::spaceDecay];
    const float decay = spaceDecay < 0.2f ? 0.2f : std::min (spaceDecay, p.maxDecay);
    const float dampCoef = 1.0f - 0.85f * fx::clamp (0.38f * p.dampBase, 0.0f, 1.0f);
    const float g = p.diffusion;
    const float sizeCoef = fx::onePoleCoefficient (2.0f, fs);
    const int pd = preDelaySamples (values);
    const double rate = T >= 5 ? 0.17 : 0.31;
    const bool isShimmer = T == shimmer;
    const float grain = (float) (0.045 * fs);
    const float hpCoef = fx::onePoleCoefficient (300.0f, fs);
    const float sizeTarget = fx::clamp (values[pid::spaceSize], 0.0f, 1.0f);
    // Each line loses 60 dB per decay seconds of its own delay: gain = exp (decayPerSample * delay).
    const float decayPerSample = (float) (-3.0 * 2.302585092994046 / (fs * (double) decay));
    const float msToSamples = (float) (fs / 1000.0);

    const bool plain = orlo::candel::scalarReference;
    const float* table = orlo::candel::sineTable();
    float modGain[numLines] {};
    if (T < 5)
    {
        modGain[0] = p.modDepth;
        modGain[5] = p.modDepth;
    }
    else
    {
        for (int j = 0; j < numLines; ++j)
            modGain[j] = (0.6f + 0.08f * (float) j) * p.modDepth;
    }

    for (int i = 0; i < n; ++i)
    {
        sizeSmoothed += (sizeTarget - sizeSmoothed) * sizeCoef;
        const float scale = std::min (sizeSmoothed * p.sizeSpan + p.sizeBase, 2.2f);

        float x = fx::finiteOrZero ((mixL[i] + mixR[i]) * 0.5f);
        shimmerOut = 0.0f;

        if (isShimmer)
        {
            shimmerRing.write (reverbMono);
            const float writePos = (float) (shimmerRing.index == 0 ? shimmerRing.length - 1 : shimmerRing.index - 1);
            float shifted = 0.0f;
            for (double head : { shimmerPhase, shimmerPhase + 0.5 })
            {
                const float ph = (float) frac (head);
                const float value = readAt (shimmerRing, writePos - ((1.0f - ph) * grain + 2.0f));
                shifted += value * (1.0f - std::abs (2.0f * ph - 1.0f));
            }
            shimmerPhase = frac (shimmerPhase + 1.0 / (double) grain);
            shimmerLowpass += (shifted - shimmerLowpass) * hpCoef;
            shimmerOut = shifted - shimmerLowpass;
            const float u = fx::clamp (2.0f * shimmerOut, -3.0f, 3.0f);
            x += fx::rationalClip (u);
        }

        preDelay.write (x);
        float y = preDelay.back (pd);

        for (int d = 0; d < numDiffusers; ++d)
        {
            auto& buf = diffuser[d];
            auto& idx = diffuserIndex[d];
            const float v = buf[(size_t) idx] - g * y;
            buf[(size_t) idx] = fx::finiteOrZero (y + g * v);
            if (++idx == (int) buf.size())
                idx = 0;
            y = v;
        }

        float mu, mz;
        if (plain)
        {
            mu = (float) std::sin (twoPi * lfoPhase);
            mz = (float) std::sin (twoPi * lfoPhaseFast + 1.1);
        }
        else
        {
            mu = orlo::candel::sineOfPhase (table, (float) lfoPhase);
            mz = orlo::candel::sineIn (table, (float) (lfoPhaseFast + 1.1 / twoPi));
        }
        lfoPhase = frac (lfoPhase + rate / fs);
        lfoPhaseFast = frac (lfoPhaseFast + 1.53 * rate / fs);

        // A line's loss only moves with SIZE between the small swings of its modulation: the
        // unmodulated loss is kept while SIZE stands still, and the swing's own factor comes from
        // a short series (its exponent stays below about 0.015, where four terms are exact to
        // the last bit of a float).
        if (! plain && (scale != lossScale || decayPerSample != lossDecay || msToSamples != lossRate))
        {
            lossScale = scale;
            lossDecay = decayPerSample;
            lossRate = msToSamples;
            for (int j = 0; j < numLines; ++j)
                restingLoss[j] = std::exp (decayPerSample * ((float) lineMs[j] * scale * msToSamples));
        }

        float e[numLines];
        for (int j = 0; j < numLines; ++j)
        {
            const float mod = T < 5 ? (j == 0 ? mu : mz) : ((j & 1) ? mu : mz);
            const float resting = (float) lineMs[j] * scale * msToSamples;
            const float swung = resting + modGain[j] * mod;
            const float dj = fx::clamp (swung, 2.0f, (float) (line[j].length - 4));
            const float read = readAt (line[j], (float) line[j].index - dj);
            damping[j] += (read - damping[j]) * dampCoef;
            float loss;
            if (plain || dj != swung)
            {
                loss = std::exp (decayPerSample * dj);
            }
            else
            {
                const float m = decayPerSample * (dj - resting);
                loss = restingLoss[j] * (1.0f + m * (1.0f + m * (0.5f + m * (1.0f / 6.0f))));
            }
            e[j] = damping[j] * loss;
        }

        // Hadamard feedback: three butterfly stages give the signs (-1)^popcount(j & k).
        float h[numLines];
        for (int j = 0; j < numLines; ++j)
            h[j] = e[j];
        for (int span = 1; span < numLines; span <<= 1)
            for (int j = 0; j < numLines; j += span << 1)
                for (int k = j; k < j + span; ++k)
                {
                    const float a = h[k], b = h[k + span];
                    h[k] = a + b;
                    h[k + span] = a - b;
                }
        for (int k = 0; k < numLines; ++k)
            line[k].write (fx::safeFeedback (0.35355338f * h[k] + ((k & 1) ? -0.35f : 0.35f) * y));

        float outL = 0.3f * (e[0] + e[2] + e[4] + e[6]);
        float outR = 0.3f * (e[1] + e[3] + e[5] + e[7]);
        reverbMono = (outL + outR) * 0.5f;
        if (isShimmer)
        {
            outL += 0.7f * shimmerOut;
            outR += 0.7f * shimmerOut;
        }
        wetL[i] += outL;
        wetR[i] += outR;
    }
}
