#include "platform/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace orlo::platform
{
namespace
{
// The copy's name is short and hidden, so that a target whose name is near the file system's
// 255-byte limit can still be replaced, and so that a copy a crash leaves behind never shows up in
// a list of presets or voyages.
const char* const copyPrefix = ".orlo-";
const char* const copySuffix = ".part";

bool isCopyName (const juce::String& name)
{
    if (! name.startsWith (copyPrefix) || ! name.endsWith (copySuffix))
        return false;
    const auto middle = name.substring ((int) strlen (copyPrefix), name.length() - (int) strlen (copySuffix));
    return middle.isNotEmpty() && middle.containsOnly ("0123456789abcdef");
}

// A whole write takes well under a second; a copy untouched for this long has no writer left.
constexpr juce::int64 staleAfterMs = 10 * 60 * 1000;
} // namespace

juce::File freshCopyBeside (const juce::File& file)
{
    auto& random = juce::Random::getSystemRandom();
    for (;;)
    {
        auto copy = file.getSiblingFile (copyPrefix + juce::String::toHexString (random.nextInt()) + copySuffix);
        if (! copy.exists())
            return copy;
    }
}

void removeStaleCopies (const juce::File& folder)
{
    const auto now = juce::Time::getCurrentTime();
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, juce::String (copyPrefix) + "*" + copySuffix,
                                                juce::File::FollowSymlinks::no))
        if (isCopyName (f.getFileName()) && (now - f.getLastModificationTime()).inMilliseconds() > staleAfterMs)
            f.deleteFile();
}

bool moveWithoutReplacing (const juce::File& written, const juce::File& target)
{
    const auto from = written.getFullPathName(), to = target.getFullPathName();
    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a hard link is made only under a free name too.
    if (::link (from.toRawUTF8(), to.toRawUTF8()) != 0)
        return false;
    ::unlink (from.toRawUTF8());
    return true;
}

bool replaceFileWithXml (const juce::File& file, const juce::XmlElement& document,
                         const std::function<bool()>& beforeReplacing)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, {});

    removeStaleCopies (file.getParentDirectory());
    juce::TemporaryFile temp (file, freshCopyBeside (file));
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (text.getData(), text.getDataSize()))
            return false;
        out.flush(); // and the disk says whether it holds it
        if (out.getStatus().failed())
            return false;
    }
    if (temp.getFile().getSize() != (juce::int64) text.getDataSize())
        return false;
    if (beforeReplacing && ! beforeReplacing())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace orlo::platform
