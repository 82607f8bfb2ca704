#include "processor/OrloCandelProcessor.h"
#include "processor/UserFolder.h"

namespace
{
// Writes a take as 24-bit stereo PCM. Returns false when the file could not be written whole
// (no folder, no room, no writer); a half-written file is removed rather than left in Takes.
bool writeTakeFile (const juce::File& file, const juce::AudioBuffer<float>& frames, double rate)
{
    const auto partial = file.getSiblingFile (file.getFileName() + ".partial");
    partial.deleteFile();
    bool written = false;
    {
        auto stream = partial.createOutputStream();
        if (stream == nullptr)
            return false;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr)
        {
            stream.reset();
            partial.deleteFile();
            return false;
        }
        stream.release(); // the writer owns it now
        written = writer->writeFromFloatArrays (frames.getArrayOfReadPointers(), 2, frames.getNumSamples());
    }
    const juce::int64 dataBytes = (juce::int64) frames.getNumSamples() * 2 * 3;
    if (! written || partial.getSize() < dataBytes + 44 || ! partial.moveFileTo (file))
    {
        partial.deleteFile();
        return false;
    }
    return true;
}
} // namespace

void OrloCandelProcessor::finishTake()
{
    auto& recorder = engine.recorder;
    int expected = 3;
    if (recorder.state.load() != 3)
        return;
    const int w = recorder.writePosition.load();
    if (! recorder.state.compare_exchange_strong (expected, 0))
        return;
    if (w <= 0)
        return;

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
    const int len = first < 0 ? 0 : last + 1 - first;
    if (len < 1024)
    {
        report ("REC IN  |  NOTHING WAS HEARD");
        return;
    }

    const double rate = engine.sampleRate;
    auto fresh = std::make_shared<orlo::candel::Sample>();
    fresh->buffer.setSize (2, len);
    for (int c = 0; c < 2; ++c)
        fresh->buffer.copyFrom (c, 0, take, c, first, len);
    const int fade = juce::jmin ((int) (0.005 * rate), len / 4);
    if (fade > 0)
        for (int c = 0; c < 2; ++c)
        {
            fresh->buffer.applyGainRamp (c, 0, fade, 0.0f, 1.0f);
            fresh->buffer.applyGainRamp (c, len - fade, fade, 1.0f, 0.0f);
        }

    auto folder = takesFolder();
    folder.createDirectory();
    const auto file = folder.getNonexistentChildFile ("TAKE " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H.%M.%S"), ".wav", true);
    const bool kept = writeTakeFile (file, fresh->buffer, rate);

    fresh->sampleRate = rate;
    fresh->name = file.getFileNameWithoutExtension();
    // A take that could not be written lives in memory only: it names no file, so a saved state
    // never points at a take that is not there.
    fresh->path = kept ? file.getFullPathName() : juce::String();
    fresh->computePeaks();
    swapSample (std::move (fresh), "REC IN  " + file.getFileNameWithoutExtension());

    const auto seconds = juce::String ((double) ((float) len / (float) rate), 1);
    report (kept ? "REC IN  |  " + seconds + " S  |  KEPT IN TAKES, UNDO TAKES IT BACK"
                 : "REC IN  |  " + seconds + " S  |  NOT KEPT: TAKES CANNOT BE WRITTEN  |  LA VOZ HOLDS IT FOR NOW");
}
