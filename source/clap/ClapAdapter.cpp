/*
 * Presents a JUCE audio processor to a CLAP host through a table of C callbacks and extension
 * structs whose functions find the instance through pluginData. The host has to run init, which
 * builds the processor and its parameter ids, and then activate, which sizes the buffers, before
 * process will render. A block travels from the host's buffers into scratch, through processBlock
 * in slices cut at parameter events, and back out. Processor changes that concern the host's main
 * thread are noted in atomic flags, which onMainThread turns into host calls.
 */
#include "clap/ClapAdapter.h"
#include "platform/BoundedXml.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orlo::clap
{
namespace
{
// The engine cuts its modulation into slices of this many samples; parameter events take effect at
// the start of the slice they fall in, so the host's block is split only on slice boundaries.
constexpr int sliceSize = 64;
// Upper bound on the scratch buffer: activate takes the smaller of this and the host's maximum,
// and process refuses a block longer than the result.
constexpr int maxBlockFrames = 16384;
// Reserved in activate, with addMidiEvent keeping count of what is used. A three-byte message
// costs 9 bytes (4 for its position, 2 for its length, 3 of data), so one slice has room for 65536
// / 9 = 7281 of them.
constexpr int midiBytesReserved = 1 << 16;
// Output ids start here and input ids at 0, so bus 0 has id 0 as an input and 1000 as an output.
constexpr Id firstOutputPortId = 1000;
// A state is its XML text, a zero byte and an 8-byte wrapping; the text is held to the bounded
// reader's limit, so a stream that gives more is refused before it takes more of the host's memory.
constexpr size_t largestStateBytes = orlo::maxXmlBytes + 9;

// The cast takes T on the caller's word, so id must name the extension whose struct T is. The
// result is null when the host lacks it, so users test the pointer as well as the function they
// want.
template <typename T>
const T* hostExtension (const Host& host, const char* id)
{
    return host.getExtension != nullptr ? static_cast<const T*> (host.getExtension (&host, id)) : nullptr;
}
} // namespace

//==============================================================================
Adapter::Adapter (const Host& h, const PluginDescriptor& descriptor)
    : host (h)
{
    // Just the address is kept, so the descriptor has to outlive the adapter.
    clapPlugin.desc = &descriptor;
    // The callbacks below capture nothing, because they must convert to plain C function pointers;
    // this pointer is their way back to the instance.
    clapPlugin.pluginData = this;
    clapPlugin.init = [] (const Plugin* p) { return of (p).init(); };
    // clapPlugin is a member of the adapter, so the host's plug-in pointer is dead once this
    // returns.
    clapPlugin.destroy = [] (const Plugin* p) { delete &of (p); };
    clapPlugin.activate = [] (const Plugin* p, double rate, std::uint32_t least, std::uint32_t most)
    { return of (p).activate (rate, least, most); };
    clapPlugin.deactivate = [] (const Plugin* p) { of (p).deactivate(); };
    // Buffers and processor are made ready in activate, which leaves nothing to do on start and
    // stop.
    clapPlugin.startProcessing = [] (const Plugin*) { return true; };
    clapPlugin.stopProcessing = [] (const Plugin*) {};
    clapPlugin.reset = [] (const Plugin* p)
    {
        // A reset that comes before init finds no processor and does nothing.
        if (auto* proc = of (p).processor.get())
            proc->reset();
    };
    clapPlugin.process = [] (const Plugin* p, const Process* process) -> std::int32_t
    { return process != nullptr ? of (p).process (*process) : processError; };
    clapPlugin.getExtension = [] (const Plugin* p, const char* id) { return of (p).extension (id); };
    clapPlugin.onMainThread = [] (const Plugin* p) { of (p).onMainThread(); };
}

Adapter::~Adapter()
{
    // The order matters: the editor refers to its processor and has to go first. The listener and
    // play head are then detached, because both live in this object and the processor must not
    // reach them while it is torn down.
    guiDestroy();
    if (processor != nullptr)
    {
        if (active)
            processor->releaseResources();
        processor->removeListener (this);
        processor->setPlayHead (nullptr);
        processor.reset();
    }
    // Goes after the processor, whose destructor may still need the loop.
    eventLoop.reset();
}

bool Adapter::init()
{
    // A repeated init keeps the existing processor and reports success instead of building a
    // second one.
    if (processor != nullptr)
        return true;

    // Asked for here and not in the constructor, because CLAP forbids a plug-in to query host
    // extensions before init is called.
    hostParams = hostExtension<HostParams> (host, extParams);
    hostState = hostExtension<HostState> (host, extState);
    hostGui = hostExtension<HostGui> (host, extGui);
    hostTimers = hostExtension<HostTimerSupport> (host, extTimerSupport);
    hostFds = hostExtension<HostPosixFdSupport> (host, extPosixFdSupport);

    eventLoop = std::make_unique<HostEventLoop> (host, hostTimers, hostFds);
    // With the host driving the loop, the thread that calls init becomes JUCE's message thread.
    // This precedes the processor's creation, since a processor may already use message-thread
    // services in its constructor.
    if (eventLoop->isHostDriven() && ! juce::MessageManager::getInstance()->isThisTheMessageThread())
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // JUCE has no wrapper type for CLAP: the processor is told it runs under no wrapper it knows,
    // which keeps everything meant for the standalone program switched off.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    // The AudioProcessor constructor picks this value up, so it has to be set before the factory
    // call on the next line.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.reset (createPluginFilter());
    if (processor == nullptr)
        return false;

    // CLAP has no bus switching: every bus the layout rules allow is offered as a port.
    auto layout = processor->getBusesLayout();
    // Edits a copy of the layout, giving each disabled input bus its default channels.
    bool changed = false;
    for (int i = 0; i < processor->getBusCount (true); ++i)
        if (layout.inputBuses[i].isDisabled())
        {
            layout.inputBuses.getReference (i) = processor->getBus (true, i)->getDefaultLayout();
            changed = true;
        }
    // All or nothing: if the rules reject the whole edited layout, the processor keeps the one it
    // had, and buses left without channels are skipped when ports are counted.
    if (changed && processor->checkBusesLayoutSupported (layout))
        processor->setBusesLayout (layout);

    processor->setPlayHead (&playHead);
    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);

    parameters = processor->getParameters();
    const int count = parameters.size();
    // ids maps index to id and idToIndex maps back; both are filled once here, so they hold as
    // long as the parameter list does not change.
    ids.resize ((size_t) count);
    idToIndex.clear();
    for (int i = 0; i < count; ++i)
    {
        // The same identifiers JUCE's VST3 wrapper derives from the parameter's string id, so
        // automation keeps its target across versions that reorder the parameters.
        Id id = (Id) i;
        // The cast binds before the mask, which clears the top bit: a hash of -2 becomes
        // 0x7ffffffe. That also keeps an id apart from CLAP's invalid id, which has all bits set.
        // A parameter without a string id keeps its index as id.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]))
            id = (Id) withId->getParameterID().hashCode() & 0x7fffffffu;
        ids[(size_t) i] = id;
        idToIndex.emplace_back (id, i);
    }
    // Pairs sort by id first, which is the order a lookup by id relies on.
    std::sort (idToIndex.begin(), idToIndex.end());
    // One slot for each parameter. The slots hold atomics, which cannot be moved, so this is a
    // fixed array and not a vector.
    outgoing = std::make_unique<Outgoing[]> ((size_t) count);

    // Comes last because callbacks may arrive from other threads from here on, and they need the
    // tables above in place.
    processor->addListener (this);
    return true;
}

