/*
 * Drives the processor as a host would, without a window, and measures what comes out. The
 * constructor settles layout, rate and block size before prepareToPlay. After that, render cuts
 * the requested length into blocks, feeds them input and MIDI, and moves the play head on between
 * them. Sample times start from zero in each render call, while the processor and play head carry
 * their state over. The free functions turn rendered buffers into levels, spectra, peaks and decay
 * times.
 */
#include "support/Harness.h"

#include <juce_dsp/juce_dsp.h>
#include <algorithm>
#include <cmath>

namespace orlo::test
{
juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    if (givesPpq)
        info.setPpqPosition (ppq);
    info.setTimeSignature (TimeSignature { numerator, denominator });
    info.setIsPlaying (playing);
    return info;
}

Harness::Harness (double rate, int block, int outputChannels)
    : sampleRate (rate), blockSize (block), proc (std::make_unique<OrloCandelProcessor>()), outputs (outputChannels)
{
    // Mono has to be requested before prepareToPlay, so that the processor prepares for the layout
    // it will run with.
    if (outputChannels == 1)
    {
        auto layout = proc->getBusesLayout();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        proc->setBusesLayout (layout);
    }
    proc->setRateAndBufferSizeDetails (rate, block);
    proc->prepareToPlay (rate, block);
}

Harness::~Harness()
{
    proc->releaseResources();
}

void Harness::set (int index, float plain)
{
    auto* p = proc->params[(size_t) index];
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

float Harness::get (int index) const { return proc->rawValues[(size_t) index]->load(); }

MidiEvent Harness::noteOn (int sample, int note, int velocity, int channel)
{
    return { sample, juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity) };
}

MidiEvent Harness::noteOff (int sample, int note, int channel)
{
    return { sample, juce::MidiMessage::noteOff (channel, note) };
}

MidiEvent Harness::cc (int sample, int controller, int value, int channel)
{
    return { sample, juce::MidiMessage::controllerEvent (channel, controller, value) };
}

MidiEvent Harness::pitchBend (int sample, int value14, int channel)
{
    return { sample, juce::MidiMessage::pitchWheel (channel, value14) };
}

MidiEvent Harness::raw (int sample, std::initializer_list<juce::uint8> bytes)
{
    std::vector<juce::uint8> data (bytes);
    return { sample, juce::MidiMessage (data.data(), (int) data.size()) };
}

void Harness::set (std::initializer_list<std::pair<int, float>> values)
{
    for (const auto& [index, plain] : values)
        set (index, plain);
}

juce::AudioBuffer<float> Harness::render (int numSamples, const std::vector<MidiEvent>& events,
                                          const juce::AudioBuffer<float>* input)
{
    // JUCE processes in place: the same buffer brings the inputs in and takes the outputs away, so
    // it needs the larger of the two channel counts.
    const int channels = std::max (proc->getTotalNumInputChannels(), proc->getTotalNumOutputChannels());
    juce::AudioBuffer<float> out (outputs, numSamples);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    proc->setPlayHead (usePlayHead ? &playHead : nullptr);

    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        const int n = std::min (blockSize, numSamples - pos);
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488. The
        // final argument keeps the allocated memory.
        block.setSize (channels, n, false, false, true);
        // Without this, the output of the previous block would come back as input. It also leaves
        // silence where the given input has run out.
        block.clear();
        if (input != nullptr)
            for (int c = 0; c < std::min (input->getNumChannels(), proc->getTotalNumInputChannels()); ++c)
                if (pos < input->getNumSamples())
                    block.copyFrom (c, 0, *input, c, pos, std::min (n, input->getNumSamples() - pos));

        midi.clear();
        // Event times become offsets within the block: with blocks of 512, sample 600 goes into
        // the second block at offset 88. The whole list is scanned for each block, so events need
        // not be sorted; those outside the rendered range are not sent.
        for (const auto& e : events)
            if (e.sample >= pos && e.sample < pos + n)
                midi.addEvent (e.message.getRawData(), e.message.getRawDataSize(), e.sample - pos);

        proc->processBlock (block, midi);

        for (int c = 0; c < outputs; ++c)
            out.copyFrom (c, pos, block, c, 0, n);

        // Moves on only after processBlock, so each block sees the position of its first sample.
        // At 120 bpm and 48000 Hz, 512 samples add about 0.0213 quarter notes.
        if (usePlayHead && playHead.playing && playHead.advance)
            playHead.ppq += n * playHead.bpm / 60.0 / sampleRate;
    }
    renderedSoFar += numSamples;
    return out;
}

