#pragma once

#include <juce_core/juce_core.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <cstdint>

// Notes played from the window, crossing from the message thread (the one writer) to the audio
// thread (the one reader) without a lock. Each entry is the note in bits 0..6 and 1 in bit 8 for a
// note-on.
class UiNoteQueue
{
public:
    static constexpr int size = 256;

    // Message thread only. A full queue refuses the event and says so, so that the caller can keep
    // the note it could not stop and try again.
    bool push (int note, bool on) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 < 1)
            return false;
        entries[(size_t) start1] = (note & 0x7f) | (on ? 256 : 0);
        fifo.finishedWrite (1);
        return true;
    }

    // Audio thread only: every waiting event becomes a channel 1 message at sample 0 of the buffer.
    void drainInto (juce::MidiBuffer& midi) noexcept
    {
        const int ready = fifo.getNumReady();
        if (ready <= 0)
            return;
        int start1, size1, start2, size2;
        fifo.prepareToRead (ready, start1, size1, start2, size2);
        auto emit = [&midi, this] (int from, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                const int e = entries[(size_t) (from + i)];
                const auto note = (juce::uint8) (e & 0x7f);
                const juce::uint8 bytes[3] = { (juce::uint8) ((e & 256) ? 0x90 : 0x80), note,
                                               (juce::uint8) ((e & 256) ? 96 : 0) };
                midi.addEvent (bytes, 3, 0);
            }
        };
        emit (start1, size1);
        emit (start2, size2);
        fifo.finishedRead (size1 + size2);
    }

    int waiting() const noexcept { return fifo.getNumReady(); }
    // Message thread: how many more events the queue takes now.
    int freeSpace() const noexcept { return fifo.getFreeSpace(); }

private:
    juce::AbstractFifo fifo { size };
    std::array<std::int32_t, size> entries {};
};
