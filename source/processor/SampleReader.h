#pragma once

#include "dsp/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace orlo::candel
{
// The most LA VOZ holds, in frames of its two float channels (512 MB): a longer file is cut there.
constexpr juce::int64 maxSampleFrames = juce::int64 (1) << 26;
constexpr int maxSampleMegabytes = (int) ((maxSampleFrames * 2 * (juce::int64) sizeof (float)) >> 20);

// What a read found that the status line tells: the sample was cut to maxSampleFrames, or the file
// holds fewer frames than its header claims (a recorder stopped before it finished the header, a
// copy cut short) and the sample holds those it has.
struct SampleReadNotes
{
    bool cutToFit = false;
    bool shorterThanItsHeader = false;
};

// Reads an audio file into a new sample (two channels, at most 600 seconds and at most
// maxSampleFrames, non-finite values cleaned), or returns nothing when the file cannot be used.
// The reader is chosen by what the file holds, not by its name. A stream is read to where it
// really ends, whatever its header claims. Message thread.
std::shared_ptr<Sample> readSample (juce::AudioFormatManager& formats, const juce::File& file, SampleReadNotes* notes = nullptr);

// The status line for a sample a stored state names that could not be read: a file that is gone
// is missing, any other is not a sound this instrument can read.
juce::String unreadSampleLine (const juce::String& path);
} // namespace orlo::candel
