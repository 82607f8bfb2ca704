#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"
#include "params/ParamSpec.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <cmath>

namespace orlo::test
{
// Runs one effect module alone the way the renderer does: host blocks cut into sub-blocks of at most
// 256 samples, a note-on seen by exactly one sub-block.
template <typename Module>
struct ClaustroRig
{
    ClaustroContext context;
    Module module;
    BlockControl control;
    ValueArray values = paramDefaults();
    int blockSize;

    explicit ClaustroRig (double rate = 48000.0, int hostBlock = 256) : blockSize (hostBlock)
    {
        context.sampleRate = rate;
        context.mixCoefficient = 1.0f - (float) std::exp (-1.0 / (0.03 * rate));
        module.prepare (context, std::min (hostBlock, 256));
    }

    // Processes a stereo buffer in place.
    void process (juce::AudioBuffer<float>& io, int start = 0, int length = -1)
    {
        const int end = length < 0 ? io.getNumSamples() : start + length;
        for (int pos = start; pos < end;)
        {
            const int host = std::min (blockSize, end - pos);
            for (int done = 0; done < host;)
            {
                const int n = std::min (256, host - done);
                control.n = n;
                module.process (values.data(), control, io.getWritePointer (0, pos + done),
                                io.getWritePointer (1, pos + done), n, context);
                control.noteOnCount = 0;
                done += n;
            }
            pos += host;
        }
    }

    // Renders n samples of silence through the module.
    juce::AudioBuffer<float> silence (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        process (b);
        return b;
    }

    double rate() const { return context.sampleRate; }
};

inline float toDb (float x) { return 20.0f * std::log10 (std::max (x, 1.0e-20f)); }

// Mean power of both channels from start on, below a corner (two cascaded low-passes, fourth-order
// Butterworth): how a level is compared across rates, since what a higher rate adds above the
// band of the lower one is no part of what is heard.
inline double powerBelow (juce::AudioBuffer<float> b, double rate, double corner, int start = 0)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        juce::IIRFilter first, second;
        first.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, corner, 0.5412));
        second.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, corner, 1.3066));
        auto* x = b.getWritePointer (ch);
        first.processSamples (x, b.getNumSamples());
        second.processSamples (x, b.getNumSamples());
        for (int i = start; i < b.getNumSamples(); ++i)
            sum += (double) x[i] * x[i];
    }
    return sum / (2.0 * std::max (1, b.getNumSamples() - start));
}

// Energy decay curve (backward integration) of one channel, in dB below its start.
inline std::vector<float> energyDecay (const juce::AudioBuffer<float>& b, int channel, int start = 0)
{
    const int n = b.getNumSamples() - start;
    std::vector<float> edc ((size_t) std::max (n, 0));
    double acc = 0.0;
    for (int i = n - 1; i >= 0; --i)
    {
        const double v = b.getSample (channel, start + i);
        acc += v * v;
        edc[(size_t) i] = (float) acc;
    }
    const float total = n > 0 ? edc[0] : 1.0f;
    for (auto& e : edc)
        e = 10.0f * std::log10 (std::max (e / total, 1.0e-30f));
    return edc;
}

// Time for 60 dB of decay, extrapolated from where the decay curve passes `fromDb` and `toDb`.
inline double decayTime (const std::vector<float>& edc, double sampleRate, float fromDb = -5.0f, float toDb = -25.0f)
{
    int a = -1, b = -1;
    for (size_t i = 0; i < edc.size(); ++i)
    {
        if (a < 0 && edc[i] <= fromDb)
            a = (int) i;
        if (b < 0 && edc[i] <= toDb)
        {
            b = (int) i;
            break;
        }
    }
    if (a < 0 || b <= a)
        return -1.0;
    return (double) (b - a) / sampleRate * 60.0 / (double) (fromDb - toDb);
}
} // namespace orlo::test
