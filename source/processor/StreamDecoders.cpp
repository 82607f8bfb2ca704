/*
 * Decodes FLAC and Ogg Vorbis from a forward-only stream into a two-channel float buffer, without
 * knowing the length beforehand. The libraries pull bytes through read callbacks, and the decoded
 * sound goes through DecodedFrames::append into fixed-size blocks until the stream ends or the
 * frame limit is reached. moveTo then joins the blocks into one buffer. The limit depends on the
 * stream's sample rate, so it has to be set after the header is read and before the first frames
 * are appended.
 */
#include "processor/StreamDecoders.h"

#include <FLAC/stream_decoder.h>
#include <vorbis/vorbisfile.h>
#include <cstring>

namespace orlo::candel
{
float* const* DecodedFrames::room (int n)
{
    // Each block is filled whole before the next begins, and n never reaches past the block's end.
    const auto used = frames % blockFrames;
    jassert (used + n <= blockFrames);
    juce::ignoreUnused (n);
    if (used == 0)
    {
        // A new block is cleared because append writes only the channels the stream has: the
        // second channel of a mono stream stays silent.
        blocks.emplace_back (2, blockFrames);
        blocks.back().clear();
    }
    auto& b = blocks.back();
    pointers[0] = b.getWritePointer (0, (int) used);
    pointers[1] = b.getWritePointer (1, (int) used);
    return pointers;
}

bool DecodedFrames::append (const float* const* channels, int numChannels, int n)
{
    for (int at = 0; at < n && frames < limit;)
    {
        // A part ends at whichever comes first: the end of the input, of the block or of the
        // limit. With 100 frames left in the block and 250 to add, the first part is 100 and the
        // rest goes to the next block.
        const int part = (int) juce::jmin ((juce::int64) (n - at), (juce::int64) blockFrames - frames % blockFrames, limit - frames);
        auto* const* to = room (part);
        for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
            std::memcpy (to[c], channels[c] + at, sizeof (float) * (size_t) part);
        commit (part);
        at += part;
    }
    // False tells the decoder to stop: the store is full, even if this call's frames all fitted.
    return frames < limit;
}

bool DecodedFrames::append (const int* const* channels, int numChannels, int n, int bits)
{
    // Full scale maps to -1..1: at 16 bits the scale is 1/32768, so -32768 becomes -1.0. The shift
    // is done in 64 bits because at 32 bits it reaches 2^31, too large for an int. Bits must be at
    // least 1.
    const float scale = 1.0f / (float) (juce::int64 (1) << (bits - 1));
    for (int at = 0; at < n && frames < limit;)
    {
        const int part = (int) juce::jmin ((juce::int64) (n - at), (juce::int64) blockFrames - frames % blockFrames, limit - frames);
        auto* const* to = room (part);
        for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
            for (int i = 0; i < part; ++i)
                to[c][i] = (float) channels[c][at + i] * scale;
        commit (part);
        at += part;
    }
    return frames < limit;
}

bool DecodedFrames::moveTo (juce::AudioBuffer<float>& out)
{
    // AudioBuffer counts its samples in int, so a longer sound cannot be held. No frames at all
    // still succeeds, with an empty buffer.
    if (frames > (juce::int64) std::numeric_limits<int>::max())
        return false;
    out.setSize (2, (int) frames);
    juce::int64 at = 0;
    for (auto& block : blocks)
    {
        const int n = (int) juce::jmin ((juce::int64) blockFrames, frames - at);
        if (n <= 0)
            break;
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, (int) at, block, c, 0, n);
        at += n;
        // Each block is freed as soon as it is copied, so memory falls during the copy and not
        // only after it.
        block = {};
    }
    blocks.clear();
    return true;
}

