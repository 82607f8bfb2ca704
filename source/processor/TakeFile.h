#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// A finished take on disk: the processor's timer writes it into Takes. Message thread; nothing is
// kept between calls.
namespace orlo::candel
{
// Writes the frames as 24-bit stereo PCM into a copy of its own, then gives the copy the first free
// name from the wanted one on ("TAKE ... (2).wav" when another take took that name meanwhile, as two
// instances finishing in the same second do). Returns the file written, or none when it could not
// be written whole (no folder, no room, no writer); a half-written copy is removed, not left.
juce::File writeTakeFile (const juce::File& wanted, const juce::AudioBuffer<float>& frames, double rate);
} // namespace orlo::candel
