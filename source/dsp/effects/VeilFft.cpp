/*
 * Computes an in-place 2048-point complex FFT on separate real and imaginary arrays. The prepare
 * method fills the window, twiddle and bit-reverse tables; forward and inverse both go through
 * run, which reorders the input and then hands it to one of three butterfly kernels. The kernels
 * share one sign convention and differ in how many butterflies they do at a time. The transforms
 * index the tables unchecked, so prepare has to come first. After that they only read members and
 * write to the caller's arrays.
 */
#include "dsp/effects/VeilFft.h"

#include "dsp/ScalarReference.h"
#include "dsp/TptLanes.h"

#include <cmath>
#include <immintrin.h>
#include <utility>

void VeilFft::prepare()
{
    constexpr double twoPi = 6.283185307179586;
    hann.resize (size);
    cosTable.resize (size / 2);
    sinTable.resize (size / 2);
    bitReverse.resize (size);

    for (int i = 0; i < size; ++i)
    {
        // Dividing by size rather than size - 1 makes the window periodic: entry 0 is 0, entry
        // 1024 is 1, and two entries 1024 apart add up to 1.
        hann[(std::size_t) i] = 0.5f - 0.5f * std::cos ((float) (twoPi * i / size));

        // Mirrors the 11 index bits, so bit 0 moves to bit 10: i = 1 gives 1024 and i = 3 gives
        // 1536.
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReverse[(std::size_t) i] = r;
    }

    // Half a turn of twiddles is enough, because the largest index a stage uses is size / 2 minus
    // its stride.
    for (int i = 0; i < size / 2; ++i)
    {
        cosTable[(std::size_t) i] = (float) std::cos (twoPi * i / size);
        sinTable[(std::size_t) i] = (float) std::sin (twoPi * i / size);
    }

    // The stages need 1 + 2 + 4 + ... + 1024 = 2047 entries, so size entries hold them all with
    // one to spare.
    stageCos.assign (size, 0.0f);
    stageSin.assign (size, 0.0f);
    for (int half = 1; half < size; half <<= 1)
        for (int j = 0; j < half; ++j)
        {
            // Picks every (size / 2h)-th table entry. For half = 4 the step is 256, so entries 0,
            // 256, 512 and 768 land at positions 3 to 6.
            const auto q = (std::size_t) (j * (size / (2 * half)));
            stageCos[(std::size_t) (half - 1 + j)] = cosTable[q];
            stageSin[(std::size_t) (half - 1 + j)] = sinTable[q];
        }
}

void VeilFft::permute (float* re, float* im) const noexcept
{
    for (int k = 0; k < size; ++k)
    {
        const int r = bitReverse[(std::size_t) k];
        // Bit reversal is its own inverse, so k and r name the same pair from both ends. Swapping
        // only from the lower index keeps the pair from being swapped back later.
        if (k < r)
        {
            std::swap (re[k], re[r]);
            std::swap (im[k], im[r]);
        }
    }
}

// sign -1 multiplies the odd half by (c - i s) (forward), +1 by (c + i s) (inverse).
void VeilFft::butterflies (float* re, float* im, float sign) const noexcept
{
    // Each pass merges neighbouring blocks of m / 2 points into blocks of m, through 11 passes
    // from m = 2 to 2048. A pass needs the finished output of the one before.
    for (int m = 2; m <= size; m <<= 1)
    {
        const int half = m / 2;
        const int stride = size / m;
        for (int start = 0; start < size; start += m)
        {
            for (int j = 0; j < half; ++j)
            {
                const float c = cosTable[(std::size_t) (j * stride)];
                const float s = sign * sinTable[(std::size_t) (j * stride)];
                const int e = start + j, o = e + half;
                // The twiddled odd value is kept in temporaries because both outputs need it. The
                // odd slot is written first, while re[e] and im[e] still hold their old values.
                const float tr = re[o] * c - im[o] * s;
                const float ti = im[o] * c + re[o] * s;
                re[o] = re[e] - tr;
                im[o] = im[e] - ti;
                re[e] += tr;
                im[e] += ti;
            }
        }
    }
}

