/*
 * Converts pad templates between XML and PadTemplate lists, and replaces the templates file as a
 * whole. Both readers parse through the bounded reader and meet in templatesOf, which also sets
 * the status. Saving builds the document first, then reads the old file once more to decide which
 * kind of copy to keep. The engine only supplies the path.
 */
#include "pad/PadTemplateFile.h"
#include "pad/PadEngine.h"
#include "platform/KeptCopy.h"
#include "platform/WholeFile.h"
#include "platform/RegularFile.h"
#include "platform/BoundedXml.h"
#include "params/UpperCase.h"

#include <cstring>

namespace orlo::pad
{
namespace
{
// Gives "t2" for ("t", 2), the same names the engine uses for the PAD properties.
juce::String slotKey (const char* letter, int slot) { return juce::String (letter) + juce::String (slot); }

PadTemplate readTemplate (const juce::XmlElement& e)
{
    PadTemplate t;
    // Only the name is bounded here. Slot ids are taken as they stand, and one that matches no
    // target shows up later as an empty slot in the engine.
    t.name = orlo::boundedName (e.getStringAttribute ("name"));
    t.corners = e.getBoolAttribute ("corners");
    for (int i = 0; i < 4; ++i)
    {
        t.t[i] = e.getStringAttribute (slotKey ("t", i));
        t.c[i] = e.getStringAttribute (slotKey ("c", i));
        t.d[i] = e.getBoolAttribute (slotKey ("d", i));
    }
    return t;
}

// One template per child element of the root; no root at all is a file that cannot be read.
std::vector<PadTemplate> templatesOf (const juce::XmlElement* root, TemplateFileStatus* status)
{
    // A well-formed root without children gives an empty list with status read, so an empty result
    // alone does not tell a damaged file from an empty one.
    std::vector<PadTemplate> list;
    if (root != nullptr)
        for (auto* child : root->getChildIterator())
            if (! child->isTextElement())
                list.push_back (readTemplate (*child));
    if (status != nullptr)
        *status = root != nullptr ? TemplateFileStatus::read : TemplateFileStatus::unreadable;
    return list;
}
} // namespace

std::vector<PadTemplate> readPadTemplates (const juce::File& file, TemplateFileStatus* status)
{
    // Tested before parsing, since a failed parse alone could not tell a missing file from an
    // unreadable one.
    if (! file.exists())
    {
        if (status != nullptr)
            *status = TemplateFileStatus::missing;
        return {};
    }
    // The parsed document lives until this whole expression ends, long enough for its values to be
    // copied into the list.
    return templatesOf (orlo::parseBoundedXmlFile (file).get(), status);
}

std::vector<PadTemplate> readPadTemplates (const char* bytes, size_t size, TemplateFileStatus* status)
{
    // A byte order mark, as an editor may put in front, is skipped as the file's read skips it.
    if (bytes != nullptr && size >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
        bytes += 3, size -= 3;
    return templatesOf (orlo::parseBoundedXml (bytes, size).get(), status);
}

std::unique_ptr<juce::XmlElement> padTemplatesDocument (const std::vector<PadTemplate>& list)
{
    auto root = std::make_unique<juce::XmlElement> ("PADTEMPLATES");
    for (const auto& t : list)
    {
        auto* e = root->createNewChildElement ("TEMPLATE");
        e->setAttribute ("name", t.name);
        e->setAttribute ("corners", t.corners ? "1" : "0");
        for (int i = 0; i < 4; ++i)
        {
            e->setAttribute (slotKey ("t", i), t.t[i]);
            e->setAttribute (slotKey ("c", i), t.c[i]);
            e->setAttribute (slotKey ("d", i), t.d[i] ? "1" : "0");
        }
    }
    return root;
}

juce::File padTemplatesBackupFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + ".backup" + file.getFileExtension());
}

bool writePadTemplates (const juce::File& file, const std::vector<PadTemplate>& list)
{
    // An existing folder counts as success; a directory standing at the file's own path is
    // refused.
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // The old file is kept aside only once the new one is safely written.
    return orlo::platform::replaceFileWithXml (file, *padTemplatesDocument (list), [&file]
    {
        // With no regular file there is nothing to keep, so true lets the save go on.
        if (! orlo::platform::isRegularFile (file))
            return true;
        // Left without a value because the read below sets it on each of its paths.
        TemplateFileStatus old;
        readPadTemplates (file, &old);
        const auto keep = old == TemplateFileStatus::read ? padTemplatesBackupFile (file) : orlo::platform::unreadableCopyOf (file);
        // A failed copy is passed on as false, so the old list is not replaced without having been
        // kept.
        return orlo::platform::copyWholeFile (file, keep);
    });
}

std::vector<PadTemplate> loadUserTemplates (const Engine& engine, TemplateFileStatus* status)
{
    return readPadTemplates (engine.padTemplateFile, status);
}

// The list becomes the entire file: to add one template, load the list, append to it and save it
// all, or the others are dropped.
bool saveUserTemplates (const Engine& engine, const std::vector<PadTemplate>& list)
{
    return writePadTemplates (engine.padTemplateFile, list);
}
} // namespace orlo::pad
