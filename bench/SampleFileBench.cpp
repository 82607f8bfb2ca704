// Time and peak memory of loading hostile and real-world sound files through loadSample, each in a
// process of its own so that the peak is that file's: XML inside WAV chunks, a LIST/INFO chunk of
// millions of entries, files of zeros under a sound file's name, a FLAC whose last sound follows
// long exact silence, a WAV a recorder left unfinished, real files near 64 MB. Run with no argument
// for every file, or with one file's name. Each file is made by one process and loaded by another.
// Prints seconds, the peak resident memory of the load above the process's own before it, the frames
// LA VOZ kept and the status line.
#include "support/TestEnvironment.cpp"
#include "processor/OrloCandelProcessor.h"
#include "support/DamagedAudio.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace
{
using orlo::test::DamagedAudio;

juce::MemoryBlock text (const juce::String& s) { return { s.toRawUTF8(), s.getNumBytesAsUTF8() }; }

juce::String unclosedTags (int count)
{
    juce::String s;
    s.preallocateBytes ((size_t) count * 3);
    for (int i = 0; i < count; ++i)
        s << "<a>";
    return s;
}

const juce::String selfNaming = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&xa;\"><!ENTITY b \"&a;b\">]><a x=\"&a;\">&b;</a>";
const juce::String strayInstruction = "<a>text<?pi x?>more</a>";

juce::MemoryBlock infoEntries (int count)
{
    juce::MemoryOutputStream list;
    list.write ("INFO", 4);
    for (int i = 0; i < count; ++i)
    {
        list.write ("INAM", 4);
        list.writeInt (2);
        list.write ("ab", 2);
    }
    return DamagedAudio::withContent (DamagedAudio::wav (2, 48000, 16, 4000), "LIST", list.getMemoryBlock());
}

// A sparse file of zeros of the given size.
void writeZeros (const juce::File& file, juce::int64 size)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    out.setPosition (size - 1);
    out.writeByte (0);
}

void writeWithJuce (juce::AudioFormat& format, const juce::File& file, double rate, const juce::AudioBuffer<float>& b)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> w (format.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
    w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
}

// Tone, exact silence, tone: the frames a real recording holds after a long rest.
juce::AudioBuffer<float> toneSilenceTone (double rate, double toneSeconds, double silenceSeconds, double lastSeconds)
{
    const int a = (int) (rate * toneSeconds), s = (int) (rate * silenceSeconds), z = (int) (rate * lastSeconds);
    juce::AudioBuffer<float> b (2, a + s + z);
    b.clear();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (i < a || i >= a + s)
                b.setSample (c, i, 0.5f * std::sin ((float) i * 0.06f));
    return b;
}

juce::MemoryBlock unfinishedWav()
{
    auto b = DamagedAudio::wav (2, 48000, 16, 48000 * 4);
    auto* d = static_cast<juce::uint8*> (b.getData());
    for (int i = 0; i < 4; ++i)
        d[4 + i] = d[40 + i] = 0xff;
    return b;
}

struct Kind
{
    const char* name;
    std::function<void (const juce::File&)> make;
};

