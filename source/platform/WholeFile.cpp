#include "platform/WholeFile.h"

namespace orlo::platform
{
bool replaceFileWithXml (const juce::File& file, const juce::XmlElement& document,
                         const std::function<bool()>& beforeReplacing)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, {});

    juce::TemporaryFile temp (file);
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
