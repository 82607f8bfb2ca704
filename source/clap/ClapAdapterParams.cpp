/*
 * Moves parameter values both ways between a CLAP host and a JUCE processor. Host events are
 * looked up by id, turned into JUCE's 0..1 form and set on the parameter. Changes from the
 * plug-in's side arrive as listener callbacks, become bits in a per-parameter atomic word and
 * leave as CLAP events when drainOutgoing runs. Both directions convert through toNormalised and
 * toClapValue, so limits, texts and events share one scale. Two thread-local flags keep a host
 * change from being echoed and a flush from being requested while one is running.
 */
#include "clap/ClapAdapter.h"

#include <cmath>

namespace orlo::clap
{
// Kept per thread, so a knob moved on the message thread still asks for a flush while another
// thread is inside one.
thread_local bool Adapter::insideProcess = false;
thread_local bool Adapter::applyingHostValue = false;

namespace
{
enum OutgoingFlag : std::uint32_t
{
    outBegin = 1u << 0,
    outValue = 1u << 1,
    outEnd = 1u << 2
};

const juce::RangedAudioParameter* ranged (const juce::AudioProcessorParameter* p)
{
    return dynamic_cast<const juce::RangedAudioParameter*> (p);
}
} // namespace

// Needs idToIndex sorted by id. The search key pairs the id with 0, the lowest index, so
// lower_bound lands on the id's own entry if it has one; an unknown id gives -1.
int Adapter::indexOfId (Id id) const noexcept
{
    const auto it = std::lower_bound (idToIndex.begin(), idToIndex.end(), std::make_pair (id, 0));
    return it != idToIndex.end() && it->first == id ? it->second : -1;
}

// Whole-numbered parameters (switches, choices, counts) travel in their own units, as CLAP asks of
// stepped parameters; continuous ones travel as the 0..1 position the VST3 uses, so the skew of the
// knob is the host's automation curve too.
bool Adapter::isPlainValued (int index) const noexcept
{
    if (auto* r = ranged (parameters[index]))
        return r->getNormalisableRange().interval >= 1.0f;
    return false;
}

double Adapter::toClapValue (int index, float normalised) const noexcept
{
    // For a choice ranging from 0 to 4, position 0.5 becomes 2.0; a continuous parameter keeps
    // 0.5.
    if (isPlainValued (index))
        return (double) ranged (parameters[index])->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
    return (double) normalised;
}

float Adapter::toNormalised (int index, double value) const noexcept
{
    // NaN or infinity yields the current value, which applyParamEvent then takes for no change.
    if (! std::isfinite (value))
        return parameters[index]->getValue();
    if (isPlainValued (index))
    {
        const auto& range = ranged (parameters[index])->getNormalisableRange();
        // With whole steps from 0 to 4, a value of 2.6 snaps to 3 and gives 0.75, while 9 is first
        // held at 4 and gives 1.0.
        const float plain = juce::jlimit (range.start, range.end, (float) value);
        return range.convertTo0to1 (range.snapToLegalValue (plain));
    }
    return juce::jlimit (0.0f, 1.0f, (float) value);
}

bool Adapter::paramInfo (std::uint32_t index, ParamInfo& info) const
{
    if (index >= (std::uint32_t) parameters.size())
        return false;
    const int i = (int) index;
    auto* p = parameters[i];

    info = {};
    info.id = ids[index];
    info.flags = (p->isAutomatable() ? (std::uint32_t) paramIsAutomatable : 0u) | (isPlainValued (i) ? (std::uint32_t) paramIsStepped : 0u);
    info.cookie = nullptr;
    // The character limit alone would not protect the buffer, since one character can take several
    // UTF-8 bytes; copyToUTF8 also holds the copy to the buffer's byte size.
    p->getName ((int) nameSize - 1).copyToUTF8 (info.name, nameSize);

    juce::StringArray groups;
    for (auto* group : processor->getParameterTree().getGroupsForParameter (p))
        groups.add (group->getName());
    groups.joinIntoString ("/").copyToUTF8 (info.module, pathSize);

    info.minValue = toClapValue (i, 0.0f);
    info.maxValue = toClapValue (i, 1.0f);
    info.defaultValue = toClapValue (i, p->getDefaultValue());
    return true;
}

bool Adapter::valueToText (Id id, double value, char* buffer, std::uint32_t capacity) const
{
    const int i = indexOfId (id);
    if (i < 0 || buffer == nullptr || capacity == 0)
        return false;
    parameters[i]->getText (toNormalised (i, value), (int) capacity - 1).copyToUTF8 (buffer, capacity);
    return true;
}

bool Adapter::textToValue (Id id, const char* text, double& value) const
{
    const int i = indexOfId (id);
    if (i < 0 || text == nullptr)
        return false;
    const auto s = juce::String::fromUTF8 (text).trim();
    if (s.isEmpty())
        return false;
    value = toClapValue (i, parameters[i]->getValueForText (s));
    return std::isfinite (value);
}

//==============================================================================
// Host to processor, as JUCE's VST3 wrapper applies a host change: the value, then the listeners,
// marked so the change is not echoed back.
void Adapter::applyParamEvent (const EventParamValue& e) noexcept
{
    const int i = indexOfId (e.paramId);
    if (i < 0)
        return;
    auto* p = parameters[i];
    const float normalised = toNormalised (i, e.value);
    const float current = p->getValue();
    // An equal value stops here, so a host repeating itself does not set off the listeners again.
    if (! (current < normalised || normalised < current))
        return;
    const juce::ScopedValueSetter<bool> marked (applyingHostValue, true);
    p->setValue (normalised);
    p->sendValueChangedMessageToListeners (normalised);
}

void Adapter::applyInputEvents (const InputEvents* in) noexcept
{
    if (in == nullptr || in->size == nullptr || in->get == nullptr)
        return;
    const std::uint32_t count = in->size (in);
    for (std::uint32_t n = 0; n < count; ++n)
        if (const auto* e = in->get (in, n))
            if (e->spaceId == coreEventSpace && e->type == eventParamValue && e->size >= sizeof (EventParamValue))
                applyParamEvent (*reinterpret_cast<const EventParamValue*> (e));
}

//==============================================================================
// Processor to host: the editor and the processor's own actions move parameters on the message
// thread (sometimes on the audio thread); each change is noted lock-free per parameter and sent
// from the next process() or flush().
void Adapter::markOutgoing (int index, std::uint32_t flag) noexcept
{
    if (index < 0 || index >= parameters.size() || outgoing == nullptr)
        return;
    // The parameter's bits must be set before anyOutgoing. The other way round, a drain could
    // clear anyOutgoing, find no bits yet and leave the change waiting until some later mark.
    outgoing[(size_t) index].flags.fetch_or (flag);
    // Only the first mark since the last drain asks for a flush. Inside flush() none is needed,
    // because the drain follows on the same thread.
    if (! anyOutgoing.exchange (true) && ! insideProcess)
        if (hostParams != nullptr && hostParams->requestFlush != nullptr)
            hostParams->requestFlush (&host);
}

void Adapter::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (! applyingHostValue)
        markOutgoing (index, outValue);
}

