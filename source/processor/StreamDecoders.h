#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <vector>

namespace orlo::candel
{
// Frames gathered in blocks as a decoder gives them, so that a stream of unknown length costs only
// what it holds, then copied once into one two-channel buffer.
class DecodedFrames
{
public:
    void setLimit (juce::int64 limitFrames) { limit = limitFrames; }

    // Appends up to n frames of one or two channels (a mono stream fills channel 0 only); returns
    // false once the limit is reached.
    bool append (const float* const* channels, int numChannels, int n);
    // Appends integer frames of the given sample size.
    bool append (const int* const* channels, int numChannels, int n, int bits);

    juce::int64 size() const { return frames; }
    bool isFull() const { return frames >= limit; }
    // The frames in one buffer of two channels; false when they do not fit one.
    bool moveTo (juce::AudioBuffer<float>& out);

    // Room for n more frames at the end, as pointers into the last block (n at most blockFrames).
    float* const* room (int n);
    void commit (int n) { frames += n; }

    // A whole number of MPEG audio frames (1152 and 576), so that reads of whole decoder frames
    // never cross from one block into the next.
    static constexpr int blockFrames = 1152 * 64;

private:
    juce::int64 limit = 0, frames = 0;
    std::vector<juce::AudioBuffer<float>> blocks;
    float* pointers[2] {};
};

// What a stream's own header says.
struct StreamFormat
{
    double sampleRate = 0.0;
    int channels = 0;
    int bits = 0;
};

// Decode a FLAC or Ogg Vorbis stream from its start to the decoder's own end of the stream: JUCE's
// readers stop at the length the header claims and give silence past the end for as long as they
// are asked, so a lying header, a file cut short or a stream of unknown length could not be told
// from silence. What decodes is kept: a file cut short gives the frames before the cut, a damaged
// frame is passed over as the decoder passes over it. The limit is worked out from the rate once the
// header is read. False when not even the header decodes.
bool decodeFlac (juce::InputStream& in, StreamFormat& format, double maxSeconds, juce::int64 maxFrames, juce::AudioBuffer<float>& out);
bool decodeVorbis (juce::InputStream& in, StreamFormat& format, double maxSeconds, juce::int64 maxFrames, juce::AudioBuffer<float>& out);
} // namespace orlo::candel
