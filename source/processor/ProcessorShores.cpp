#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "params/UpperCase.h"

#include <locale>
#include <sstream>

namespace
{
constexpr int firstUnwrittenParam = pid::hold;   // 41 to 53: HOLD and the VAIVÉN controls never travel
constexpr int lastUnwrittenParam = pid::mixLock;

// A written shore holds one token for each knob that travels; one edited by hand may repeat some.
// Tokens past this many are not read.
constexpr int maxShoreTokens = 4 * numParams;

// A plain value as a default-formatted stream writes a double in the classic locale (0.5, 440,
// 1e-05), whatever locale the host process runs in.
juce::String numberText (float v)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << (double) v;
    return juce::String (out.str());
}

class ShoresSwap : public juce::UndoableAction
{
public:
    ShoresSwap (OrloCandelProcessor& p, OrloCandelProcessor::Shores b, OrloCandelProcessor::Shores a)
        : processor (p), before (std::move (b)), after (std::move (a)) {}

    bool perform() override { processor.applyShores (after); return true; }
    bool undo() override { processor.applyShores (before); return true; }

private:
    OrloCandelProcessor& processor;
    OrloCandelProcessor::Shores before, after;
};
} // namespace

OrloCandelProcessor::NormalisedShores OrloCandelProcessor::makeShoreTables()
{
    NormalisedShores tables;
    for (auto& t : tables)
        t.assign ((size_t) shoreParamCount, 0.0f);
    return tables;
}

void OrloCandelProcessor::writeVaiven (juce::ValueTree& out) const
{
    out = juce::ValueTree ("VAIVEN");
    if (voyageName.isNotEmpty())
        out.setProperty ("voyage", voyageName, nullptr);

    const auto& table = paramSpecs();
    for (int slot = 1; slot < numShoreSlots; ++slot)
    {
        const auto& shore = shores[(size_t) slot];
        if (! shore.has_value())
            continue;

        juce::StringArray tokens;
        for (int i = 0; i < numParams; ++i)
            if (i < firstUnwrittenParam || i > lastUnwrittenParam)
                tokens.add (table[(size_t) i].id + "=" + numberText (shore->values[(size_t) i]));

        juce::ValueTree child ("SHORE");
        child.setProperty ("index", slot, nullptr);
        child.setProperty ("name", shore->name, nullptr);
        child.setProperty ("values", tokens.joinIntoString (" "), nullptr);
        out.appendChild (child, nullptr);
    }
}

OrloCandelProcessor::Shores OrloCandelProcessor::readShores (const juce::ValueTree& vaiven)
{
    Shores result;
    if (! vaiven.isValid())
        return result;

    const auto& table = paramSpecs();
    for (const auto& child : vaiven)
    {
        const int index = (int) child.getProperty ("index", 0);
        if (! child.hasType ("SHORE") || index < 1 || index >= numShoreSlots)
            continue;

        Shore shore;
        shore.name = orlo::boundedName (child.getProperty ("name").toString());
        shore.values = paramDefaults();

        // Read in place, and no further than a shore can mean: ten million tokens, each looked up
        // through the whole table, took seconds and most of a gigabyte.
        const auto text = child.getProperty ("values").toString();
        auto p = text.getCharPointer();
        for (int n = 0; n < maxShoreTokens; ++n)
        {
            while (*p == ' ')
                ++p;
            if (p.isEmpty())
                break;
            const auto start = p;
            while (! p.isEmpty() && *p != ' ')
                ++p;
            const juce::String token (start, p);
            const int i = paramIndexOf (token.upToFirstOccurrenceOf ("=", false, false));
            if (i < 0)
                continue;
            const bool hasNumber = token.containsChar ('=');
            const double number = hasNumber ? token.fromFirstOccurrenceOf ("=", false, false).getDoubleValue() : 0.0;
            if (! std::isfinite (number))
                continue; // "nan" or "inf" is no value: the parameter keeps what it had
            const auto& s = table[(size_t) i];
            shore.values[(size_t) i] = juce::jlimit (s.minimum, s.maximum, (float) number);
        }
        result[(size_t) index] = std::move (shore);
    }
    return result;
}

void OrloCandelProcessor::applyShores (const Shores& next)
{
    Shores copy = next; // `next` may be our own set
    copy[0].reset();
    // Whatever a caller hands in (a preset file, a voyage), a stored shore only holds values in range.
    const auto& table = paramSpecs();
    for (auto& shore : copy)
        if (shore.has_value())
            for (int i = 0; i < numParams; ++i)
            {
                auto& v = shore->values[(size_t) i];
                const auto& spec = table[(size_t) i];
                v = std::isfinite (v) ? juce::jlimit (spec.minimum, spec.maximum, v) : spec.defaultValue;
            }
    shores = std::move (copy);

    for (int slot = 1; slot < numShoreSlots; ++slot)
    {
        const auto& shore = shores[(size_t) slot];
        if (shore.has_value())
        {
            std::array<float, numParams> normalised {};
            for (int i = 0; i < numParams; ++i)
            {
                auto* p = params[(size_t) i];
                normalised[(size_t) i] = p->convertTo0to1 (shore->values[(size_t) i]);
            }
            const juce::SpinLock::ScopedLockType sl (shoreLock);
            std::copy (normalised.begin(), normalised.end(), messageShores[(size_t) slot].begin());
            messageShorePresent[(size_t) slot] = 1;
            ++shoreGeneration;
        }
        else
        {
            const juce::SpinLock::ScopedLockType sl (shoreLock);
            messageShorePresent[(size_t) slot] = 0;
            ++shoreGeneration;
        }
    }
}

void OrloCandelProcessor::changeShores (const Shores& next, const juce::String& name)
{
    const juce::ScopedLock sl (hostCallLock);
    if (name.isNotEmpty())
        undoManager.beginNewTransaction (stampTransaction (name));
    undoManager.perform (new ShoresSwap (*this, shores, next));
}

void OrloCandelProcessor::takePublishedShores() noexcept
{
    if (! shoreLock.tryEnter())
        return;

    if (shoreGeneration != audioShoreGeneration)
    {
        for (int slot = 1; slot < numShoreSlots; ++slot)
        {
            audioShorePresent[(size_t) slot] = messageShorePresent[(size_t) slot];
            if (audioShorePresent[(size_t) slot] != 0)
                std::copy (messageShores[(size_t) slot].begin(), messageShores[(size_t) slot].end(),
                           audioShores[(size_t) slot].begin());
        }
        audioShoreGeneration = shoreGeneration;
    }
    shoreLock.exit();
}