namespace
{
// The stages of one and two butterflies per block, in plain code with their twiddles read once.
inline void firstStages (float* re, float* im, const float* cosTable, const float* sinTable, float sign) noexcept
{
    // These blocks are too short to fill a four-lane register. With j on the outside, one twiddle
    // serves all blocks; the changed visiting order is harmless because each butterfly in a stage
    // touches its own pair of points.
    for (int half = 1; half <= 2; half <<= 1)
    {
        const int stride = VeilFft::size / (2 * half);
        for (int j = 0; j < half; ++j)
        {
            const float c = cosTable[j * stride];
            const float s = sign * sinTable[j * stride];
            for (int e = j; e < VeilFft::size; e += 2 * half)
            {
                const int o = e + half;
                const float tr = re[o] * c - im[o] * s;
                const float ti = im[o] * c + re[o] * s;
                re[o] = re[e] - tr;
                im[o] = im[e] - ti;
                re[e] += tr;
                im[e] += ti;
            }
        }
    }
}
} // namespace

void VeilFft::butterfliesLanes (float* re, float* im, float sign) const noexcept
{
    firstStages (re, im, cosTable.data(), sinTable.data(), sign);
    // XOR with -0.0 toggles just the sign bit, so one sine table serves both directions.
    const __m128 flip = sign < 0.0f ? _mm_set1_ps (-0.0f) : _mm_setzero_ps(); // sign x sin is exact
    for (int half = 4; half < size; half <<= 1)
    {
        // The earlier stages take up 1 + 2 + ... + half / 2 = half - 1 entries, which is where
        // this stage begins.
        const float* cs = stageCos.data() + half - 1;
        const float* sn = stageSin.data() + half - 1;
        for (int start = 0; start < size; start += 2 * half)
            for (int j = 0; j < half; j += 4)
            {
                // From half = 4 on, half is a multiple of four, so the lanes cover each block with
                // no remainder loop. Unaligned loads and stores ask nothing of the caller's
                // buffers.
                const __m128 c = _mm_loadu_ps (cs + j);
                const __m128 s = _mm_xor_ps (_mm_loadu_ps (sn + j), flip);
                float* er = re + start + j;
                float* ei = im + start + j;
                float* orr = er + half;
                float* oi = ei + half;
                const __m128 xr = _mm_loadu_ps (orr), xi = _mm_loadu_ps (oi);
                const __m128 tr = _mm_sub_ps (_mm_mul_ps (xr, c), _mm_mul_ps (xi, s));
                const __m128 ti = _mm_add_ps (_mm_mul_ps (xi, c), _mm_mul_ps (xr, s));
                const __m128 yr = _mm_loadu_ps (er), yi = _mm_loadu_ps (ei);
                _mm_storeu_ps (orr, _mm_sub_ps (yr, tr));
                _mm_storeu_ps (oi, _mm_sub_ps (yi, ti));
                _mm_storeu_ps (er, _mm_add_ps (yr, tr));
                _mm_storeu_ps (ei, _mm_add_ps (yi, ti));
            }
    }
}

