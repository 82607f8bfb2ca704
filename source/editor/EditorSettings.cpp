#include "editor/EditorSettings.h"

namespace orlo::candel::ui
{
juce::File editorSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Hollin Ravivaz")
        .getChildFile ("ORLO CANDEL.settings");
}

juce::PropertiesFile::Options editorSettingsOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "ORLO CANDEL";
    o.filenameSuffix = "settings";
    o.folderName = "Hollin Ravivaz";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.millisecondsBeforeSaving = 3000;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    return o;
}

int skinFromSetting (int stored) noexcept
{
    return stored == 0 ? 0 : stored == 2 ? 2 : 1;
}
} // namespace orlo::candel::ui
