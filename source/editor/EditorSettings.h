#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The editor settings file "ORLO CANDEL.settings" in the folder "Hollin Ravivaz" of the user's
// application data folder (XDG_CONFIG_HOME, else ~/.config), shared by the standalone program and
// both plug-ins. Opened by its full path: JUCE 7's options alone would put it straight under the
// home folder on Linux. Message thread.
namespace orlo::candel::ui
{
juce::File editorSettingsFile();
juce::PropertiesFile::Options editorSettingsOptions();

// The skin a stored "skin" value gives: 0 ORLO, 2 AZABACHE, anything else NOCHE.
int skinFromSetting (int stored) noexcept;
} // namespace orlo::candel::ui
