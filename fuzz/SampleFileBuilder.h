#pragma once

// Builds a WAV, AIFF, FLAC or MP3 file from a list of fuzzed fields: which chunks or frames there
// are, what each length field claims (the true length, a little more or less, a few bytes, or any
// 32-bit value), what the format fields say, and how often an entry repeats. The readers' inner
// loops sit behind well-formed outer structures that whole-file mutations rarely keep intact.
#include <juce_core/juce_core.h>
#include <cstdint>
#include <cstring>

namespace orlo::fuzz
{
// The fields, read in order; past the end of the input every field reads as zero.
class Fields
{
public:
    Fields (const std::uint8_t* d, std::size_t n) : data (d), size (n) {}

    juce::uint8 u8() { return at < size ? data[at++] : 0; }
    juce::uint16 u16() { return (juce::uint16) (u8() | (u8() << 8)); }
    juce::uint32 u32() { return (juce::uint32) u16() | ((juce::uint32) u16() << 16); }
    bool flag() { return (u8() & 1) != 0; }
    int below (int n) { return n > 0 ? u8() % n : 0; }

    template <typename T>
    T pick (std::initializer_list<T> choices, T other)
    {
        const int i = below ((int) choices.size() + 1);
        return i < (int) choices.size() ? choices.begin()[i] : other;
    }

    // A length field for content of the given size: mostly true, sometimes a lie of some kind.
    juce::uint32 length (juce::uint32 actual)
    {
        switch (u8() % 8)
        {
            case 4:  return actual + u8();
            case 5:  return actual - u8();
            case 6:  return u32();
            case 7:  return u8() % 8;
            default: return actual;
        }
    }

    // How often an entry repeats: up to 16384 times, so that a small input makes a large file.
    int repeats() { return 1 << (u8() % 15); }

