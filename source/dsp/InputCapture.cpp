/*
 * Sums the input buses into a stereo buffer once per block, then, slice by slice, derives a
 * decaying level from it and copies it into a take. captureBlock has to run before recordSlice,
 * because the slices read both the buffer and its captured flag. With the flag false, a slice
 * counts as silence and copies nothing.
 */
#include "dsp/InputCapture.h"
#include "dsp/VoiceEngine.h"

#include <cmath>

void InputCapture::prepare (int hostBlockSize, double sampleRate)
{
    capture.setSize (2, juce::jmax (8192, 2 * hostBlockSize));
    capture.clear();
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    inputPeak = 0.0f;
    captured = false;
}

void InputCapture::captureBlock (const juce::AudioBuffer<float>& buffer, const Bus* buses, int numBuses, int numSamples) noexcept
{
    captured = numSamples <= capture.getNumSamples();
    if (! captured)
        return;
    float* l = capture.getWritePointer (0);
    float* r = capture.getWritePointer (1);
    std::fill (l, l + numSamples, 0.0f);
    std::fill (r, r + numSamples, 0.0f);
    for (int b = 0; b < numBuses; ++b)
    {
        const auto& bus = buses[b];
        if (bus.numChannels < 1 || bus.firstChannel + bus.numChannels > buffer.getNumChannels())
            continue;
        const float* in0 = buffer.getReadPointer (bus.firstChannel);
        // A mono bus gets offset 0 here, so its one channel feeds both sides.
        const float* in1 = buffer.getReadPointer (bus.firstChannel + juce::jmin (1, bus.numChannels - 1));
        for (int i = 0; i < numSamples; ++i)
        {
            if (std::isfinite (in0[i])) l[i] += in0[i];
            if (std::isfinite (in1[i])) r[i] += in1[i];
        }
    }
}

void InputCapture::recordSlice (int start, int n, TakeRecorder& recorder) noexcept
{
    float q = 0.0f;
    if (captured)
        q = juce::jmax (capture.getMagnitude (0, start, n), capture.getMagnitude (1, start, n));
    // The peak decays with a 0.3 s time constant whatever the slice length: 480 samples at 48 kHz
    // multiply it by about 0.967.
    inputPeak = juce::jmax (inputPeak * (float) std::exp (-(double) n / (0.3 * rate)), q);

    // Both threads move the state, so each move is a compare-and-exchange: a take cancelled on the
    // message thread is never brought back to life here.
    if (q > 0.003f && recorder.state.load (std::memory_order_acquire) == 1)
    {
        int waiting = 1;
        recorder.state.compare_exchange_strong (waiting, 2);
    }
    if (recorder.state.load() != 2)
        return;

    auto& take = recorder.take;
    const int pos = recorder.writePosition.load();
    const int space = take.getNumSamples() - pos;
    const int m = juce::jmin (n, space);
    if (captured && m > 0)
        for (int c = 0; c < 2; ++c)
            take.copyFrom (c, pos, capture, c, start, m);
    // The position advances even when nothing was captured, so the take keeps its timing.
    recorder.writePosition.store (pos + juce::jmax (m, 0));
    // With 100 samples left and n = 128, 100 are copied and the take ends.
    if (space < n || recorder.stopRequest.load())
    {
        recorder.stopRequest.store (false);
        int recording = 2;
        recorder.state.compare_exchange_strong (recording, 3);
    }
}
