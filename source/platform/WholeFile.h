#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Writing a file so that it is either all there or not touched: the text goes into a temporary
// file beside it, which replaces the old one only once every byte is known to be on disk. A
// short write (a full disk, a size limit) is a failure here; JUCE's streams report it as success.
// Any thread; nothing is kept between calls.
namespace orlo::platform
{
// Writes the document as UTF-8 and returns whether the file now holds exactly it. On failure the
// previous file is left as it was and no temporary file remains. beforeReplacing, when given,
// runs once the new text is safely written and before it takes the old file's place; returning
// false stops there.
bool replaceFileWithXml (const juce::File& file, const juce::XmlElement& document,
                         const std::function<bool()>& beforeReplacing = {});
} // namespace orlo::platform
