#include "pad/PadEngine.h"

namespace orlo::pad
{
Engine::Engine (juce::AudioProcessorValueTreeState& state,
                std::vector<juce::RangedAudioParameter*> targets,
                std::function<juce::String (int)> targetGroup,
                std::vector<PadTemplate> factoryTemplates,
                juce::File userTemplateFile,
                bool showRandomKey,
                const juce::String& axisPrefix)
    : apvts (state), targetParams (std::move (targets)), groupOf (std::move (targetGroup)),
      templates (std::move (factoryTemplates)), templateFile (std::move (userTemplateFile)), randomKey (showRandomKey)
{
    for (auto letter : { "X", "Y", "Z", "W" })
        axisParams.push_back (apvts.getParameter (axisPrefix + letter));
    startTimer (16);
}

Engine::~Engine() { stopTimer(); }
} // namespace orlo::pad
