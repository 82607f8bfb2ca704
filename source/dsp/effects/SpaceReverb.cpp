/*
 * Adds one of six reverberant spaces to a stereo bus. process() follows the wet level, clears the
 * state when the type changes or the sound has faded, and hands the block to the spring tank or to
 * runNetwork(). The latter works out a frame of constants, then picks a scalar or a vector loop
 * over the eight delay lines. Both loops call networkInput() before the lines and networkOutput()
 * after them for each sample, because the output's mono sum feeds the next sample's shimmer. They
 * share the same lines, damping and phases, so consecutive blocks may use either.
 */
#include "dsp/effects/SpaceReverb.h"

#include "dsp/SineTable.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <emmintrin.h>
#include <utility>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double diffuserMs[4] = { 4.77, 3.59, 12.73, 9.31 };
// Delays at scale 1. networkInput() multiplies them by a scale of at most 2.2, the same factor
// prepare() allocates for, so the two limits must change together.
constexpr double lineMs[8] = { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };

struct SpaceRow
{
    // The delay scale is sizeBase + sizeSpan * SIZE, so HALL runs from 0.4 to 2.2. A larger
    // dampBase gives a darker tail, modDepth is in samples, and maxDecay caps the decay time in
    // seconds.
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
    // A tiny negative position plus the length can round to exactly the length in float, so the
    // whole part is wrapped once more before it is used as an index.
    const int i0 = i >= l.length ? i - l.length : i;
    const int i1 = (i0 + 1 == l.length) ? 0 : i0 + 1;
    const float a = l.at (i0);
    return a + (l.at (i1) - a) * f;
}
} // namespace

// Must run before process() can produce sound: until the lines are allocated the wet buses are
// merely zeroed. The closing reset() needs every line sized first.
void SpaceReverb::prepare (double sampleRate, int)
{
    fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    preDelay.allocate ((int) (0.26 * fs) + 8);
    for (int d = 0; d < numDiffusers; ++d)
        diffuser[d].assign ((size_t) std::max (1, (int) std::lround (fs * diffuserMs[d] / 1000.0)), 0.0f);
    // The 64 spare samples hold the modulation swing, at most 1.16 * 28 = 32.5 samples in CLOUD,
    // and the neighbour that interpolation reads.
    for (int j = 0; j < numLines; ++j)
        line[j].allocate ((int) (lineMs[j] * 2.2 * fs / 1000.0) + 64);
    shimmerRing.allocate ((int) (0.1 * fs) + 8);
    springTank.prepare (fs);
    wetCoefficient = 1.0f - std::exp (-1.0f / (0.03f * (float) fs));
    wetLevel = 0.0f;
    reset();
}

