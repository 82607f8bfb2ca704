#pragma once

#include "dsp/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace orlo::candel
{
// Reads an audio file into a new sample (two channels, at most 600 seconds, non-finite values
// cleaned), or returns nothing when the file cannot be used. Message thread.
std::shared_ptr<Sample> readSample (juce::AudioFormatManager& formats, const juce::File& file);
} // namespace orlo::candel
