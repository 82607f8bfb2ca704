#include "params/UpperCase.h"

#include <vector>

namespace orlo
{
namespace
{
juce::juce_wchar upperOf (juce::juce_wchar c) noexcept
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if ((c >= 0xe0 && c <= 0xfe) && c != 0xf7)     // à..þ except ÷
        return c - 32;
    if (c == 0xff)                                  // ÿ
        return 0x178;
    if (c >= 0x100 && c <= 0x17f)                   // Latin Extended-A: pairs of upper, lower
    {
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e))
            return (c % 2 == 0) ? c - 1 : c;        // these runs start on an odd upper letter
        if (c == 0x131)                             // dotless i
            return 'I';
        if (c == 0x138 || c == 0x149 || c == 0x17f) // kra, n preceded by apostrophe, long s
            return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    return c;
}
} // namespace

juce::String toUpper (const juce::String& text)
{
    // Built as UTF-32 in one buffer and converted once: appending to a String moves the whole text
    // at each step, which made a long name cost the square of its length.
    std::vector<juce::juce_wchar> out;
    out.reserve ((size_t) text.length() + 1);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        out.push_back (upperOf (p.getAndAdvance()));
    out.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (out.data()));
}

juce::String boundedName (const juce::String& name)
{
    return name.length() > maxNameLength ? name.substring (0, maxNameLength) : name;
}
} // namespace orlo
