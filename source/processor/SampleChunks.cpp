#include "processor/SampleChunks.h"
#include "platform/BoundedXml.h"

#include <cstring>
#include <vector>

namespace orlo::candel
{
namespace
{
bool isTag (const char* bytes, const char* tag) { return std::memcmp (bytes, tag, 4) == 0; }

// The readers read labels, markers and comments a few bytes at a time from an unbuffered file, at
// about 10 microseconds an entry whatever its size: more than any recording carries is refused.
constexpr juce::int64 maxListedEntries = 4096;

juce::uint32 sizeField (const char* bytes, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
}

// Reads what the file holds at a position; bytes past its end read as zero, as the readers see them.
void readAt (juce::InputStream& in, juce::int64 position, char* bytes, int count)
{
    std::memset (bytes, 0, (size_t) count);
    if (in.setPosition (position))
        in.read (bytes, count);
}

// Chunks the readers copy into a block allocated at the size their header claims.
bool isAllocatedAtItsClaim (const char* tag, bool riff)
{
    if (! riff)
        return isTag (tag, "INST");
    for (auto* t : { "bext", "smpl", "inst", "INST", "cue " })
        if (isTag (tag, t))
            return true;
    return false;
}

// The WAV reader's "fmt ": with a sample size field over 64 it takes the frame from the byte rate
// divided by the rate, in 32-bit integers, and the sample size from that frame and the channels.
bool formatIsReadable (juce::InputStream& in, juce::int64 fieldsStart)
{
    char f[16];
    readAt (in, fieldsStart, f, 16);
    const auto channels = (juce::int64) (juce::uint32) (int) (short) juce::ByteOrder::littleEndianShort (f + 2);
    const auto rate = (int) juce::ByteOrder::littleEndianInt (f + 4);
    const auto bytesPerSecond = (int) juce::ByteOrder::littleEndianInt (f + 8);
    const auto bits = (juce::uint32) (int) (short) juce::ByteOrder::littleEndianShort (f + 14);
    if (bits <= 64 || rate == 0)
        return true;
    // A negative rate can trap the division; a frame that is not whole samples of every channel
    // would be read as frames of another size.
    if (rate < 0 || bytesPerSecond < 0 || channels == 0)
        return false;
    return (bytesPerSecond / rate) % channels == 0;
}

// The entries of a LIST/adtl chunk that lies within the file, as the WAV reader steps through them:
// it reads a label's or note's text at its length less 4, a region's at its length less 20, and
// moves on by the length padded to even in 32 bits. A shorter entry reads the rest of the file
// instead, and a length whose padding wraps moves on by nothing; both are refused.
bool labelsAreWalkable (juce::InputStream& in, juce::int64 position, juce::int64 end, juce::int64& entries)
{
    char entry[8];
    // Each step moves on by at least the 8 bytes of an entry header, so the walk ends.
    while (position < end)
    {
        readAt (in, position, entry, 8);
        const auto length = sizeField (entry + 4, false);
        const auto padded = (juce::uint32) (length + (length & 1));
        if (padded < length)
            return false;
        if ((isTag (entry, "labl") || isTag (entry, "note")) && length < 4)
            return false;
        if (isTag (entry, "ltxt") && length < 20)
            return false;
        if (++entries > maxListedEntries)
            return false;
        position += 8 + (juce::int64) padded;
    }
    return true;
}
// The entry types JUCE's WAV reader keeps from a LIST/INFO chunk, matched in any case.
const char* const infoTypes =
    "IARLIARTIBSUICNMCMNTCOMMICMTICMSICOPICDSICNTICRPICRDIDITICASIDIMDIRCIDSTIDPIIEDT"
    "IAS8CODETCDOIENGIAS5IAS1IAS4GENRIKEYLANGTLENILGTLOCAILIUILGUIMEDIMBIIMBUIMITIMIU"
    "IMUSIAS9PRT2TORGPRT1IPROIPRDIPDSISDTRATEAGESIRTDIRIPISGNIAS2IAS7ISHPIAS6ISFTDISP"
    "ISRCISRFTCODSTATISBJTAPEITCHIAS3ISMPINAMIPRTTRCKTURLVMAJVMINTVERIWMUIWRIYEAR";

bool isInfoType (const char* tag)
{
    for (const char* t = infoTypes; *t != 0; t += 4)
        if (juce::String (tag, 4).equalsIgnoreCase (juce::String (t, 4)))
            return true;
    return false;
}

// The entries of a LIST/INFO chunk, as the WAV reader steps through them: a type, then (while the
// chunk goes on) a length cut to the chunk's end, the text of a type it knows and nothing of any
// other; a length of zero or less, or the end of the file, ends the walk. Each entry costs it a few
// reads whatever its size, and the entries count with the labels.
bool infoIsWalkable (juce::InputStream& in, juce::int64 position, juce::int64 end, juce::int64 fileSize, juce::int64& entries)
{
    char field[4];
    // Reads 4 bytes as the reader does: at the end of the file nothing, and its position stops there.
    auto next = [&] (juce::int64& p)
    {
        readAt (in, p, field, 4);
        p = juce::jmin (p + 4, fileSize);
        return (juce::int64) (int) sizeField (field, false);
    };
    while (position < end)
    {
        if (++entries > maxListedEntries)
            return false;
        next (position);
        const bool kept = isInfoType (field);
        if (end - position <= 0)
            break;
        const auto length = juce::jmin (end - position, next (position));
        if (length <= 0)
            break;
        if (kept)
            position = juce::jmin (position + length, fileSize);
    }
    return true;
}

// The AIFF reader's "cate" chunk: it skips 4 bytes, reads the rest (to the end of the file when the
// length is under 4) and looks for a three-letter tag every 50, 118 or 168 bytes, reading 3 bytes at
// each place it looks, and each tag it finds as UTF-8 text to the end. Every place the reader might
// look (which step it takes depends on the tag) must hold 3 bytes, and every tag well-formed text;
// a category list is a few hundred bytes, and a larger one is refused unwalked.
bool categoriesAreReadable (juce::InputStream& in, juce::int64 contentStart, juce::int64 length, juce::int64 fileSize)
{
    const auto start = contentStart + 4;
    const auto n = juce::jmin (length >= 4 ? length - 4 : fileSize - start, fileSize - start);
    if (n <= 0)
        return true;
    if (n > 4096)
        return false;
    std::vector<char> d ((size_t) n);
    readAt (in, start, d.data(), (int) n);
    auto isTagAt = [&d] (juce::int64 p)
    {
        const char* t = d.data() + p;
        return juce::CharacterFunctions::isLetterOrDigit (t[0]) && juce::CharacterFunctions::isUpperCase (static_cast<juce::juce_wchar> (t[0]))
            && juce::CharacterFunctions::isLetterOrDigit (t[1]) && juce::CharacterFunctions::isLowerCase (static_cast<juce::juce_wchar> (t[1]))
            && juce::CharacterFunctions::isLetterOrDigit (t[2]) && juce::CharacterFunctions::isLowerCase (static_cast<juce::juce_wchar> (t[2]));
    };
    std::vector<bool> seen ((size_t) n, false);
    std::vector<juce::int64> places { 0 };
    while (! places.empty())
    {
        const auto p = places.back();
        places.pop_back();
        if (p >= n || seen[(size_t) p])
            continue;
        seen[(size_t) p] = true;
        if (n - p < 3)
            return false;
        std::vector<juce::int64> steps { p + 50 };
        if (isTagAt (p))
        {
            const auto text = ::strnlen (d.data() + p, (size_t) (n - p));
            if (! orlo::isWellFormedUtf8 (d.data() + p, text))
                return false;
            steps.push_back (p + 118);
        }
        for (auto q : steps)
        {
            if (q < n && d[(size_t) q] == 0)
            {
                if (q + 52 < n && isTagAt (q + 50))
                    q += 50;
                else if (q + 120 < n && isTagAt (q + 118))
                    q += 118;
                else if (q + 170 < n && isTagAt (q + 168))
                    q += 168;
            }
            places.push_back (q);
        }
    }
    return true;
}

// The walk's result for a file the readers cannot open safely.
ChunkWalk refused() { return { false, {}, -1, -1 }; }

// The file's own bytes, but for the hidden tags, which read as "JUNK".
class HidingStream final : public juce::InputStream
{
public:
    HidingStream (std::unique_ptr<juce::InputStream> s, std::vector<juce::int64> tags)
        : source (std::move (s)), hidden (std::move (tags)) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 p) override { return source->setPosition (p); }

