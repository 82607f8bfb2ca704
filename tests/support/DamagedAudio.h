#pragma once

#include <juce_core/juce_core.h>
#include <cmath>
#include <cstring>

namespace orlo::test
{
// Small WAV and AIFF files built byte by byte, so a header can claim what no writer would write.
// The frames are silence; dataBytes of them follow the header whatever the header claims.
struct DamagedAudio
{
    // A RIFF WAVE file: "fmt " (16 bytes, the given format tag) then "data". A bytesPerSecond of 0
    // is worked out from the other fields, as a writer would.
    static juce::MemoryBlock wav (int channels, int rate, int bits, int dataBytes, int format = 1, int bytesPerSecond = 0)
    {
        juce::MemoryOutputStream out;
        const int blockAlign = channels * bits / 8;
        out.write ("RIFF", 4);
        out.writeInt (4 + 24 + 8 + dataBytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort ((short) format);
        out.writeShort ((short) channels);
        out.writeInt (rate);
        out.writeInt (bytesPerSecond != 0 ? bytesPerSecond : rate * blockAlign);
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt (dataBytes);
        out.writeRepeatedByte (0, (size_t) dataBytes);
        return out.getMemoryBlock();
    }

    // A plain AIFF file with COMM and SSND. With the sound chunk first, its size cannot trim the
    // frame count that COMM claims afterwards, so the reader believes COMM as it stands.
    static juce::MemoryBlock aiff (int channels, int frames, int bits, int rate, int dataBytes, bool soundFirst = false)
    {
        juce::MemoryOutputStream comm, ssnd, out;
        comm.write ("COMM", 4);
        comm.writeIntBigEndian (18);
        comm.writeShortBigEndian ((short) channels);
        comm.writeIntBigEndian (frames);
        comm.writeShortBigEndian ((short) bits);
        // The rate as an 80-bit extended float: exponent, then the mantissa from its top bit.
        const int exponent = (int) std::floor (std::log2 ((double) rate));
        comm.writeShortBigEndian ((short) (16383 + exponent));
        comm.writeIntBigEndian ((int) ((juce::uint32) rate << (31 - exponent)));
        comm.writeIntBigEndian (0);
        ssnd.write ("SSND", 4);
        ssnd.writeIntBigEndian (8 + dataBytes);
        ssnd.writeIntBigEndian (0);
        ssnd.writeIntBigEndian (0);
        ssnd.writeRepeatedByte (0, (size_t) dataBytes);
        out.write ("FORM", 4);
        out.writeIntBigEndian ((int) (4 + comm.getDataSize() + ssnd.getDataSize()));
        out.write ("AIFF", 4);
        out << (soundFirst ? ssnd.getMemoryBlock() : comm.getMemoryBlock());
        out << (soundFirst ? comm.getMemoryBlock() : ssnd.getMemoryBlock());
        return out.getMemoryBlock();
    }

    // The file with one more chunk at its end, claiming a size of its own over the bytes it holds
    // (padded to an even length, as the containers pad); the container's size counts the bytes.
    static juce::MemoryBlock withChunk (const juce::MemoryBlock& file, const char* id, juce::uint32 claimed, int bytes)
    {
        const bool bigEndian = std::memcmp (file.getData(), "FORM", 4) == 0;
        juce::MemoryOutputStream out;
        out << file;
        out.write (id, 4);
        bigEndian ? out.writeIntBigEndian ((int) claimed) : out.writeInt ((int) claimed);
        out.writeRepeatedByte (0, (size_t) (bytes + (bytes & 1)));
        auto block = out.getMemoryBlock();
        const auto containerSize = (juce::uint32) block.getSize() - 8;
        auto* size = static_cast<juce::uint8*> (block.getData()) + 4;
        for (int i = 0; i < 4; ++i)
            size[bigEndian ? 3 - i : i] = (juce::uint8) (containerSize >> (8 * i));
        return block;
    }

    // The file with a LIST chunk of type "adtl" at its end holding count entries of one type, each
    // claiming the given length and holding that many bytes (none when it claims more than 64). A
    // listClaim other than 0 is the size the LIST chunk claims in place of the bytes it holds.
    static juce::MemoryBlock withLabels (const juce::MemoryBlock& file, const char* type, juce::uint32 length, int count,
                                         juce::uint32 listClaim = 0)
    {
        juce::MemoryOutputStream list;
        list.write ("adtl", 4);
        for (int i = 0; i < count; ++i)
        {
            list.write (type, 4);
            list.writeInt ((int) length);
            if (length <= 64)
                list.writeRepeatedByte ('a', (size_t) (length + (length & 1)));
        }
        auto block = withContent (file, "LIST", list.getMemoryBlock());
        if (listClaim != 0)
        {
            auto* size = static_cast<juce::uint8*> (block.getData()) + file.getSize() + 4;
            for (int i = 0; i < 4; ++i)
                size[i] = (juce::uint8) (listClaim >> (8 * i));
        }
        return block;
    }

    // The file with one more chunk at its end holding these bytes; the container's size counts them.
    static juce::MemoryBlock withContent (const juce::MemoryBlock& file, const char* id, const juce::MemoryBlock& content)
    {
        auto block = withChunk (file, id, (juce::uint32) content.getSize(), (int) content.getSize());
        block.copyFrom (content.getData(), (int) (block.getSize() - content.getSize() - (content.getSize() & 1)), content.getSize());
        return block;
    }

    // A FLAC file whose stream information claims another rate and frame count than it holds.
    static juce::MemoryBlock flacClaiming (const juce::MemoryBlock& flac, juce::uint32 rate, juce::uint64 frames)
    {
        auto block = flac;
        // After "fLaC", a block header and four block and frame sizes: 20 bits of rate, 3 of
        // channels, 5 of sample size, 36 of frames.
        auto* b = static_cast<juce::uint8*> (block.getData()) + 18;
        juce::uint64 word = 0;
        for (int i = 0; i < 8; ++i)
            word = (word << 8) | b[i];
        word = ((juce::uint64) (rate & 0xfffff) << 44) | (word & (0xffull << 36)) | (frames & 0xfffffffffull);
        for (int i = 7; i >= 0; --i, word >>= 8)
            b[i] = (juce::uint8) word;
        return block;
    }
};
} // namespace orlo::test
