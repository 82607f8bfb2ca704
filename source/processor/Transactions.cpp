/*
 * Joins a label and the current time around a separator character, and recovers the label from
 * such a name.
 */
#include "processor/Transactions.h"

juce::String stampTransaction (const juce::String& label)
{
    const juce::int64 t = juce::Time::currentTimeMillis();
    return label + juce::String::charToString ((juce::juce_wchar) 0x1f) + juce::String (t);
}

juce::String unstampTransaction (const juce::String& name)
{
    // A name without the separator is taken whole as the label.
    const int cut = name.indexOfChar ((juce::juce_wchar) 0x1f);
    const auto label = cut < 0 ? name : name.substring (0, cut);
    return label.isEmpty() ? juce::String ("CHANGE") : label;
}
