#pragma once

#include <juce_graphics/juce_graphics.h>
#include <initializer_list>
#include <vector>

namespace orlo::candel::ui
{
// Outlines of stroked paths kept between paints. Turning a path into the outline of its stroke
// (joints, caps, curves flattened) costs more than filling it, and most of a picture's line art
// stays the same from frame to frame: each slot keeps one outline for as long as the numbers it
// was built from (its key) stay the same. Message thread; owned by the painter that uses it.
class StrokeCache
{
public:
    // The outline of the stroke of the path that `make` builds, for slot `slot`; made anew only when
    // the key differs from the last one of that slot. `accuracy` is the device scale the outline
    // is flattened for.
    template <typename Make>
    const juce::Path& stroked (int slot, std::initializer_list<float> key, const juce::PathStrokeType& type, float accuracy,
                               Make&& make)
    {
        auto& e = entry (slot);
        if (! matches (e, key, accuracy))
        {
            e.outline.clear();
            type.createStrokedPath (e.outline, make(), {}, accuracy);
        }
        return e.outline;
    }

    // The path itself, kept the same way (for fills).
    template <typename Make>
    const juce::Path& path (int slot, std::initializer_list<float> key, Make&& make)
    {
        auto& e = entry (slot);
        if (! matches (e, key, 1.0f))
            e.outline = make();
        return e.outline;
    }

    int builds = 0; // how often an outline was made, for tests and benches

private:
    struct Entry
    {
        std::vector<float> key;
        juce::Path outline;
        bool valid = false;
    };

    Entry& entry (int slot)
    {
        if ((size_t) slot >= entries.size())
            entries.resize ((size_t) slot + 1);
        return entries[(size_t) slot];
    }

    bool matches (Entry& e, std::initializer_list<float> key, float accuracy)
    {
        if (e.valid && e.key.size() == key.size() + 1 && std::equal (key.begin(), key.end(), e.key.begin())
            && e.key.back() == accuracy)
            return true;
        e.key.assign (key.begin(), key.end());
        e.key.push_back (accuracy);
        e.valid = true;
        ++builds;
        return false;
    }

    std::vector<Entry> entries;
};
} // namespace orlo::candel::ui