// Does the allocating up front so that process can work in memory it already has. The host's
// minimum block size is ignored.
bool Adapter::activate (double sampleRate, std::uint32_t, std::uint32_t maxFramesCount)
{
    if (processor == nullptr || sampleRate <= 0.0 || maxFramesCount == 0)
        return false;

    maxFrames = (int) std::min<std::uint32_t> (maxFramesCount, (std::uint32_t) maxBlockFrames);
    // Inputs and outputs share one buffer, as processBlock expects, so the wider side decides. Two
    // stereo inputs and one stereo output need max(4, 2) = 4 channels; the floor of 1 covers a
    // processor with no audio at all.
    const int channels = juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels(), 1);
    scratch.setSize (channels, maxFrames);
    scratch.clear();
    midi.ensureSize (midiBytesReserved);
    playHead.setSampleRate (sampleRate);

    // prepareToPlay does not store these itself, and a processor may call getSampleRate or
    // getBlockSize inside it, so they are set first.
    processor->setRateAndBufferSizeDetails (sampleRate, maxFrames);
    processor->prepareToPlay (sampleRate, maxFrames);
    // Opens the gate in process, so it follows the preparation.
    active = true;
    return true;
}

void Adapter::deactivate()
{
    // The flag keeps a second deactivate, or one without activate, from releasing resources that
    // were not prepared.
    if (processor != nullptr && active)
        processor->releaseResources();
    active = false;
}

