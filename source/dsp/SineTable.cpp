/*
 * Fills two sine tables on first use, the second from the first, so a first call costs far more
 * than later ones.
 */
#include "dsp/SineTable.h"

#include <array>
#include <cmath>

namespace orlo::candel
{
const float* sineTable() noexcept
{
    static const std::array<float, 4097> table = []
    {
        std::array<float, 4097> t {};
        for (int k = 0; k <= 4096; ++k)
            t[(size_t) k] = (float) std::sin (2.0 * 3.14159265358979323846 * (double) k / 4096.0);
        return t;
    }();
    return table.data();
}

const float* sinePairTable() noexcept
{
    static const std::array<float, 8192> pairs = []
    {
        const float* t = sineTable();
        std::array<float, 8192> p {};
        for (int k = 0; k < 4096; ++k)
        {
            p[(size_t) (2 * k)] = t[k];
            // The last pair reads t[4096], the extra entry that closes the cycle, so no index
            // wraps.
            p[(size_t) (2 * k + 1)] = t[k + 1] - t[k];
        }
        return p;
    }();
    return pairs.data();
}
} // namespace orlo::candel