    int read (void* dest, int bytes) override
    {
        const auto start = source->getPosition();
        const int n = source->read (dest, bytes);
        for (auto tag : hidden)
            for (juce::int64 i = juce::jmax (tag, start); i < juce::jmin (tag + 4, start + n); ++i)
                static_cast<char*> (dest)[i - start] = "JUNK"[i - tag];
        return n;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<juce::int64> hidden;
};

bool isMpegAudioFrame (const juce::uint8* b)
{
    return b[0] == 0xff && (b[1] & 0xe0) == 0xe0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0
        && (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3;
}

template <typename Format>
juce::AudioFormat* knownFormat (juce::AudioFormatManager& formats)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        if (auto* f = dynamic_cast<Format*> (formats.getKnownFormat (i)))
            return f;
    return nullptr;
}
} // namespace

std::unique_ptr<juce::InputStream> openForTheReader (const juce::File& file, std::vector<juce::int64> hiddenTags)
{
    auto in = file.createInputStream();
    if (in == nullptr || hiddenTags.empty())
        return in;
    return std::make_unique<HidingStream> (std::move (in), std::move (hiddenTags));
}

juce::AudioFormat* formatBySignature (juce::AudioFormatManager& formats, const juce::File& file)
{
    auto in = file.createInputStream();
    if (in == nullptr)
        return nullptr;
    juce::uint8 b[12] = {};
    if (in->read (b, 12) != 12)
        return nullptr;
    const auto* tag = reinterpret_cast<const char*> (b);
    if ((isTag (tag, "RIFF") || isTag (tag, "RF64")) && isTag (tag + 8, "WAVE"))
        return knownFormat<juce::WavAudioFormat> (formats);
    if (isTag (tag, "FORM") && (isTag (tag + 8, "AIFF") || isTag (tag + 8, "AIFC")))
        return knownFormat<juce::AiffAudioFormat> (formats);
    if (isTag (tag, "fLaC"))
        return knownFormat<juce::FlacAudioFormat> (formats);
    if (isTag (tag, "OggS"))
        return knownFormat<juce::OggVorbisAudioFormat> (formats);
    if (isMpegAudioFrame (b))
        return knownFormat<juce::MP3AudioFormat> (formats);
    // An ID3v2 tag (its size in four 7-bit bytes, a footer of 10 more when its flags say so) stands
    // before MPEG audio, and libFLAC skips one before a FLAC stream.
    if (std::memcmp (b, "ID3", 3) == 0 && b[3] != 0xff && ((b[6] | b[7] | b[8] | b[9]) & 0x80) == 0)
    {
        const juce::int64 size = 10 + ((b[5] & 0x10) != 0 ? 10 : 0)
                               + (((juce::int64) b[6] << 21) | ((juce::int64) b[7] << 14) | ((juce::int64) b[8] << 7) | b[9]);
        char after[4] = {};
        if (in->setPosition (size) && in->read (after, 4) == 4 && isTag (after, "fLaC"))
            return knownFormat<juce::FlacAudioFormat> (formats);
        return knownFormat<juce::MP3AudioFormat> (formats);
    }
    // A format registered beside JUCE's own is chosen by its extension, as JUCE chooses.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* f = formats.getKnownFormat (i);
        const bool builtIn = dynamic_cast<juce::WavAudioFormat*> (f) != nullptr || dynamic_cast<juce::AiffAudioFormat*> (f) != nullptr
                          || dynamic_cast<juce::FlacAudioFormat*> (f) != nullptr || dynamic_cast<juce::OggVorbisAudioFormat*> (f) != nullptr
                          || dynamic_cast<juce::MP3AudioFormat*> (f) != nullptr;
        if (! builtIn && f->canHandleFile (file))
            return f;
    }
    return nullptr;
}