// Hands out static tables shared by all instances; the instance comes in again as the first
// argument of their functions. Null tells the host that an extension is not supported.
const void* Adapter::extension (const char* id) const
{
    if (id == nullptr)
        return nullptr;
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };
    if (is (extAudioPorts)) return &audioPortsExtension;
    if (is (extNotePorts)) return &notePortsExtension;
    if (is (extParams)) return &paramsExtension;
    if (is (extState)) return &stateExtension;
    if (is (extLatency)) return &latencyExtension;
    if (is (extTail)) return &tailExtension;
    if (is (extGui)) return &guiExtension;
    if (is (extTimerSupport)) return &timerExtension;
    if (is (extPosixFdSupport)) return &fdExtension;
    return nullptr;
}

//==============================================================================
std::int32_t Adapter::process (const Process& p)
{
    // scratch holds maxFrames samples, so a longer block is refused before anything is copied.
    if (processor == nullptr || ! active || (int) p.framesCount > maxFrames)
        return processError;

    const int numFrames = (int) p.framesCount;
    const juce::ScopedValueSetter<bool> onAudio (insideProcess, true);

    copyInputs (p, numFrames);
    midi.clear();
    midiBytes = 0;

    const auto* in = p.inEvents;
    const std::uint32_t count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0;
    std::uint32_t next = 0;
    int sliceStart = 0;

    // Each pass takes in events until a parameter change belongs to a later slice, then renders up
    // to that slice. With 256 frames and a change at sample 100, the first pass renders 0 to 64
    // with the old value and the second applies the change and renders from 64. Without parameter
    // events the block is rendered in one go.
    while (sliceStart < numFrames)
    {
        int sliceEnd = numFrames;
        for (; next < count; ++next)
        {
            const auto* e = in->get (in, next);
            if (e == nullptr || e->spaceId != coreEventSpace)
                continue;
            // The unsigned minimum comes before the cast, as a huge time would otherwise turn
            // negative and land at 0. In a block of 256 a time of 300 becomes 255.
            const int at = juce::jlimit (0, numFrames - 1, (int) std::min<std::uint32_t> (e->time, (std::uint32_t) numFrames));
            if (e->type == eventParamValue)
            {
                // Integer division rounds down to the slice boundary: 100 / 64 * 64 = 64.
                const int sliceOfEvent = (at / sliceSize) * sliceSize;
                if (sliceOfEvent > sliceStart)
                {
                    sliceEnd = sliceOfEvent;
                    // Leaves next on this event, so the following pass reads it again and applies
                    // it.
                    break;
                }
                // The size comes from the host; a shorter event would be read past its end.
                if (e->size >= sizeof (EventParamValue))
                    applyParamEvent (*reinterpret_cast<const EventParamValue*> (e));
            }
            else
            {
                addMidiEvent (*e, juce::jmax (0, at - sliceStart));
            }
        }
        renderSlice (sliceStart, sliceEnd, p.transport);
        sliceStart = sliceEnd;
    }

    copyOutputs (p, numFrames);
    drainOutgoing (p.outEvents);
    return processContinue;
}

