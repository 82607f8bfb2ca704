/*
 * Prepares the engine and renders each host block. A block takes one snapshot of the parameters,
 * then filters MIDI, reads the transport, morphs the values and captures the input, in that order.
 * The rest runs in slices of at most 64 samples, where the LFOs change the values, events split
 * the rendering and the meters are published. blockValues is the working copy that these steps
 * share, and baseValues restores it for each slice.
 */
#include "processor/OrloCandelProcessor.h"
#include "dsp/BlockRenderer.h"
#include "platform/Clock.h"

void OrloCandelProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Reserved here so that the audio thread need not allocate for ordinary blocks.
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
    freeClock = 0.0;
    setEngineSample (engine, sample.get());

    // Comes after engine.prepare because it takes the rate from the engine.
    input.prepare (samplesPerBlock, engine.sampleRate);

    setLatencySamples (0);
}

void OrloCandelProcessor::readHostTransport() noexcept
{
    auto& t = blockTransport;
    // Starting from the defaults means that whatever the host leaves out reads as stopped, at
    // position 0, in 4.
    t = HostTransport();
    t.isPlugin = wrapperType != wrapperType_Standalone;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            t.bpm = position->getBpm().orFallback (120.0);
            if (const auto ppq = position->getPpqPosition())
            {
                t.ppq = *ppq;
                t.hasPpq = true;
            }
            if (const auto sig = position->getTimeSignature())
                t.numerator = sig->numerator < 2 ? 1 : sig->numerator;
            t.playing = position->getIsPlaying();
        }
    }
    // Needs blockValues to be loaded already; as the morph runs later, this is the tempo before
    // VAIVEN.
    if (! t.isPlugin)
        t.bpm = blockValues[pid::tempo];
    // A host reporting 0 bpm gives clocks at 120, while t.bpm keeps the 0.
    t.bpmc = t.bpm > 1.0 ? t.bpm : 120.0;

    if (padEngine != nullptr)
    {
        padEngine->hostBpm.store (t.bpmc, std::memory_order_relaxed);
        padEngine->hostPpq.store (t.ppq, std::memory_order_relaxed);
        padEngine->hostPlaying.store (t.isPlugin && t.hasPpq && t.playing, std::memory_order_relaxed);
    }
}

void OrloCandelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    blockSamples = numSamples;

    for (int i = 0; i < numParams; ++i)
        blockValues[i] = rawValues[(size_t) i]->load (std::memory_order_relaxed);

    auto& blockMidi = filterAndLearnMidi (midi); // the filtered events, then the window notes
    readHostTransport();
    morphVaiven();
    captureInput (buffer);

    const bool lfosActive = blockValues[pid::lfo1On] >= 0.5f || blockValues[pid::lfo2On] >= 0.5f
                            || blockValues[pid::lfo3On] >= 0.5f;
    if (blockTransport.isPlugin && blockTransport.playing)
        startLfoClock();

    // Taken after the morph and before the LFOs, so modulation starts afresh in each slice instead
    // of piling up on the last one.
    std::copy (std::begin (blockValues), std::end (blockValues), std::begin (baseValues));

    const int outputs = getBusCount (false) > 0 ? juce::jlimit (1, 2, getChannelCountOfBus (false, 0)) : 1;
    const int channels = juce::jmin (outputs, buffer.getNumChannels());
    const double hostRate = getSampleRate() > 0.0 ? getSampleRate() : engine.sampleRate;

    // A block of 150 samples runs as 64, 64 and 22.
    for (int start = 0; start < numSamples; start += 64)
    {
        const int n = juce::jmin (64, numSamples - start);

        std::copy (std::begin (baseValues), std::end (baseValues), std::begin (blockValues));
        if (lfosActive)
            stepLfos (start, n);

        sliceMidi.clear();
        // Positions become relative to the slice: an event at sample 70 lands in the second slice
        // at 6.
        for (const auto meta : blockMidi)
            if (meta.samplePosition >= start && meta.samplePosition < start + n)
                sliceMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition - start);

        SliceTransport transport;
        transport.isPlugin = blockTransport.isPlugin;
        transport.playing = blockTransport.playing;
        transport.bpm = blockTransport.bpm;
        // At 120 bpm and 48000 Hz the second slice starts 64 * 120 / 60 / 48000, about 0.0027
        // beats, after the first.
        transport.ppq = blockTransport.ppq + start * blockTransport.bpmc / 60.0 / hostRate;
        transport.numerator = blockTransport.numerator;

        float* outL = channels > 0 ? buffer.getWritePointer (0, start) : nullptr;
        float* outR = channels > 1 ? buffer.getWritePointer (1, start) : nullptr;
        // Input and output share this buffer, so captureInput must have copied the input before
        // this clear.
        for (int c = 0; c < channels; ++c)
            buffer.clear (c, start, n);

        recordInputSlice (start, n);
        if (! blockTransport.isPlugin)
            advanceFreeClock (n);
        holdReleaseCheck (engine, blockValues);

        if (outL != nullptr && ! engine.mixBusL.empty())
        {
            int renderedTo = 0;
            BlockRenderer render (renderedTo, engine, blockValues, transport, outL, outR);
            // Audio is rendered up to each event before the event is applied: a note at 6 splits a
            // full slice into 0 to 6 and 6 to 64.
            for (const auto meta : sliceMidi)
            {
                render (juce::jlimit (0, n, meta.samplePosition));
                handleNoteEvent (engine, blockValues, meta.data, meta.numBytes);
            }
            render (n);
        }

        publishVoiceMeters();
        stepLfoClock (n);
    }

    // Channels beyond those rendered may still hold the host's input.
    if (! buffer.hasBeenCleared())
        for (int c = channels; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, numSamples);

    publishBlockValues();
    // Must wait until after the slices, since blockMidi can be the host's own buffer when a block
    // is too dense to copy.
    midi.clear();
}
