#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace orlo::candel::ui
{
// One number for many values, to tell cheaply whether what a view shows changed since it last
// painted (FNV-1a over the values' bits). Any thread.
struct KeyHash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (std::uint32_t bits) noexcept
    {
        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void add (float v) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        add (bits);
    }
    void add (int v) noexcept { add ((std::uint32_t) v); }
    void add (bool v) noexcept { add ((std::uint32_t) (v ? 1 : 0)); }
    template <typename T, size_t n>
    void add (const std::array<T, n>& values) noexcept
    {
        for (const auto& v : values)
            add (v);
    }
};
} // namespace orlo::candel::ui
