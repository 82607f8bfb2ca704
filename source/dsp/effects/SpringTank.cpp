/*
 * Adds a spring reverb to a stereo wet bus from the mono sum of its input. Each sample goes
 * through the caller's pre-delay line, a band-limiting filter chain and a tanh, then drives four
 * delay loops and a short allpass tank. The loops read their lines, pass through the shared
 * dispersion arrays, and write back low-passed and scaled by a gain derived from the decay time.
 * Work is done in pairs of samples, with the line reads of both before the writes of either.
 * prepare must come first, since it allocates the lines and sets the rate used everywhere else.
 */
#include "dsp/effects/SpringTank.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ORLO_SPRING_SSE 1
#else
 #define ORLO_SPRING_SSE 0
#endif

namespace
{
constexpr float lengthMs[SpringTank::numSprings] = { 29.3f, 36.7f, 44.9f, 40.3f };
constexpr float secondTapMs[SpringTank::numSprings] = { 1.7f, 2.15f, 2.6f, 3.05f };
constexpr float drive[SpringTank::numSprings] = { 1.0f, -0.9f, 0.8f, -0.7f };
constexpr float butterworthK = 1.41421354f;

struct SvfCoefficients
{
    float g, gk, h; // g, g + k, 1 / (1 + g (g + k))

    explicit SvfCoefficients (float hz, double fs) noexcept
    {
        // The tangent maps the cutoff onto the digital frequency scale and grows without bound
        // towards half the sample rate. That is why process caps its higher cutoffs at 0.45 fs.
        g = std::tan (3.14159265f * hz / (float) fs);
        gk = g + butterworthK;
        h = 1.0f / (1.0f + g * gk);
    }
};

template <bool highPass>
inline float svfStep (float x, float& ic1, float& ic2, const SvfCoefficients& c) noexcept
{
    // Solves the filter's feedback loop in closed form: h already contains the division, so the
    // high-pass output is found without a unit delay in the loop. The band-pass and low-pass
    // follow from it through two trapezoidal integrators, whose states are ic1 and ic2.
    const float hp = (x - c.gk * ic1 - ic2) * c.h;
    const float bp = c.g * hp + ic1;
    const float lp = c.g * bp + ic2;
    ic1 = c.g * hp + bp;
    ic2 = c.g * bp + lp;
    return highPass ? hp : lp;
}

// Two taps a sample apart, linearly blended by the fraction of the delay; `pending` counts the
// writes of earlier samples not yet made, each of which shortens the distance by one.
inline float tap (const fx::LazyLine& line, float d, int pending) noexcept
{
    // With d = 10.25 and one pending write this reads back (9) and back (10) and returns a + 0.25
    // (b - a). The distance d must be at least as large as pending, or the index goes negative.
    const int i = (int) d;
    const float a = line.back (i - pending);
    const float b = line.back (i + 1 - pending);
    return a + (b - a) * (d - (float) i);
}

inline int nextPowerOfTwo (int minimum)
{
    int n = 1;
    while (n < minimum)
        n <<= 1;
    return n;
}
} // namespace

void SpringTank::prepare (double sampleRate)
{
    fs = sampleRate;
    // At 48000 Hz this asks for 5760 + 64 = 5824 samples and gets 8192. The longest loop, 44.9 ms
    // at the largest size factor of 1.4, needs about 63 ms of the 120 ms allowed for.
    for (auto& s : springs)
        s.line.allocate (nextPowerOfTwo ((int) (0.12 * fs) + 64));
    tank.allocate (nextPowerOfTwo ((int) (0.05 * fs) + 64));
    reset();
}

