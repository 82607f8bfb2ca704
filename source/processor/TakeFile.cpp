/*
 * Writes a take under a temporary name in the target folder and moves it to its final name only
 * once it is complete, so no half-written file stands under a take's name.
 */
#include "processor/TakeFile.h"
#include "platform/WholeFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace orlo::candel
{
juce::File writeTakeFile (const juce::File& wanted, const juce::AudioBuffer<float>& frames, double rate)
{
    orlo::platform::removeStaleCopies (wanted.getParentDirectory());
    const auto partial = orlo::platform::freshCopyBeside (wanted);
    const auto dropped = [&partial] { partial.deleteFile(); return juce::File(); };
    // The inner scope destroys the writer, and the stream with it, so the header is finished and
    // the data flushed before the size is read.
    bool written = false;
    {
        auto stream = partial.createOutputStream();
        if (stream == nullptr)
            return dropped();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr)
        {
            stream.reset();
            return dropped();
        }
        stream.release(); // the writer owns it now
        written = writer->writeFromFloatArrays (frames.getArrayOfReadPointers(), 2, frames.getNumSamples());
    }
    // Two channels of three bytes a sample: 48000 frames need 288000 bytes, plus 44 for a plain
    // WAV header.
    const juce::int64 dataBytes = (juce::int64) frames.getNumSamples() * 2 * 3;
    if (! written || partial.getSize() < dataBytes + 44)
        return dropped();
    // Finding a free name and moving are separate steps, so a name taken in between sends the loop
    // to look again.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto file = wanted.getParentDirectory().getNonexistentChildFile (wanted.getFileNameWithoutExtension(),
                                                                                wanted.getFileExtension(), true);
        if (orlo::platform::moveWithoutReplacing (partial, file))
            return file;
        if (! file.exists())
            break; // not a name taken meanwhile: the folder refuses
    }
    return dropped();
}
} // namespace orlo::candel
