#pragma once

// One table of 4097 floats shared by every instance: entry k = sin(2 pi k / 4096). Built once,
// thread-safely, by the first caller.
namespace orlo::candel
{
const float* sineTable() noexcept;
}
