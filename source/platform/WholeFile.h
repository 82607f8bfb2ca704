#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Writing a file so that it is either all there or not touched: the text goes into a temporary
// file beside it, which replaces the old one only once every byte is known to be on disk. A
// short write (a full disk, a size limit) or a failed flush is a failure here; JUCE's streams
// report the first as success. Any thread; nothing is kept between calls.
namespace orlo::platform
{
// Writes the document as UTF-8 and returns whether the file now holds exactly it. On failure the
// previous file is left as it was and no temporary file remains. beforeReplacing, when given,
// runs once the new text is safely written and before it takes the old file's place; returning
// false stops there. Copies that an earlier writer left in the folder when it died are removed.
bool replaceFileWithXml (const juce::File& file, const juce::XmlElement& document,
                         const std::function<bool()>& beforeReplacing = {});

// A hidden name beside the file, unused at the moment of asking, for a copy being written: each
// writer gets its own, so two writing at once never share one.
juce::File freshCopyBeside (const juce::File& file);

// Removes, directly inside the folder, the copies of ours (the names freshCopyBeside gives) that
// nobody has written to for a long while: a writer that died left them. A copy another writer is
// filling right now is younger than that and stays.
void removeStaleCopies (const juce::File& folder);

// Gives the written file the target's name unless a file of that name is there already (then
// nothing moves and the result is false): a name two writers chose at once goes to one of them.
bool moveWithoutReplacing (const juce::File& written, const juce::File& target);
} // namespace orlo::platform
