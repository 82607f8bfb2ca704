#pragma once

#include "dsp/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace orlo::candel
{
// The most LA VOZ holds, in frames of its two float channels (512 MB): a longer file is cut there.
constexpr juce::int64 maxSampleFrames = juce::int64 (1) << 26;
constexpr int maxSampleMegabytes = (int) ((maxSampleFrames * 2 * (juce::int64) sizeof (float)) >> 20);

// Reads an audio file into a new sample (two channels, at most 600 seconds and at most
// maxSampleFrames, non-finite values cleaned), or returns nothing when the file cannot be used.
// A compressed stream is read to where it really ends, whatever its header claims. cutToFit, when
// given, tells whether the sample was cut to maxSampleFrames. Message thread.
std::shared_ptr<Sample> readSample (juce::AudioFormatManager& formats, const juce::File& file, bool* cutToFit = nullptr);

// The status line for a sample a stored state names that could not be read: a file that is gone
// is missing, any other is not a sound this instrument can read.
juce::String unreadSampleLine (const juce::String& path);
} // namespace orlo::candel
