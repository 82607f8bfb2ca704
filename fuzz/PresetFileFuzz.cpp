// Reads arbitrary bytes as a user preset file and as a voyage file, as the two menus do. Nothing may
// crash; a preset, when there is one, holds only finite numbers, and a voyage's shores hold values
// in range under names within their bound.
#include "FuzzSupport.h"
#include "menus/VoyageFile.h"
#include "params/UpperCase.h"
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

    static const juce::File voyage = orlo::test::testHome().getChildFile ("fuzz.voyage");
    voyage.replaceWithData (data, size);
    orlo::candel::ui::loadVoyageFile (p, voyage);
    if (p.currentVoyageName().length() > orlo::maxNameLength)
        std::abort();
    const auto& table = paramSpecs();
    for (const auto& shore : p.getShores())
        if (shore.has_value())
        {
            if (shore->name.length() > orlo::maxNameLength)
                std::abort();
            for (int i = 0; i < numParams; ++i)
                if (! (shore->values[(size_t) i] >= table[(size_t) i].minimum && shore->values[(size_t) i] <= table[(size_t) i].maximum))
                    std::abort();
        }
    return 0;
}