// Renders one stretch of scratch in place. The slice buffer points into scratch at the start
// offset, so results land where copyOutputs reads them.
void Adapter::renderSlice (int start, int end, const EventTransport* transport) noexcept
{
    playHead.update (transport, start);
    juce::AudioBuffer<float> slice (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), start, end - start);

    // JUCE's suspendProcessing takes the same lock, so the suspended state cannot change between
    // the test and the render. A suspended slice is cleared because scratch still holds the input,
    // which would otherwise be heard at the output.
    const juce::ScopedLock lock (processor->getCallbackLock());
    if (processor->isSuspended())
        slice.clear();
    else
        processor->processBlock (slice, midi);
    // Also drops whatever MIDI the processor left in the buffer, so the next slice starts empty
    // with its full reserve.
    midi.clear();
    midiBytes = 0;
}

// Translates one CLAP event into MIDI bytes at a position relative to the slice. False means that
// the event was refused or did not fit completely; process ignores the result.
bool Adapter::addMidiEvent (const EventHeader& e, int position) noexcept
{
    const auto add = [this, position] (const std::uint8_t* bytes, int size)
    {
        // Never let the buffer grow on the audio thread: events past its reserve are dropped.
        const int needed = size + (int) (sizeof (std::int32_t) + sizeof (std::uint16_t));
        // The cost is checked before adding, so the reserved size is not exceeded.
        if (size <= 0 || midiBytes + needed > midiBytesReserved)
            return false;
        midiBytes += needed;
        midi.addEvent (bytes, size, position);
        return true;
    };
    const auto channelRange = [] (int channel, int& first, int& last)
    {
        // A negative channel is CLAP's wildcard and covers 0 to 15; a channel above 15 is held to
        // 15.
        first = channel < 0 ? 0 : juce::jmin (channel, 15);
        last = channel < 0 ? 15 : first;
    };

    switch (e.type)
    {
        case eventNoteOn:
        case eventNoteOff:
        case eventNoteChoke:
        {
            if (e.size < sizeof (EventNote))
                return false;
            const auto& note = reinterpret_cast<const EventNote&> (e);
            int first = 0, last = 0;
            channelRange (note.channel, first, last);
            bool ok = true;
            for (int ch = first; ch <= last; ++ch)
            {
                std::uint8_t bytes[3] {};
                if (note.key < 0 || note.key > 127)
                {
                    // A wildcard key makes sense for releasing notes but not for starting them.
                    if (e.type == eventNoteOn)
                        return false;
                    // A note-off or choke for every key: let go of all notes (a choke cuts the sound).
                    bytes[0] = (std::uint8_t) (0xb0 | ch);
                    bytes[1] = e.type == eventNoteChoke ? 120 : 123;
                }
                else if (e.type == eventNoteOn)
                {
                    bytes[0] = (std::uint8_t) (0x90 | ch);
                    bytes[1] = (std::uint8_t) note.key;
                    // The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off. A
                    // velocity of 0.5 gives 63.5, rounded to 64, while 0.001 gives 0 and is raised
                    // to 1.
                    bytes[2] = (std::uint8_t) juce::jlimit (1, 127, (int) std::lround (note.velocity * 127.0));
                }
                else
                {
                    bytes[0] = (std::uint8_t) (0x80 | ch);
                    bytes[1] = (std::uint8_t) note.key;
                    bytes[2] = e.type == eventNoteChoke ? 0 : (std::uint8_t) juce::jlimit (0, 127, (int) std::lround (note.velocity * 127.0));
                }
                // add stands first so that it still runs for the remaining channels after one has
                // failed.
                ok = add (bytes, 3) && ok;
            }
            return ok;
        }
        case eventMidi:
        {
            if (e.size < sizeof (EventMidi))
                return false;
            const auto& m = reinterpret_cast<const EventMidi&> (e);
            // A first byte below 0x80 is no status byte, and system exclusive data has its own
            // event type with a separate buffer.
            if (m.data[0] < 0x80 || m.data[0] == 0xf0 || m.data[0] == 0xf7)
                return false;
            // The event carries a fixed array, but messages differ in length: a program change
            // takes two bytes, so the third is left out.
            return add (m.data, juce::MidiMessage::getMessageLengthFromFirstByte (m.data[0]));
        }
        case eventMidiSysex:
        {
            if (e.size < sizeof (EventMidiSysex))
                return false;
            const auto& s = reinterpret_cast<const EventMidiSysex&> (e);
            // Longer messages are refused whole, since a truncated one would lack its end.
            if (s.buffer == nullptr || s.size < 2 || s.size > 4096 || s.buffer[0] != 0xf0)
                return false;
            return add (s.buffer, (int) s.size);
        }
        default:
            return false;
    }
}

