#include "processor/OrloCandelProcessor.h"
#include "processor/SampleReader.h"
#include "params/FactoryPresets.h"
#include "platform/BoundedXml.h"
#include "params/UpperCase.h"

#include <climits>
#include <set>

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"

// The first child of this type, taken out of the tree (an invalid tree when there is none).
juce::ValueTree takeChild (juce::ValueTree& root, const juce::Identifier& type)
{
    auto child = root.getChildWithName (type);
    if (child.isValid())
        root.removeChild (child, nullptr);
    return child;
}

// Parameter entries from outside are checked before the tree sees them. A value that reads as NaN or
// infinity counts as absent, and so does a missing entry: the parameter keeps what it has (the tree
// itself would reset it to its default). Any other value is clamped to the parameter's range.
void sanitiseParameterEntries (juce::ValueTree& root, juce::AudioProcessorValueTreeState& apvts)
{
    auto currentText = [] (juce::RangedAudioParameter& p) { return juce::var (p.convertFrom0to1 (p.getValue())); };
    std::set<juce::String> seen;

    for (auto child : root)
    {
        const auto id = child.getProperty ("id").toString();
        auto* p = id.isNotEmpty() ? apvts.getParameter (id) : nullptr;
        if (p == nullptr || ! child.hasType ("PARAM"))
            continue;
        seen.insert (id);
        if (! child.hasProperty ("value"))
            continue;
        const double v = child.getProperty ("value").toString().getDoubleValue();
        const auto& range = p->getNormalisableRange();
        if (! std::isfinite (v))
            child.setProperty ("value", currentText (*p), nullptr);
        else if (v < range.start || v > range.end)
            child.setProperty ("value", juce::jlimit ((double) range.start, (double) range.end, v), nullptr);
    }

    for (auto* param : apvts.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (seen.count (p->paramID) == 0)
            {
                juce::ValueTree entry ("PARAM");
                entry.setProperty ("id", p->paramID, nullptr);
                entry.setProperty ("value", currentText (*p), nullptr);
                root.appendChild (entry, nullptr);
            }
}

// The tree moves a parameter only when its plain value differs from the stored one, so a switch a
// host left at 0.226 ("Off", like a stored 0) would stay there. Every parameter ends on the
// normalised form of its stored value.
void settleParametersOnStoredValues (const juce::ValueTree& root, juce::AudioProcessorValueTreeState& apvts)
{
    for (const auto& child : root)
    {
        if (! child.hasType ("PARAM") || ! child.hasProperty ("value"))
            continue;
        auto* p = apvts.getParameter (child.getProperty ("id").toString());
        if (p == nullptr)
            continue;
        // Differences of a rounding step are the float round trip, not a parameter left behind.
        const float normalised = p->convertTo0to1 ((float) child.getProperty ("value").toString().getDoubleValue());
        if (std::abs (p->getValue() - normalised) > 1.0e-6f)
            p->setValueNotifyingHost (normalised);
    }
}
} // namespace

juce::ValueTree OrloCandelProcessor::captureState()
{
    const juce::ScopedLock sl (hostCallLock);
    auto state = apvts.state.createCopy();
    if (recordingHolds == 0)
        state = apvts.copyState();
    else
        // A window gesture is open: what a flush wrote into the tree now would be recorded into the
        // gesture's step, so the copy takes the parameters' values instead.
        for (auto child : state)
            if (auto* value = apvts.getRawParameterValue (child.getProperty ("id").toString()))
                child.setProperty ("value", value->load(), nullptr);
    // Whatever attributes a restored root carried, a saved one holds exactly these three.
    state.removeAllProperties (nullptr);
    state.setProperty ("presetName", held.presetName, nullptr);
    state.setProperty ("factory", held.program, nullptr);
    state.setProperty ("version", JucePlugin_VersionString, nullptr);
    return state;
}

void OrloCandelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (hostCallLock);
    auto root = captureState();

    root.appendChild (midiMap->toValueTree(), nullptr);

    juce::ValueTree settings ("MIDI_SETTINGS");
    settings.setProperty ("channel", channel.load(), nullptr);
    settings.setProperty ("programChange", programChange.load() ? 1 : 0, nullptr);
    settings.setProperty ("thru", thru.load() ? 1 : 0, nullptr);
    settings.setProperty ("outChannel", outChannel.load(), nullptr);
    root.appendChild (settings, nullptr);

    juce::ValueTree vaiven;
    writeVaiven (vaiven);
    root.appendChild (vaiven, nullptr);

    juce::ValueTree sampleTree ("SAMPLE");
    if (sample != nullptr)
        sampleTree.setProperty ("file", sample->path, nullptr);
    root.appendChild (sampleTree, nullptr);

    destData.reset();
    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

void OrloCandelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return;
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return;
    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength == 0)
        return;
    const size_t textBytes = juce::jmin ((size_t) storedLength, (size_t) sizeInBytes - 8);

    auto xml = orlo::parseBoundedXml (bytes + 8, textBytes);
    if (xml == nullptr)
        return;

    auto root = juce::ValueTree::fromXml (*xml);
    xml.reset();

    // The disk work (the sample read and decoded, the MIDI map file written) happens outside the
    // lock, so that the window's presses do not wait for it.
    auto sampleTree = takeChild (root, "SAMPLE");
    std::optional<RestoredSample> restoredSample;
    if (sampleTree.isValid())
        restoredSample = readRestoredSample (sampleTree.getProperty ("file").toString());

    auto midiMapTree = takeChild (root, "MIDI_MAP");
    {
        const juce::ScopedLock sl (hostCallLock);
        restoreUnderLock (root, midiMapTree, std::move (restoredSample));
    }
    if (midiMapTree.isValid())
        midiMap->save();
}

void OrloCandelProcessor::restoreUnderLock (juce::ValueTree& root, const juce::ValueTree& midiMapTree,
                                            std::optional<RestoredSample> restoredSample)
{
    auto settings = takeChild (root, "MIDI_SETTINGS");
    channel.store (juce::jlimit (0, 16, (int) settings.getProperty ("channel", 0)));
    programChange.store ((bool) settings.getProperty ("programChange", true));
    thru.store ((bool) settings.getProperty ("thru", false));
    outChannel.store (juce::jlimit (1, 16, (int) settings.getProperty ("outChannel", 1)));

    auto vaiven = takeChild (root, "VAIVEN");

    if (restoredSample.has_value())
        installRestoredSample (std::move (*restoredSample));

    if (root.hasType (apvts.state.getType()))
    {
        held.presetName = orlo::boundedName (root.getProperty ("presetName", "INIT").toString());
        held.program = juce::jlimit (0, (int) factoryPresets().size() - 1, (int) root.getProperty ("factory", 0));
        sanitiseParameterEntries (root, apvts);
        apvts.replaceState (root);
        settleParametersOnStoredValues (root, apvts);
        forgetRandomMemory();
    }

    if (midiMapTree.isValid())
        midiMap->fromValueTree (midiMapTree, false);

    voyageName = orlo::boundedName (vaiven.getProperty ("voyage").toString());
    applyShores (readShores (vaiven));

    undoManager.clearUndoHistory();
}

OrloCandelProcessor::RestoredSample OrloCandelProcessor::readRestoredSample (const juce::String& path)
{
    RestoredSample r;
    r.path = path;
    if (path.isEmpty())
        return r;
    {
        const juce::ScopedLock sl (hostCallLock);
        if (sample != nullptr && sample->path == path)
            return r;
    }
    r.read = true;
    // Only an absolute path is opened (the reader takes regular files alone): a state from elsewhere
    // may name anything. A path longer than the system opens names no file; it is not kept.
    if (path.getNumBytesAsUTF8() >= PATH_MAX)
        r.path = orlo::boundedName (juce::File::createFileWithoutCheckingPath (path).getFileName());
    else if (juce::File::isAbsolutePath (path))
        r.loaded = orlo::candel::readSample (formatManager, juce::File (path));
    return r;
}

void OrloCandelProcessor::installRestoredSample (RestoredSample restored)
{
    const juce::ScopedLock sl (hostCallLock);
    const auto& path = restored.path;
    if (path.isEmpty())
    {
        applySample (nullptr);
        return;
    }
    if (sample != nullptr && sample->path == path)
        return;
    // The sample from that path was installed when the restore looked, and replaced since.
    if (! restored.read)
        restored = readRestoredSample (path);

    applySample (restored.loaded);
    if (restored.loaded == nullptr)
        report (orlo::candel::unreadSampleLine (path));
}

std::optional<ValueArray> OrloCandelProcessor::readPresetFile (const juce::File& file) const
{
    auto xml = orlo::parseBoundedXmlFile (file);
    if (xml == nullptr)
        return std::nullopt;
    const auto root = juce::ValueTree::fromXml (*xml);
    if (! root.hasType (apvts.state.getType()))
        return std::nullopt;

    auto values = paramDefaults();
    for (const auto& child : root)
    {
        if (! child.hasProperty ("id") || ! child.hasProperty ("value"))
            continue;
        const int i = paramIndexOf (child.getProperty ("id").toString());
        if (i < 0)
            continue;
        const double v = child.getProperty ("value").toString().getDoubleValue();
        if (std::isfinite (v))
            values[(size_t) i] = (float) v;
    }
    return values;
}