// The attribute enables AVX2 for this function alone, so it may run only on a processor that has
// it; run asks lanes::wide() before coming here.
__attribute__ ((target ("avx2"))) void VeilFft::butterfliesWide (float* re, float* im, float sign) const noexcept
{
    firstStages (re, im, cosTable.data(), sinTable.data(), sign);
    const __m256 flip = sign < 0.0f ? _mm256_set1_ps (-0.0f) : _mm256_setzero_ps();
    for (int half = 4; half < size; half <<= 1)
    {
        const float* cs = stageCos.data() + half - 1;
        const float* sn = stageSin.data() + half - 1;
        if (half == 4)
        {
            // Four butterflies per block: two blocks to a register.
            const __m256 c = _mm256_set_m128 (_mm_loadu_ps (cs), _mm_loadu_ps (cs));
            // Both 128-bit halves carry the same four twiddles, since two blocks of one stage use
            // identical factors.
            const __m256 s = _mm256_xor_ps (_mm256_set_m128 (_mm_loadu_ps (sn), _mm_loadu_ps (sn)), flip);
            // Two blocks of eight points are handled per step, hence 16.
            for (int start = 0; start < size; start += 16)
            {
                float* r = re + start;
                float* i = im + start;
                // Lanes: evens of block 0 and block 1, odds likewise.
                const __m256 yr = _mm256_set_m128 (_mm_loadu_ps (r + 8), _mm_loadu_ps (r));
                const __m256 yi = _mm256_set_m128 (_mm_loadu_ps (i + 8), _mm_loadu_ps (i));
                const __m256 xr = _mm256_set_m128 (_mm_loadu_ps (r + 12), _mm_loadu_ps (r + 4));
                const __m256 xi = _mm256_set_m128 (_mm_loadu_ps (i + 12), _mm_loadu_ps (i + 4));
                const __m256 tr = _mm256_sub_ps (_mm256_mul_ps (xr, c), _mm256_mul_ps (xi, s));
                const __m256 ti = _mm256_add_ps (_mm256_mul_ps (xi, c), _mm256_mul_ps (xr, s));
                const __m256 er = _mm256_add_ps (yr, tr), ei = _mm256_add_ps (yi, ti);
                const __m256 orr = _mm256_sub_ps (yr, tr), oi = _mm256_sub_ps (yi, ti);
                // The low half goes back to block 0 and the high half to block 1, with the sums at
                // offsets 0 and 8 and the differences at 4 and 12.
                _mm_storeu_ps (r, _mm256_castps256_ps128 (er));
                _mm_storeu_ps (r + 8, _mm256_extractf128_ps (er, 1));
                _mm_storeu_ps (i, _mm256_castps256_ps128 (ei));
                _mm_storeu_ps (i + 8, _mm256_extractf128_ps (ei, 1));
                _mm_storeu_ps (r + 4, _mm256_castps256_ps128 (orr));
                _mm_storeu_ps (r + 12, _mm256_extractf128_ps (orr, 1));
                _mm_storeu_ps (i + 4, _mm256_castps256_ps128 (oi));
                _mm_storeu_ps (i + 12, _mm256_extractf128_ps (oi, 1));
            }
            continue;
        }
        // From half = 8 on, a block holds a whole number of eight-lane groups, so there is no
        // remainder here either.
        for (int start = 0; start < size; start += 2 * half)
            for (int j = 0; j < half; j += 8)
            {
                const __m256 c = _mm256_loadu_ps (cs + j);
                const __m256 s = _mm256_xor_ps (_mm256_loadu_ps (sn + j), flip);
                float* er = re + start + j;
                float* ei = im + start + j;
                float* orr = er + half;
                float* oi = ei + half;
                const __m256 xr = _mm256_loadu_ps (orr), xi = _mm256_loadu_ps (oi);
                const __m256 tr = _mm256_sub_ps (_mm256_mul_ps (xr, c), _mm256_mul_ps (xi, s));
                const __m256 ti = _mm256_add_ps (_mm256_mul_ps (xi, c), _mm256_mul_ps (xr, s));
                const __m256 yr = _mm256_loadu_ps (er), yi = _mm256_loadu_ps (ei);
                _mm256_storeu_ps (orr, _mm256_sub_ps (yr, tr));
                _mm256_storeu_ps (oi, _mm256_sub_ps (yi, ti));
                _mm256_storeu_ps (er, _mm256_add_ps (yr, tr));
                _mm256_storeu_ps (ei, _mm256_add_ps (yi, ti));
            }
    }
}

void VeilFft::run (float* re, float* im, float sign) const noexcept
{
    // Decimation in time takes its input in bit-reversed order and leaves the result in natural
    // order, so the reordering must come before any butterfly.
    permute (re, im);
    if (orlo::candel::scalarReference)
        butterflies (re, im, sign);
    else if (lanes::wide())
        butterfliesWide (re, im, sign);
    else
        butterfliesLanes (re, im, sign);
}

void VeilFft::forward (float* re, float* im) const noexcept { run (re, im, -1.0f); }

// Nothing here divides by 2048, so the caller has to include that factor in its own gain.
void VeilFft::inverse (float* re, float* im) const noexcept { run (re, im, 1.0f); }
