/*
 * Checks the built plug-in from the host's side: its parameter list against the instrument's own
 * table, its categories, a state round trip, silence without notes, and memory use while playing.
 * The tests load their own instances, so a value or note left in one cannot reach another.
 * Parameter changes are followed by a render before the state is read, and the allocation test
 * drives processBlock directly so that only that call is measured.
 */
#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"
#include "params/ValueText.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace orlo::test;

TEST (HostedVst3, LoadsWithItsNameAndParametersInTableOrder)
{
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr) << "could not load " << ORLO_VST3_PATH;
    EXPECT_EQ (plugin->getName(), "ORLO CANDEL");
    EXPECT_TRUE (plugin->acceptsMidi());

    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), numHostParams);
    const auto& table = paramSpecs();
    for (int i = 0; i < numParams; ++i)
    {
        const auto& spec = table[(size_t) i];
        auto* p = params[i];
        EXPECT_EQ (p->getName (1024), spec.name) << i;
        // The host sees values from 0 to 1, so the table's plain default is normalised before the
        // two are compared, and the same number is used for the text below.
        const float normalisedDefault = spec.normalise (spec.defaultValue);
        EXPECT_NEAR (p->getDefaultValue(), normalisedDefault, 1e-4f) << i;

        // The host reads the same value texts the table's formatter gives.
        juce::String expected;
        switch (spec.kind)
        {
            case ParamKind::Float: expected = floatValueText (spec, spec.defaultValue); break;
            case ParamKind::Int:
                // Whole numbers in "note" or "oct" go through the table's own formatter; with
                // other units the expected text is the bare number.
                expected = (spec.unit == "note" || spec.unit == "oct") ? intValueText (spec, (int) spec.defaultValue)
                                                                      : juce::String ((int) spec.defaultValue);
                break;
            case ParamKind::Bool: expected = spec.defaultValue >= 0.5f ? "On" : "Off"; break;
            case ParamKind::Choice: expected = spec.choices[(int) spec.defaultValue]; break;
        }
        EXPECT_EQ (p->getText (normalisedDefault, 1024), expected) << spec.id;
    }
    // The pad axes follow the table directly, so axis a sits at numParams + a, in the order X, Y,
    // Z, W.
    const char* axes[] = { "WXYZ X", "WXYZ Y", "WXYZ Z", "WXYZ W" };
    const float axisDefaults[] = { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int a = 0; a < numPadAxes; ++a)
    {
        EXPECT_EQ (params[numParams + a]->getName (1024), axes[a]);
        EXPECT_NEAR (params[numParams + a]->getDefaultValue(), axisDefaults[a], 1e-6f);
    }
    EXPECT_EQ (params[numHostParams]->getName (1024), "Bypass");
}

TEST (HostedVst3, ReportsItsCategoriesAndNothingElse)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ORLO_VST3_PATH);
    // Exactly one type is required, which also makes types[0] valid below.
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->category, "Instrument|Synth|Sampler");
    EXPECT_TRUE (types[0]->isInstrument);
}

TEST (HostedVst3, StateSurvivesARoundTripByteForByte)
{
    auto first = loadBuiltVst3();
    ASSERT_NE (first, nullptr);
    const auto& params = first->getParameters();
    params[pid::form]->setValueNotifyingHost (0.8f);
    params[pid::model]->setValueNotifyingHost (1.0f);
    params[pid::spaceMix]->setValueNotifyingHost (0.1f);
    // Two blocks are processed between setting the values and reading the state, so the changes
    // have process calls in which to reach the instrument.
    renderHosted (*first, 1024, 512);

    const auto saved = ownStateOf (*first);
    // The size is asserted first so that the four-byte comparison stays inside the block.
    ASSERT_GT (saved.getSize(), 8u);
    EXPECT_EQ (std::memcmp (saved.getData(), "VC2!", 4), 0);

    auto second = loadBuiltVst3();
    ASSERT_NE (second, nullptr);
    setOwnState (*second, saved);
    renderHosted (*second, 1024, 512);
    EXPECT_NEAR (second->getParameters()[pid::form]->getValue(), 0.8f, 1e-6f);
    // The value above is allowed a float's rounding, but the saved bytes must match in both length
    // and content.
    EXPECT_EQ (ownStateOf (*second), saved);
}

TEST (HostedVst3, ABlockWithoutNotesIsSilentAndFinite)
{
    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    // 48000 samples make 94 blocks, the last of them 384 long, so a short block is covered too.
    // The comparison with zero is exact: the faintest noise fails.
    const auto out = renderHosted (*plugin, 48000, 512);
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
            ASSERT_EQ (out.getSample (c, i), 0.0f);
        }
}

TEST (HostedVst3, ProcessingAllocatesNothingWithTheSideChainOnOrOff)
{
    // The test binary counts every operator new on this thread, the plug-in's own calls included:
    // after the first blocks, a block through the wrapper and the instrument allocates nothing.
    for (bool sideChain : { true, false })
    {
        auto plugin = loadBuiltVst3();
        ASSERT_NE (plugin, nullptr);
        // Two input buses are expected; index 1 below is the side chain.
        ASSERT_EQ (plugin->getBusCount (true), 2);
        if (! sideChain)
        {
            // The bus is switched off between releaseResources and prepareToPlay, so the instance
            // is prepared afresh for the smaller layout.
            plugin->releaseResources();
            ASSERT_TRUE (plugin->getBus (true, 1)->enable (false));
            plugin->prepareToPlay (48000.0, 512);
        }
        // Counted after the bus change, since the totals depend on which buses are enabled.
        const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        for (int b = 0; b < 120; ++b)
        {
            block.clear();
            midi.clear();
            // The chord starts at blocks 0, 40 and 80 and ends at 30, 70 and 110, so note starts,
            // held notes and releases all fall in the counted range.
            if (b % 40 == 0)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 10);
            if (b % 40 == 30)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 10);
            // Made only after the MIDI is filled in, so the test's own addEvent calls are not
            // counted.
            ScopedAllocationCount count;
            plugin->processBlock (block, midi);
            // The first eight blocks may allocate. The 112 that follow may not, and they include
            // the chords at 40 and 80.
            if (b >= 8)
            {
                EXPECT_EQ (count.allocations(), 0u) << "side chain " << sideChain << ", block " << b;
                EXPECT_EQ (count.frees(), 0u) << "side chain " << sideChain << ", block " << b;
            }
        }
    }
}
