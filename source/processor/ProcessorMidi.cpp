#include "processor/OrloCandelProcessor.h"

void OrloCandelProcessor::filterAndLearnMidi (juce::MidiBuffer&) noexcept {}
