#pragma once

#include "processor/OrloCandelProcessor.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

namespace orlo::test
{
// A play head the tests control: tempo, position and whether the host plays.
struct TestPlayHead : juce::AudioPlayHead
{
    double bpm = 120.0;
    double ppq = 0.0;
    int numerator = 4;
    int denominator = 4;
    bool playing = false;
    bool givesPpq = true; // false: a host that plays but gives no position in quarter notes
    bool advance = true; // move the position on after each block

    juce::Optional<PositionInfo> getPosition() const override;
};

struct MidiEvent
{
    int sample = 0;
    juce::MidiMessage message;
};

// Drives one processor headless: prepare, MIDI in, N samples out, optional input and play head.
class Harness
{
public:
    explicit Harness (double sampleRate = 48000.0, int blockSize = 512, int outputChannels = 2);
    ~Harness();

    OrloCandelProcessor& processor() { return *proc; }

    // Sets a table parameter from its plain value, as the host would.
    void set (int index, float plain);
    float get (int index) const;

    // Renders numSamples in blocks of the prepared size; events are placed at absolute sample times.
    // The input, when given, is fed block by block into the input channels.
    juce::AudioBuffer<float> render (int numSamples, const std::vector<MidiEvent>& events = {},
                                     const juce::AudioBuffer<float>* input = nullptr);

    static MidiEvent noteOn (int sample, int note, int velocity = 100, int channel = 1);
    static MidiEvent noteOff (int sample, int note, int channel = 1);
    static MidiEvent cc (int sample, int controller, int value, int channel = 1);
    static MidiEvent pitchBend (int sample, int value14, int channel = 1);
    // Any bytes as one event, also short or truncated messages.
    static MidiEvent raw (int sample, std::initializer_list<juce::uint8> bytes);

    // Sets several parameters at once: { index, plain value } pairs.
    void set (std::initializer_list<std::pair<int, float>> values);
    VoiceEngine& engine() { return proc->engine; }

    TestPlayHead playHead;
    bool usePlayHead = false;
    double sampleRate;
    int blockSize;

private:
    std::unique_ptr<OrloCandelProcessor> proc;
    int outputs;
    juce::int64 renderedSoFar = 0;
};


// Signal probes.
float rms (const juce::AudioBuffer<float>& b, int channel, int start = 0, int length = -1);
float peak (const juce::AudioBuffer<float>& b, int channel = -1, int start = 0, int length = -1);
bool allFinite (const juce::AudioBuffer<float>& b);
int firstNonZero (const juce::AudioBuffer<float>& b, int channel, float threshold = 1e-9f);
// Magnitude spectrum of a Hann-windowed stretch of one channel (size a power of two).
std::vector<float> spectrum (const juce::AudioBuffer<float>& b, int channel, int start, int size);
// Frequencies (Hz) of the strongest local maxima of the spectrum, strongest first.
std::vector<double> spectralPeaks (const juce::AudioBuffer<float>& b, int channel, int start, int size,
                                   double sampleRate, int count, float minRelative = 0.01f);
// Samples from start until the level (RMS over windows of the given length) first falls dropDb
// below the level of the first window; -1 when it never does. Decay and release times in samples.
int decaySamples (const juce::AudioBuffer<float>& b, int channel, int start, float dropDb, int window = 480);
// Level of the spectrum near a frequency, relative to the strongest bin.
float relativeLevelAt (const std::vector<float>& mag, double frequency, double sampleRate, int size);
} // namespace orlo::test
