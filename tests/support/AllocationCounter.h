#pragma once

#include <cstddef>

namespace orlo::test
{
// Counts heap allocations and frees made on the calling thread while it lives. The test binary
// replaces the global operator new and delete to make this possible.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    std::size_t allocations() const;
    std::size_t frees() const;
};
} // namespace orlo::test
