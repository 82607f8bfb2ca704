#include "dsp/effects/VeilFft.h"

#include <cmath>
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
        hann[(std::size_t) i] = 0.5f - 0.5f * std::cos ((float) (twoPi * i / size));

        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReverse[(std::size_t) i] = r;
    }

    for (int i = 0; i < size / 2; ++i)
    {
        cosTable[(std::size_t) i] = (float) std::cos (twoPi * i / size);
        sinTable[(std::size_t) i] = (float) std::sin (twoPi * i / size);
    }
}

void VeilFft::permute (float* re, float* im) const noexcept
{
    for (int k = 0; k < size; ++k)
    {
        const int r = bitReverse[(std::size_t) k];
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

void VeilFft::forward (float* re, float* im) const noexcept
{
    permute (re, im);
    butterflies (re, im, -1.0f);
}

void VeilFft::inverse (float* re, float* im) const noexcept
{
    permute (re, im);
    butterflies (re, im, 1.0f);
}