    void bytes (juce::MemoryOutputStream& out, int count)
    {
        for (int i = 0; i < count; ++i)
            out.writeByte ((char) u8());
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

struct BuiltFile
{
    juce::String extension;
    juce::MemoryBlock bytes;
};

namespace build
{
constexpr size_t largestFile = 4 * 1024 * 1024;

inline void put32 (juce::MemoryOutputStream& out, juce::uint32 v, bool big)
{
    big ? out.writeIntBigEndian ((int) v) : out.writeInt ((int) v);
}

inline void put16 (juce::MemoryOutputStream& out, juce::uint16 v, bool big)
{
    big ? out.writeShortBigEndian ((short) v) : out.writeShort ((short) v);
}

// One chunk: its tag, a length field (true or not) and its content, padded to even or not.
inline void chunk (juce::MemoryOutputStream& out, Fields& f, const char* tag, const juce::MemoryBlock& content, bool big)
{
    out.write (tag, 4);
    put32 (out, f.length ((juce::uint32) content.getSize()), big);
    out << content;
    if ((content.getSize() & 1) != 0 && ! f.flag())
        out.writeByte (0);
}

// An entry repeated as often as the fields say, within the size of the file.
inline void repeat (juce::MemoryOutputStream& out, const juce::MemoryBlock& entry, int times)
{
    for (int i = 0; i < times && out.getDataSize() + entry.getSize() < largestFile; ++i)
        out << entry;
}

inline juce::MemoryBlock frames (Fields& f)
{
    juce::MemoryOutputStream out;
    juce::MemoryOutputStream one;
    f.bytes (one, 1 + f.below (64));
    repeat (out, one.getMemoryBlock(), f.repeats());
    return out.getMemoryBlock();
}

inline juce::MemoryBlock wavFormat (Fields& f)
{
    juce::MemoryOutputStream out;
    const auto format = f.pick<juce::uint16> ({ 1, 3, 0xfffe }, f.u16());
    const auto channels = f.pick<juce::uint16> ({ 1, 2, 6 }, f.u16());
    const auto rate = f.pick<juce::uint32> ({ 44100, 48000, 768000 }, f.u32());
    const auto bits = f.pick<juce::uint16> ({ 8, 16, 24, 32, 100 }, f.u16());
    const auto frame = (juce::uint32) channels * bits / 8;
    put16 (out, format, false);
    put16 (out, channels, false);
    put32 (out, rate, false);
    put32 (out, f.flag() ? rate * frame : f.u32(), false);
    put16 (out, (juce::uint16) frame, false);
    put16 (out, bits, false);
    if (format == 0xfffe || f.flag())
    {
        put16 (out, 22, false);
        put16 (out, bits, false);
        put32 (out, f.u32(), false);
        // PCM or float, or anything else.
        const auto kind = f.pick<juce::uint32> ({ 1, 3 }, f.u32());
        put32 (out, kind, false);
        out.write ("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    }
    return out.getMemoryBlock();
}

// XML text of the kinds JUCE's parser met to its harm (an entity that names itself, tags never
// closed, a processing instruction inside an element) or a plain BWF document, a piece of it
// repeated as often as the fields say.
inline void xmlText (juce::MemoryOutputStream& out, Fields& f)
{
    static const char* const heads[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&xa;\"><!ENTITY b \"&a;b\">]><a x=\"&a;\">&b;",
        "<BWFXML><ASWG>", "<a>text<?pi x?>more", "<ebucore:ebuCoreMain><ebucore:coreMetadata>" };
    static const char* const pieces[] = { "<a>", "</a>", "<?pi?>", "&b;", "<dc:identifier>ISRC:x</dc:identifier>", "\xc3" };
    out << heads[f.below (4)];
    juce::MemoryOutputStream piece;
    piece << pieces[f.below (6)];
    repeat (out, piece.getMemoryBlock(), f.repeats() * (f.flag() ? 16 : 1));
    if (f.flag())
        out << "</a></ASWG></BWFXML>";
}

inline juce::MemoryBlock wavList (Fields& f)
{
    juce::MemoryOutputStream out;
    const bool labels = f.flag();
    out.write (labels ? "adtl" : f.pick<const char*> ({ "INFO" }, "info"), 4);
    const int kinds = 1 + f.below (4);
    for (int k = 0; k < kinds; ++k)
    {
        juce::MemoryOutputStream entry;
        const char* const labelTags[] = { "labl", "note", "ltxt", "file" };
        const char* const infoTags[] = { "INAM", "iart", "ICMT", "XXXX" };
        entry.write ((labels ? labelTags : infoTags)[f.below (4)], 4);
        juce::MemoryOutputStream text;
        f.bytes (text, f.below (40));
        put32 (entry, f.length ((juce::uint32) text.getDataSize()), false);
        entry << text.getMemoryBlock();
        repeat (out, entry.getMemoryBlock(), f.repeats());
    }
    return out.getMemoryBlock();
}

inline BuiltFile wav (Fields& f)
{
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    const int count = 1 + f.below (8);
    for (int i = 0; i < count && body.getDataSize() < largestFile; ++i)
    {
        juce::MemoryOutputStream raw;
        switch (f.below (8))
        {
            case 0:  chunk (body, f, "fmt ", wavFormat (f), false); break;
            case 1:  chunk (body, f, "data", frames (f), false); break;
            case 2:  chunk (body, f, "LIST", wavList (f), false); break;
            case 3:  f.bytes (raw, f.below (128)); chunk (body, f, "smpl", raw.getMemoryBlock(), false); break;
            case 4:  f.bytes (raw, f.below (128)); chunk (body, f, "cue ", raw.getMemoryBlock(), false); break;
            case 5:  f.bytes (raw, f.below (128)); chunk (body, f, "acid", raw.getMemoryBlock(), false); break;
            case 6:  f.bytes (raw, f.below (128)); chunk (body, f, f.flag() ? "bext" : "inst", raw.getMemoryBlock(), false); break;
            default:
            {
                const char* tag = f.pick<const char*> ({ "iXML", "axml" }, "JUNK");
                if (std::strcmp (tag, "JUNK") != 0 && f.flag())
                    xmlText (raw, f);
                else
                    f.bytes (raw, f.below (128));
                chunk (body, f, tag, raw.getMemoryBlock(), false);
                break;
            }
        }
    }
    juce::MemoryOutputStream out;
    out.write (f.flag() ? "RIFF" : "RF64", 4);
    put32 (out, f.length ((juce::uint32) body.getDataSize()), false);
    out << body.getMemoryBlock();
    return { ".wav", out.getMemoryBlock() };
}

inline BuiltFile aiff (Fields& f)
{
    juce::MemoryOutputStream body;
    body.write (f.flag() ? "AIFF" : "AIFC", 4);
    const int count = 1 + f.below (8);
    for (int i = 0; i < count && body.getDataSize() < largestFile; ++i)
    {
        juce::MemoryOutputStream content;
        const int which = f.below (6);
        switch (which)
        {
            case 0:
                put16 (content, f.pick<juce::uint16> ({ 1, 2 }, f.u16()), true);
                put32 (content, f.u32(), true);
                put16 (content, f.pick<juce::uint16> ({ 8, 16, 24, 32 }, f.u16()), true);
                // The rate as an 80-bit extended float: 44100, 48000 or any exponent and mantissa.
                put16 (content, f.pick<juce::uint16> ({ 0x400e }, f.u16()), true);
                put32 (content, f.pick<juce::uint32> ({ 0xac440000u, 0xbb800000u }, f.u32()), true);
                put32 (content, 0, true);
                chunk (body, f, "COMM", content.getMemoryBlock(), true);
                break;
            case 1:
                put32 (content, f.pick<juce::uint32> ({ 0 }, f.u32()), true);
                put32 (content, 0, true);
                content << frames (f);
                chunk (body, f, "SSND", content.getMemoryBlock(), true);
                break;
            case 2:
            case 3:
            {
                const bool marks = which == 2;
                put16 (content, f.u16(), true);
                juce::MemoryOutputStream entry;
                if (marks)
                {
                    put16 (entry, f.u16(), true);
                    put32 (entry, f.u32(), true);
                    entry.writeByte ((char) f.u8());
                }
                else
                {
                    put32 (entry, f.u32(), true);
                    put16 (entry, f.u16(), true);
                    put16 (entry, f.u16(), true);
                }
                f.bytes (entry, f.below (16));
                // Each entry costs the reader far more than its bytes, though no more than linearly:
                // held to a count that stays within the time limit for an input.
                repeat (content, entry.getMemoryBlock(), juce::jmin (4096, f.repeats()));
                chunk (body, f, marks ? "MARK" : "COMT", content.getMemoryBlock(), true);
                break;
            }
            default:
                f.bytes (content, f.below (64));
                chunk (body, f, f.pick<const char*> ({ "INST", "APPL", "basc" }, "cate"), content.getMemoryBlock(), true);
                break;
        }
    }
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    put32 (out, f.length ((juce::uint32) body.getDataSize()), true);
    out << body.getMemoryBlock();
    return { ".aiff", out.getMemoryBlock() };
}

inline BuiltFile flac (Fields& f)
{
    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    const int extraBlocks = f.below (4);
    // Stream information: block and frame sizes, then 20 bits of rate, 3 of channels, 5 of sample
    // size and 36 of frames, then the MD5 sum.
    out.writeByte ((char) (extraBlocks == 0 ? 0x80 : 0x00));
    const auto infoLength = f.length (34) & 0xffffff;
    out.writeByte ((char) (infoLength >> 16));
    out.writeByte ((char) (infoLength >> 8));
    out.writeByte ((char) infoLength);
    put16 (out, f.pick<juce::uint16> ({ 4096 }, f.u16()), true);
    put16 (out, f.pick<juce::uint16> ({ 4096 }, f.u16()), true);
    for (int i = 0; i < 6; ++i)
        out.writeByte ((char) f.u8());
    const juce::uint64 rate = f.pick<juce::uint32> ({ 44100, 48000, 768000 }, f.u32()) & 0xfffff;
    const juce::uint64 channels = f.below (8), bits = f.pick<juce::uint8> ({ 15, 23 }, f.u8()) & 31;
    const juce::uint64 total = f.pick<juce::uint64> ({ 0, 4096, 900000000 }, ((juce::uint64) f.u32() << 4) | f.below (16));
    const juce::uint64 word = (rate << 44) | (channels << 41) | (bits << 36) | (total & 0xfffffffffull);
    for (int i = 7; i >= 0; --i)
        out.writeByte ((char) (word >> (8 * i)));
    out.writeRepeatedByte (0, 16);
    for (int b = 0; b < extraBlocks; ++b)
    {
        juce::MemoryOutputStream content;
        f.bytes (content, f.below (64));
        out.writeByte ((char) ((b == extraBlocks - 1 ? 0x80 : 0x00) | f.pick<juce::uint8> ({ 1, 3, 4 }, f.u8() & 0x7f)));
        const auto length = f.length ((juce::uint32) content.getDataSize()) & 0xffffff;
        out.writeByte ((char) (length >> 16));
        out.writeByte ((char) (length >> 8));
        out.writeByte ((char) length);
        out << content.getMemoryBlock();
    }
    // Frames: a sync code and what follows it, repeated.
    juce::MemoryOutputStream frame;
    frame.writeByte ((char) 0xff);
    frame.writeByte ((char) (0xf8 | f.below (2)));
    f.bytes (frame, f.below (64));
    repeat (out, frame.getMemoryBlock(), f.repeats());
    return { ".flac", out.getMemoryBlock() };
}

inline BuiltFile mp3 (Fields& f)
{
    juce::MemoryOutputStream out;
    if (f.flag())
    {
        // An ID3v2 tag, its size in four 7-bit bytes.
        juce::MemoryOutputStream tag;
        f.bytes (tag, f.below (64));
        out.write ("ID3\x03\x00\x00", 6);
        const auto size = f.length ((juce::uint32) tag.getDataSize());
        for (int i = 3; i >= 0; --i)
            out.writeByte ((char) ((size >> (7 * i)) & 0x7f));
        out << tag.getMemoryBlock();
    }
    static const int bitrates[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
    static const int rates[] = { 44100, 48000, 32000, 44100 };
    const int kinds = 1 + f.below (4);
    for (int k = 0; k < kinds && out.getDataSize() < largestFile; ++k)
    {
        // MPEG-1 layer III mostly; any version, layer, bit rate and rate index otherwise.
        const int version = f.pick<int> ({ 3 }, f.below (4));
        const int layer = f.pick<int> ({ 1 }, f.below (4));
        const int bitrate = f.below (16), rate = f.below (4), padding = f.below (2);
        juce::MemoryOutputStream frame;
        frame.writeByte ((char) 0xff);
        frame.writeByte ((char) (0xe0 | (version << 3) | (layer << 1) | 1));
        frame.writeByte ((char) ((bitrate << 4) | (rate << 2) | (padding << 1)));
        frame.writeByte ((char) f.u8());
        const int size = juce::jmax (4, 144000 * bitrates[bitrate] / rates[rate] + padding);
        juce::MemoryOutputStream payload;
        if (k == 0 && f.flag())
        {
            // A Xing or Info header where the reader looks for one, with its flags and counts.
            payload.writeRepeatedByte (0, (size_t) f.pick<int> ({ 32, 17, 9 }, f.below (40)));
            payload.write (f.flag() ? "Xing" : "Info", 4);
            for (int i = 0; i < 3; ++i)
                put32 (payload, f.u32(), true);
        }
        f.bytes (payload, juce::jmax (0, juce::jmin (size - 4, 64) - (int) payload.getDataSize()));
        payload.writeRepeatedByte (0, (size_t) juce::jmax (0, size - 4 - (int) payload.getDataSize()));
        frame << payload.getMemoryBlock();
        // Decoding is slow under the sanitizers: a minute of frames at most.
        repeat (out, frame.getMemoryBlock(), juce::jmin (512, f.repeats()));
    }
    return { ".mp3", out.getMemoryBlock() };
}
} // namespace build

// Builds a file of the kind the selector picks (its two low bits) from the fields; the result is
// cut short by some bytes when the fields say so. The next two bits of the selector make it a file
// of zeros (a download that never finished) or put an ID3v2 tag before it; the last field may name
// it with any extension the chooser offers, so that a reader is chosen by what the file holds.
inline BuiltFile buildSampleFile (std::uint8_t selector, Fields& f)
{
    BuiltFile built;
    switch (selector & 3)
    {
        case 0:  built = build::wav (f); break;
        case 1:  built = build::aiff (f); break;
        case 2:  built = build::flac (f); break;
        default: built = build::mp3 (f); break;
    }
    if (f.flag())
        built.bytes.setSize (built.bytes.getSize() - juce::jmin ((size_t) f.u16(), built.bytes.getSize()));
    const int kind = (selector >> 2) & 3;
    if (kind == 1)
    {
        built.bytes.setSize ((size_t) f.repeats() * 256);
        built.bytes.fillWith (0);
    }
    else if (kind == 2)
    {
        juce::MemoryOutputStream tagged;
        juce::MemoryOutputStream tag;
        f.bytes (tag, f.below (64));
        tagged.write ("ID3\x04\x00", 5);
        tagged.writeByte ((char) (f.flag() ? 0x10 : 0x00));
        const auto size = f.length ((juce::uint32) tag.getDataSize());
        for (int i = 3; i >= 0; --i)
            tagged.writeByte ((char) ((size >> (7 * i)) & 0x7f));
        tagged << tag.getMemoryBlock() << built.bytes;
        built.bytes = tagged.getMemoryBlock();
    }
    if (f.flag())
        built.extension = f.pick<const char*> ({ ".wav", ".aif", ".aifc", ".flac", ".mp3", ".ogg" }, ".caf");
    return built;
}
} // namespace orlo::fuzz
