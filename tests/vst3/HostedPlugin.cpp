/*
 * Loads the built plug-in as a host would, reads and replaces its state, and plays it in blocks.
 * Reading unwraps the host's XML down to the base64 text of its IComponent child; writing fetches
 * the current wrapper again, swaps only that text and hands the whole back. The XML helpers sit on
 * top of these two byte functions, so each edit is a full read, change and restore. Loading
 * returns an instance already prepared, so callers can render straight away.
 */
#include "vst3/HostedPlugin.h"

namespace orlo::test
{
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ORLO_VST3_PATH);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance != nullptr)
    {
        // The buses are enabled before prepareToPlay, so the instance is prepared for the channel
        // layout it will be given in processBlock.
        instance->enableAllBuses();
        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }
    return instance;
}

std::unique_ptr<juce::XmlElement> ownXml (juce::AudioPluginInstance& plugin)
{
    const auto own = ownStateOf (plugin);
    return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
}

void setOwnXml (juce::AudioPluginInstance& plugin, const juce::XmlElement& xml)
{
    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (xml, own);
    setOwnState (plugin, own);
}

bool setPadAttributes (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, juce::var>> attributes)
{
    auto state = ownXml (plugin);
    // pad points into the tree that state owns, so the edits below change the XML that is then
    // written back.
    auto* pad = state != nullptr ? state->getChildByName ("PAD") : nullptr;
    if (pad == nullptr)
        return false;
    for (const auto& [key, value] : attributes)
        pad->setAttribute (key, value.toString());
    setOwnXml (plugin, *state);
    return true;
}

bool haveDisplay()
{
    // DISPLAY is tested first, and the && keeps the Desktop from being created when the variable
    // is empty.
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

void forgetEditorSettings()
{
    juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Hollin Ravivaz/ORLO CANDEL.settings")
        .deleteFile();
}

juce::MemoryBlock ownStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);
    juce::MemoryBlock own;
    // An unreadable wrapper or one without the child gives an empty block, so callers can test the
    // size rather than handle an error.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            own.fromBase64Encoding (component->getAllSubText());
    return own;
}

void setOwnState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& own)
{
    // Starting from the instance's present wrapper keeps whatever else it holds as it is. If it
    // cannot be parsed, the plug-in's state is not touched.
    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);
    auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize());
    if (xml == nullptr)
        return;
    if (auto* component = xml->getChildByName ("IComponent"))
    {
        component->deleteAllTextElements();
        component->addTextElement (own.toBase64Encoding());
    }
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    plugin.setStateInformation (out.getData(), (int) out.getSize());
}

juce::AudioBuffer<float> renderHosted (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                       const juce::MidiBuffer& midi)
{
    // At least two channels, because the copy into out below reads channels 0 and 1 whatever the
    // buses are.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> out (2, numSamples);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer blockMidi;
    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 give 512, then 488.
        const int n = juce::jmin (blockSize, numSamples - pos);
        block.setSize (channels, n, false, false, true);
        block.clear();
        blockMidi.clear();
        // Positions become relative to the block: an event at 700 lands in the block starting at
        // 512, at offset 188. Events at or past numSamples are never sent.
        for (const auto m : midi)
            if (m.samplePosition >= pos && m.samplePosition < pos + n)
                blockMidi.addEvent (m.data, m.numBytes, m.samplePosition - pos);
        plugin.processBlock (block, blockMidi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, pos, block, c, 0, n);
    }
    return out;
}
} // namespace orlo::test
