#include "editor/EditorSettings.h"
#include "platform/FolderLock.h"
#include "platform/WholeFile.h"
#include "platform/BoundedXml.h"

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

namespace
{
// JUCE's base class is given no file, so it neither reads one with its unbounded parser nor writes
// one by itself, and its timer stays off.
juce::PropertiesFile::Options withoutOwnSaving (juce::PropertiesFile::Options o)
{
    o.millisecondsBeforeSaving = -1;
    return o;
}

// JUCE's XML form of a properties file, so either reader takes what the other wrote.
const char* const rootTag = "PROPERTIES";
const char* const valueTag = "VALUE";
} // namespace

SettingsFile::SettingsFile (const juce::File& f, const Options& options)
    : juce::PropertiesFile (juce::File(), withoutOwnSaving (options)), file (f), ignoreCase (options.ignoreCaseOfKeyNames)
{
    getAllProperties() = read();
    baseline = getAllProperties();
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
    setNeedsToBeSaved (false); // JUCE's destructor has nothing left to try
}

juce::StringPairArray SettingsFile::read() const
{
    juce::StringPairArray values (ignoreCase);
    const auto xml = orlo::parseBoundedXmlFile (file);
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return values;
    for (const auto* e : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        // JUCE keeps a value that is XML itself (the holder's audio setup) as a child element.
        const auto* inner = e->getFirstChildElement();
        auto value = inner != nullptr ? inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                      : e->getStringAttribute ("val");
        // Such a value is parsed again by JUCE's own reader when it is asked for, and that reader
        // does not return on some damaged text: keep only what the bounded reader takes, as it
        // writes it back.
        if (value.trimStart().startsWithChar ('<'))
        {
            const auto xml = orlo::parseBoundedXml (value);
            if (xml == nullptr)
                continue;
            value = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        }
        values.set (name, value);
    }
    return values;
}

bool SettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    // Another keeper (another instance, the standalone program) may be merging at the same time:
    // one at a time, or the later write drops the earlier one's change.
    const orlo::platform::FolderLock locked (file.getParentDirectory());
    if (! locked.isLocked())
        return false;

    // What the file holds now, with this one's changes since its last read or write laid over it.
    auto merged = read();
    const auto& mine = getAllProperties();
    for (int i = 0; i < mine.size(); ++i)
    {
        const auto& key = mine.getAllKeys()[i];
        const auto& value = mine.getAllValues()[i];
        if (! baseline.containsKey (key) || baseline[key] != value)
            merged.set (key, value);
    }
    for (const auto& key : baseline.getAllKeys())
        if (! mine.containsKey (key))
            merged.remove (juce::StringRef (key));

    juce::XmlElement doc (rootTag);
    for (int i = 0; i < merged.size(); ++i)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute ("name", merged.getAllKeys()[i]);
        e->setAttribute ("val", merged.getAllValues()[i]);
    }
    if (! orlo::platform::replaceFileWithXml (file, doc))
        return false;
    baseline = mine;
    setNeedsToBeSaved (false);
    return true;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsToBeSaved() || save();
}

void SettingsFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();
    save();
}
} // namespace orlo::candel::ui
