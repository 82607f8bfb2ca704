#pragma once

#include <juce_core/juce_core.h>
#include <memory>

namespace orlo
{
// Parses XML that comes from outside (a host's state block, a preset file). JUCE's parser and the
// tree conversion recurse once per nesting level, so text nested deeper than any file this program
// writes is refused before it is parsed rather than being allowed to exhaust the stack.
constexpr int maxXmlDepth = 64;

int xmlNestingDepth (const juce::String& text);

// True when a processing instruction ("<?") stands anywhere but as the document's declaration at
// its start. JUCE 7's parser loops forever on one inside an element that text follows, and nothing
// this program writes has any, so such text is refused.
bool hasStrayProcessingInstruction (const juce::String& text);
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

// True when the bytes are well-formed UTF-8 (no stray continuation bytes, cut-off or overlong
// sequences, surrogates or code points above U+10FFFF). JUCE's string conversion assumes this and
// writes past its buffer when it does not hold.
bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept;

// Parses outside bytes as UTF-8 XML text, refusing what is not well-formed UTF-8. The text ends at the
// first zero byte, if there is one.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* bytes, size_t size);

// Reads a whole file as text and parses it, refusing files larger than any preset could be.
std::unique_ptr<juce::XmlElement> parseBoundedXmlFile (const juce::File& file);
} // namespace orlo
