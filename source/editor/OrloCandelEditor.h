#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OrloCandelProcessor;

// The instrument's window.
class OrloCandelEditor : public juce::AudioProcessorEditor,
                         private juce::Timer
{
public:
    explicit OrloCandelEditor (OrloCandelProcessor&);
    ~OrloCandelEditor() override;

    void paint (juce::Graphics&) override;
    void setStatus (const juce::String& text);

private:
    void timerCallback() override;

    OrloCandelProcessor& processor;
    juce::String statusText;
};
