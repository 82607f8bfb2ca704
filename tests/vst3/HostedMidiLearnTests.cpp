/*
 * Writes a MIDI map file, loads the plug-in over it and checks that controllers and notes move the
 * linked parameters. The order matters: each test empties the product folder and stores its map
 * before the first instance is loaded. Events go in through a rendered block, and the result is
 * read back from the plug-in's saved state. The second test also carries the links from one
 * instance to another through that state, and looks at the map file the restore leaves behind.
 */
#include "vst3/HostedPlugin.h"
#include "params/ParamSpec.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace orlo::test;

namespace
{
juce::File mapFile() { return productFolder().getChildFile ("MIDI Map.xml"); }

// The event sits at sample 3 rather than on the block's first sample.
juce::MidiBuffer controller (int channel, int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 3);
    return midi;
}
// A parameter's plain value as the plug-in itself holds it, read from its own state: the host's
// copy of a value the plug-in set only catches up on the message loop.
float ownValue (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto own = ownStateOf (plugin);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize()))
        for (auto* e : xml->getChildWithTagNameIterator ("PARAM"))
            if (e->getStringAttribute ("id") == id)
                return (float) e->getDoubleAttribute ("value");
    // Returned when the state can't be read or has no such id. It lies outside the values expected
    // here, so a missing parameter fails the comparison.
    return -1.0f;
}
} // namespace

TEST (HostedMidiLearn, LinksFromTheMapFileMoveParametersThroughTheHost)
{
    productFolder().deleteRecursively();
    ASSERT_TRUE (productFolder().createDirectory());
    const juce::String stored = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MIDI_MAP version=\"2\">"
                                "<LINK channel=\"3\" cc=\"21\" param=\"form\"/>"
                                "<LINK channel=\"1\" cc=\"22\" param=\"padX\" mode=\"relative-offset\"/></MIDI_MAP>\n";
    ASSERT_TRUE (mapFile().replaceWithData (stored.toRawUTF8(), stored.getNumBytesAsUTF8()));

    auto plugin = loadBuiltVst3();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (mapFile().loadFileAsString(), stored); // read, not rewritten

    renderHosted (*plugin, 512, 512, controller (3, 21, 127));
    EXPECT_NEAR (ownValue (*plugin, "form"), 1.0f, 1e-6f);
    renderHosted (*plugin, 512, 512, controller (3, 21, 0));
    EXPECT_NEAR (ownValue (*plugin, "form"), 0.0f, 1e-6f);
    // The parameter was just brought to 0, so a link that ignored the channel would show up as 1.
    renderHosted (*plugin, 512, 512, controller (2, 21, 127)); // another channel: no link
    EXPECT_NEAR (ownValue (*plugin, "form"), 0.0f, 1e-6f);

    const float x = ownValue (*plugin, "padX");
    // In this relative mode 64 means no movement, and each step away from it is 1/128: 72 adds
    // 8/128, or 0.0625, to where the axis stood.
    renderHosted (*plugin, 512, 512, controller (1, 22, 64 + 8));
    EXPECT_NEAR (ownValue (*plugin, "padX"), x + 8.0f / 128.0f, 1e-5f);
}

TEST (HostedMidiLearn, LinksTravelWithTheStateAndARestoreRewritesTheMapFile)
{
    productFolder().deleteRecursively();
    ASSERT_TRUE (productFolder().createDirectory());
    // Stored without a version on purpose of comparison: the file written after the restore
    // carries version 2.
    const juce::String stored = "<MIDI_MAP><LINK channel=\"2\" cc=\"30\" param=\"depth\" invert=\"1\"/>"
                                "<NOTES><LINK channel=\"2\" cc=\"40\" param=\"zovOn\"/></NOTES></MIDI_MAP>";
    ASSERT_TRUE (mapFile().replaceWithData (stored.toRawUTF8(), stored.getNumBytesAsUTF8()));

    auto first = loadBuiltVst3();
    ASSERT_NE (first, nullptr);
    // Taken while the links from the file are loaded, so the state holds them; the instance is
    // then released before the file is deleted.
    const auto saved = ownStateOf (*first);
    first.reset();

    // Another project's map is on disk now; restoring the saved project brings its links back.
    ASSERT_TRUE (mapFile().deleteFile());
    auto second = loadBuiltVst3();
    ASSERT_NE (second, nullptr);
    renderHosted (*second, 512, 512, controller (2, 30, 127));
    EXPECT_NEAR (ownValue (*second, "depth"), 0.3f, 1e-6f); // no link yet: the default stays

    setOwnState (*second, saved);
    renderHosted (*second, 512, 512, controller (2, 30, 127));
    // The link is inverted, so the full controller value 127 gives 0 instead of 1.
    EXPECT_NEAR (ownValue (*second, "depth"), 0.0f, 1e-6f);
    juce::MidiBuffer key;
    key.addEvent (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 100), 0);
    const float zov = ownValue (*second, "zovOn");
    renderHosted (*second, 512, 512, key);
    // A linked note flips the switch: from 1 it goes to 0, from 0 to 1. The value before is read
    // first, so the check holds for either starting position.
    EXPECT_EQ (ownValue (*second, "zovOn"), zov >= 0.5f ? 0.0f : 1.0f);

    auto xml = juce::parseXML (mapFile());
    ASSERT_NE (xml, nullptr);
    // The old file was deleted, so these links can only have come from the restored state. Parsing
    // and printing again on a single line keeps layout and header out of the comparison.
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MIDI_MAP version=\"2\"><LINK channel=\"2\" cc=\"30\" param=\"depth\" invert=\"1\"/>"
               "<NOTES><LINK channel=\"2\" cc=\"40\" param=\"zovOn\"/></NOTES></MIDI_MAP>");
}
