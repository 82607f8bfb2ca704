#include "processor/OrloCandelProcessor.h"
#include "platform/Clock.h"

void OrloCandelProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    for (auto* m : { &filteredMidi, &workMidi, &sliceMidi })
        m->ensureSize (12296);
    prepareMidiBuffers (samplesPerBlock);

    for (int i = 0; i < numParams; ++i)
    {
        const float v = rawValues[(size_t) i]->load();
        blockValues[i] = v;
        heardValues[i].store (v);
    }

    engine.prepare (sampleRate, samplesPerBlock);
    engine.sample.store (sample.get(), std::memory_order_release);
    setLatencySamples (0);
}

void OrloCandelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int i = 0; i < numParams; ++i)
        blockValues[i] = rawValues[(size_t) i]->load (std::memory_order_relaxed);

    auto& blockMidi = filterAndLearnMidi (midi); // the filtered events, then the window notes

    const int outputs = getBusCount (false) > 0 ? juce::jlimit (1, 2, getChannelCountOfBus (false, 0)) : 1;
    const int channels = juce::jmin (outputs, buffer.getNumChannels());

    for (int start = 0; start < numSamples; start += 64)
    {
        const int n = juce::jmin (64, numSamples - start);
        sliceMidi.clear();
        for (const auto meta : blockMidi)
            if (meta.samplePosition >= start && meta.samplePosition < start + n)
                sliceMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition - start);
        for (int c = 0; c < channels; ++c)
            buffer.clear (c, start, n);
    }

    for (int c = channels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, numSamples);

    for (int i = 0; i < numParams; ++i)
        heardValues[i].store (blockValues[i], std::memory_order_release);
    heartbeat.store (orlo::platform::millisecondCounter(), std::memory_order_release);
    midi.clear();
}