namespace
{
juce::int64 limitFor (double rate, double maxSeconds, juce::int64 maxFrames)
{
    // With 600 seconds and 2^26 frames, 48000 Hz stops at 28800000 frames by time, while 192000 Hz
    // would need 115200000 and stops at 67108864.
    return juce::jmin ((juce::int64) (rate * maxSeconds), maxFrames);
}

// The state libFLAC hands back to each callback as a void pointer. It must outlive the decoder,
// and the stream and format it refers to belong to the caller.
struct FlacDecoding
{
    juce::InputStream& in;
    StreamFormat& format;
    double maxSeconds;
    juce::int64 maxFrames;
    DecodedFrames frames;
    bool hasInfo = false;

    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* d)
    {
        auto& self = *static_cast<FlacDecoding*> (d);
        // The cap of 1 MB a call keeps the size within int. Nothing read, or a failed read, is
        // reported as the end of the stream.
        const int n = self.in.read (buffer, (int) juce::jmin (*bytes, (size_t) 1 << 20));
        *bytes = (size_t) juce::jmax (0, n);
        return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[], void* d)
    {
        auto& self = *static_cast<FlacDecoding*> (d);
        const int bits = (int) frame->header.bits_per_sample;
        // Frames before the stream information, or of a sample size other than it names, are not
        // this stream's sound.
        if (! self.hasInfo || bits != self.format.bits)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        // Reaching the limit aborts the decoder on purpose; the frames stored so far are kept.
        const bool more = self.frames.append (reinterpret_cast<const int* const*> (buffer), (int) frame->header.channels,
                                              (int) frame->header.blocksize, bits);
        return more ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* d)
    {
        auto& self = *static_cast<FlacDecoding*> (d);
        // Only the first stream information counts, so the format and the limit cannot change once
        // frames are coming in.
        if (m->type != FLAC__METADATA_TYPE_STREAMINFO || self.hasInfo)
            return;
        self.hasInfo = true;
        self.format = { (double) m->data.stream_info.sample_rate, (int) m->data.stream_info.channels, (int) m->data.stream_info.bits_per_sample };
        self.frames.setLimit (limitFor (self.format.sampleRate, self.maxSeconds, self.maxFrames));
    }

    // libFLAC refuses to start without an error callback. Doing nothing here lets it look for the
    // next good frame and go on.
    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
};

size_t vorbisRead (void* ptr, size_t size, size_t count, void* d)
{
    if (size == 0)
        return 0;
    // Works like fread, in whole items: the byte count is capped at 1 MB and then divided by the
    // item size, which is why a size of 0 has to return first.
    const auto want = juce::jmin (size * count, (size_t) 1 << 20) / size;
    const int n = static_cast<juce::InputStream*> (d)->read (ptr, (int) (want * size));
    return n > 0 ? (size_t) n / size : 0;
}
} // namespace

bool decodeFlac (juce::InputStream& in, StreamFormat& format, double maxSeconds, juce::int64 maxFrames, juce::AudioBuffer<float>& out)
{
    FlacDecoding d { in, format, maxSeconds, maxFrames, {} };
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    // Read as a stream that cannot seek: nothing is looked for at the end of the file.
    if (FLAC__stream_decoder_init_stream (decoder, FlacDecoding::read, nullptr, nullptr, nullptr, nullptr, FlacDecoding::write,
                                          FlacDecoding::metadata, FlacDecoding::error, &d) == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        FLAC__stream_decoder_process_until_end_of_metadata (decoder);
        // The metadata callback has filled the format by now. The range of bits keeps the shift in
        // append valid, and a rate of 0 would make the limit 0.
        if (d.hasInfo && format.sampleRate > 0.0 && format.channels > 0 && format.bits >= 4 && format.bits <= 32)
            FLAC__stream_decoder_process_until_end_of_stream (decoder);
    }
    FLAC__stream_decoder_delete (decoder);
    // The results of the decoding calls are not looked at, so a stream that breaks off midway
    // still gives the frames before the break.
    return d.hasInfo && d.frames.moveTo (out);
}

bool decodeVorbis (juce::InputStream& in, StreamFormat& format, double maxSeconds, juce::int64 maxFrames, juce::AudioBuffer<float>& out)
{
    // No seek: vorbisfile reads the stream from its start to its end and looks for nothing beyond.
    const ov_callbacks callbacks { vorbisRead, nullptr, nullptr, nullptr };
    OggVorbis_File file;
    if (ov_open_callbacks (&in, &file, nullptr, 0, callbacks) != 0)
        return false;
    const auto* info = ov_info (&file, -1);
    // Vorbis stores no sample size, so 16 is a fixed figure; the samples themselves arrive as
    // floats.
    format = { info != nullptr ? (double) info->rate : 0.0, info != nullptr ? info->channels : 0, 16 };
    DecodedFrames frames;
    frames.setLimit (limitFor (format.sampleRate, maxSeconds, maxFrames));
    if (format.sampleRate > 0.0 && format.channels > 0)
    {
        int section = 0;
        for (;;)
        {
            float** pcm = nullptr;
            // The pointers in pcm belong to vorbisfile and hold only until its next call, so
            // append copies the frames at once.
            const long n = ov_read_float (&file, &pcm, 4096, &section);
            // A hole is data lost inside the stream; the rest still decodes.
            if (n == OV_HOLE)
                continue;
            if (n <= 0)
                break;
            // Chained streams can change their channel count from one link to the next, so it is
            // asked for again after every read.
            const auto* now = ov_info (&file, -1);
            if (now == nullptr || ! frames.append (pcm, now->channels, (int) n))
                break;
        }
    }
    // With no close callback set, this frees only the decoder's own memory and leaves the input
    // stream to the caller.
    ov_clear (&file);
    return frames.moveTo (out);
}
} // namespace orlo::candel
