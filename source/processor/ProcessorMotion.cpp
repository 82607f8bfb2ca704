#include "processor/OrloCandelProcessor.h"
#include "platform/Clock.h"

// The block steps around the voices: VAIVÉN, the LFOs and their clock, the audio input and REC IN,
// and what the engine publishes for the window.

void OrloCandelProcessor::morphVaiven() noexcept
{
    const float* shoreTables[7] {};
    if (blockValues[pid::vaivenOn] >= 0.5f)
        collectShoreTables (shoreTables);

    VaivenTransport t;
    t.isPlugin = blockTransport.isPlugin;
    t.hostPlaying = blockTransport.playing;
    t.hasPpq = blockTransport.hasPpq;
    t.ppq = blockTransport.ppq;
    t.bpm = blockTransport.bpm;
    t.hostSampleRate = getSampleRate();
    t.numSamples = blockSamples;
    vaiven.process (blockValues, crossing.data(), shoreTables, t);
}

void OrloCandelProcessor::captureInput (const juce::AudioBuffer<float>& buffer) noexcept
{
    InputCapture::Bus buses[2];
    int count = 0;
    for (int b = 0; b < juce::jmin (2, getBusCount (true)); ++b)
    {
        const int channels = getChannelCountOfBus (true, b);
        if (channels > 0)
            buses[count++] = { getChannelIndexInProcessBlockBuffer (true, b, 0), channels };
    }
    input.captureBlock (buffer, buses, count, buffer.getNumSamples());
}

// A playing host's position re-aligns the clock at every block. A host that plays without giving
// a position leaves it to run on by the blocks' beats (stepLfoClock), so the LFOs still move.
void OrloCandelProcessor::startLfoClock() noexcept
{
    if (blockTransport.hasPpq)
        lfoBeatClock = blockTransport.ppq;
}

void OrloCandelProcessor::stepLfos (int, int) noexcept
{
    lfos.modulate (baseValues, blockValues, lfoBeatClock, blockTransport.numerator, lfoValues, lfoPhases);
}

void OrloCandelProcessor::recordInputSlice (int start, int n) noexcept
{
    input.recordSlice (start, n, engine.recorder);
}

void OrloCandelProcessor::advanceFreeClock (int n) noexcept
{
    freeClock += n * juce::jmax (blockTransport.bpm, 1.0) / 60.0 / engine.sampleRate;
}

void OrloCandelProcessor::stepLfoClock (int n) noexcept
{
    if (! blockTransport.isPlugin)
        lfoBeatClock = freeClock;
    else if (blockTransport.playing)
        lfoBeatClock += n * blockTransport.bpmc / 60.0 / (getSampleRate() > 0.0 ? getSampleRate() : engine.sampleRate);
}

void OrloCandelProcessor::publishVoiceMeters() noexcept
{
    auto& meters = engine.meters;
    float levels[12] {};
    float sums[2] {};
    int active = 0;
    float position = -1.0f;
    const auto* s = engine.sample.load (std::memory_order_acquire);
    const int frames = s != nullptr ? s->buffer.getNumSamples() : 0;
    for (const auto& v : engine.voicePool)
    {
        if (! v.active)
            continue;
        if (active++ == 0 && frames > 0)
            position = (float) (v.playPos / frames);
        auto& level = levels[((v.note % 12) + 12) % 12];
        level = juce::jmin (level + v.envLevel * v.wobble, 1.0f);
        sums[0] += v.zovMeter;
        sums[1] += v.vozMeter;
    }
    for (int pc = 0; pc < 12; ++pc)
        meters.pitchClassLevels[pc].store (levels[pc], std::memory_order_release);
    meters.activeVoices.store (active, std::memory_order_release);
    for (int k = 0; k < 2; ++k)
        engine.voiceLevelHold[k] = juce::jmax (engine.voiceLevelHold[k] * 0.9f, sums[k]);
    meters.voiceZovLevel.store (engine.voiceLevelHold[0], std::memory_order_release);
    meters.voiceVozLevel.store (engine.voiceLevelHold[1], std::memory_order_release);
    meters.outputLevel.store (engine.output.outputPeak, std::memory_order_release);
    meters.inputLevel.store (input.inputPeak, std::memory_order_release);
    meters.samplePosition.store (position, std::memory_order_release);
    const float* moduleLevels = engine.claustro.moduleLevels();
    for (int m = 0; m < 20; ++m)
        meters.heardModuleLevels[m].store (moduleLevels[m], std::memory_order_release);
}

void OrloCandelProcessor::publishBlockValues() noexcept
{
    for (int i = 0; i < numParams; ++i)
        heardValues[i].store (blockValues[i], std::memory_order_release);
    heartbeat.store (orlo::platform::millisecondCounter(), std::memory_order_release);
}

// The shores the morph reads: a newly published set is taken with one try of the lock, then the
// audio side's copy of shores B to H is handed over, empty slots as null.
void OrloCandelProcessor::collectShoreTables (const float* (&tables)[7]) noexcept
{
    takePublishedShores();
    for (int slot = 1; slot < numShoreSlots; ++slot)
        tables[slot - 1] = audioShorePresent[(size_t) slot] != 0 ? audioShores[(size_t) slot].data() : nullptr;
}
