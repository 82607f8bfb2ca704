#pragma once

#include <juce_core/juce_core.h>
#include <memory>

namespace orlo
{
// Parses XML that comes from outside (a host's state block, a preset file). JUCE's parser and the
// tree conversion recurse once per nesting level, so text nested deeper than any file this program
// writes is refused before it is parsed rather than being allowed to exhaust the stack.
constexpr int maxXmlDepth = 64;

// Text larger than any file this program writes is refused unread.
constexpr size_t maxXmlBytes = 64 * 1024 * 1024;

// JUCE keeps every attribute name (and, once a tree is made of it, every element name) in one pool
// for the whole process, which never shrinks and costs more to add to the larger it is: hundreds of
// thousands of distinct names take minutes. A state with a full MIDI map holds about 50,000
// attributes under fewer than 50 names; text beyond either bound is refused before it is parsed.
constexpr int maxXmlAttributes = 1000000;
constexpr int maxXmlNames = 4096;

// Every element costs a node in JUCE's tree and another in the value tree made of it: millions of
// small ones (7 MB of nested runs) took seconds and more than a gigabyte. A state with a full MIDI
// map holds under 10,000 elements; text with more than this bound is refused before it is parsed.
constexpr int maxXmlElements = 200000;

// True when a processing instruction ("<?") stands anywhere but as the document's declaration at
// its start. JUCE 7's parser loops forever on one inside an element that text follows, and nothing
// this program writes has any, so such text is refused.
bool hasStrayProcessingInstruction (const juce::String& text);

// Parses text that passes the checks above and the bounds on nesting, attributes and names. Nothing
// this program writes declares anything, so a DOCTYPE (JUCE expands the entities one declares, and
// recursed until the stack overflowed on one that names itself), any other "<!" declaration and any
// "&" other than XML's five predefined entities and numeric references to a character are refused.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

// True when the bytes are well-formed UTF-8 (no stray continuation bytes, cut-off or overlong
// sequences, surrogates or code points above U+10FFFF). JUCE's string conversion assumes this and
// writes past its buffer when it does not hold.
bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept;

// Parses outside bytes as UTF-8 XML text, refusing what is not well-formed UTF-8 or is longer than
// maxXmlBytes. The text ends at the first zero byte, if there is one.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* bytes, size_t size);

// Reads a whole regular file as text and parses it; a file larger than maxXmlBytes is not read.
// UTF-8 (with or without a byte order mark) and UTF-16 in either byte order are read.
std::unique_ptr<juce::XmlElement> parseBoundedXmlFile (const juce::File& file);
} // namespace orlo
