#include "platform/BoundedXml.h"
#include "platform/RegularFile.h"

#include <cstring>
#include <filesystem>
#include <limits>

namespace orlo
{
namespace
{
constexpr juce::int64 maxXmlFileBytes = 64 * 1024 * 1024;

// Moves p past the first occurrence of `end`, or to the end of the text.
juce::String::CharPointerType skipPast (juce::String::CharPointerType p, const char* end)
{
    const int n = (int) std::strlen (end);
    for (; ! p.isEmpty(); ++p)
        if (p.compareUpTo (juce::CharPointer_ASCII (end), n) == 0)
            return p + n;
    return p;
}
} // namespace

int xmlNestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    auto p = text.getCharPointer();
    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        const auto next = p[1];
        if (next == '?')
            p = skipPast (p, "?>");
        else if (next == '!')
        {
            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
                p = skipPast (p, "-->");
            else if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
                p = skipPast (p, "]]>");
            else
                p = skipPast (p, ">");
        }
        else if (next == '/')
        {
            --depth;
            p = skipPast (p, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            juce::juce_wchar quote = 0, last = 0;
            ++p;
            for (; ! p.isEmpty(); ++p)
            {
                const auto c = *p;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                last = c;
            }
            if (! p.isEmpty())
                ++p;
            if (last != '/')
                deepest = juce::jmax (deepest, ++depth);
        }
    }
    return deepest;
}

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
    if (text.isEmpty() || hasStrayProcessingInstruction (text) || xmlNestingDepth (text) > maxXmlDepth)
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
    const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, size));
    const size_t length = zero != nullptr ? (size_t) (zero - bytes) : size;
    if (length == 0 || length > (size_t) std::numeric_limits<int>::max() || ! isWellFormedUtf8 (bytes, length))
        return {};
    return parseBoundedXml (juce::String::fromUTF8 (bytes, (int) length));
}

std::unique_ptr<juce::XmlElement> parseBoundedXmlFile (const juce::File& file)
{
    if (! orlo::platform::isRegularFile (file) || file.getSize() > maxXmlFileBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t size = bytes.getSize();
    if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0) // a byte order mark
        data += 3, size -= 3;
    return parseBoundedXml (data, size);
}
} // namespace orlo
