#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The editor settings file "ORLO CANDEL.settings" in the folder "Hollin Ravivaz" of the user's
// application data folder (XDG_CONFIG_HOME, else ~/.config), shared by the standalone program and
// both plug-ins; the standalone program's holder keeps its own keys (audio device, state, window
// place) in the same file. Opened by its full path: JUCE 7's options alone would put it straight
// under the home folder on Linux. Message thread.
namespace orlo::candel::ui
{
juce::File editorSettingsFile();
juce::PropertiesFile::Options editorSettingsOptions();

// The skin a stored "skin" value gives: 0 ORLO, 2 AZABACHE, anything else NOCHE.
int skinFromSetting (int stored) noexcept;

// JUCE's properties, kept in one file that several of these may share at once (the holder's and
// the editor's in the standalone program, a plug-in's beside them): a save writes only the keys
// this one changed over what the file holds then, so none undoes another's; the read, merge and
// write hold a lock on the folder, so two keepers in any processes never interleave them. The file is read with
// the bounded reader, so a damaged one gives no settings instead of a hang, and written whole or not
// at all, so a full disk leaves the previous file as it was.
//
// Each change is written at once. JUCE's own saving cannot be reached through a pointer to its class
// (its save is not virtual), so writing at the change is what makes a caller's saveIfNeeded through
// such a pointer true exactly when the change is on disk. Message thread.
class SettingsFile : public juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& file, const Options& options);
    ~SettingsFile() override;

    // These hide JUCE's own; through this class a failed write is tried again.
    bool save();
    bool saveIfNeeded();
    const juce::File& getFile() const noexcept { return file; }

protected:
    void propertyChanged() override;

private:
    juce::StringPairArray read() const;

    const juce::File file;
    const bool ignoreCase;
    juce::StringPairArray baseline; // this one's keys as the file had them at the last read or write
};
} // namespace orlo::candel::ui
