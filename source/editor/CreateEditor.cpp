#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"

// The processor's editor is made here, on the editor's side, so that the processor's own sources
// never name the window.
juce::AudioProcessorEditor* OrloCandelProcessor::createEditor()
{
    return new OrloCandelEditor (*this);
}