void Adapter::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (index >= 0 && index < parameters.size())
    {
        ++outgoing[(size_t) index].gestureDepth;
        markOutgoing (index, outBegin);
    }
}

void Adapter::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (index >= 0 && index < parameters.size())
    {
        // Lower the depth before marking: a drain that sees outEnd must already see the gesture
        // released, or it would consume the bit and leave the host's gesture open.
        --outgoing[(size_t) index].gestureDepth;
        markOutgoing (index, outEnd);
    }
}

void Adapter::drainOutgoing (const OutputEvents* out) noexcept
{
    // The exchange comes last, so a call without a usable output list leaves the pending mark
    // standing for a later drain.
    if (out == nullptr || out->tryPush == nullptr || ! anyOutgoing.exchange (false))
        return;

    const auto gesture = [out] (std::uint16_t type, Id id)
    {
        EventParamGesture e {};
        e.header = { (std::uint32_t) sizeof (e), 0, coreEventSpace, type, 0 };
        e.paramId = id;
        out->tryPush (out, &e.header);
    };

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& o = outgoing[(size_t) i];
        const auto flags = o.flags.exchange (0);
        if (flags == 0)
            continue;
        const bool held = o.gestureDepth.load() > 0;
        const Id id = ids[(size_t) i];

        // hostGestureOpen remembers between drains what the host was told. A drag gives begin and
        // value first (bits 3, held), then values alone (bits 2), then the end once released. A
        // click that begins, changes and ends between two drains has bits 7 and is not held, yet
        // still sends all three events in order.
        if (! o.hostGestureOpen && ((flags & outBegin) != 0 || held))
        {
            gesture (eventParamGestureBegin, id);
            o.hostGestureOpen = true;
        }
        if ((flags & outValue) != 0)
        {
            EventParamValue e {};
            e.header = { (std::uint32_t) sizeof (e), 0, coreEventSpace, eventParamValue, 0 };
            e.paramId = id;
            e.noteId = -1;
            e.portIndex = e.channel = e.key = -1;
            // Read at sending time, so several moves since the last drain go out as one event with
            // the latest value.
            e.value = toClapValue (i, parameters[i]->getValue());
            out->tryPush (out, &e.header);
        }
        if (o.hostGestureOpen && ! held && (flags & (outBegin | outEnd)) != 0)
        {
            gesture (eventParamGestureEnd, id);
            o.hostGestureOpen = false;
        }
    }
}

//==============================================================================
const PluginParams Adapter::paramsExtension {
    [] (const Plugin* p) -> std::uint32_t { return (std::uint32_t) of (p).parameters.size(); },
    [] (const Plugin* p, std::uint32_t index, ParamInfo* info) { return info != nullptr && of (p).paramInfo (index, *info); },
    [] (const Plugin* p, Id id, double* value)
    {
        auto& a = of (p);
        const int i = a.indexOfId (id);
        if (i < 0 || value == nullptr)
            return false;
        *value = a.toClapValue (i, a.parameters[i]->getValue());
        return true;
    },
    [] (const Plugin* p, Id id, double value, char* buffer, std::uint32_t capacity)
    { return of (p).valueToText (id, value, buffer, capacity); },
    [] (const Plugin* p, Id id, const char* text, double* value)
    { return value != nullptr && of (p).textToValue (id, text, *value); },
    [] (const Plugin* p, const InputEvents* in, const OutputEvents* out)
    {
        auto& a = of (p);
        if (a.processor == nullptr)
            return;
        const juce::ScopedValueSetter<bool> inside (insideProcess, true);
        // Input comes first, so a value drained for the same parameter already reflects what the
        // host just set.
        a.applyInputEvents (in);
        a.drainOutgoing (out);
    }
};
} // namespace orlo::clap
