// Feeds arbitrary bytes to setStateInformation, as a host loading a damaged project would, then saves
// and restores what came out. Nothing may crash, what reaches the audio side must stay finite, and
// the names kept stay within their bound.
#include "FuzzSupport.h"
#include "params/UpperCase.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = orlo::fuzz::processor();
    p.setStateInformation (data, (int) juce::jmin (size, (std::size_t) 1 << 24));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    p.setStateInformation (saved.getData(), (int) saved.getSize());

    // Names are kept no longer than the bound, whatever length the state gave them.
    if (p.held.presetName.length() > orlo::maxNameLength || p.currentVoyageName().length() > orlo::maxNameLength)
        std::abort();
    for (const auto& shore : p.getShores())
        if (shore.has_value() && shore->name.length() > orlo::maxNameLength)
            std::abort();
    if (p.sample != nullptr && p.sample->path.getNumBytesAsUTF8() >= PATH_MAX)
        std::abort();

    p.takePublishedShores();
    for (int i = 0; i < numParams; ++i)
        if (! std::isfinite (p.rawValues[(size_t) i]->load()))
            std::abort();
    for (int slot = 1; slot < OrloCandelProcessor::numShoreSlots; ++slot)
        for (float v : p.audioShores[(size_t) slot])
            if (! (v >= 0.0f && v <= 1.0f))
                std::abort();
    return 0;
}
