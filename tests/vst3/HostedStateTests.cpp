#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace orlo::test;

namespace
{
std::unique_ptr<juce::XmlElement> ownXml (const juce::MemoryBlock& own)
{
    return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
}
double paramValue (const juce::XmlElement& state, const char* id)
{
    for (auto* c : state.getChildWithTagNameIterator ("PARAM"))
        if (c->getStringAttribute ("id") == id)
            return c->getDoubleAttribute ("value");
    return -1.0e9;
}
} // namespace

TEST (HostedVst3State, AHostProgramChangeLoadsThePresetAndTheStateKeepsIt)
{
    auto first = loadBuiltVst3();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getNumPrograms(), 157);
    EXPECT_EQ (first->getProgramName (62), "Nevada");

    first->setCurrentProgram (62);
    renderHosted (*first, 1024, 512);
    EXPECT_EQ (first->getCurrentProgram(), 62);

    // The preset's values, as the instrument itself saves them.
    const auto saved = ownStateOf (*first);
    auto xml = ownXml (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (paramValue (*xml, "light"), 16000.0);
    EXPECT_EQ (paramValue (*xml, "ascensionOn"), 1.0);
    EXPECT_EQ (paramValue (*xml, "peregrinoTime"), 4.0);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Nevada");
    EXPECT_EQ (xml->getIntAttribute ("factory"), 62);
    ASSERT_NE (xml->getChildByName ("VAIVEN"), nullptr);
    ASSERT_NE (xml->getChildByName ("SAMPLE"), nullptr);

    auto second = loadBuiltVst3();
    ASSERT_NE (second, nullptr);
    setOwnState (*second, saved);
    renderHosted (*second, 1024, 512);
    EXPECT_EQ (second->getCurrentProgram(), 62);
    EXPECT_EQ (ownStateOf (*second), saved);

    // A state the instrument cannot read leaves the instance as it was.
    juce::MemoryBlock junk ("VC2!\x05\x00\x00\x00<<<<<", 13);
    setOwnState (*second, junk);
    EXPECT_EQ (ownStateOf (*second), saved);
}

TEST (HostedVst3State, ARestoreSetsEveryParameterToItsStoredValueExactly)
{
    // As a validator does: every parameter moved to a random normalised value, then a saved state
    // restored. A switch at 0.226 reads "Off" like the stored 0, yet must come back as 0 itself.
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    renderHosted (*plugin, 512, 512);
    const auto saved = ownStateOf (*plugin);
    // The instrument's own parameters and the wrapper's Bypass; the MIDI CC stand-ins are no state.
    const int count = numHostParams + 1;
    std::vector<float> stored;
    for (int i = 0; i < count; ++i)
        stored.push_back (params[i]->getValue());

    juce::Random random (25);
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < count; ++i)
            params[i]->setValueNotifyingHost (random.nextFloat());
        renderHosted (*plugin, 512, 512);
        setOwnState (*plugin, saved);
        renderHosted (*plugin, 512, 512);
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR (params[i]->getValue(), stored[(size_t) i], 1.0e-4f) << params[i]->getName (64) << " round " << round;
    }
}

