// BOCA, EOLICA, CAMPANARIO and the six spaces of ESPACIO, each switched on in the hosted VST3,
// change what it plays.
#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace orlo::test;

namespace
{
using Settings = std::vector<std::pair<int, float>>;

// A short-enveloped C major chord for half a second, then a second and a half of tail.
juce::AudioBuffer<float> playHosted (const Settings& settings)
{
    // Each call loads an instance of its own, so no tail or setting from one case can leak into
    // the next.
    auto plugin = loadBuiltVst3();
    if (plugin == nullptr)
        return {};
    const auto& params = plugin->getParameters();
    const auto& table = paramSpecs();
    // Later entries win, because the list is applied in order: the space is switched off here, and
    // a caller's { spaceOn, 1 } appended after it switches it on again. The short release lets the
    // dry chord die quickly, which the tail check relies on.
    Settings all { { pid::spaceOn, 0.0f }, { pid::attack, 0.005f }, { pid::release, 0.05f } };
    all.insert (all.end(), settings.begin(), settings.end());
    // Settings are written in plain units, while the host's setter takes 0 to 1, so each goes
    // through its spec first. The same index must mean the same parameter in the table and in the
    // hosted list.
    for (auto [index, plain] : all)
        params[index]->setValueNotifyingHost (table[(size_t) index].normalise (plain));

    juce::MidiBuffer midi;
    for (int note : { 60, 64, 67 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 24000);
    }
    return renderHosted (*plugin, 96000, 512, midi);
}

// Looks at the first channel only. The window must lie inside the buffer and length must be above
// zero.
float rmsOf (const juce::AudioBuffer<float>& b, int start, int length)
{
    double acc = 0.0;
    for (int i = start; i < start + length; ++i)
        acc += (double) b.getSample (0, i) * b.getSample (0, i);
    return (float) std::sqrt (acc / length);
}

// Subtracts sample by sample before squaring, so a change of phase or timing counts even when both
// takes are equally loud.
float differenceOf (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length)
{
    double acc = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        const double d = a.getSample (0, i) - b.getSample (0, i);
        acc += d * d;
    }
    return (float) std::sqrt (acc / length);
}
} // namespace

TEST (HostedEffectsA, EachModuleSoundsInTheHostedChain)
{
    const auto dry = playHosted ({});
    // Also stops the test when the plug-in failed to load, since playHosted then returns an empty
    // buffer.
    ASSERT_EQ (dry.getNumSamples(), 96000);
    const float level = rmsOf (dry, 0, 24000);
    // The limit below is a fraction of this level, so a silent dry take would make it meaningless.
    ASSERT_GT (level, 1.0e-3f);

    struct Case
    {
        const char* name;
        Settings settings;
        bool tail; // rings on after the chord
    };
    const Case cases[] = {
        { "BOCA", { { pid::bocaOn, 1.0f }, { pid::bocaMix, 1.0f } }, false },
        { "EOLICA", { { pid::eolicaOn, 1.0f }, { pid::eolicaMix, 1.0f } }, true },
        { "CAMPANARIO", { { pid::campanarioOn, 1.0f }, { pid::campanarioMix, 1.0f } }, true },
        { "HALL", { { pid::spaceOn, 1.0f }, { pid::spaceType, 0.0f }, { pid::spaceMix, 0.5f } }, true },
        { "ROOM", { { pid::spaceOn, 1.0f }, { pid::spaceType, 1.0f }, { pid::spaceMix, 0.5f } }, true },
        { "PLATE", { { pid::spaceOn, 1.0f }, { pid::spaceType, 2.0f }, { pid::spaceMix, 0.5f } }, true },
        { "SPRING", { { pid::spaceOn, 1.0f }, { pid::spaceType, 3.0f }, { pid::spaceMix, 0.5f } }, true },
        { "SHIMMER", { { pid::spaceOn, 1.0f }, { pid::spaceType, 4.0f }, { pid::spaceMix, 0.5f } }, true },
        { "CLOUD", { { pid::spaceOn, 1.0f }, { pid::spaceType, 5.0f }, { pid::spaceMix, 0.5f } }, true },
    };
    for (const auto& c : cases)
    {
        const auto wet = playHosted (c.settings);
        ASSERT_EQ (wet.getNumSamples(), 96000) << c.name;
        // Relative to the dry chord: at a level of 0.05 the difference must exceed 0.005.
        EXPECT_GT (differenceOf (wet, dry, 0, 24000), 0.1f * level) << c.name;
        // The window opens at 48000, well after the note-offs at 24000 and the short release. The
        // added 1.0e-4 still demands an audible tail when the dry take has fallen to exact zero.
        if (c.tail)
            EXPECT_GT (rmsOf (wet, 48000, 24000), 10.0f * rmsOf (dry, 48000, 24000) + 1.0e-4f) << c.name;
    }
}
