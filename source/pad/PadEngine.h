#pragma once

#include "pad/PadTemplate.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>
#include <vector>

namespace orlo::pad
{
// The XY pad engine: carries the four pad axes onto chosen parameters from its own message-thread
// timer. The audio thread only stores the host's tempo, position and playing state into it.
class Engine : private juce::Timer
{
public:
    Engine (juce::AudioProcessorValueTreeState& state,
            std::vector<juce::RangedAudioParameter*> targets,
            std::function<juce::String (int)> targetGroup,
            std::vector<PadTemplate> factoryTemplates,
            juce::File userTemplateFile,
            bool showRandomKey,
            const juce::String& axisPrefix);
    ~Engine() override;

    // The four axis parameters in the order X, Y, Z, W.
    const std::vector<juce::RangedAudioParameter*>& axes() const noexcept { return axisParams; }

    std::atomic<double> hostBpm { 120.0 };
    std::atomic<double> hostPpq { 0.0 };
    std::atomic<bool> hostPlaying { false };

private:
    void timerCallback() override {}

    juce::AudioProcessorValueTreeState& apvts;
    std::vector<juce::RangedAudioParameter*> targetParams;
    std::function<juce::String (int)> groupOf;
    std::vector<PadTemplate> templates;
    juce::File templateFile;
    bool randomKey;
    std::vector<juce::RangedAudioParameter*> axisParams;
};
} // namespace orlo::pad
