#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>

struct TakeRecorder;

// The instrument listens to its input for REC IN only: the input buses are summed into a two-channel
// capture, its level is held for the meter, and a waiting take starts once the input is heard.
class InputCapture
{
public:
    struct Bus
    {
        int firstChannel = 0;
        int numChannels = 0;
    };

    // Sized from prepareToPlay: max(8192, 2 x the host's block size).
    void prepare (int hostBlockSize, double sampleRate);

    // Sums the buses (main input, then side chain) into the capture, skipping non-finite samples.
    // A block larger than the capture records nothing.
    void captureBlock (const juce::AudioBuffer<float>& buffer, const Bus* buses, int numBuses, int numSamples) noexcept;

    // One slice: the held input level, and the take's audio side (waiting -> recording -> done).
    void recordSlice (int start, int n, TakeRecorder& recorder) noexcept;

    float inputPeak = 0.0f;
    bool captured = false;
    juce::AudioBuffer<float> capture;

private:
    double rate = 48000.0;
};
