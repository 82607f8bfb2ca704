#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <vector>

// The MIDI learn map: links from controllers, notes and NRPNs to parameters and actions, shared with
// the audio thread through atomics only.
class MidiMap
{
public:
    MidiMap (std::vector<juce::RangedAudioParameter*> learnable, const juce::String& folderName);

    juce::File file() const;

    // Reads a stored map without writing it back.
    void read (const juce::ValueTree& tree);

    std::atomic<int> learnTarget { -1 };

private:
    std::vector<juce::RangedAudioParameter*> targets;
    juce::String folder;
};
