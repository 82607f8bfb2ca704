/*
 * Finds a free name beside a file, and copies files with a size check afterwards.
 */
#include "platform/KeptCopy.h"

namespace orlo::platform
{
juce::File unreadableCopyOf (const juce::File& file)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable" + file.getFileExtension())
        .getNonexistentSibling (true);
}

bool copyWholeFile (const juce::File& from, const juce::File& to)
{
    if (from.copyFileTo (to) && to.getSize() == from.getSize())
        return true;
    // Also reached when copyFileTo itself fails, so no partial file stays behind.
    to.deleteFile();
    return false;
}
} // namespace orlo::platform
