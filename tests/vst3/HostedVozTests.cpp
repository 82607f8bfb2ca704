#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"
#include "support/DamagedAudio.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>

using namespace orlo::test;

namespace
{
// A 440 Hz sine recorded at 44.1 kHz, written with JUCE's own WAV writer into the test's Music folder.
juce::File writeSineWav()
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    music.createDirectory();
    auto file = music.getChildFile ("voz-sine.wav");
    file.deleteFile();
    const double rate = 44100.0;
    juce::AudioBuffer<float> b (2, (int) rate * 2);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return {};
    out.release();
    writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    return file;
}

// The plug-in's own state with its SAMPLE child naming the given file.
juce::MemoryBlock stateNaming (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    auto xml = ownXml (plugin);
    juce::MemoryBlock edited;
    if (xml == nullptr || xml->getChildByName ("SAMPLE") == nullptr)
        return edited;
    xml->getChildByName ("SAMPLE")->setAttribute ("file", file.getFullPathName());
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    return edited;
}

juce::String namedSample (juce::AudioPluginInstance& plugin)
{
    const auto xml = ownXml (plugin);
    const auto* child = xml != nullptr ? xml->getChildByName ("SAMPLE") : nullptr;
    return child != nullptr ? child->getStringAttribute ("file") : "no SAMPLE child";
}

void setPlain (juce::AudioPluginInstance& plugin, int index, float plain)
{
    plugin.getParameters()[index]->setValueNotifyingHost (paramSpecs()[(size_t) index].normalise (plain));
}

// Frequency of a steady tone from its rising zero crossings.
double zeroCrossingHz (const juce::AudioBuffer<float>& b, int start, int length, double rate)
{
    const float* x = b.getReadPointer (0);
    int first = -1, last = -1, count = 0;
    for (int i = start + 1; i < start + length; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (first < 0)
                first = i;
            else
                ++count;
            last = i;
        }
    return count > 0 ? count * rate / (last - first) : 0.0;
}
} // namespace

TEST (HostedVoz, ASampleNamedInTheStatePlaysInAllFourModes)
{
    const auto wav = writeSineWav();
    ASSERT_TRUE (wav.existsAsFile());
    // The shared test home is left as it was found.
    struct Remove
    {
        juce::File file;
        ~Remove() { file.deleteFile(); }
    } remove { wav };
    ASSERT_TRUE (wav.isAChildOf (testHome()));

    auto plugin = loadBuiltVst3 (48000.0, 512);
    ASSERT_NE (plugin, nullptr) << "could not load " << ORLO_VST3_PATH;

    // The state names the file; restoring it installs the sample as LA VOZ.
    const auto edited = stateNaming (*plugin, wav);
    ASSERT_FALSE (edited.isEmpty());
    setOwnState (*plugin, edited);
    EXPECT_EQ (namedSample (*plugin), wav.getFullPathName());

    // LA VOZ alone and dry.
    for (auto [index, plain] : { std::pair { pid::zovOn, 0.0f }, { pid::glassOn, 0.0f }, { pid::spaceOn, 0.0f },
                                 { pid::celosiaOn, 0.0f }, { pid::drift, 0.0f }, { pid::attack, 0.005f },
                                 { pid::release, 0.05f }, { pid::sustain, 1.0f }, { pid::start, 0.2f },
                                 { pid::length, 0.6f }, { pid::smear, 0.0f } })
        setPlain (*plugin, index, plain);
    renderHosted (*plugin, 512, 512);

    const double rate = 48000.0;
    for (int mode = 0; mode < 4; ++mode)
    {
        setPlain (*plugin, pid::vozMode, (float) mode);
        for (const int note : { 60, 72 })
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 48000);
            const auto out = renderHosted (*plugin, 48000 + 9600, 512, midi);
            float peak = 0.0f;
            bool finite = true;
            for (int c = 0; c < out.getNumChannels(); ++c)
                for (int i = 0; i < out.getNumSamples(); ++i)
                {
                    finite = finite && std::isfinite (out.getSample (c, i));
                    peak = std::max (peak, std::abs (out.getSample (c, i)));
                }
            EXPECT_TRUE (finite) << mode;
            EXPECT_GT (peak, 0.05f) << mode << " " << note;
            EXPECT_LT (peak, 1.0f) << mode << " " << note;
            // The loop plays the recording's own 440 Hz at ROOT and the octave above at ROOT + 12.
            if (mode == 0)
                EXPECT_NEAR (zeroCrossingHz (out, 12000, 24000, rate), note == 60 ? 440.0 : 880.0, 2.0) << note;
            // The release has ended well before the next note.
            EXPECT_LT (out.getMagnitude (0, 48000 + 7200, 2400), 1e-3f) << mode;
        }
    }
}

// A project naming a damaged sample opens at once, on the host's own thread, with LA VOZ empty, as for
// a missing file: here an AIFF whose COMM claims 65535 bits per sample, which JUCE's reader would
// read a pass of no frames at a time, for good.
TEST (HostedVoz, ARestoreNamingADamagedSampleReturnsAtOnceWithLaVozEmpty)
{
    const auto wav = writeSineWav();
    ASSERT_TRUE (wav.existsAsFile());
    const auto damaged = wav.getSiblingFile ("voz-damaged.aiff");
    const auto bytes = DamagedAudio::aiff (1, 1000, 65535, 44100, 4000, true);
    ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize()));
    struct Remove
    {
        juce::File a, b;
        ~Remove() { a.deleteFile(); b.deleteFile(); }
    } remove { wav, damaged };

    auto plugin = loadBuiltVst3 (48000.0, 512);
    ASSERT_NE (plugin, nullptr) << "could not load " << ORLO_VST3_PATH;
    setOwnState (*plugin, stateNaming (*plugin, wav));
    ASSERT_EQ (namedSample (*plugin), wav.getFullPathName());

    const auto state = stateNaming (*plugin, damaged);
    {
        const HangGuard guard ("restoring a state naming a damaged AIFF", std::chrono::seconds (20));
        setOwnState (*plugin, state);
    }
    EXPECT_EQ (namedSample (*plugin), "");
}
