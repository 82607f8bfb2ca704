/*
 * Reaches JUCE's standalone plug-in holder, treating a missing holder as an ordinary no.
 */
#include "platform/StandaloneDevices.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace orlo::platform
{
bool isStandaloneProgram()
{
    return juce::JUCEApplicationBase::isStandaloneApp() && juce::StandalonePluginHolder::getInstance() != nullptr;
}

bool showStandaloneDeviceSettings()
{
    // The application check comes first, so inside a host getInstance is never called and holder
    // stays null.
    auto* holder = juce::JUCEApplicationBase::isStandaloneApp() ? juce::StandalonePluginHolder::getInstance() : nullptr;
    if (holder == nullptr)
        return false;
    holder->showAudioSettingsDialog();
    return true;
}
} // namespace orlo::platform
