#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace orlo::test;

// The whole chain through the host's own VST3 wrapper: a chord with every CLAUSTRO module and
// ESPACIO on sounds, stays finite and leaves a tail after the notes end.
TEST (HostedVst3, TheFullChainSounds)
{
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    for (int on : { pid::bocaOn, pid::eolicaOn, pid::campanarioOn, pid::cortejoOn, pid::mantoOn, pid::ascensionOn,
                    pid::peregrinoOn, pid::susurroOn, pid::respiroOn, pid::veladoraOn, pid::spaceOn })
        params[on]->setValue (1.0f);

    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60, 64, 67 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 48000);
    }
    const auto out = renderHosted (*plugin, 48000 * 3, 512, midi);

    float chord = 0.0f, tail = 0.0f;
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const float v = out.getSample (c, i);
            ASSERT_TRUE (std::isfinite (v)) << c << " " << i;
            (i < 48000 ? chord : tail) = std::max (i < 48000 ? chord : tail, std::abs (v));
        }
    EXPECT_GT (chord, 0.01f);
    EXPECT_LE (chord, 1.0f);
    EXPECT_GT (tail, 1.0e-4f); // echoes, veil and space outlast the notes
}
