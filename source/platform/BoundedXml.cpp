#include "platform/BoundedXml.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace orlo
{
namespace
{
// Moves p past the first occurrence of `end`, or to the end of the text.
juce::String::CharPointerType skipPast (juce::String::CharPointerType p, const char* end)
{
    const int n = (int) std::strlen (end);
    for (; ! p.isEmpty(); ++p)
        if (p.compareUpTo (juce::CharPointer_ASCII (end), n) == 0)
            return p + n;
    return p;
}

bool startsWith (juce::String::CharPointerType p, const char* start)
{
    return p.compareUpTo (juce::CharPointer_ASCII (start), (int) std::strlen (start)) == 0;
}

// The characters of a name, as JUCE's parser reads one.
bool isNameChar (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// The highest character JUCE's own strings can hold, and so the highest its writer puts in a
// reference: its UTF-8 reading makes at most 21 bits of a four-byte sequence. A file name that is not
// UTF-8 (Latin-1 bytes) reads as surrogates or as characters past U+10FFFF, and is written back as
// references to them; each reads back to the same bytes. A larger one would be written as a lead
// byte past 0xF7, which JUCE reads back as another character.
constexpr juce::int64 highestStringCharacter = 0x1fffff;

// p at an "&": true when one of the five predefined entities, or a numeric reference to a character
// a string can hold, starts there. The digit limits are those of JUCE's parser.
bool isCharacterReference (juce::String::CharPointerType p)
{
    for (const char* known : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        if (startsWith (p, known))
            return true;
    if (p[1] != '#')
        return false;
    p += 2;
    const bool hex = *p == 'x';
    if (hex)
        ++p;
    juce::int64 code = 0;
    int digits = 0;
    for (; *p != ';'; ++p, ++digits)
    {
        const int d = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                          : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);
        if (d < 0 || digits == (hex ? 8 : 12))
            return false;
        code = code * (hex ? 16 : 10) + d;
    }
    return digits > 0 && code > 0 && code <= highestStringCharacter;
}

// p at the first character of a name: moves p past it and pools it, false when there is none or
// the pool is full.
bool readName (juce::String::CharPointerType& p, std::unordered_set<std::string_view>& names)
{
    if (! isNameChar (*p))
        return false;
    const auto* start = p.getAddress();
    while (isNameChar (*p))
        ++p;
    names.emplace (start, (size_t) (p.getAddress() - start));
    return (int) names.size() <= maxXmlNames;
}

// One pass over the text that stops at the first thing refused: nesting deeper than maxXmlDepth,
// more elements, attributes or distinct names than the bounds, a declaration, or an "&" that starts
// no character reference. Comments, CDATA sections and processing instructions are passed over as
// JUCE's parser passes over them.
bool isWithinBounds (const juce::String& text)
{
    int depth = 0, attributes = 0, elements = 0;
    std::unordered_set<std::string_view> names;
    auto p = text.getCharPointer();
    while (! p.isEmpty())
    {
        const auto c = *p;
        if (c == '&' && ! isCharacterReference (p))
            return false;
        if (c != '<')
        {
            ++p;
            continue;
        }
        const auto next = p[1];
        if (next == '?')
            p = skipPast (p + 2, "?>");
        else if (startsWith (p, "<!--"))
            p = skipPast (p + 4, "-->");
        else if (startsWith (p, "<![CDATA["))
            p = skipPast (p + 9, "]]>");
        else if (next == '!')
            return false; // a DOCTYPE, an ENTITY or any other declaration
        else if (next == '/')
        {
            --depth;
            p = skipPast (p + 2, ">");
        }
        else
        {
            // An opening tag, read as JUCE's parser reads one: a name, then name="value" pairs, up to
            // ">" or "/>". Anything else in a tag is refused rather than passed on: JUCE's parser
            // gives up on the tag there and reads the rest as text and elements, out of step with
            // this scan (a quote it never opened could hide deep nesting or a broken reference).
            ++p;
            p.incrementToEndOfWhitespace();
            if (! readName (p, names) || ++elements > maxXmlElements)
                return false;
            bool empty = false;
            for (;;)
            {
                p.incrementToEndOfWhitespace();
                if (*p == '/' && p[1] == '>')
                {
                    p += 2;
                    empty = true;
                    break;
                }
                if (*p == '>')
                {
                    ++p;
                    break;
                }
                if (! readName (p, names) || ++attributes > maxXmlAttributes)
                    return false;
                p.incrementToEndOfWhitespace();
                if (*p != '=')
                    return false;
                ++p;
                p.incrementToEndOfWhitespace();
                const auto quote = *p;
                if (quote != '"' && quote != '\'')
                    return false;
                for (++p; *p != quote; ++p)
                    if (p.isEmpty() || (*p == '&' && ! isCharacterReference (p)))
                        return false;
                ++p;
            }
            if (! empty && ++depth > maxXmlDepth)
                return false;
        }
    }
    return true;
}
} // namespace

bool hasStrayProcessingInstruction (const juce::String& text)
{
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();
    if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
    {
        const int close = p.indexOf (juce::CharPointer_ASCII ("?>"));
        if (close < 0)
            return true;
        p += close + 2;
    }
    return p.indexOf (juce::CharPointer_ASCII ("<?")) >= 0;
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text)
{
    if (text.isEmpty() || hasStrayProcessingInstruction (text) || ! isWithinBounds (text))
        return {};
    return juce::parseXML (text);
}

bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    size_t i = 0;
    while (i < size)
    {
        const unsigned c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned lowest = 0;
        if (c >= 0xc2 && c <= 0xdf) { extra = 1; lowest = 0x80; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; lowest = 0x800; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; lowest = 0x10000; }
        else return false;
        if (i + (size_t) extra >= size)
            return false;
        unsigned code = c & (0x3fu >> extra);
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned t = s[i + (size_t) k];
            if ((t & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (t & 0x3f);
        }
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += (size_t) extra + 1;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* bytes, size_t size)
{
    if (bytes == nullptr)
        return {};
    const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, std::min (size, maxXmlBytes + 1)));
    const size_t length = zero != nullptr ? (size_t) (zero - bytes) : size;
    if (length == 0 || length > maxXmlBytes || ! isWellFormedUtf8 (bytes, length))
        return {};
    return parseBoundedXml (juce::String::fromUTF8 (bytes, (int) length));
}

namespace
{
// Text saved as UTF-16 (an editor's "Unicode"), known by its byte order mark or by an opening "<"
// in either byte order, as UTF-8; none when it is not UTF-16 or its surrogates do not pair.
std::optional<std::string> utf8OfUtf16 (const unsigned char* s, size_t size)
{
    bool bigEndian;
    size_t i = 0;
    if (size >= 2 && s[0] == 0xff && s[1] == 0xfe)
        bigEndian = false, i = 2;
    else if (size >= 2 && s[0] == 0xfe && s[1] == 0xff)
        bigEndian = true, i = 2;
    else if (size >= 2 && s[0] == '<' && s[1] == 0)
        bigEndian = false;
    else if (size >= 2 && s[0] == 0 && s[1] == '<')
        bigEndian = true;
    else
        return std::nullopt;

    const auto unitAt = [&] (size_t k) { return bigEndian ? (unsigned) (s[k] << 8 | s[k + 1]) : (unsigned) (s[k + 1] << 8 | s[k]); };
    std::string out;
    out.reserve (size);
    for (; i + 1 < size; i += 2)
    {
        unsigned code = unitAt (i);
        if (code >= 0xdc00 && code <= 0xdfff)
            return std::nullopt;
        if (code >= 0xd800 && code <= 0xdbff)
        {
            if (i + 3 >= size)
                return std::nullopt;
            const unsigned low = unitAt (i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return std::nullopt;
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        if (code < 0x80)
            out += (char) code;
        else if (code < 0x800)
            out += { (char) (0xc0 | (code >> 6)), (char) (0x80 | (code & 0x3f)) };
        else if (code < 0x10000)
            out += { (char) (0xe0 | (code >> 12)), (char) (0x80 | ((code >> 6) & 0x3f)), (char) (0x80 | (code & 0x3f)) };
        else
            out += { (char) (0xf0 | (code >> 18)), (char) (0x80 | ((code >> 12) & 0x3f)),
                     (char) (0x80 | ((code >> 6) & 0x3f)), (char) (0x80 | (code & 0x3f)) };
    }
    if (i != size) // an odd byte at the end
        return std::nullopt;
    return out;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseBoundedXmlFile (const juce::File& file)
{
    if (! orlo::platform::isRegularFile (file) || file.getSize() > (juce::int64) maxXmlBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t size = bytes.getSize();
    if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0) // a byte order mark
        data += 3, size -= 3;
    if (const auto utf8 = utf8OfUtf16 (reinterpret_cast<const unsigned char*> (data), size))
        return parseBoundedXml (utf8->data(), utf8->size());
    return parseBoundedXml (data, size);
}
} // namespace orlo
