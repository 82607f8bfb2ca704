#include "platform/WholeFile.h"

namespace orlo::platform
{
namespace
{
// The copy is written under a short hidden name of its own, so that a target whose name is near
// the file system's 255-byte limit can still be replaced, and so that a copy a crash leaves
// behind never shows up in a list of presets or voyages.
juce::File siblingForCopy (const juce::File& file)
{
    auto& random = juce::Random::getSystemRandom();
    for (;;)
    {
        auto copy = file.getSiblingFile (".orlo-" + juce::String::toHexString (random.nextInt()) + ".part");
        if (! copy.exists())
            return copy;
    }
}
} // namespace

bool replaceFileWithXml (const juce::File& file, const juce::XmlElement& document,
                         const std::function<bool()>& beforeReplacing)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, {});

    juce::TemporaryFile temp (file, siblingForCopy (file));
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (text.getData(), text.getDataSize()))
            return false;
        out.flush();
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
