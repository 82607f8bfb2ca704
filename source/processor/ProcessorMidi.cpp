#include "processor/OrloCandelProcessor.h"

namespace
{
// Room kept free for a full window note queue: each short message with its stored position and
// size fits in 16 bytes.
constexpr int windowNoteReserve = UiNoteQueue::size * 16;

// A host block is assumed to carry at most this many events per sample; denser blocks are played
// without copying, or, with a channel filter, cut where the buffer is full.
constexpr int densestEventsPerSample = 8;

bool passesChannelFilter (const juce::uint8* bytes, int channel, bool programChanges) noexcept
{
    const int status = bytes[0];
    if (status >= 0xF0)
        return true;
    const bool isProgramChange = (status & 0xF0) == 0xC0;
    if (channel == 0)
        return ! isProgramChange;
    return (status & 0x0F) + 1 == channel && (programChanges || ! isProgramChange);
}
} // namespace

void OrloCandelProcessor::prepareMidiBuffers (int samplesPerBlock)
{
    juce::MidiBuffer probe;
    const juce::uint8 note[3] = { 0x90, 60, 100 };
    probe.addEvent (note, 3, 0);
    midiEventHeaderBytes = probe.data.size() - 3;

    const int densest = juce::jmax (1, samplesPerBlock) * densestEventsPerSample * (midiEventHeaderBytes + 3);
    const int capacity = juce::jmax (12296, densest) + windowNoteReserve;
    if (filteredMidiCapacity < capacity)
    {
        filteredMidi.ensureSize ((size_t) capacity);
        filteredMidiCapacity = capacity;
    }
}

juce::MidiBuffer& OrloCandelProcessor::filterAndLearnMidi (juce::MidiBuffer& hostMidi) noexcept
{
    const int ch = channel.load();
    const bool pc = programChange.load();
    const int room = filteredMidiCapacity - windowNoteReserve;

    auto& out = filteredMidi;
    out.clear();

    if (ch == 0 && pc)
    {
        if (hostMidi.data.size() > room)
        {
            midiMap->mapBlock (hostMidi);
            return hostMidi;
        }
        out.data.addArray (hostMidi.data.begin(), hostMidi.data.size());
    }
    else
    {
        // Events are copied whole, with their stored header, so the copy stays in order and costs
        // one pass.
        for (const auto meta : hostMidi)
        {
            if (meta.numBytes < 1 || ! passesChannelFilter (meta.data, ch, pc))
                continue;
            const int bytes = midiEventHeaderBytes + meta.numBytes;
            if (out.data.size() + bytes > room)
                break;
            out.data.addArray (meta.data - midiEventHeaderBytes, bytes);
        }
    }

    midiMap->mapBlock (out);
    noteQueue.drainInto (out);
    return out;
}
