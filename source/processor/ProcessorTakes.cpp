/*
 * Turns a finished recording into the processor's current sample and a WAV file. Claiming runs
 * under hostCallLock: it moves the recorder from state 3 to 0 and copies the audible stretch out
 * of its buffer. The file is then written without the lock, so a slow disk holds nobody up, and
 * the lock is taken again to swap the sample in. The timer tick runs the same two steps itself.
 */
#include "processor/OrloCandelProcessor.h"
#include "processor/TakeFile.h"
#include "processor/UserFolder.h"

void OrloCandelProcessor::finishTake()
{
    std::optional<ClaimedTake> take;
    {
        const juce::ScopedLock sl (hostCallLock);
        take = claimTake();
    }
    if (take.has_value())
        writeAndInstallTake (std::move (*take));
}

std::optional<OrloCandelProcessor::ClaimedTake> OrloCandelProcessor::claimTake()
{
    auto& recorder = engine.recorder;
    int expected = 3;
    if (recorder.state.load() != 3)
        return std::nullopt;
    const int w = recorder.writePosition.load();
    // Of two callers that both saw 3, the exchange lets one through, so a take is claimed once.
    if (! recorder.state.compare_exchange_strong (expected, 0))
        return std::nullopt;
    if (w <= 0)
        return std::nullopt;

    const auto& take = recorder.take;
    const int frames = juce::jmin (w, take.getNumSamples());
    int first = -1, last = -1;
    if (! take.hasBeenCleared() && take.getNumChannels() >= 2)
    {
        const float* l = take.getReadPointer (0);
        const float* r = take.getReadPointer (1);
        for (int i = 0; i < frames; ++i)
            if (std::abs (l[i]) + std::abs (r[i]) > 0.002f)
            {
                if (first < 0)
                    first = i;
                last = i;
            }
    }
    // Quiet ends are cut off: with the first loud frame at 480 and the last at 48479, len is
    // 48000. Without a loud frame, first stays -1 and len is 0.
    const int len = first < 0 ? 0 : last + 1 - first;
    if (len < 1024)
    {
        report ("REC IN  |  NOTHING WAS HEARD");
        return std::nullopt;
    }

    const double rate = engine.sampleRate;
    auto fresh = std::make_shared<orlo::candel::Sample>();
    fresh->buffer.setSize (2, len);
    for (int c = 0; c < 2; ++c)
        fresh->buffer.copyFrom (c, 0, take, c, first, len);
    // Five milliseconds at each end, 240 frames at 48 kHz. The quarter limit keeps the two ramps
    // from overlapping: 1024 frames at 96 kHz get 256, not 480.
    const int fade = juce::jmin ((int) (0.005 * rate), len / 4);
    if (fade > 0)
        for (int c = 0; c < 2; ++c)
        {
            fresh->buffer.applyGainRamp (c, 0, fade, 0.0f, 1.0f);
            fresh->buffer.applyGainRamp (c, len - fade, fade, 1.0f, 0.0f);
        }
    fresh->sampleRate = rate;

    const auto wanted = takesFolder().getChildFile ("TAKE " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H.%M.%S") + ".wav");
    return ClaimedTake { std::move (fresh), wanted, len };
}

void OrloCandelProcessor::writeAndInstallTake (ClaimedTake take)
{
    auto& fresh = take.sample;
    take.wanted.getParentDirectory().createDirectory();
    // Another take may have had the wanted name first: the take is the file it was written to.
    const auto written = writeTake (take.wanted, fresh->buffer, fresh->sampleRate);
    // A default File is how writeTake reports failure; the wanted name then still serves for
    // display.
    const bool kept = written != juce::File();
    const auto& file = kept ? written : take.wanted;

    const auto seconds = juce::String ((double) ((float) take.frames / (float) fresh->sampleRate), 1);
    const juce::ScopedLock sl (hostCallLock);
    // Name, path and peaks are filled in before the swap, which moves the sample away.
    fresh->name = file.getFileNameWithoutExtension();
    // A take that could not be written lives in memory only: it names no file, so a saved state
    // never points at a take that is not there.
    fresh->path = kept ? file.getFullPathName() : juce::String();
    fresh->computePeaks();
    swapSample (std::move (fresh), "REC IN  " + file.getFileNameWithoutExtension());

    report (kept ? "REC IN  |  " + seconds + " S  |  KEPT IN TAKES, UNDO TAKES IT BACK"
                 : "REC IN  |  " + seconds + " S  |  NOT KEPT: TAKES CANNOT BE WRITTEN  |  LA VOZ HOLDS IT FOR NOW");
}
