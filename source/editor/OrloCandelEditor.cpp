#include "editor/OrloCandelEditor.h"
#include "processor/OrloCandelProcessor.h"

OrloCandelEditor::OrloCandelEditor (OrloCandelProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    processor.onStatus = [this] (const juce::String& text) { setStatus (text); };
    setResizable (true, true);
    setResizeLimits (700, 432, 2450, 1512);
    setSize (1400, 864);
    startTimer (33);
}

OrloCandelEditor::~OrloCandelEditor()
{
    processor.onStatus = nullptr;
}

void OrloCandelEditor::setStatus (const juce::String& text)
{
    statusText = text;
    repaint();
}

void OrloCandelEditor::timerCallback() {}

void OrloCandelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff14121a));
    g.setColour (juce::Colour (0xffe8dcc0));
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawText ("ORLO CANDEL", getLocalBounds().removeFromTop (60), juce::Justification::centred);
    g.setFont (juce::Font (14.0f));
    g.drawText (statusText, getLocalBounds().removeFromBottom (30), juce::Justification::centred);
}
