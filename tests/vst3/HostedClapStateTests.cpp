// The VST3 and the CLAP plug-in keep one state: the same settings give the same bytes in both, and a
// state saved by either loads into the other.
#if defined(ORLO_CLAP_PATH)

#include "vst3/HostedPlugin.h"
#include "clap/ClapTestHost.h"
#include "params/ParamSpec.h"

#include <gtest/gtest.h>

namespace
{
namespace ct = orlo::clap_test;

struct Setting
{
    int index;
    float value; // a 0..1 position for a continuous parameter, the plain value for a stepped one
};

// No pad axis here: the pad engine's own timer carries an axis onto its targets whenever it runs,
// which the two hosts schedule differently.
const Setting settings[] = { { pid::grain, 0.7f }, { pid::voices, 3.0f }, { pid::model, 2.0f },
                             { pid::zovOn, 0.0f }, { pid::octave, -1.0f }, { pid::tint, 0.4f } };

float vst3Position (const Setting& s)
{
    const auto& spec = paramSpecs()[(size_t) s.index];
    if (! spec.isDiscrete())
        return s.value;
    const float maximum = spec.kind == ParamKind::Choice ? (float) spec.choices.size() - 1.0f : spec.maximum;
    return (s.value - spec.minimum) / (maximum - spec.minimum);
}

std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& m)
{
    auto* p = static_cast<const std::uint8_t*> (m.getData());
    return { p, p + m.getSize() };
}

// The VST3's block is the processor's own bytes, then the trailer JUCE's VST3 wrapper adds for
// itself (its bypass state); the CLAP plug-in's block is the processor's bytes alone.
void expectSameState (const std::vector<std::uint8_t>& clap, const std::vector<std::uint8_t>& vst3)
{
    ASSERT_GE (vst3.size(), clap.size());
    EXPECT_TRUE (std::equal (clap.begin(), clap.end(), vst3.begin()));
    const std::string trailer (vst3.begin() + (std::ptrdiff_t) clap.size(), vst3.end());
    EXPECT_TRUE (trailer.empty() || trailer.find ("JUCEPrivateData") != std::string::npos) << trailer;
}

ct::Library& clapLibrary()
{
    static ct::Library lib (ORLO_CLAP_PATH);
    return lib;
}

std::unique_ptr<ct::Instance> makeClap()
{
    auto& lib = clapLibrary();
    return std::make_unique<ct::Instance> (lib, lib.factory->getPluginDescriptor (lib.factory, 0)->id);
}
} // namespace

TEST (HostedClap, SameSettingsGiveTheSameStateAsTheVst3AndStatesCrossOver)
{
    auto vst3 = orlo::test::loadBuiltVst3();
    ASSERT_NE (vst3, nullptr);
    auto clap = makeClap();
    ASSERT_TRUE (clap->initialised);

    const auto& params = vst3->getParameters();
    std::vector<std::pair<orlo::clap::Id, double>> clapValues;
    for (const auto& s : settings)
    {
        params[s.index]->setValue (vst3Position (s));
        clapValues.emplace_back (clap->paramInfo ((std::uint32_t) s.index).id, (double) s.value);
    }
    orlo::test::renderHosted (*vst3, 512, 512);
    clap->setParams (clapValues);

    const auto fromVst3 = bytesOf (orlo::test::ownStateOf (*vst3));
    std::vector<std::uint8_t> fromClap;
    ASSERT_TRUE (clap->save (fromClap));
    ASSERT_GT (fromClap.size(), 8u);
    expectSameState (fromClap, fromVst3);

    // A state from the CLAP plug-in into a fresh VST3, and one from the VST3 into a fresh CLAP.
    auto vst3b = orlo::test::loadBuiltVst3();
    orlo::test::setOwnState (*vst3b, juce::MemoryBlock (fromClap.data(), fromClap.size()));
    expectSameState (fromClap, bytesOf (orlo::test::ownStateOf (*vst3b)));

    auto clapB = makeClap();
    ASSERT_TRUE (clapB->load (fromVst3));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE (clapB->save (back));
    EXPECT_EQ (back, fromClap);
    for (const auto& s : settings)
        EXPECT_NEAR (clapB->value (clapB->paramInfo ((std::uint32_t) s.index).id), s.value, 1e-6) << s.index;
}

#endif