//==============================================================================
float rms (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    if (length < 0)
        length = b.getNumSamples() - start;
    // A start at or past the end leaves nothing to measure and gives 0.
    return length > 0 ? b.getRMSLevel (channel, start, length) : 0.0f;
}

float peak (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    if (length < 0)
        length = b.getNumSamples() - start;
    // A negative channel takes the loudest of all channels.
    float m = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        if (channel < 0 || c == channel)
            m = std::max (m, b.getMagnitude (c, start, length));
    return m;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

int firstNonZero (const juce::AudioBuffer<float>& b, int channel, float threshold)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > threshold)
            return i;
    return -1;
}

std::vector<float> spectrum (const juce::AudioBuffer<float>& b, int channel, int start, int size)
{
    const int order = (int) std::round (std::log2 ((double) size));
    juce::dsp::FFT fft (order);
    // The transform works in place and needs twice its size in floats. Where the buffer ends
    // early, the zeros stay as padding.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size && start + i < b.getNumSamples(); ++i)
    {
        const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) size);
        data[(size_t) i] = b.getSample (channel, start + i) * w;
    }
    fft.performFrequencyOnlyForwardTransform (data.data());
    // Keeps the bins below half the sample rate; a size of 4096 returns 2048 magnitudes, not
    // scaled by the size.
    data.resize ((size_t) size / 2);
    return data;
}

std::vector<double> spectralPeaks (const juce::AudioBuffer<float>& b, int channel, int start, int size,
                                   double sampleRate, int count, float minRelative)
{
    const auto mag = spectrum (b, channel, start, size);
    const float top = *std::max_element (mag.begin(), mag.end());
    std::vector<std::pair<float, double>> found;
    // Two neighbours are read on either side, so a peak in the two lowest or two highest bins is
    // not reported.
    for (size_t k = 2; k + 2 < mag.size(); ++k)
    {
        // Strict on the left but not on the right, so two equal neighbouring bins count as one
        // peak, at the lower bin.
        if (mag[k] > mag[k - 1] && mag[k] >= mag[k + 1] && mag[k] > mag[k - 2] && mag[k] >= mag[k + 2]
            && mag[k] >= top * minRelative)
        {
            // Parabolic interpolation on the log magnitude for a finer frequency.
            const double a = std::log (mag[k - 1] + 1e-12), c = std::log (mag[k] + 1e-12), d = std::log (mag[k + 1] + 1e-12);
            // The offset leans towards the stronger neighbour: logs of -2, 0 and -1 give about
            // 0.167 of a bin. For bin 100 of 4096 at 48000 Hz, that is 1173.8 Hz rather than
            // 1171.9.
            const double off = 0.5 * (a - d) / (a - 2.0 * c + d);
            found.push_back ({ mag[k], ((double) k + off) * sampleRate / size });
        }
    }
    std::sort (found.begin(), found.end(), [] (auto& x, auto& y) { return x.first > y.first; });
    std::vector<double> out;
    for (int i = 0; i < (int) found.size() && i < count; ++i)
        out.push_back (found[(size_t) i].second);
    return out;
}

int decaySamples (const juce::AudioBuffer<float>& b, int channel, int start, float dropDb, int window)
{
    if (start + window > b.getNumSamples())
        return -1;
    const float first = b.getRMSLevel (channel, start, window);
    // A drop of 20 dB sets the target to a tenth of the first level.
    const float target = first * std::pow (10.0f, -dropDb / 20.0f);
    // Windows overlap by three quarters, so a window of 480 tests distances of 480, 600, 720 and
    // so on. The answer is therefore no finer than 120 samples, and the window must be at least 4
    // for the step not to be zero.
    for (int pos = start + window; pos + window <= b.getNumSamples(); pos += window / 4)
        if (b.getRMSLevel (channel, pos, window) <= target)
            return pos - start;
    return -1;
}

float relativeLevelAt (const std::vector<float>& mag, double frequency, double sampleRate, int size)
{
    const float top = *std::max_element (mag.begin(), mag.end());
    // Here size is the transform size, not mag.size(), which is half of it. 1000 Hz at 48000 Hz
    // and 4096 falls on bin 85, and the loudest of bins 83 to 87 counts, so a tone between bins is
    // still met.
    const int k = (int) std::round (frequency * size / sampleRate);
    float m = 0.0f;
    for (int j = std::max (0, k - 2); j <= std::min ((int) mag.size() - 1, k + 2); ++j)
        m = std::max (m, mag[(size_t) j]);
    return top > 0.0f ? m / top : 0.0f;
}
} // namespace orlo::test
