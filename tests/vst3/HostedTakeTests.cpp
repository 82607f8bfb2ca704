/*
 * Records a take through the hosted plug-in using only MIDI and audio input, then opens the
 * written WAV and checks its format, length, fades and level. Blocks are processed on the test's
 * thread while pumpMessages, called between them, gives timers time to act on a controller press.
 * The MIDI map must be on disk before the plug-in is loaded.
 */
#include "vst3/HostedPlugin.h"
#include "support/TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace orlo::test;

namespace
{
// One block through the hosted plug-in with a controller and, optionally, a tone on its input.
void hostedBlock (juce::AudioPluginInstance& plugin, int cc, int value, float inputLevel)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> block (channels, 512);
    block.clear();
    // The sine restarts at zero in each block and runs about four cycles, so every block reaches
    // close to inputLevel.
    for (int i = 0; i < 512; ++i)
        for (int c = 0; c < juce::jmin (2, plugin.getTotalNumInputChannels()); ++c)
            block.setSample (c, i, inputLevel * std::sin (0.05f * (float) i));
    juce::MidiBuffer midi;
    // A negative cc means a block without a controller event.
    if (cc >= 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), 0);
    plugin.processBlock (block, midi);
}
} // namespace

TEST (HostedTake, RecInFromALearnedControllerWritesATakeIntoTakes)
{
    productFolder().deleteRecursively();
    ASSERT_TRUE (productFolder().createDirectory());
    // Channel 1 and controller 20 are what hostedBlock sends for the presses below, so the two
    // must change together.
    const juce::String map = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MIDI_MAP version=\"2\">"
                             "<LINK channel=\"1\" cc=\"20\" action=\"5\"/></MIDI_MAP>\n";
    ASSERT_TRUE (productFolder().getChildFile ("MIDI Map.xml").replaceWithText (map));

    auto plugin = loadBuiltVst3 (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_GE (plugin->getTotalNumInputChannels(), 1);

    hostedBlock (*plugin, 20, 127, 0.0f); // REC IN: the timer arms a take
    pumpMessages (300);
    for (int b = 0; b < 94; ++b)          // about a second of a tone on the input
        hostedBlock (*plugin, -1, 0, 0.5f);
    // The controller goes back to 0 first, so that the next 127 is a new press.
    hostedBlock (*plugin, 20, 0, 0.5f);
    hostedBlock (*plugin, 20, 127, 0.5f); // REC IN again: the take ends and is written
    pumpMessages (300);
    hostedBlock (*plugin, -1, 0, 0.5f);
    pumpMessages (300);

    // The folder was emptied at the start, so a single match can only be this run's take.
    const auto takes = productFolder().getChildFile ("Takes").findChildFiles (juce::File::findFiles, false, "TAKE *.wav");
    ASSERT_EQ (takes.size(), 1);
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the true argument has it deleted even if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (takes[0].createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    // The tone lasts 94 blocks, 48128 samples, and the two controller blocks bring it to 49152.
    // The tolerance of 2000, nearly four blocks, covers where the take starts and stops.
    EXPECT_NEAR ((double) reader->lengthInSamples, 48000.0, 2000.0);
    juce::AudioBuffer<float> take (2, (int) reader->lengthInSamples);
    reader->read (&take, 0, take.getNumSamples(), 0, true, true);
    EXPECT_LT (std::abs (take.getSample (0, 0)), 0.01f);                         // faded in
    EXPECT_LT (std::abs (take.getSample (0, take.getNumSamples() - 1)), 0.01f);  // faded out
    // Samples 1000 to 10999 lie clear of both ends, where the tone should keep its 0.5 peak.
    EXPECT_GT (take.getMagnitude (0, 1000, 10000), 0.45f);
}
