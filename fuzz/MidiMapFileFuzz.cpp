// Reads arbitrary bytes as "MIDI Map.xml". Nothing may crash; every link read has its channel and
// number in range, and once written and read back (which drops links whose target has no name to be
// written under) the map writes the same again; the controller map's name is kept within its bound.
#include "FuzzSupport.h"
#include "params/UpperCase.h"
#include "support/TestEnvironment.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& map = *orlo::fuzz::processor().midiMap;
    static const juce::File file = map.file();
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    map.fromValueTree (juce::ValueTree ("MIDI_MAP"), false);
    map.loadFile();
    const auto links = map.listLinks();
    for (const auto& l : links)
        if (l.channel < 1 || l.channel > 16 || l.number < 0 || l.number > (l.source == MidiMap::nrpnSource ? 16383 : 127)
            || l.minimum < 0.0f || l.minimum > 1.0f || l.maximum < 0.0f || l.maximum > 1.0f)
            std::abort();
    if (map.controllerMapName.length() > orlo::maxNameLength)
        std::abort();

    map.fromValueTree (map.toValueTree(), false);
    const auto written = map.toValueTree();
    map.fromValueTree (written, false);
    if (! map.toValueTree().isEquivalentTo (written))
        std::abort();
    return 0;
}
