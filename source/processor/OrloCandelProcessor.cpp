/*
 * Wires the instrument together and takes it apart again. The constructor resolves each row of the
 * parameter table to its pointers, fills the shared value arrays, then builds the pad engine and
 * the MIDI map on those pointers and starts the timer. Table indices are the common key
 * throughout. Status lines from other threads pass through the message queue before they reach the
 * editor.
 */
#include "processor/OrloCandelProcessor.h"
#include "dsp/SineTable.h"
#include "platform/QuitSignal.h"
#include "processor/FactoryPadTemplates.h"
#include "processor/UserFolder.h"

OrloCandelProcessor::OrloCandelProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Side In", juce::AudioChannelSet::stereo(), false)),
      apvts (*this, &undoManager, "ORLO_CANDEL", createLayout())
{
    orlo::candel::sineTable();

    const auto& table = paramSpecs();
    for (int i = 0; i < numParams; ++i)
    {
        // Both pointers are looked up by id once, so that processBlock can load values by table
        // index without a string search.
        params[(size_t) i] = apvts.getParameter (table[(size_t) i].id);
        rawValues[(size_t) i] = apvts.getRawParameterValue (table[(size_t) i].id);
    }

    const auto defaults = paramDefaults();
    for (int i = 0; i < numParams; ++i)
    {
        blockValues[i] = defaults[(size_t) i];
        heardValues[i].store (blockValues[i]);
    }
    for (int l = 0; l < 3; ++l)
    {
        lfoValues[l].store (0.0f);
        lfoPhases[l].store (0.0f);
    }

    crossing.resize ((size_t) numParams);
    for (int i = 0; i < numParams; ++i)
    {
        // The index test comes first, so a Float row within 38 to 68 gets 0 rather than 1.
        if (i == pid::root || (i >= 38 && i <= 68))
            crossing[(size_t) i] = 0;
        else
            crossing[(size_t) i] = table[(size_t) i].kind == ParamKind::Float ? 1 : 2;
    }

    rng.setSeedRandomly();
    formatManager.registerBasicFormats();

    std::vector<juce::RangedAudioParameter*> targets;
    for (int i : padTargetIndices())
        targets.push_back (params[(size_t) i]);
    // A second copy in the same order as the targets, which the lambda keeps so that a slot number
    // finds its table index and group.
    auto indices = padTargetIndices();
    padEngine = std::make_unique<orlo::pad::Engine> (
        apvts, std::move (targets),
        [indices] (int slot) { return slot >= 0 && slot < (int) indices.size() ? padTargetGroupOfIndex (indices[(size_t) slot]) : juce::String(); },
        factoryPadTemplates(), padTemplateFile(), true, "pad");
    padEngine->hostLock = &hostCallLock;

    std::vector<juce::RangedAudioParameter*> learnable (params.begin(), params.end());
    for (auto* axis : padEngine->axes)
        learnable.push_back (axis);
    midiMap = std::make_unique<MidiMap> (std::move (learnable), "ORLO CANDEL");
    midiMap->loadFile();

    if (wrapperType == wrapperType_Standalone)
        orlo::platform::catchTerminateSignal();
    startTimer (100);
}

OrloCandelProcessor::~OrloCandelProcessor()
{
    // A tick must not arrive while the members it uses are being destroyed.
    stopTimer();
    // The engine holds a pointer to hostCallLock, which is declared after padEngine and would
    // otherwise be destroyed before it.
    padEngine.reset();
}

std::vector<int> OrloCandelProcessor::padTargetIndices()
{
    std::vector<int> out;
    const auto& table = paramSpecs();
    for (int i = 0; i < numParams; ++i)
    {
        if (table[(size_t) i].kind != ParamKind::Float || i == pid::vozTune || (i >= 42 && i <= 53))
            continue;
        // Of rows 54 to 68 only the three LFO depths can be pad targets.
        if (i >= 54 && i <= 68 && i != pid::lfo1Depth && i != pid::lfo2Depth && i != pid::lfo3Depth)
            continue;
        out.push_back (i);
    }
    return out;
}

// Index 41 and indices 42 to 53 belong to no group and give an empty string.
juce::String OrloCandelProcessor::padTargetGroupOfIndex (int i)
{
    if (i >= 0 && i <= 7) return "LA ZOV";
    if (i >= 8 && i <= 18) return "LA VOZ";
    if (i >= 19 && i <= 24) return "EL VIDRIO";
    if (i >= 25 && i <= 31) return "EL ALIENTO";
    if (i >= 32 && i <= 37) return "EL ESPACIO";
    if (i >= 38 && i <= 40) return "THE MIXER";
    if (i >= 54 && i <= 68) return "LFO";
    return {};
}

bool OrloCandelProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (layout.outputBuses.isEmpty())
        return false;
    const auto out = layout.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    // An input may be disabled, unlike the main output: stereo out with Side In switched off is
    // accepted.
    for (const auto& in : layout.inputBuses)
        if (! in.isDisabled() && in != juce::AudioChannelSet::mono() && in != juce::AudioChannelSet::stereo())
            return false;
    return true;
}

void OrloCandelProcessor::report (const juce::String& line)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (onStatus)
            onStatus (line);
        return;
    }
    // The processor may be deleted before the message runs, so the lambda holds a weak reference
    // and its own copy of the line.
    juce::MessageManager::callAsync ([safe = juce::WeakReference<OrloCandelProcessor> (this), line]
                                     {
                                         if (auto* p = safe.get())
                                             if (p->onStatus)
                                                 p->onStatus (line);
                                     });
}


//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrloCandelProcessor();
}
