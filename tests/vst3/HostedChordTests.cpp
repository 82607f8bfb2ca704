#include "vst3/HostedPlugin.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace orlo::test;

namespace
{
// The hosted instance lists the instrument's parameters first, in table order.
void setPlain (juce::AudioPluginInstance& plugin, int index, float normalised)
{
    auto* param = plugin.getParameters()[index];
    param->setValueNotifyingHost (normalised);
}

bool finite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}
} // namespace

TEST (HostedChord, EveryModelSoundsAChordAndFallsSilentAfterTheRelease)
{
    constexpr int model = 1, attack = 25, release = 28, spaceOn = 32;
    const char* names[] = { "CORO", "ORGANO", "CRISTAL", "ALIENTO", "HALO" };
    for (int m = 0; m < 5; ++m)
    {
        auto plugin = loadBuiltVst3 (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        setPlain (*plugin, model, (float) m / 4.0f);
        setPlain (*plugin, attack, 0.0f);   // the shortest attack
        setPlain (*plugin, release, 0.0f);  // and release
        setPlain (*plugin, spaceOn, 0.0f);

        juce::MidiBuffer midi;
        for (int note : { 48, 55, 60, 64, 67, 72 })
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 100);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 48000);
        }
        const auto out = renderHosted (*plugin, 96000, 512, midi);
        EXPECT_TRUE (finite (out)) << names[m];
        const float held = out.getRMSLevel (0, 24000, 24000);
        EXPECT_GT (held, 0.003f) << names[m];
        EXPECT_LT (out.getMagnitude (0, 96000), 1.0f) << names[m];
        EXPECT_LT (out.getMagnitude (0, 84000, 12000), 1e-5f) << names[m];
        EXPECT_LT (out.getMagnitude (1, 84000, 12000), 1e-5f) << names[m];
        plugin->releaseResources();
    }
}
