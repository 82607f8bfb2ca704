#include "params/UpperCase.h"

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
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        out += juce::String::charToString (upperOf (p.getAndAdvance()));
    return out;
}
} // namespace orlo
