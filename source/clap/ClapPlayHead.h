/*
 * Translates the CLAP transport of one slice into JUCE's PositionInfo. update() rebuilds the
 * stored info from the event's flags and getPosition() hands it back, so the sample rate must be
 * set before an update that relies on it. Nothing is locked, which works only while both run on
 * the same thread.
 */
#pragma once

#include "clap/ClapInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orlo::clap
{
// The host's transport as the processor's play head. Set from the audio thread before each slice
// the processor renders, read by the processor inside that slice.
class PlayHead : public juce::AudioPlayHead
{
public:
    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    // Takes the block's transport (null when the host has none) and the slice's offset in the block.
    void update (const EventTransport* transport, int offsetInBlock) noexcept
    {
        if (transport == nullptr)
        {
            known = false;
            return;
        }
        known = true;
        // Start from an empty info, so a field whose flag is missing this time stays unset instead
        // of keeping the last slice's value.
        info = {};

        const auto flags = transport->flags;
        // The event describes the block's start; a slice 480 samples in at 48000 Hz has 0.01 s to
        // add.
        const double offsetSeconds = sampleRate > 0.0 ? offsetInBlock / sampleRate : 0.0;
        // The 120 only serves to advance the beats below; without a host tempo no bpm is reported.
        const double bpm = (flags & transportHasTempo) != 0 ? transport->tempo : 120.0;
        const bool playing = (flags & transportIsPlaying) != 0;

        if ((flags & transportHasTempo) != 0)
            info.setBpm (bpm);
        if ((flags & transportHasTimeSignature) != 0)
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) transport->timeSigNumerator,
                                                                          (int) transport->timeSigDenominator });
        if ((flags & transportHasBeatsTimeline) != 0)
        {
            // Beats move only while playing: 0.01 s at 120 bpm adds 0.02 beats, taking the tempo
            // as constant across the offset.
            const double advance = playing ? offsetSeconds * bpm / 60.0 : 0.0;
            info.setPpqPosition ((double) transport->songPosBeats / fixedPointFactor + advance);
            info.setPpqPositionOfLastBarStart ((double) transport->barStart / fixedPointFactor);
            info.setBarCount ((juce::int64) transport->barNumber);
            if ((flags & transportIsLoopActive) != 0)
                info.setLoopPoints (juce::AudioPlayHead::LoopPoints { (double) transport->loopStartBeats / fixedPointFactor,
                                                                      (double) transport->loopEndBeats / fixedPointFactor });
        }
        if ((flags & transportHasSecondsTimeline) != 0)
        {
            const double seconds = (double) transport->songPosSeconds / fixedPointFactor + (playing ? offsetSeconds : 0.0);
            info.setTimeInSeconds (seconds);
            // Derived from the seconds, so it already includes the offset.
            info.setTimeInSamples ((juce::int64) std::llround (seconds * sampleRate));
        }
        info.setIsPlaying (playing);
        info.setIsRecording ((flags & transportIsRecording) != 0);
        info.setIsLooping ((flags & transportIsLoopActive) != 0);
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! known)
            return {};
        return info;
    }

private:
    PositionInfo info;
    double sampleRate = 44100.0;
    bool known = false;
};
} // namespace orlo::clap