std::vector<Kind> kinds()
{
    auto bytes = [] (std::function<juce::MemoryBlock()> f)
    {
        return [f] (const juce::File& file) { const auto b = f(); file.replaceWithData (b.getData(), b.getSize()); };
    };
    auto chunk = [bytes] (const char* tag, juce::String content)
    {
        return bytes ([tag, content] { return DamagedAudio::withContent (DamagedAudio::wav (2, 48000, 16, 4000), tag, text (content)); });
    };
    return {
        { "ixml-entity.wav", chunk ("iXML", selfNaming) },
        { "axml-entity.wav", chunk ("axml", selfNaming) },
        { "ixml-200000-tags.wav", chunk ("iXML", unclosedTags (200000)) },
        { "axml-200000-tags.wav", chunk ("axml", unclosedTags (200000)) },
        { "ixml-instruction.wav", chunk ("iXML", strayInstruction) },
        { "axml-instruction.wav", chunk ("axml", strayInstruction) },
        { "info-3000000.wav", bytes ([] { return infoEntries (3000000); }) },
        { "zeros-64MB.flac", [] (const juce::File& f) { writeZeros (f, juce::int64 (64) << 20); } },
        { "zeros-1GB.flac", [] (const juce::File& f) { writeZeros (f, juce::int64 (1) << 30); } },
        { "zeros-64MB.mp3", [] (const juce::File& f) { writeZeros (f, juce::int64 (64) << 20); } },
        { "zeros-64MB.ogg", [] (const juce::File& f) { writeZeros (f, juce::int64 (64) << 20); } },
        { "zeros-64MB.wav", [] (const juce::File& f) { writeZeros (f, juce::int64 (64) << 20); } },
        { "zeros-64MB.aiff", [] (const juce::File& f) { writeZeros (f, juce::int64 (64) << 20); } },
        { "tone-silence-tone-96k.flac", [] (const juce::File& f) { juce::FlacAudioFormat flac; writeWithJuce (flac, f, 96000.0, toneSilenceTone (96000.0, 0.2, 1240576.0 / 96000.0, 0.05)); } },
        { "tone-silence-tone-192k.flac", [] (const juce::File& f) { juce::FlacAudioFormat flac; writeWithJuce (flac, f, 192000.0, toneSilenceTone (192000.0, 0.2, 6.0, 0.05)); } },
        { "tone-silence-tone-96k.ogg", [] (const juce::File& f) { juce::OggVorbisAudioFormat ogg; writeWithJuce (ogg, f, 96000.0, toneSilenceTone (96000.0, 0.2, 1240576.0 / 96000.0, 0.05)); } },
        { "flac-then-64MB-noise.flac", [] (const juce::File& f)
          {
              juce::FlacAudioFormat flac;
              writeWithJuce (flac, f, 44100.0, toneSilenceTone (44100.0, 0.1, 0.0, 0.0));
              juce::FileOutputStream out (f);
              out.setPosition (out.getPosition());
              juce::Random random (1);
              for (int i = 0; i < (64 << 20) / 4; ++i)
                  out.writeInt (random.nextInt());
          } },
        // Real files near the size the goal names: the cost is the decoding of what they hold.
        { "tone-64MB.wav", [] (const juce::File& f) { juce::WavAudioFormat wav; writeWithJuce (wav, f, 44100.0, toneSilenceTone (44100.0, 380.0, 0.0, 0.0)); } },
        { "tone-380s.flac", [] (const juce::File& f) { juce::FlacAudioFormat flac; writeWithJuce (flac, f, 44100.0, toneSilenceTone (44100.0, 380.0, 0.0, 0.0)); } },
        { "unfinished.wav", bytes (unfinishedWav) },
        // A minute of MP3 from the encoder the set-up script installs: MP3 decodes slowest of all,
        // so this gives the cost of each minute a larger file holds.
        { "tone-60s.mp3", [] (const juce::File& f)
          {
              const auto wav = f.withFileExtension ("wav");
              juce::WavAudioFormat format;
              writeWithJuce (format, wav, 44100.0, toneSilenceTone (44100.0, 60.0, 0.0, 0.0));
              juce::ChildProcess lame;
              if (lame.start (juce::StringArray { "lame", "--quiet", "-b", "320", wav.getFullPathName(), f.getFullPathName() }))
                  lame.waitForProcessToFinish (120000);
              wav.deleteFile();
          } },
    };
}

long peakKilobytes()
{
    rusage u {};
    getrusage (RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

juce::File fileFor (const Kind& kind)
{
    const auto folder = orlo::test::testHome().getChildFile ("bench samples");
    folder.createDirectory();
    return folder.getChildFile (kind.name);
}

// Loads a file another process made, so that the peak memory is the load's alone.
int load (const Kind& kind)
{
    const auto file = fileFor (kind);
    const juce::ScopedJuceInitialiser_GUI juce;
    OrloCandelProcessor p;
    juce::String line;
    p.onStatus = [&line] (const juce::String& s) { line = s; };
    const auto before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    p.loadSample (file);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    std::printf ("%-30s %8.3f s %8.1f MB %10d frames  %s\n", kind.name, seconds, (double) (peakKilobytes() - before) / 1024.0,
                 p.sample != nullptr ? p.sample->buffer.getNumSamples() : 0, line.toRawUTF8());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto all = kinds();
    if (argc > 2)
    {
        for (const auto& k : all)
            if (juce::String (argv[2]) == k.name)
            {
                if (juce::String (argv[1]) == "make")
                {
                    k.make (fileFor (k));
                    return 0;
                }
                return load (k);
            }
        return 1;
    }
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    for (const auto& k : all)
    {
        if (argc > 1 && juce::String (argv[1]) != k.name)
            continue;
        juce::ChildProcess maker;
        maker.start (juce::StringArray { self, "make", k.name });
        maker.waitForProcessToFinish (120000);
        juce::ChildProcess child;
        child.start (juce::StringArray { self, "load", k.name });
        if (! child.waitForProcessToFinish (30000))
        {
            child.kill();
            std::printf ("%-30s over 30 s, stopped\n", k.name);
        }
        else
        {
            const auto out = child.readAllProcessOutput();
            if (out.isEmpty())
                std::printf ("%-30s ended with code %u, printing nothing (the process died)\n", k.name, child.getExitCode());
            std::printf ("%s", out.toRawUTF8());
        }
        std::fflush (stdout);
        fileFor (k).deleteFile();
    }
    return 0;
}