void Adapter::copyInputs (const Process& p, int numFrames) noexcept
{
    // Starts from silence, so missing ports, null channels and channels that exist just for output
    // do not carry the previous block.
    for (int c = 0; c < scratch.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (scratch.getWritePointer (c), numFrames);

    const int buses = processor->getBusCount (true);
    for (int b = 0, port = 0; b < buses; ++b)
    {
        const int channels = processor->getChannelCountOfBus (true, b);
        if (channels == 0)
            continue;
        // Buses without channels are not ports and take no number, matching audioPortInfo. With
        // buses of 2, 0 and 2 channels, ports 0 and 1 are buses 0 and 2.
        const int thisPort = port++;
        if (thisPort >= (int) p.audioInputsCount || p.audioInputs == nullptr)
            continue;
        const auto& buffer = p.audioInputs[thisPort];
        if (buffer.data32 == nullptr)
            continue;
        for (int c = 0; c < juce::jmin (channels, (int) buffer.channelCount); ++c)
            if (const float* src = buffer.data32[c])
            {
                // Maps a channel of one bus to its place in the flat buffer: with two stereo
                // inputs, channel 1 of bus 1 is index 3.
                const int index = processor->getChannelIndexInProcessBlockBuffer (true, b, c);
                if (index >= 0 && index < scratch.getNumChannels())
                    juce::FloatVectorOperations::copy (scratch.getWritePointer (index), src, numFrames);
            }
    }
}

void Adapter::copyOutputs (const Process& p, int numFrames) noexcept
{
    if (p.audioOutputs == nullptr)
        return;
    const int buses = processor->getBusCount (false);
    int bus = 0;
    for (std::uint32_t port = 0; port < p.audioOutputsCount; ++port)
    {
        while (bus < buses && processor->getChannelCountOfBus (false, bus) == 0)
            ++bus;
        auto& buffer = p.audioOutputs[port];
        // Declares no channel constant, so the host has to read the samples.
        buffer.constantMask = 0;
        if (buffer.data32 == nullptr)
            continue;
        const int channels = bus < buses ? processor->getChannelCountOfBus (false, bus) : 0;
        for (std::uint32_t c = 0; c < buffer.channelCount; ++c)
        {
            float* dst = buffer.data32[c];
            if (dst == nullptr)
                continue;
            // -1 marks a channel the processor does not have. It is filled with silence so that
            // the host does not play what was left in its buffer.
            const int index = (int) c < channels ? processor->getChannelIndexInProcessBlockBuffer (false, bus, (int) c) : -1;
            if (index >= 0 && index < scratch.getNumChannels())
                juce::FloatVectorOperations::copy (dst, scratch.getReadPointer (index), numFrames);
            else
                juce::FloatVectorOperations::clear (dst, numFrames);
        }
        ++bus;
    }
}

//==============================================================================
std::uint32_t Adapter::audioPortCount (bool isInput) const
{
    if (processor == nullptr)
        return 0;
    std::uint32_t n = 0;
    for (int b = 0; b < processor->getBusCount (isInput); ++b)
        if (processor->getChannelCountOfBus (isInput, b) > 0)
            ++n;
    return n;
}

bool Adapter::audioPortInfo (std::uint32_t index, bool isInput, AudioPortInfo& info) const
{
    if (processor == nullptr)
        return false;
    std::uint32_t port = 0;
    for (int b = 0; b < processor->getBusCount (isInput); ++b)
    {
        const int channels = processor->getChannelCountOfBus (isInput, b);
        // The test for channels comes first, so the port counter does not move for an empty bus.
        if (channels == 0 || port++ != index)
            continue;

        const bool main = b == 0;
        info = {};
        // Built from the bus index and not the port index, so an id stays with its bus even if an
        // earlier bus has no channels.
        info.id = (isInput ? 0 : firstOutputPortId) + (Id) b;
        processor->getBus (isInput, b)->getName().copyToUTF8 (info.name, nameSize);
        info.flags = main ? (std::uint32_t) audioPortIsMain : 0u;
        info.channelCount = (std::uint32_t) channels;
        info.portType = channels == 2 ? portStereo : (channels == 1 ? portMono : nullptr);
        // Inputs are copied before the outputs are written, so the main pair may share buffers.
        const bool pairable = main && processor->getChannelCountOfBus (! isInput, 0) == channels;
        info.inPlacePair = pairable ? (isInput ? firstOutputPortId : 0) : invalidId;
        return true;
    }
    return false;
}

//==============================================================================
bool Adapter::saveState (const OutputStream& stream)
{
    if (processor == nullptr || stream.write == nullptr)
        return false;
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    std::uint64_t done = 0;
    while (done < block.getSize())
    {
        // The stream may take less than offered, so writing resumes at done: 10000 bytes may go
        // out as 4096, 4096 and 1808. A result of 0 counts as failure, as the loop would otherwise
        // not end.
        const auto written = stream.write (&stream, bytes + done, block.getSize() - done);
        if (written <= 0)
            return false;
        done += (std::uint64_t) written;
    }
    return true;
}

bool Adapter::loadState (const InputStream& stream)
{
    if (processor == nullptr || stream.read == nullptr)
        return false;

    juce::MemoryOutputStream block;
    char chunk[16384];
    for (;;)
    {
        const auto got = stream.read (&stream, chunk, sizeof (chunk));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // Held to the chunk's size, so a stream that reports more than it was asked for cannot
        // cause a read past the array.
        block.write (chunk, (size_t) std::min<std::int64_t> (got, (std::int64_t) sizeof (chunk)));
        // Checked after each chunk, so the excess held is at most one chunk.
        if (block.getDataSize() > largestStateBytes)
            return false;
    }
    // An empty stream is reported as a failure and leaves the current state untouched.
    if (block.getDataSize() == 0)
        return false;

    processor->setStateInformation (block.getData(), (int) block.getDataSize());
    // The host's sliders keep their own copy of every value: have it read them all again.
    pendingRescan = true;
    if (host.requestCallback != nullptr)
        host.requestCallback (&host);
    return true;
}

//==============================================================================
void Adapter::onMainThread()
{
    // Runs first, so changes raised by the dispatched work are reported in this same pass.
    if (eventLoop != nullptr)
        eventLoop->dispatchPending();

    // exchange clears the flag before the host is called, so a change that arrives during the call
    // sets it again and is not lost. A new latency goes through a restart because CLAP ties
    // latency changes to activation.
    if (pendingRestart.exchange (false))
        if (host.requestRestart != nullptr)
            host.requestRestart (&host);
    if (pendingRescan.exchange (false))
        if (hostParams != nullptr && hostParams->rescan != nullptr)
            hostParams->rescan (&host, rescanValues | rescanText);
    if (pendingDirty.exchange (false))
        if (hostState != nullptr && hostState->markDirty != nullptr)
            hostState->markDirty (&host);
}

void Adapter::audioProcessorChanged (juce::AudioProcessor* proc, const ChangeDetails& details)
{
    // May arrive from any thread: note what changed and tell the host on its main thread.
    bool any = false;
    // The comparison stops a loop: when the restart makes the processor report the same latency
    // again, no further restart is asked for.
    if (details.latencyChanged && proc->getLatencySamples() != reportedLatency.load())
    {
        reportedLatency = proc->getLatencySamples();
        pendingRestart = true;
        any = true;
    }
    if (details.parameterInfoChanged || details.programChanged)
        any = pendingRescan = true;
    if (details.nonParameterStateChanged)
        any = pendingDirty = true;
    if (any && host.requestCallback != nullptr)
        host.requestCallback (&host);
}

//==============================================================================
const PluginAudioPorts Adapter::audioPortsExtension {
    [] (const Plugin* p, bool isInput) { return of (p).audioPortCount (isInput); },
    [] (const Plugin* p, std::uint32_t index, bool isInput, AudioPortInfo* info)
    { return info != nullptr && of (p).audioPortInfo (index, isInput, *info); }
};

// One input port if the processor accepts MIDI, and no output port.
const PluginNotePorts Adapter::notePortsExtension {
    [] (const Plugin* p, bool isInput) -> std::uint32_t
    { return isInput && of (p).processor != nullptr && of (p).processor->acceptsMidi() ? 1 : 0; },
    [] (const Plugin* p, std::uint32_t index, bool isInput, NotePortInfo* info)
    {
        if (info == nullptr || ! isInput || index != 0 || of (p).processor == nullptr || ! of (p).processor->acceptsMidi())
            return false;
        *info = {};
        info->id = 0;
        // addMidiEvent takes both kinds, CLAP notes and raw MIDI.
        info->supportedDialects = dialectClap | dialectMidi;
        info->preferredDialect = dialectClap;
        juce::String ("MIDI In").copyToUTF8 (info->name, nameSize);
        return true;
    }
};

const PluginState Adapter::stateExtension {
    [] (const Plugin* p, const OutputStream* s) { return s != nullptr && of (p).saveState (*s); },
    [] (const Plugin* p, const InputStream* s) { return s != nullptr && of (p).loadState (*s); }
};

const PluginLatency Adapter::latencyExtension {
    [] (const Plugin* p) -> std::uint32_t
    {
        auto* proc = of (p).processor.get();
        return proc != nullptr ? (std::uint32_t) juce::jmax (0, proc->getLatencySamples()) : 0;
    }
};

const PluginTail Adapter::tailExtension {
    [] (const Plugin* p) -> std::uint32_t
    {
        auto* proc = of (p).processor.get();
        if (proc == nullptr)
            return 0;
        // Converts seconds to samples, rounded up: 2.5 s at 48000 Hz is 120000. An infinite tail
        // becomes the largest 32-bit value, and finite ones stop at 4.0e9, which still fits the
        // type. Before a sample rate is set, 44100 stands in for it.
        const double seconds = proc->getTailLengthSeconds();
        if (std::isinf (seconds))
            return std::numeric_limits<std::uint32_t>::max();
        const double rate = proc->getSampleRate() > 0.0 ? proc->getSampleRate() : 44100.0;
        return (std::uint32_t) juce::jlimit (0.0, 4.0e9, std::ceil (seconds * rate));
    }
};

const PluginTimerSupport Adapter::timerExtension {
    [] (const Plugin* p, Id timerId)
    {
        auto& a = of (p);
        // A tick from a timer that is not the loop's own is ignored; otherwise whatever is pending
        // gets dispatched.
        if (a.eventLoop != nullptr && a.eventLoop->isOurTimer (timerId))
            a.eventLoop->dispatchPending();
    }
};

const PluginPosixFdSupport Adapter::fdExtension {
    [] (const Plugin* p, int, std::uint32_t)
    {
        // The descriptor and its flags are not looked at, as any wake-up dispatches whatever is
        // pending.
        if (auto* loop = of (p).eventLoop.get())
            loop->dispatchPending();
    }
};
} // namespace orlo::clap
