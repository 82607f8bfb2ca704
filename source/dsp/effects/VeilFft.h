#pragma once

#include <cstdint>
#include <vector>

// MANTO's 2048-point radix-2 transform with its Hann window, twiddle and bit-reverse tables, built
// once before playing so a hop only reads tables.
class VeilFft
{
public:
    static constexpr int size = 2048;
    static constexpr int bits = 11;

    // Builds the tables; message or prepare time only.
    void prepare();
    bool isPrepared() const noexcept { return ! hann.empty(); }

    // In place, decimation in time; the inverse is unscaled (a round trip multiplies by size).
    void forward (float* re, float* im) const noexcept;
    void inverse (float* re, float* im) const noexcept;

    float window (int i) const noexcept { return hann[(std::size_t) i]; }

private:
    std::vector<float> hann, cosTable, sinTable;
    // Each stage's twiddles in the order its butterflies use them: the stage with h butterflies per
    // block has its h cosines (and sines) from index h - 1, so vector lanes load them in one go.
    std::vector<float> stageCos, stageSin;
    std::vector<std::int32_t> bitReverse;

    void permute (float* re, float* im) const noexcept;
    void butterflies (float* re, float* im, float sign) const noexcept;
    // The same butterflies, the stages of four and more per block four (or, with AVX2, eight) to a
    // register: each lane does the plain butterfly's arithmetic, so the results are the same.
    void butterfliesLanes (float* re, float* im, float sign) const noexcept;
    void butterfliesWide (float* re, float* im, float sign) const noexcept;
    void run (float* re, float* im, float sign) const noexcept;
};
