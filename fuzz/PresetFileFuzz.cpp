// Reads arbitrary bytes as a user preset file. Nothing may crash; a result, when there is one, holds
// only finite numbers.
#include "FuzzSupport.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = orlo::fuzz::processor();
    static const juce::File file = orlo::test::testHome().getChildFile ("fuzz.candel");
    file.replaceWithData (data, size);
    if (const auto values = p.readPresetFile (file))
        for (float v : *values)
            if (! std::isfinite (v))
                std::abort();
    return 0;
}
