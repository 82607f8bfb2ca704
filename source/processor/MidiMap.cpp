#include "processor/MidiMap.h"

MidiMap::MidiMap (std::vector<juce::RangedAudioParameter*> learnable, const juce::String& folderName)
    : targets (std::move (learnable)), folder (folderName)
{
}

juce::File MidiMap::file() const
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Hollin Ravivaz")
        .getChildFile (folder)
        .getChildFile ("MIDI Map.xml");
}

void MidiMap::read (const juce::ValueTree&) {}