void SpringTank::reset() noexcept
{
    for (auto& s : springs)
    {
        s.line.forget();
        s.lowpass = s.wander = s.wanderStep = 0.0f;
        // A zero countdown makes the next sample draw a fresh wander target for the spring.
        s.wanderCountdown = 0;
    }
    std::fill (std::begin (dispersionX), std::end (dispersionX), 0.0f);
    std::fill (std::begin (dispersionY), std::end (dispersionY), 0.0f);
    dispersionSlot = 0;
    tank.forget();
    std::fill (std::begin (tankX), std::end (tankX), 0.0f);
    std::fill (std::begin (tankY), std::end (tankY), 0.0f);
    tankLowpass2k = tankLowpass7k = 0.0f;
    for (auto& f : inputFilter)
        f = {};
    for (auto& stage : outputFilter)
        stage[0] = stage[1] = {};
}

float SpringTank::draw() noexcept
{
    noise48 = (noise48 * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    const float v = (float) ((double) (std::uint32_t) (noise48 >> 16) * (1.0 / 4294967296.0));
    // The largest 32-bit values round up to 1.0 as a float, so the cap keeps the result below 1.
    return std::min (v, 0.9999999f);
}

void SpringTank::process (const Settings& settings, const float* mixL, const float* mixR, float* wetL,
                          float* wetR, int n, fx::LazyLine& preDelay, float& sizeSmoothed) noexcept
{
    // The allpass delay in samples grows with the rate to hold the chirp's pitch range: 5 at 44100
    // Hz, 11 at 96000 Hz. It must stay below numSlots, or the read slot would coincide with the
    // write slot.
    const int u = std::clamp ((int) std::lround (fs / 8800.0), 1, numSlots - 1);
    const float decayS = fx::clamp (settings.decay, 0.2f, 6.0f);
    const float rb = sizeSmoothed * 0.8f + 0.6f;

    float gain[numSprings];
    float energy = 0.0f;
    for (int k = 0; k < numSprings; ++k)
    {
        // The dispersion's 120 u samples belong to the loop as well.
        const double loopSeconds = ((double) rb * lengthMs[k] * 0.001 * fs + 120.0 * u) / fs;
        // The gain that takes the loop down 60 dB in decayS seconds. At 48000 Hz, size 0.5 and
        // decay 2, the first spring's loop is 1406.4 + 600 samples, or 41.8 ms, which gives
        // 10^(-0.0627) = 0.866.
        gain[k] = (float) std::pow (10.0, -3.0 * loopSeconds / decayS);
        // The energy of a train of echoes that shrink by this gain. outputGain falls as the sum
        // grows, so long decays do not become much louder; the floor avoids a division by zero.
        energy += 1.0f / std::max (1.0f - gain[k] * gain[k], 0.0001f);
    }
    const float outputGain = 0.35f * fx::clamp (std::pow (12.0f / energy, 0.2f), 0.3f, 1.3f);
    const float tankGain = (float) std::pow (10.0, -3.0 * rb * 0.010841 / (0.45 * decayS));

    const float top = (float) (0.45 * fs);
    const SvfCoefficients inHigh (90.0f, fs), inLow (std::min (4800.0f, top), fs);
    const SvfCoefficients outHigh (100.0f, fs), outLow (std::min (5000.0f, top), fs);
    const float springCoef = fx::onePoleCoefficient (std::min (5480.0f, top), fs);
    const float tank2kCoef = fx::onePoleCoefficient (2000.0f, fs);
    const float tank7kCoef = fx::onePoleCoefficient (std::min (7000.0f, top), fs);
    const float wanderDepth = (float) (0.00008 * fs);
    const float sizeTarget = fx::clamp (settings.size, 0.0f, 1.0f);
    const int pd = settings.preDelay;
    const int tankLimit = tank.length - 1 - 8;

    float springSamples[numSprings], tapSamples[numSprings];
    for (int k = 0; k < numSprings; ++k)
    {
        springSamples[k] = (float) (fs * lengthMs[k] * 0.001);
        tapSamples[k] = (float) (fs * secondTapMs[k] / 1000.0);
    }

    // Two samples at a time. Every spring tap lies at least one sample back, so the second sample
    // can read its taps before the first one's write (one write early), and the two chirps, each a
    // long chain of dependent steps, then run side by side.
    for (int i = 0; i < n; i += 2)
    {
        // An odd n leaves a last pass with a single sample.
        const int pair = std::min (2, n - i);
        alignas (16) float s[2][numSprings];
        float driven[2], td[2];

        for (int p = 0; p < pair; ++p)
        {
            sizeSmoothed += (sizeTarget - sizeSmoothed) * settings.sizeCoef;
            td[p] = sizeSmoothed * 0.8f + 0.6f;

            // The pre-delay is written before it is read, and this call does the writing, so the
            // caller must not write the same samples as well.
            preDelay.write (fx::finiteOrZero ((mixL[i + p] + mixR[i + p]) * 0.5f));
            float y = preDelay.back (pd);
            y = svfStep<true> (y, inputFilter[0].ic1, inputFilter[0].ic2, inHigh);
            y = svfStep<false> (y, inputFilter[1].ic1, inputFilter[1].ic2, inLow);
            y = svfStep<false> (y, inputFilter[2].ic1, inputFilter[2].ic2, inLow);
            // 0.625 x 1.6 = 1, so quiet signals pass at unity gain while loud ones are held within
            // 0.625 either way.
            driven[p] = 0.625f * std::tanh (1.6f * y);

            for (int k = 0; k < numSprings; ++k)
            {
                auto& sp = springs[k];
                if (--sp.wanderCountdown <= 0)
                {
                    // Picks a new target every 0.05 to 0.17 seconds, within 0.08 ms of the nominal
                    // length. The step is the distance divided by the countdown, so the wander
                    // arrives as the next draw falls due and the delay moves without jumps.
                    sp.wanderCountdown = (int) ((draw() * 0.12f + 0.05f) * (float) fs);
                    const float targetOffset = (2.0f * draw() - 1.0f) * wanderDepth;
                    sp.wanderStep = (targetOffset - sp.wander) / (float) sp.wanderCountdown;
                }
                sp.wander += sp.wanderStep;

                // The limits keep the first tap at least one sample back, as the paired reads
                // require, and leave room in the line for the second tap behind it.
                const float F = fx::clamp (sp.wander + springSamples[k] * td[p] - 1.0f, 1.0f,
                                           (float) (sp.line.length - 1 - 512));
                const float G = F + tapSamples[k];
                // 0.8333333 is 1 / (1 + 0.2), so the two taps together cannot exceed unity gain.
                s[p][k] = drive[k] * driven[p] + (tap (sp.line, F, p) + 0.2f * tap (sp.line, G, p)) * 0.8333333f;
            }
        }

        // The chirp: 80 first-order allpasses of u samples each, all four springs side by side. The
        // second sample's stage reads what the first one's just wrote when u is 1, so it runs second.
        const int slot[2] = { dispersionSlot, (dispersionSlot + 1) & (numSlots - 1) };
        const int readSlot[2] = { (slot[0] - u) & (numSlots - 1), (slot[1] - u) & (numSlots - 1) };
        // Laid out by stage, then slot, then spring. The four springs of a slot are adjacent and
        // fill one aligned 16-byte lane.
        float* px = dispersionX;
        float* py = dispersionY;
       #if ORLO_SPRING_SSE
        const __m128 c = _mm_set1_ps (0.6f);
        __m128 v0 = _mm_load_ps (s[0]), v1 = _mm_load_ps (s[1]);
        for (int m = 0; m < numStages; ++m, px += numSlots * numSprings, py += numSlots * numSprings)
        {
            const __m128 x0 = _mm_load_ps (px + readSlot[0] * numSprings);
            const __m128 y0 = _mm_load_ps (py + readSlot[0] * numSprings);
            _mm_store_ps (px + slot[0] * numSprings, v0);
            // One allpass stage, y = -0.6 x + x[u ago] + 0.6 y[u ago]. It delays the lowest
            // frequencies by 4 u samples and those near fs / (2 u) by only u / 4, so over 80
            // stages a click is drawn out into a sweep.
            v0 = _mm_add_ps (_mm_sub_ps (x0, _mm_mul_ps (c, v0)), _mm_mul_ps (c, y0));
            _mm_store_ps (py + slot[0] * numSprings, v0);
            if (pair == 2)
            {
                const __m128 x1 = _mm_load_ps (px + readSlot[1] * numSprings);
                const __m128 y1 = _mm_load_ps (py + readSlot[1] * numSprings);
                _mm_store_ps (px + slot[1] * numSprings, v1);
                v1 = _mm_add_ps (_mm_sub_ps (x1, _mm_mul_ps (c, v1)), _mm_mul_ps (c, y1));
                _mm_store_ps (py + slot[1] * numSprings, v1);
            }
        }
        _mm_store_ps (s[0], v0);
        _mm_store_ps (s[1], v1);
       #else
        for (int m = 0; m < numStages; ++m, px += numSlots * numSprings, py += numSlots * numSprings)
        {
            for (int p = 0; p < pair; ++p)
            {
                const float* xr = px + readSlot[p] * numSprings;
                const float* yr = py + readSlot[p] * numSprings;
                float* xw = px + slot[p] * numSprings;
                float* yw = py + slot[p] * numSprings;
                float* sp = s[p];
                for (int k = 0; k < numSprings; ++k)
                {
                    const float xd = xr[k], yd = yr[k];
                    xw[k] = sp[k];
                    sp[k] = -0.6f * sp[k] + xd + 0.6f * yd;
                    yw[k] = sp[k];
                }
            }
        }
       #endif

        for (int p = 0; p < pair; ++p)
        {
            const float* d = s[p];
            for (int k = 0; k < numSprings; ++k)
            {
                auto& sp = springs[k];
                sp.lowpass += (d[k] - sp.lowpass) * springCoef;
                // What is written is the dispersed signal, so every trip round the loop is chirped
                // again.
                sp.line.write (fx::safeFeedback (gain[k] * sp.lowpass));
            }
            dispersionSlot = (dispersionSlot + 1) & (numSlots - 1);

            tankLowpass2k += (driven[p] - tankLowpass2k) * tank2kCoef;
            // Subtracting the 2 kHz low-pass leaves the highs, so the tank rings mostly on the
            // bright part of the drive. The tank line is written once per sample in this loop,
            // hence no pending writes.
            float in = (driven[p] - tankLowpass2k)
                       + tap (tank, fx::clamp (td[p] * 0.010841f * (float) fs - 1.0f, 1.0f, (float) tankLimit), 0);
            for (int j = 0; j < 16; ++j)
            {
                const float out = 0.55f * in + tankX[j] - 0.55f * tankY[j];
                tankX[j] = in;
                tankY[j] = out;
                in = out;
            }
            const float tankOut = in;
            tankLowpass7k += (tankOut - tankLowpass7k) * tank7kCoef;
            tank.write (fx::safeFeedback (tankGain * tankLowpass7k));

            // The first spring goes left and the second right. The other two and the tank enter
            // the sides with opposite signs, so they cancel when left and right are summed to
            // mono.
            float L = d[0] + 0.6f * d[2] - 0.45f * d[3] + 0.35f * tankOut;
            float R = d[1] - 0.6f * d[2] + 0.45f * d[3] - 0.35f * tankOut;
            L = svfStep<true> (L, outputFilter[0][0].ic1, outputFilter[0][0].ic2, outHigh);
            R = svfStep<true> (R, outputFilter[0][1].ic1, outputFilter[0][1].ic2, outHigh);
            L = svfStep<false> (L, outputFilter[1][0].ic1, outputFilter[1][0].ic2, outLow);
            R = svfStep<false> (R, outputFilter[1][1].ic1, outputFilter[1][1].ic2, outLow);
            L = svfStep<false> (L, outputFilter[2][0].ic1, outputFilter[2][0].ic2, outLow);
            R = svfStep<false> (R, outputFilter[2][1].ic1, outputFilter[2][1].ic2, outLow);
            wetL[i + p] += L * outputGain;
            wetR[i + p] += R * outputGain;
        }
    }
}
