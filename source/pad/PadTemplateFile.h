#pragma once

#include "pad/PadTemplate.h"
#include <vector>

// The player's own pad templates in "Pad Templates.xml", shared by the standalone program and both
// plug-ins. Every change is read-modify-write of the whole list; there is no cache.
namespace orlo::pad
{
class Engine;

enum class TemplateFileStatus
{
    missing,    // no file yet: an empty list
    read,       // the file was read
    unreadable  // the file is there but cannot be read as XML: an empty list, the file left alone
};

// Reads every child element of the root as one template, whatever the tags; missing attributes read
// as empty text or false. The text goes through the bounded reader, as every file from outside does:
// a damaged file (one JUCE's parser would never return from included) reads as unreadable at once.
std::vector<PadTemplate> readPadTemplates (const juce::File& file, TemplateFileStatus* status = nullptr);

// The same read on a file's bytes (UTF-8 text, ending at the first zero byte if there is one); the
// status is read or unreadable.
std::vector<PadTemplate> readPadTemplates (const char* bytes, size_t size, TemplateFileStatus* status = nullptr);

// The document as written: root "PADTEMPLATES", one "TEMPLATE" per entry with the attributes "name",
// "corners", then "t", "c", "d" for slot 0 to 3 in turn, booleans as "1" or "0".
std::unique_ptr<juce::XmlElement> padTemplatesDocument (const std::vector<PadTemplate>& list);

// Writes the whole list in JUCE's default XML text (declaration, CR LF, lines wrapped at 60) to a
// temporary file that then replaces the target, creating the folder when it is missing. Before an
// existing file is replaced it is kept: a file that reads well as "Pad Templates.backup.xml" (the last
// good list), one that cannot be read under a new "Pad Templates.unreadable.xml" name that no later
// save overwrites. Returns false, leaving the old file as it was, when any of this fails; the caller
// reports that instead of a success.
bool writePadTemplates (const juce::File& file, const std::vector<PadTemplate>& list);

juce::File padTemplatesBackupFile (const juce::File& file);

// The same on the engine's templates file.
std::vector<PadTemplate> loadUserTemplates (const Engine& engine, TemplateFileStatus* status = nullptr);
bool saveUserTemplates (const Engine& engine, const std::vector<PadTemplate>& list);
} // namespace orlo::pad
