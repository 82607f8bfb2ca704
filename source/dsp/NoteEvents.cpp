/*
 * Turns three-byte MIDI messages into changes on the voice pool. A note-on takes an idle voice or
 * parks itself in a sounding one that then counts down; a note-off releases the voice or, under
 * hold or the pedal, marks it sustained. holdReleaseCheck handles the moment hold is switched off.
 */
#include "dsp/VoiceEngine.h"
#include "params/ParamSpec.h"

namespace
{
bool keyIsDown (const Voice& v) noexcept { return v.active && v.keyDown && v.stealCountdown == 0; }

void noteOn (VoiceEngine& engine, const float* values, int note, float velocity) noexcept
{
    engine.noteOnCount += 1;
    engine.lastVelocity = velocity;

    // Under hold, the first key pressed after all others are up replaces the held notes, while a
    // key pressed as another is down joins them. The test precedes startVoice so that it sees
    // older keys only.
    if (values[pid::hold] >= 0.5f)
    {
        bool anyDown = false;
        for (const auto& v : engine.voicePool)
            anyDown = anyDown || keyIsDown (v);
        if (! anyDown)
            releaseVoices (engine, true);
    }

    for (auto& v : engine.voicePool)
    {
        if (! v.active)
        {
            startVoice (engine, v, values, note, velocity);
            return;
        }
    }

    // All twelve sound: steal the weakest, released voices first, never one already being stolen.
    int chosen = 0;
    float best = 0.0f;
    bool found = false;
    for (int i = 0; i < VoiceEngine::numVoices; ++i)
    {
        const auto& v = engine.voicePool[i];
        if (v.stealCountdown > 0)
            continue;
        // The 2.0 puts sounding keys behind released ones: a released voice at 0.9 scores 0.9, an
        // unreleased one at 0.1 scores 2.1.
        const float score = v.envLevel + (v.released ? 0.0f : 2.0f);
        if (! found || score < best)
        {
            chosen = i;
            best = score;
            found = true;
        }
    }
    auto& v = engine.voicePool[chosen];
    // 20 ms, or 960 samples at 48 kHz. It is at least 1 because 0 means no steal is running.
    v.stealCountdown = std::max (1, (int) (0.02 * engine.sampleRate));
    v.pendingNote = note;
    v.pendingVelocity = velocity;
}

void noteOff (VoiceEngine& engine, const float* values, int note) noexcept
{
    const bool holding = values[pid::hold] >= 0.5f || engine.sustainPedal;
    for (auto& v : engine.voicePool)
    {
        // One note-off reaches every voice whose key is down on this note. A voice already
        // sustained no longer matches.
        if (v.active && v.keyDown && v.note == note)
        {
            v.keyDown = false;
            if (holding)
            {
                v.sustained = true;
            }
            else
            {
                v.released = true;
                v.envStage = 2;
            }
        }
        // The key may come up before the steal completes. No 7-bit note number can equal -1.
        if (v.stealCountdown > 0 && v.pendingNote == note)
            v.pendingNote = -1;
    }
}

// Overrides both hold and the pedal.
void allNotesOff (VoiceEngine& engine) noexcept
{
    for (auto& v : engine.voicePool)
    {
        if (! v.active)
            continue;
        v.keyDown = false;
        v.sustained = false;
        v.released = true;
        v.envStage = 2;
        v.pendingNote = -1;
    }
}
} // namespace

void holdReleaseCheck (VoiceEngine& engine, const float* values) noexcept
{
    const bool hold = values[pid::hold] >= 0.5f;
    // holdState still has the previous call's value here; storing first would lose the change from
    // on to off.
    if (! hold && engine.meters.holdState.load (std::memory_order_relaxed) && ! engine.sustainPedal)
        releaseVoices (engine, false);
    engine.meters.holdState.store (hold, std::memory_order_release);
}

void handleNoteEvent (VoiceEngine& engine, const float* values, const std::uint8_t* data, int numBytes) noexcept
{
    // Only channel messages with both data bytes matter here; clock, active sensing and other short
    // messages are ignored before any data byte is read.
    if (data == nullptr || numBytes < 3)
        return;
    // Dropping the low four bits treats all MIDI channels alike.
    const int status = data[0] & 0xf0;
    const int d1 = data[1] & 0x7f;
    const int d2 = data[2] & 0x7f;

    switch (status)
    {
        case 0x90:
            // In MIDI a note-on with velocity 0 is a note-off.
            if (d2 > 0)
                noteOn (engine, values, d1, (float) d2 / 127.0f);
            else
                noteOff (engine, values, d1);
            break;
        case 0x80:
            noteOff (engine, values, d1);
            break;
        case 0xb0:
            if (d1 == 64)
            {
                if (d2 >= 64)
                {
                    engine.sustainPedal = true;
                }
                else
                {
                    engine.sustainPedal = false;
                    // With hold on, lifting the pedal must not end the notes.
                    if (values[pid::hold] < 0.5f)
                        releaseVoices (engine, false);
                }
            }
            else if (d1 == 120 || d1 == 123)
            {
                allNotesOff (engine);
            }
            break;
        case 0xe0:
            // The 14-bit value 8192 is centre and gives 0; the range runs from -2 to just under 2.
            engine.pitchBendTarget = (float) ((d2 << 7 | d1) - 8192) / 8192.0f * 2.0f;
            break;
        default:
            break;
    }
}
