#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"

#include <gtest/gtest.h>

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
