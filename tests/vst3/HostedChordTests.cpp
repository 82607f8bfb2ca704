#include "vst3/HostedPlugin.h"

#include <gtest/gtest.h>
#include <algorithm>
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

// A host that plays and gives its tempo but no position in quarter notes (JUCE's VST3 host then
// leaves the position out of the process context): a SQUARE LFO of one beat on ZOV LEVEL still
// swings the chord's level up and down every quarter of a second at 120 BPM.
TEST (HostedChord, LfoMovesUnderAHostThatPlaysWithoutAPosition)
{
    struct PlayingWithoutPosition : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setTimeInSamples (0);
            info.setBpm (120.0);
            info.setIsPlaying (true);
            return info;
        }
    } host;

    auto plugin = loadBuiltVst3 (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayHead (&host);
    setPlain (*plugin, 25, 0.0f);                  // the shortest attack
    setPlain (*plugin, 27, 1.0f);                  // full sustain: the level holds but for the LFO
    setPlain (*plugin, 32, 0.0f);                  // no space
    setPlain (*plugin, 54, 1.0f);                  // LFO 1 on
    setPlain (*plugin, 55, 2.0f / 6.0f);           // SQUARE
    setPlain (*plugin, 56, 5.0f / 11.0f);          // 1/4
    setPlain (*plugin, 57, 16.0f / 31.0f);         // ZOV
    setPlain (*plugin, 58, 1.0f);                  // depth +1

    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    const auto out = renderHosted (*plugin, 4 * 48000, 512, midi);
    plugin->setPlayHead (nullptr);

    // The clock starts at 0 with the first block, so the wave is high for the first half of every
    // half second and low for the second; each half is measured without its first 40 ms.
    double high = 0.0, low = 0.0;
    for (int cycle = 24000; cycle + 24000 <= out.getNumSamples(); cycle += 24000)
    {
        high += std::pow (out.getRMSLevel (0, cycle + 2000, 10000), 2.0);
        low += std::pow (out.getRMSLevel (0, cycle + 14000, 10000), 2.0);
    }
    ASSERT_GT (low, 0.0);
    EXPECT_GT (10.0 * std::log10 (high / low), 6.0);
    plugin->releaseResources();
}
