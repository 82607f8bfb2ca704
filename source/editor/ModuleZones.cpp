/*
 * Pairs ten plate rectangles, copied from the laid-out content, with titles and number lists, then
 * finds the zone under a point by walking the list in order.
 */
#include "editor/ModuleZones.h"

namespace orlo::candel::ui
{
std::vector<ModuleZone> moduleZones (const ContentPlates& p)
{
    return {
        { "07  THE MIXER", p.mixerArea, {} },
        { "02  LA ZOV", p.zovArea, {} },
        { "03  LA VOZ", p.vozArea, {} },
        { "04  EL VIDRIO", p.vidrioArea, {} },
        { "05  EL ALIENTO", p.alientoArea, {} },
        { "06  EL ESPACIO", p.espacioArea, {} },
        { juce::String::fromUTF8 ("08  VAIVÉN"), p.vaivenArea, { 42, 45 } },
        { juce::String::fromUTF8 ("11  LA CELOSÍA"), p.celosiaArea, { 110 } },
        { "09  EL CLAUSTRO", p.claustroArea, { 69, 73, 77, 81, 86, 90, 94, 98, 102, 106 } },
        { "10  LFO", p.lfoArea, { 54, 59, 64 } },
    };
}

const ModuleZone* moduleZoneAt (const std::vector<ModuleZone>& zones, juce::Point<int> point)
{
    // If zones overlap, the earlier entry wins. The result points into the caller's vector, so it
    // is valid only while that vector lives unchanged.
    for (const auto& z : zones)
        if (z.area.contains (point))
            return &z;
    return nullptr;
}
} // namespace orlo::candel::ui