ChunkWalk walkChunks (const juce::File& file)
{
    auto opened = file.createInputStream();
    if (opened == nullptr)
        return refused();
    juce::BufferedInputStream in (opened.release(), 8192, true);
    const juce::int64 fileSize = in.getTotalLength();

    char head[12];
    if (in.read (head, 12) != 12)
        return {};
    const bool riff = (isTag (head, "RIFF") || isTag (head, "RF64")) && isTag (head + 8, "WAVE");
    const bool aiff = isTag (head, "FORM") && (isTag (head + 8, "AIFF") || isTag (head + 8, "AIFC"));
    if (! riff && ! aiff)
        return {};

    // RF64 keeps its sizes in "ds64"; its own size field says nothing.
    const juce::int64 claimed = isTag (head, "RF64") ? fileSize : 8 + (juce::int64) sizeField (head + 4, aiff);
    const juce::int64 end = juce::jmin (fileSize, claimed);
    juce::int64 position = 12, entries = 0;
    ChunkWalk walk;
    char chunk[12];
    // Each step moves on by at least the 8 bytes of a chunk header, so the walk ends.
    // As the readers do, a chunk whose header starts before the container ends is read.
    while (position < end)
    {
        readAt (in, position, chunk, 12);
        const juce::int64 length = sizeField (chunk + 4, aiff);
        const juce::int64 chunkEnd = position + 8 + length;
        // A claim larger than the whole file is no chunk cut short but a lie the reader would
        // allocate for.
        if (isAllocatedAtItsClaim (chunk, riff) && length > fileSize)
            return refused();
        if (riff && isTag (chunk, "fmt ") && ! formatIsReadable (in, position + 8))
            return refused();
        if (riff && (isTag (chunk, "iXML") || isTag (chunk, "axml")))
            walk.hiddenTags.push_back (position);
        if (riff && isTag (chunk, "LIST") && length >= 4 && (isTag (chunk + 8, "INFO") || isTag (chunk + 8, "info"))
            && ! infoIsWalkable (in, position + 12, chunkEnd + (length & 1), fileSize, entries))
            return refused();
        if ((riff && isTag (chunk, "data")) || (aiff && isTag (chunk, "SSND")))
        {
            walk.soundStart = position + 8;
            if (aiff)
            {
                char offset[4];
                readAt (in, position + 8, offset, 4);
                walk.soundStart += 8 + (juce::int64) sizeField (offset, true);
            }
            walk.soundEnd = isTag (head, "RF64") ? fileSize : juce::jmin (fileSize, chunkEnd);
        }
        // The AIFF reader reads as many markers or comments as the count says, wherever they end:
        // each takes at least 8 bytes, and a count its chunk cannot hold is refused.
        if (aiff && (isTag (chunk, "MARK") || isTag (chunk, "COMT")))
        {
            const auto count = (juce::int64) (juce::uint16) juce::ByteOrder::bigEndianShort (chunk + 8);
            entries += count;
            if (8 * count > juce::jmin (chunkEnd, fileSize) - (position + 10) || entries > maxListedEntries)
                return refused();
        }
        if (aiff && isTag (chunk, "cate") && ! categoriesAreReadable (in, position + 8, length, fileSize))
            return refused();
        if (riff && isTag (chunk, "LIST") && length >= 4 && isTag (chunk + 8, "adtl")
            && (chunkEnd > fileSize || ! labelsAreWalkable (in, position + 12, chunkEnd, entries)))
            return refused();
        // The readers stop at the end of the file: nothing after a chunk cut short is read.
        if (chunkEnd > fileSize)
            return walk;
        // The readers' own steps: RIFF pads odd lengths, AIFF keeps every chunk at an even offset.
        position = riff ? chunkEnd + (length & 1) : chunkEnd + (chunkEnd & 1);
    }
    return walk;
}
} // namespace orlo::candel