TEST (HostedVst3State, ADamagedWrapperTrailerRestoresNothingAndCrashesNothing)
{
    // The wrapper ends its block with eight zeros, its private data, that data's size (eight bytes)
    // and "JUCEPrivateData". A project damaged on disk may carry any size there.
    auto source = loadBuiltVst3();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (62);
    renderHosted (*source, 512, 512);
    const auto other = ownStateOf (*source);
    const juce::String identifier ("JUCEPrivateData");
    const auto idSize = (size_t) identifier.length();
    ASSERT_GT (other.getSize(), idSize + 16);
    ASSERT_EQ (juce::String::fromUTF8 ((const char*) other.getData() + other.getSize() - idSize, (int) idSize), identifier);

    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (3);
    renderHosted (*plugin, 512, 512);
    const auto before = ownStateOf (*plugin);

    std::vector<juce::uint64> sizes { 0, (juce::uint64) other.getSize() + 1, 1ull << 63, ~0ull };
    juce::Random random (7);
    for (int k = 0; k < 40; ++k)
        sizes.push_back ((juce::uint64) random.nextInt64());
    for (int k = 0; k < 20; ++k) // small sizes, near the real one
        sizes.push_back ((juce::uint64) random.nextInt ((int) other.getSize() + 64));

    const auto realSize = juce::ByteOrder::littleEndianInt64 ((const char*) other.getData() + other.getSize() - idSize - 8);
    for (auto size : sizes)
    {
        if (size == (juce::uint64) realSize)
            continue;
        auto damaged = other;
        size = juce::ByteOrder::swapIfBigEndian (size);
        std::memcpy ((char*) damaged.getData() + damaged.getSize() - idSize - 8, &size, 8);
        setOwnState (*plugin, damaged);
        EXPECT_EQ (ownStateOf (*plugin), before) << "size field " << size;
    }

    juce::MidiBuffer chord;
    for (int note : { 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    const auto out = renderHosted (*plugin, 24000, 512, chord);
    float energy = 0.0f;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
        energy += out.getSample (0, i) * out.getSample (0, i);
    }
    EXPECT_GT (energy, 0.0f);

    // The same block with its trailer whole still restores.
    setOwnState (*plugin, other);
    EXPECT_EQ (ownStateOf (*plugin), other);
}

TEST (HostedVst3State, RestoresOnTheHostsThreadDoNotRaceThePluginsTimers)
{
    // Inside this host the plug-in's timers run on its own message thread, not on this one. States
    // without PAD settings make the pad engine seed them on its next tick, into the very tree a
    // restore replaces; damaged states come in between.
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    std::vector<juce::MemoryBlock> states;
    for (int program : { 0, 62, 101 })
    {
        plugin->setCurrentProgram (program);
        renderHosted (*plugin, 512, 512);
        const auto own = ownStateOf (*plugin);
        states.push_back (own);
        auto xml = ownXml (own);
        ASSERT_NE (xml, nullptr);
        xml->deleteAllChildElementsWithTagName ("PAD");
        juce::MemoryBlock withoutPad;
        juce::AudioProcessor::copyXmlToBinary (*xml, withoutPad);
        states.push_back (withoutPad);
    }

    juce::Random random (8);
    for (int k = 0; k < 2000; ++k)
    {
        auto state = states[(size_t) random.nextInt ((int) states.size())];
        if (k % 3 == 2)
            for (int flips = 0; flips < 4; ++flips)
                static_cast<char*> (state.getData())[8 + random.nextInt ((int) state.getSize() - 9)] ^= (char) (1 << random.nextInt (8));
        setOwnState (*plugin, state);
        if (k % 64 == 0)
            juce::Thread::sleep (1);
    }

    setOwnState (*plugin, states[1]);
    pumpMessages (100);
    juce::MidiBuffer chord;
    chord.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto out = renderHosted (*plugin, 12000, 512, chord);
    float energy = 0.0f;
    for (int i = 0; i < out.getNumSamples(); ++i)
        energy += out.getSample (0, i) * out.getSample (0, i);
    EXPECT_TRUE (std::isfinite (energy));
    EXPECT_GT (energy, 0.0f);
}

TEST (HostedVst3State, AProgramChangeFromMidiReachesTheHostsView)
{
    // A program change the instrument makes by itself (from MIDI) tells the host, which then reads
    // every value again: its sliders follow the preset.
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    auto* light = plugin->getParameters()[pid::light];
    const float before = light->getValue();
    juce::MidiBuffer change;
    change.addEvent (juce::MidiMessage::programChange (1, 62), 0); // "Nevada"
    renderHosted (*plugin, 512, 512, change);
    for (int k = 0; k < 40 && plugin->getCurrentProgram() != 62; ++k)
        pumpMessages (25);
    pumpMessages (100);
    ASSERT_EQ (plugin->getCurrentProgram(), 62);
    EXPECT_NE (light->getValue(), before);
    EXPECT_EQ (light->getText (light->getValue(), 64), "16.0 kHz");
}