// Leaves wetLevel alone, so a change of type in the middle of a fade keeps its level. The resting
// losses also survive, since they depend on size, decay and rate and not on any audio.
void SpaceReverb::reset()
{
    preDelay.forget();
    for (int d = 0; d < numDiffusers; ++d)
    {
        // The diffusers are plain vectors without a fill count, so their samples have to be zeroed
        // one by one.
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

// Converts the pre-delay from milliseconds to whole samples, 20 ms at 48 kHz giving 960, and keeps
// the result inside the line whatever the parameter holds.
int SpaceReverb::preDelaySamples (const float* values) const noexcept
{
    const int pd = (int) (fs * (double) fx::clamp (values[pid::spacePre], 0.0f, 250.0f) / 1000.0);
    return std::clamp (pd, 0, preDelay.length - 2);
}

// On a false return wetL and wetR have not been written, so the caller must not read them. On a
// true return they hold the wet signal alone, or silence if nothing is allocated.
bool SpaceReverb::process (const float* values, const BlockControl&, const float* mixL, const float* mixR,
                           float* wetL, float* wetR, int n) noexcept
{
    const float target = fx::mixTarget (values, pid::spaceOn, pid::spaceMix);
    // The gate is judged on the level at the start of the block; the smoother then advances n
    // steps even while the space is off, so that it can rise again.
    const bool active = fx::mixGateOpen (target, wetLevel);
    for (int i = 0; i < n; ++i)
        wetLevel += (target - wetLevel) * wetCoefficient;

    if (! active)
    {
        // The -2 mark makes the clearing happen once per stop instead of on every idle block.
        if (lastType != -2)
        {
            reset();
            lastType = -2;
        }
        return false;
    }

    // networkOutput() adds to these buffers, so they have to start at zero.
    std::fill (wetL, wetL + n, 0.0f);
    std::fill (wetR, wetR + n, 0.0f);
    const int T = (int) values[pid::spaceType];
    if (line[0].isAllocated())
    {
        // The clamped type picks the table row and detects changes, while the raw T chooses the
        // algorithm. A value above 5 therefore runs as CLOUD with row 5, and a negative one runs
        // the plain network with row 0.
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
                // The spring borrows the network's pre-delay line and smoothed size; the change of
                // type has already cleared the line, so no sound of the previous space leaks in.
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

// Works out everything that stays constant over the block, so the sample loops only smooth, read
// and write. SIZE is passed on as a target, because networkInput() glides towards it sample by
// sample.
void SpaceReverb::runNetwork (const float* values, int row, int T, const float* mixL, const float* mixR,
                              float* wetL, float* wetR, int n) noexcept
{
    const auto& p = spaceRows[row];
    NetworkFrame f;
    f.sizeBase = p.sizeBase;
    f.sizeSpan = p.sizeSpan;
    const float spaceDecay = values[pid::spaceDecay];
    const float decay = spaceDecay < 0.2f ? 0.2f : std::min (spaceDecay, p.maxDecay);
    // The lines' damping cuts where it cuts at the voicing rate; opened by a higher rate, it would
    // leave the tail brighter, longer and louder.
    f.dampCoef = fx::voicedOnePoleStep (1.0f - 0.85f * fx::clamp (0.38f * p.dampBase, 0.0f, 1.0f), fs);
    f.g = p.diffusion;
    f.sizeCoef = fx::onePoleCoefficient (2.0f, fs);
    f.pd = preDelaySamples (values);
    f.rate = T >= 5 ? 0.17 : 0.31;
    f.isShimmer = T == shimmer;
    f.grain = (float) (0.045 * fs);
    f.hpCoef = fx::onePoleCoefficient (300.0f, fs);
    f.sizeTarget = fx::clamp (values[pid::spaceSize], 0.0f, 1.0f);
    // Each line loses 60 dB per decay seconds of its own delay: gain = exp (decayPerSample * delay).
    f.decayPerSample = (float) (-3.0 * 2.302585092994046 / (fs * (double) decay));
    f.msToSamples = (float) (fs / 1000.0);
    f.plain = orlo::candel::scalarReference;
    f.table = orlo::candel::sineTable();
    f.cloud = T >= 5;
    if (! f.cloud)
    {
        f.modGain[0] = p.modDepth;
        f.modGain[5] = p.modDepth;
    }
    else
    {
        for (int j = 0; j < numLines; ++j)
            f.modGain[j] = (0.6f + 0.08f * (float) j) * p.modDepth;
    }

    // Once every line has been filled since the last clearing, a read never meets a forgotten
    // sample, and the lines run side by side.
    bool filled = ! f.plain;
    // The vector loop reads the raw data, where old audio may remain after forget(), so a single
    // line that is not yet full sends the whole block to the scalar loop.
    for (int j = 0; j < numLines; ++j)
        filled = filled && line[j].filled == line[j].length;
    if (filled)
        runLinesSideBySide (f, mixL, mixR, wetL, wetR, n);
    else
        runLinesOneByOne (f, mixL, mixR, wetL, wetR, n);
}

// Advances all the state that the lines share, so it must be called exactly once per sample,
// before they are read. It writes restingLoss itself and reports this through lossMoved, because
// the vector loop works on a copy in registers.
__attribute__ ((always_inline)) inline SpaceReverb::NetworkSample SpaceReverb::networkInput (const NetworkFrame& f, float left, float right) noexcept
{
    sizeSmoothed += (f.sizeTarget - sizeSmoothed) * f.sizeCoef;
    NetworkSample s;
    s.scale = std::min (sizeSmoothed * f.sizeSpan + f.sizeBase, 2.2f);

    float x = fx::finiteOrZero ((left + right) * 0.5f);
    shimmerOut = 0.0f;

    if (f.isShimmer)
    {
        // What enters the ring is the previous sample's mono output, which closes the shimmer's
        // feedback loop with one sample of delay.
        shimmerRing.write (reverbMono);
        const float writePos = (float) (shimmerRing.index == 0 ? shimmerRing.length - 1 : shimmerRing.index - 1);
        float shifted = 0.0f;
        for (double head : { shimmerPhase, shimmerPhase + 0.5 })
        {
            // Each head's delay shrinks from grain + 2 to 2 samples over one grain, so it reads
            // two samples for every one written, an octave up. Its triangular weight is zero where
            // the delay jumps back. The heads are half a grain apart and their weights add up to
            // 1: phases 0.25 and 0.75 give 0.5 each.
            const float ph = (float) frac (head);
            const float value = readAt (shimmerRing, writePos - ((1.0f - ph) * f.grain + 2.0f));
            shifted += value * (1.0f - std::abs (2.0f * ph - 1.0f));
        }
        shimmerPhase = frac (shimmerPhase + 1.0 / (double) f.grain);
        // Subtracting the 300 Hz low-pass leaves a high-pass, which keeps low frequencies from
        // building up as the shimmer goes round.
        shimmerLowpass += (shifted - shimmerLowpass) * f.hpCoef;
        shimmerOut = shifted - shimmerLowpass;
        const float u = fx::clamp (2.0f * shimmerOut, -3.0f, 3.0f);
        x += fx::rationalClip (u);
    }

    preDelay.write (x);
    float y = preDelay.back (f.pd);
    s.lossMoved = false;

    for (int d = 0; d < numDiffusers; ++d)
    {
        auto& buf = diffuser[d];
        auto& idx = diffuserIndex[d];
        // An all-pass section: it smears the input in time but leaves the level of each frequency
        // unchanged. It is stable only while g stays below 1; the table's largest is 0.8. The old
        // sample must be read before its slot is overwritten.
        const float v = buf[(size_t) idx] - f.g * y;
        buf[(size_t) idx] = fx::finiteOrZero (y + f.g * v);
        if (++idx == (int) buf.size())
            idx = 0;
        y = v;
    }

    if (f.plain)
    {
        s.mu = (float) std::sin (twoPi * lfoPhase);
        s.mz = (float) std::sin (twoPi * lfoPhaseFast + 1.1);
    }
    else
    {
        s.mu = orlo::candel::sineOfPhase (f.table, (float) lfoPhase);
        // The offset of 1.1 radians is 0.175 of a cycle, so this phase can pass 1, unlike lfoPhase
        // above.
        s.mz = orlo::candel::sineIn (f.table, (float) (lfoPhaseFast + 1.1 / twoPi));
    }
    lfoPhase = frac (lfoPhase + f.rate / fs);
    lfoPhaseFast = frac (lfoPhaseFast + 1.53 * f.rate / fs);

    // A line's loss only moves with SIZE between the small swings of its modulation: the
    // unmodulated loss is kept while SIZE stands still, and the swing's own factor comes from
    // a short series (its exponent stays below about 0.015, where four terms are exact to
    // the last bit of a float).
    if (! f.plain && (s.scale != lossScale || f.decayPerSample != lossDecay || f.msToSamples != lossRate))
    {
        s.lossMoved = true;
        lossScale = s.scale;
        lossDecay = f.decayPerSample;
        lossRate = f.msToSamples;
        // The product must have the same factors in the same order as the resting delay in both
        // line loops, or the swing measured from it would carry a rounding difference.
        for (int j = 0; j < numLines; ++j)
            restingLoss[j] = std::exp (f.decayPerSample * ((float) lineMs[j] * s.scale * f.msToSamples));
    }
    s.y = y;
    return s;
}

// Even lines feed the left side and odd lines the right. The mono sum is taken before the shimmer
// is added, so the shifter hears the lines only and not its own direct output.
void SpaceReverb::networkOutput (const NetworkFrame& f, const float* e, float& wetL, float& wetR) noexcept
{
    float outL = 0.3f * (e[0] + e[2] + e[4] + e[6]);
    float outR = 0.3f * (e[1] + e[3] + e[5] + e[7]);
    reverbMono = (outL + outR) * 0.5f;
    if (f.isShimmer)
    {
        outL += 0.7f * shimmerOut;
        outR += 0.7f * shimmerOut;
    }
    wetL += outL;
    wetR += outR;
}

// Handles lines in any fill state and is the reference for the vector loop, so a change to the
// arithmetic here has to be repeated there.
void SpaceReverb::runLinesOneByOne (const NetworkFrame& f, const float* mixL, const float* mixR, float* wetL,
                                    float* wetR, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto [y, scale, mu, mz, lossMoved] = networkInput (f, mixL[i], mixR[i]);
        (void) lossMoved;

        float e[numLines];
        for (int j = 0; j < numLines; ++j)
        {
            const float mod = ! f.cloud ? (j == 0 ? mu : mz) : ((j & 1) ? mu : mz);
            const float resting = (float) lineMs[j] * scale * f.msToSamples;
            const float swung = resting + f.modGain[j] * mod;
            const float dj = fx::clamp (swung, 2.0f, (float) (line[j].length - 4));
            // index is the slot written next, so subtracting the delay finds the older sample. The
            // floor of 2 and the ceiling of length - 4 keep both interpolated samples inside the
            // stored history.
            const float read = readAt (line[j], (float) line[j].index - dj);
            damping[j] += (read - damping[j]) * f.dampCoef;
            float loss;
            if (f.plain || dj != swung)
            {
                loss = std::exp (f.decayPerSample * dj);
            }
            else
            {
                // exp(m) as 1 + m + m^2/2 + m^3/6, with m taken from the swing alone. It is valid
                // only for an unclamped delay, which is why the other branch tests dj against
                // swung.
                const float m = f.decayPerSample * (dj - resting);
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
        // 0.35355338 is 1/sqrt(8), which makes the matrix preserve energy: a lone 1 in one line
        // returns as 0.354 in all eight, whose squares add up to 1. The decay is thus set by the
        // losses and the damping. Writing waits until here because every line's input needs all
        // eight reads.
        for (int k = 0; k < numLines; ++k)
            line[k].write (fx::safeFeedback (0.35355338f * h[k] + ((k & 1) ? -0.35f : 0.35f) * y));

        networkOutput (f, e, wetL[i], wetR[i]);
    }
}

namespace
{
// Lines 0..3 and 4..7 in two SSE2 registers.
struct Lanes8
{
    __m128 lo, hi;
};

// Takes a where the mask is set and b elsewhere; each mask lane must be all ones or all zeros, as
// the comparisons produce.
inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

// One butterfly stage of span 1 or 2 inside a register: lanes whose span bit is clear get
// a + b, the others a - b (a the lane below, b the lane itself), as the one-by-one code has it.
template <int span>
inline __m128 butterfly (__m128 h) noexcept
{
    // With span 1, lanes (a, b, c, d) become (a + b, a - b, c + d, c - d); with span 2 they become
    // (a + c, b + d, a - c, b - d).
    constexpr int swap = span == 1 ? _MM_SHUFFLE (2, 3, 0, 1) : _MM_SHUFFLE (1, 0, 3, 2);
    const __m128 other = _mm_shuffle_ps (h, h, swap);
    const __m128 upper = span == 1 ? _mm_castsi128_ps (_mm_set_epi32 (-1, 0, -1, 0)) : _mm_castsi128_ps (_mm_set_epi32 (-1, -1, 0, 0));
    return select (upper, _mm_sub_ps (other, h), _mm_add_ps (h, other));
}

// fx::safeFeedback lane by lane.
inline __m128 safeFeedbackLanes (__m128 v) noexcept
{
    const __m128i exponent = _mm_set1_epi32 (0x7f800000);
    // An exponent of all ones means infinity or NaN; such lanes end up as zero, so a bad sample
    // cannot circulate.
    const __m128 finite = _mm_castsi128_ps (
        _mm_xor_si128 (_mm_cmpeq_epi32 (_mm_and_si128 (_mm_castps_si128 (v), exponent), exponent), _mm_set1_epi32 (-1)));
    // The input is halved, limited to 3 and doubled again after the curve. At u = 3 that curve
    // gives 3 * 36 / 108 = 1, so nothing beyond 2 in size enters a line.
    const __m128 u = _mm_min_ps (_mm_max_ps (_mm_mul_ps (_mm_set1_ps (0.5f), v), _mm_set1_ps (-3.0f)), _mm_set1_ps (3.0f));
    const __m128 uu = _mm_mul_ps (u, u);
    const __m128 clip = _mm_div_ps (_mm_mul_ps (u, _mm_add_ps (_mm_set1_ps (27.0f), uu)),
                                    _mm_add_ps (_mm_set1_ps (27.0f), _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (9.0f), u), u)));
    return _mm_and_ps (finite, _mm_mul_ps (_mm_set1_ps (2.0f), clip));
}
} // namespace

// Requires every line to be full, which runNetwork() checks. Indices and damping live in registers
// during the block and are stored back at the end; the fill counts need no update because they are
// already at their maximum.
void SpaceReverb::runLinesSideBySide (const NetworkFrame& f, const float* mixL, const float* mixR, float* wetL,
                                      float* wetR, int n) noexcept
{
    alignas (16) float ms[numLines], gains[numLines], lengthF[numLines], ceiling[numLines], muLanes[numLines];
    alignas (16) int lengths[numLines], index[numLines];
    float* data[numLines];
    for (int j = 0; j < numLines; ++j)
    {
        ms[j] = (float) lineMs[j];
        gains[j] = f.modGain[j];
        lengthF[j] = (float) line[j].length;
        ceiling[j] = (float) (line[j].length - 4);
        lengths[j] = line[j].length;
        index[j] = line[j].index;
        data[j] = line[j].data.data();
        // Which lines swing with the first modulator, the others with the second.
        muLanes[j] = (! f.cloud ? j == 0 : (j & 1) != 0) ? -1.0f : 0.0f;
    }
    auto load = [] (const float* a) { return Lanes8 { _mm_load_ps (a), _mm_load_ps (a + 4) }; };
    auto loadInt = [] (const int* a) { return std::pair { _mm_load_si128 ((const __m128i*) a), _mm_load_si128 ((const __m128i*) (a + 4)) }; };
    const Lanes8 msV = load (ms), gainV = load (gains), lengthV = load (lengthF), ceilingV = load (ceiling);
    const Lanes8 muMask { _mm_cmplt_ps (_mm_load_ps (muLanes), _mm_setzero_ps()), _mm_cmplt_ps (_mm_load_ps (muLanes + 4), _mm_setzero_ps()) };
    const auto [lenLo, lenHi] = loadInt (lengths);
    auto [idxLo, idxHi] = loadInt (index);
    // These are aligned loads, so damping and restingLoss must keep their 16-byte alignment in the
    // class.
    Lanes8 damp = load (damping);
    Lanes8 resting = load (restingLoss);

    const __m128 two = _mm_set1_ps (2.0f), one = _mm_set1_ps (1.0f);
    const __m128 decayV = _mm_set1_ps (f.decayPerSample), dampV = _mm_set1_ps (f.dampCoef), rateV = _mm_set1_ps (f.msToSamples);
    const __m128 signs = _mm_set_ps (-0.35f, 0.35f, -0.35f, 0.35f);
    const __m128i oneI = _mm_set1_epi32 (1);

    for (int i = 0; i < n; ++i)
    {
        const auto [y, scale, mu, mz, lossMoved] = networkInput (f, mixL[i], mixR[i]);
        if (lossMoved)
            resting = load (restingLoss);
        const __m128 scaleV = _mm_set1_ps (scale), muV = _mm_set1_ps (mu), mzV = _mm_set1_ps (mz), yV = _mm_set1_ps (y);

        // Both halves the same way: the delay, the read, the damping and the loss of each line.
        alignas (16) int i0[numLines], i1[numLines];
        alignas (16) float djOut[numLines];
        __m128 frac8[2], dj8[2], swung8[2], rest8[2];
        for (int half = 0; half < 2; ++half)
        {
            const __m128 msH = half == 0 ? msV.lo : msV.hi;
            const __m128 rest = _mm_mul_ps (_mm_mul_ps (msH, scaleV), rateV);
            const __m128 mod = select (half == 0 ? muMask.lo : muMask.hi, muV, mzV);
            const __m128 swung = _mm_add_ps (rest, _mm_mul_ps (half == 0 ? gainV.lo : gainV.hi, mod));
            const __m128 dj = _mm_min_ps (_mm_max_ps (swung, two), half == 0 ? ceilingV.lo : ceilingV.hi);
            const __m128i idx = half == 0 ? idxLo : idxHi;
            const __m128i len = half == 0 ? lenLo : lenHi;
            __m128 pos = _mm_sub_ps (_mm_cvtepi32_ps (idx), dj);
            // One added length is enough, because the index is not negative and the delay is at
            // most length - 4.
            pos = _mm_add_ps (pos, _mm_and_ps (_mm_cmplt_ps (pos, _mm_setzero_ps()), half == 0 ? lengthV.lo : lengthV.hi));
            const __m128i whole = _mm_cvttps_epi32 (pos);
            frac8[half] = _mm_sub_ps (pos, _mm_cvtepi32_ps (whole));
            // Covers the same rounding case as readAt(): a whole part equal to the length becomes
            // 0. The following sample is then wrapped by masking it to zero when it reaches the
            // length.
            const __m128i first = _mm_sub_epi32 (whole, _mm_and_si128 (_mm_cmpgt_epi32 (whole, _mm_sub_epi32 (len, oneI)), len));
            const __m128i next = _mm_add_epi32 (first, oneI);
            _mm_store_si128 ((__m128i*) (i0 + 4 * half), first);
            _mm_store_si128 ((__m128i*) (i1 + 4 * half), _mm_andnot_si128 (_mm_cmpeq_epi32 (next, len), next));
            dj8[half] = dj;
            swung8[half] = swung;
            rest8[half] = rest;
        }

        Lanes8 e;
        for (int half = 0; half < 2; ++half)
        {
            const int b = 4 * half;
            const __m128 a = _mm_setr_ps (data[b][i0[b]], data[b + 1][i0[b + 1]], data[b + 2][i0[b + 2]], data[b + 3][i0[b + 3]]);
            const __m128 c = _mm_setr_ps (data[b][i1[b]], data[b + 1][i1[b + 1]], data[b + 2][i1[b + 2]], data[b + 3][i1[b + 3]]);
            const __m128 read = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (c, a), frac8[half]));
            __m128& d = half == 0 ? damp.lo : damp.hi;
            d = _mm_add_ps (d, _mm_mul_ps (_mm_sub_ps (read, d), dampV));
            const __m128 m = _mm_mul_ps (decayV, _mm_sub_ps (dj8[half], rest8[half]));
            const __m128 series = _mm_add_ps (one, _mm_mul_ps (m, _mm_add_ps (one, _mm_mul_ps (m, _mm_add_ps (_mm_set1_ps (0.5f), _mm_mul_ps (m, _mm_set1_ps (1.0f / 6.0f)))))));
            __m128 loss = _mm_mul_ps (half == 0 ? resting.lo : resting.hi, series);
            // A delay held at the ends of its line has no resting loss to swing from.
            const int held = _mm_movemask_ps (_mm_cmpneq_ps (dj8[half], swung8[half]));
            if (held != 0)
            {
                alignas (16) float lossOut[4];
                _mm_store_ps (lossOut, loss);
                _mm_store_ps (djOut + b, dj8[half]);
                for (int k = 0; k < 4; ++k)
                    if ((held >> k) & 1)
                        lossOut[k] = std::exp (f.decayPerSample * djOut[b + k]);
                loss = _mm_load_ps (lossOut);
            }
            (half == 0 ? e.lo : e.hi) = _mm_mul_ps (d, loss);
        }

        // Hadamard feedback, the butterflies of the one-by-one code: spans 1 and 2 inside each
        // register, span 4 between them.
        const __m128 lo = butterfly<2> (butterfly<1> (e.lo)), hi = butterfly<2> (butterfly<1> (e.hi));
        const __m128 scaleH = _mm_set1_ps (0.35355338f), input = _mm_mul_ps (signs, yV);
        alignas (16) float w[numLines];
        // Adding and subtracting the two halves is the last butterfly, span 4. The input signs
        // alternate by line number, so the same register serves both halves.
        _mm_store_ps (w, safeFeedbackLanes (_mm_add_ps (_mm_mul_ps (scaleH, _mm_add_ps (lo, hi)), input)));
        _mm_store_ps (w + 4, safeFeedbackLanes (_mm_add_ps (_mm_mul_ps (scaleH, _mm_sub_ps (lo, hi)), input)));
        alignas (16) int at[numLines];
        _mm_store_si128 ((__m128i*) at, idxLo);
        _mm_store_si128 ((__m128i*) (at + 4), idxHi);
        for (int j = 0; j < numLines; ++j)
            data[j][at[j]] = w[j];
        // The indices advance only after the stores above have used them, and return to zero on
        // reaching the length.
        idxLo = _mm_add_epi32 (idxLo, oneI);
        idxLo = _mm_andnot_si128 (_mm_cmpeq_epi32 (idxLo, lenLo), idxLo);
        idxHi = _mm_add_epi32 (idxHi, oneI);
        idxHi = _mm_andnot_si128 (_mm_cmpeq_epi32 (idxHi, lenHi), idxHi);

        alignas (16) float eOut[numLines];
        _mm_store_ps (eOut, e.lo);
        _mm_store_ps (eOut + 4, e.hi);
        networkOutput (f, eOut, wetL[i], wetR[i]);
    }

    // Without this the next block, in either loop, would resume from stale positions and damping.
    _mm_store_si128 ((__m128i*) index, idxLo);
    _mm_store_si128 ((__m128i*) (index + 4), idxHi);
    _mm_store_ps (damping, damp.lo);
    _mm_store_ps (damping + 4, damp.hi);
    for (int j = 0; j < numLines; ++j)
        line[j].index = index[j];
}
