#pragma once

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace orlo::test
{
// Loads the built "ORLO CANDEL.vst3" through JUCE's own VST3 hosting, which we did not write.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (double sampleRate = 48000.0, int blockSize = 512);

// The plug-in's own state bytes inside the host wrapper's state ("VST3PluginState" XML with an
// "IComponent" child holding them in base64).
juce::MemoryBlock ownStateOf (juce::AudioPluginInstance& plugin);
void setOwnState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& own);

// The plug-in's own state as XML, and a state given as XML.
std::unique_ptr<juce::XmlElement> ownXml (juce::AudioPluginInstance& plugin);
void setOwnXml (juce::AudioPluginInstance& plugin, const juce::XmlElement& xml);

// Sets attributes of the state's "PAD" child and gives the state back; false when there is none.
bool setPadAttributes (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, juce::var>> attributes);

// An X display is there (the OnScreen test entries give one), and the editor's settings file
// removed so that an editor opens at its own first size.
bool haveDisplay();
void forgetEditorSettings();

// Renders numSamples through the hosted instance in blocks, with the given MIDI placed at absolute
// sample positions.
juce::AudioBuffer<float> renderHosted (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                       const juce::MidiBuffer& midi = {});
} // namespace orlo::test
