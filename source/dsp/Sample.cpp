/*
 * Reduces a sample to 256 absolute peaks, each the largest value of any channel within its share
 * of the length.
 */
#include "dsp/Sample.h"

#include <cmath>

namespace orlo::candel
{
void Sample::computePeaks()
{
    peaks.fill (0.0f);
    const juce::int64 n = buffer.getNumSamples();
    if (n <= 0 || buffer.getNumChannels() == 0 || buffer.hasBeenCleared())
        return;
    for (int i = 0; i < 256; ++i)
    {
        const auto s = (int) ((juce::int64) i * n / 256);
        // Each bin covers at least one sample: with n = 100, bin 1 would run from 0 to 0 and is
        // widened to 0..1.
        auto e = (int) juce::jmin (n, juce::jmax ((juce::int64) s + 1, (juce::int64) (i + 1) * n / 256));
        float m = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (c, s), e - s);
            m = juce::jmax (m, std::abs (range.getStart()), std::abs (range.getEnd()));
        }
        peaks[(size_t) i] = m;
    }
}
} // namespace orlo::candel
