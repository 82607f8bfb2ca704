/*
 * Checks how a MIDI map is stored as XML and how its file is read, replaced and protected. The
 * stored-form tests pass trees to fromValueTree, whose second argument decides whether the file is
 * written too, then compare listLinks and toValueTree with expected text. The file tests put bytes
 * in place before a processor is made, because its constructor reads the file, and then look at
 * the folder after a change or a failed save. All of them work in the one product folder, so each
 * declares a FreshMapFolder ahead of its processors: the folder is emptied before they read it and
 * removed after they are gone.
 */
#include "processor/MidiMap.h"
#include "processor/OrloCandelProcessor.h"
#include "params/UpperCase.h"
#include "support/HangGuard.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
juce::File mapFile() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }

// Deletes the whole product folder, not just the map, so that tests can count the files in it.
// Declare it before a processor: objects are destroyed in reverse order, so the last deletion then
// comes after the processor's end.
struct FreshMapFolder
{
    FreshMapFolder() { orlo::test::productFolder().deleteRecursively(); }
    ~FreshMapFolder() { orlo::test::productFolder().deleteRecursively(); }
};

// Drops the XML header and line breaks, so that a stored form can be compared with a plain
// literal.
juce::String oneLine (const juce::ValueTree& tree)
{
    return tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Gives a link as one short line that names just what differs from the defaults, so an unexpected
// option shows up as extra text. A learned CC 21 on channel 2 reads "cc 2/21 -> " and its target;
// a link from the controller map starts with "map ".
juce::String describe (const MidiLink& l)
{
    // Indexed by the link's source, so the order here must match the source values.
    static const char* sources[] = { "cc", "note", "nrpn" };
    juce::String s;
    s << (l.fromControllerMap ? "map " : "") << sources[l.source] << " " << l.channel << "/" << l.number
      << " -> " << l.target;
    if (l.mode != 0) s << " mode " << l.mode;
    // Limits are shown as whole steps of 1/4095, which avoids comparing floats: 0.50012 comes out
    // as 2048.
    if (l.minimum != 0.0f) s << " min " << juce::roundToInt (l.minimum * 4095.0f);
    if (l.maximum != 1.0f) s << " max " << juce::roundToInt (l.maximum * 4095.0f);
    if (l.invert) s << " invert";
    if (l.pickup) s << " pickup";
    return s;
}

// Keeps the order of listLinks, so the comparisons check the order of the links as well as their
// content.
juce::StringArray describeAll (const MidiMap& m)
{
    juce::StringArray out;
    for (const auto& l : m.listLinks())
        out.add (describe (l));
    return out;
}

// MemoryBlock's own comparison hands memcmp a null pointer for an empty block.
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

// Makes count links on channel 1 with consecutive numbers from first, all to the same parameter,
// so that the entries differ by number alone.
juce::String nrpnLinks (int first, int count)
{
    juce::String s;
    for (int i = first; i < first + count; ++i)
        s << "<LINK channel=\"1\" cc=\"" << i << "\" param=\"form\"/>";
    return s;
}
} // namespace

// Each case loads a stored text, compares the links it gives and the text written from them, then
// loads that text into a second processor to show that writing is stable.
TEST (MidiMapStoredForm, EveryEdgeCaseReadsAndWritesBack)
{
    struct Case
    {
        const char* name;
        juce::String stored;
        // Lines as describe gives them. An action's target is 100000 plus its number, so action 3
        // appears as 100003, and the parameter zovOn is target 0.
        juce::StringArray links;
        juce::String written; // empty: the same as stored
        // False where writing loses something: action -1 becomes target 99999, which is written
        // without a target, so reading it back would skip the link.
        bool readsBackTheSame = true;
    };
    const int form = pid::form;
    const juce::String f (form);
    // Limits are rounded to steps of 1/4095 and written back from the step: 0.5 * 4095 = 2047.5
    // becomes 2048, and 2048 / 4095 is the 0.50012... in the expected text. The largest action is
    // 2147383646: with 100000 added it is 2147483646, and the cell, which holds the target plus
    // one, then reaches the top of a 32-bit int. One more would overflow, so that link is skipped.
    // CC and note numbers are clamped to 0 to 127, NRPN numbers to 16383, channels to 1 to 16.
    const Case cases[] = {
        { "an empty map", "<MIDI_MAP/>", {}, "<MIDI_MAP version=\"2\"/>" },
        { "a learned link writes only its place and target",
          "<MIDI_MAP version=\"2\"><LINK channel=\"2\" cc=\"21\" param=\"form\" max=\"1\" min=\"0\"/></MIDI_MAP>",
          { "cc 2/21 -> " + f }, "<MIDI_MAP version=\"2\"><LINK channel=\"2\" cc=\"21\" param=\"form\"/></MIDI_MAP>" },
        { "max 0.5 is field 2048", "<MIDI_MAP><LINK cc=\"1\" param=\"form\" max=\"0.5\"/></MIDI_MAP>",
          { "cc 1/1 -> " + f + " max 2048" },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"1\" param=\"form\" max=\"0.5001221299171448\"/></MIDI_MAP>" },
        { "mode text is trimmed and lower-cased",
          "<MIDI_MAP><LINK cc=\"1\" param=\"form\" mode=\"  RELATIVE \"/><LINK cc=\"2\" param=\"form\" mode=\"absolute\"/>"
          "<LINK cc=\"3\" param=\"form\" mode=\"binoffset\"/><LINK cc=\"4\" param=\"form\" mode=\"Signed\"/>"
          "<LINK cc=\"5\" param=\"form\" mode=\"fine\"/><LINK cc=\"6\" param=\"form\" mode=\"14-bit\"/>"
          "<LINK cc=\"7\" param=\"form\" mode=\"sideways\"/></MIDI_MAP>",
          { "cc 1/1 -> " + f + " mode 1", "cc 1/2 -> " + f, "cc 1/3 -> " + f + " mode 2", "cc 1/4 -> " + f + " mode 3",
            "cc 1/5 -> " + f + " mode 4", "cc 1/6 -> " + f + " mode 4", "cc 1/7 -> " + f },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"1\" param=\"form\" mode=\"relative-twos\"/>"
          "<LINK channel=\"1\" cc=\"2\" param=\"form\"/><LINK channel=\"1\" cc=\"3\" param=\"form\" mode=\"relative-offset\"/>"
          "<LINK channel=\"1\" cc=\"4\" param=\"form\" mode=\"relative-signbit\"/><LINK channel=\"1\" cc=\"5\" param=\"form\" mode=\"14bit\"/>"
          "<LINK channel=\"1\" cc=\"6\" param=\"form\" mode=\"14bit\"/><LINK channel=\"1\" cc=\"7\" param=\"form\"/></MIDI_MAP>" },
        { "a source in capitals is not recognised",
          "<MIDI_MAP><CONTROLLER_MAP name=\"DESK\"><LINK cc=\"9\" param=\"form\" source=\"NOTE\"/>"
          "<LINK cc=\"10\" param=\"form\" source=\"note \"/></CONTROLLER_MAP></MIDI_MAP>",
          { "map cc 1/9 -> " + f, "map cc 1/10 -> " + f },
          "<MIDI_MAP version=\"2\"><CONTROLLER_MAP name=\"DESK\"><LINK channel=\"1\" cc=\"9\" param=\"form\"/>"
          "<LINK channel=\"1\" cc=\"10\" param=\"form\"/></CONTROLLER_MAP></MIDI_MAP>" },
        { "action wins over param", "<MIDI_MAP><LINK cc=\"1\" param=\"form\" action=\"3\"/></MIDI_MAP>",
          { "cc 1/1 -> 100003" }, "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"1\" action=\"3\"/></MIDI_MAP>" },
        { "channels and numbers are clamped",
          "<MIDI_MAP><LINK channel=\"0\" cc=\"200\" param=\"form\"/><LINK channel=\"17\" cc=\"-5\" param=\"form\"/>"
          "<NOTES><LINK channel=\"3\" cc=\"200\" param=\"zovOn\"/></NOTES>"
          "<NRPNS><LINK channel=\"1\" cc=\"200\" param=\"form\"/><LINK channel=\"1\" cc=\"20000\" param=\"form\"/></NRPNS></MIDI_MAP>",
          { "cc 1/127 -> " + f, "cc 16/0 -> " + f, "note 3/127 -> 0", "nrpn 1/200 -> " + f, "nrpn 1/16383 -> " + f },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"127\" param=\"form\"/><LINK channel=\"16\" cc=\"0\" param=\"form\"/>"
          "<NOTES><LINK channel=\"3\" cc=\"127\" param=\"zovOn\"/></NOTES>"
          "<NRPNS><LINK channel=\"1\" cc=\"200\" param=\"form\"/><LINK channel=\"1\" cc=\"16383\" param=\"form\"/></NRPNS></MIDI_MAP>" },
        { "an NRPN inside NOTES is written back inside NRPNS",
          "<MIDI_MAP><NOTES><LINK channel=\"2\" cc=\"300\" param=\"form\" source=\"nrpn\" min=\"0.25\"/></NOTES></MIDI_MAP>",
          { "nrpn 2/300 -> " + f + " min 1024" },
          "<MIDI_MAP version=\"2\"><NRPNS><LINK channel=\"2\" cc=\"300\" param=\"form\" min=\"0.2500610649585724\"/></NRPNS></MIDI_MAP>" },
        { "options on a note link are dropped",
          "<MIDI_MAP><NOTES><LINK cc=\"60\" param=\"zovOn\" mode=\"14bit\" min=\"0.2\" max=\"0.4\" invert=\"1\" pickup=\"1\"/></NOTES></MIDI_MAP>",
          { "note 1/60 -> 0" }, "<MIDI_MAP version=\"2\"><NOTES><LINK channel=\"1\" cc=\"60\" param=\"zovOn\"/></NOTES></MIDI_MAP>" },
        { "the later of two links on one place wins",
          "<MIDI_MAP><LINK cc=\"5\" param=\"form\"/><LINK cc=\"5\" param=\"depth\" invert=\"yes\" pickup=\"TRUE\"/></MIDI_MAP>",
          { "cc 1/5 -> " + juce::String (pid::depth) + " invert pickup" },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"5\" param=\"depth\" invert=\"1\" pickup=\"1\"/></MIDI_MAP>" },
        { "a controller map without a name still works and is written back",
          "<MIDI_MAP><CONTROLLER_MAP><LINK cc=\"5\" param=\"form\"/><LINK cc=\"6\" param=\"zovOn\" source=\"note\"/></CONTROLLER_MAP></MIDI_MAP>",
          { "map cc 1/5 -> " + f, "map note 1/6 -> 0" },
          "<MIDI_MAP version=\"2\"><CONTROLLER_MAP name=\"\"><LINK channel=\"1\" cc=\"5\" param=\"form\"/>"
          "<LINK channel=\"1\" cc=\"6\" param=\"zovOn\" source=\"note\"/></CONTROLLER_MAP></MIDI_MAP>" },
        { "a controller map whose links are all skipped is dropped",
          "<MIDI_MAP><CONTROLLER_MAP name=\"DESK\"><LINK cc=\"5\" param=\"nothing\"/><OTHER/></CONTROLLER_MAP></MIDI_MAP>", {},
          "<MIDI_MAP version=\"2\"/>" },
        { "a later controller map renames",
          "<MIDI_MAP><CONTROLLER_MAP name=\"A\"><LINK cc=\"5\" param=\"form\"/></CONTROLLER_MAP>"
          "<CONTROLLER_MAP name=\"B\"><LINK cc=\"6\" param=\"form\" source=\"nrpn\" mode=\"offset\"/></CONTROLLER_MAP></MIDI_MAP>",
          { "map cc 1/5 -> " + f, "map nrpn 1/6 -> " + f + " mode 2" },
          "<MIDI_MAP version=\"2\"><CONTROLLER_MAP name=\"B\"><LINK channel=\"1\" cc=\"5\" param=\"form\"/>"
          "<LINK channel=\"1\" cc=\"6\" param=\"form\" mode=\"relative-offset\" source=\"nrpn\"/></CONTROLLER_MAP></MIDI_MAP>" },
        { "unknown, misspelt and targetless links are skipped",
          "<MIDI_MAP><LINK cc=\"1\" param=\"Form\"/><LINK cc=\"2\"/><LINK cc=\"3\" action=\"-100001\"/><OTHER cc=\"4\" param=\"form\"/>"
          "<NOTES><OTHER/><LINK cc=\"5\" param=\"nope\"/></NOTES></MIDI_MAP>", {}, "<MIDI_MAP version=\"2\"/>" },
        { "action numbers beyond what a table cell holds are skipped, not wrapped",
          "<MIDI_MAP><LINK cc=\"1\" action=\"2147483647\"/><LINK cc=\"2\" action=\"2147383647\"/><LINK cc=\"3\" action=\"2147383646\"/>"
          "<LINK cc=\"4\" action=\"99999999999999999999\"/><LINK cc=\"5\" action=\"40\"/></MIDI_MAP>",
          { "cc 1/3 -> 2147483646", "cc 1/5 -> 100040" },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"3\" action=\"2147383646\"/><LINK channel=\"1\" cc=\"5\" action=\"40\"/></MIDI_MAP>" },
        { "an action below 0 lists but has no name to write",
          "<MIDI_MAP><LINK cc=\"1\" action=\"-1\"/></MIDI_MAP>", { "cc 1/1 -> 99999" },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"1\"/></MIDI_MAP>", false },
        // Minimum and maximum both 0 make the option word 0, which stands for the defaults.
        { "minimum and maximum are clamped by the quantisation",
          "<MIDI_MAP><LINK cc=\"1\" param=\"padZ\" min=\"-3\" max=\"7\"/><LINK cc=\"2\" param=\"padW\" min=\"1\" max=\"0\"/>"
          "<LINK cc=\"3\" param=\"form\" min=\"text\" max=\"nan\"/></MIDI_MAP>",
          { "cc 1/1 -> 120", "cc 1/2 -> 121 min 4095 max 0", "cc 1/3 -> " + f },
          "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"1\" param=\"padZ\"/><LINK channel=\"1\" cc=\"2\" param=\"padW\" min=\"1.0\" max=\"0.0\"/>"
          "<LINK channel=\"1\" cc=\"3\" param=\"form\"/></MIDI_MAP>" },
        { "the 129th NRPN of a set is skipped; the controller map has its own entries",
          "<MIDI_MAP><NRPNS>" + nrpnLinks (0, 130) + "</NRPNS><CONTROLLER_MAP name=\"M\"><LINK channel=\"1\" cc=\"5\" param=\"form\" source=\"nrpn\"/>"
          "</CONTROLLER_MAP><NRPNS><LINK channel=\"1\" cc=\"3\" param=\"depth\"/></NRPNS></MIDI_MAP>",
          {}, {} },
    };

    for (const auto& c : cases)
    {
        // A new folder and processor for each case, so that no link or file carries over from the
        // one before.
        FreshMapFolder fresh;
        OrloCandelProcessor p;
        auto& m = *p.midiMap;
        const auto xml = juce::parseXML (c.stored);
        // Stops at a case whose text is not XML, which would otherwise pass for one that loads
        // nothing.
        ASSERT_NE (xml, nullptr) << c.name;
        // With false the map is loaded into memory alone, and the next check confirms that no file
        // appeared.
        m.fromValueTree (juce::ValueTree::fromXml (*xml), false);
        EXPECT_FALSE (mapFile().exists()) << c.name;

        // Checked by hand, since its list would be long; the case is picked by the start of its
        // name, so keep that when renaming it. Of the 130 NRPNs offered, numbers 0 to 127 fill the
        // set and 128 and 129 are skipped. The later link for number 3 still gets in, because it
        // replaces an entry and needs no new one. The controller map's link is the 129th in the
        // list, and nrpnLinkCount counts both sets together.
        if (juce::String (c.name).startsWith ("the 129th"))
        {
            const auto links = m.listLinks();
            ASSERT_EQ (links.size(), 129u) << c.name;
            EXPECT_EQ (links[127].number, 127);
            EXPECT_EQ (links[127].target, pid::form);
            EXPECT_EQ (links[3].target, pid::depth) << "a stored key is replaced in place";
            EXPECT_EQ (links[128].number, 5);
            EXPECT_TRUE (links[128].fromControllerMap);
            EXPECT_EQ (m.nrpnLinkCount.load(), 129);
            continue;
        }
        EXPECT_EQ (describeAll (m).joinIntoString ("\n"), c.links.joinIntoString ("\n")) << c.name;
        const auto written = oneLine (m.toValueTree());
        EXPECT_EQ (written, c.written.isEmpty() ? c.stored : c.written) << c.name;

        // What is written reads back as the same links, and writes the same again.
        if (! c.readsBackTheSame)
            continue;
        // A second processor takes the written tree directly, so the result cannot come from links
        // still held by the first.
        OrloCandelProcessor again;
        again.midiMap->fromValueTree (m.toValueTree(), false);
        EXPECT_EQ (describeAll (*again.midiMap), describeAll (m)) << c.name;
        EXPECT_EQ (oneLine (again.midiMap->toValueTree()), written) << c.name;
    }
}

// A tree with another root, or an invalid one, must be turned away before anything is cleared,
// counted or saved. An empty MIDI_MAP is different: it is a real map, so it clears the links and
// counts as a load.
TEST (MidiMapStoredForm, OtherTreesAreIgnoredAndEveryLoadIsANewGeneration)
{
    FreshMapFolder fresh;
    OrloCandelProcessor p;
    auto& m = *p.midiMap;
    m.fromValueTree (juce::ValueTree::fromXml ("<MIDI_MAP><LINK cc=\"1\" param=\"form\"/></MIDI_MAP>"), false);
    EXPECT_EQ (m.mapGeneration.load(), 1);
    // Saving is asked for here and on the next line, so the missing file shows that a refused tree
    // does not get as far as the save.
    m.fromValueTree (juce::ValueTree::fromXml ("<ORLO_CANDEL><LINK cc=\"2\" param=\"form\"/></ORLO_CANDEL>"), true);
    m.fromValueTree ({}, true);
    EXPECT_EQ (m.listLinks().size(), 1u);
    EXPECT_EQ (m.mapGeneration.load(), 1);
    EXPECT_FALSE (mapFile().exists());

    m.fromValueTree (juce::ValueTree::fromXml ("<MIDI_MAP/>"), true);
    EXPECT_TRUE (m.listLinks().empty());
    EXPECT_EQ (m.mapGeneration.load(), 2);
    EXPECT_TRUE (mapFile().existsAsFile()); // a restore writes what it restored
}

// A controller map's name is kept no longer than any name the instrument keeps: a hostile one is
// not held and written back at every save.
TEST (MidiMapStoredForm, AControllerMapNameIsCutToTheBound)
{
    FreshMapFolder fresh;
    OrloCandelProcessor p;
    // Must stay longer than maxNameLength, or the test would not see a cut.
    const auto longName = juce::String::repeatedString ("k", 100000);
    p.midiMap->fromValueTree (juce::ValueTree::fromXml ("<MIDI_MAP><CONTROLLER_MAP name=\"" + longName
                                                        + "\"><LINK cc=\"1\" param=\"form\"/></CONTROLLER_MAP></MIDI_MAP>"), false);
    EXPECT_EQ (p.midiMap->controllerMapName, longName.substring (0, orlo::maxNameLength));
}

// Compares the file with a stored copy, so a change in attribute order, number format, indentation
// or line ends shows up even when the map would still read back the same. A deliberate change of
// format needs a new fixture.
TEST (MidiMapStoredForm, WrittenFileMatchesItsFixtureByteForByte)
{
    FreshMapFolder fresh;
    OrloCandelProcessor p;
    auto& m = *p.midiMap;
    // Mixes the kinds of link: plain and with all options, to parameters and to actions, in the
    // learned set and in the controller map. The name holds an ampersand, to cover escaping.
    const auto xml = juce::parseXML (
        "<MIDI_MAP><LINK channel=\"1\" cc=\"7\" param=\"output\"/>"
        "<LINK channel=\"2\" cc=\"1\" param=\"spaceMix\" mode=\"14bit\" min=\"0.1\" max=\"0.9\" invert=\"1\" pickup=\"1\"/>"
        "<LINK channel=\"16\" cc=\"64\" action=\"3\"/>"
        "<NOTES><LINK channel=\"10\" cc=\"36\" action=\"0\"/><LINK channel=\"10\" cc=\"38\" param=\"zovOn\"/></NOTES>"
        "<NRPNS><LINK channel=\"3\" cc=\"1000\" param=\"padX\" mode=\"relative-signbit\"/></NRPNS>"
        "<CONTROLLER_MAP name=\"DESK &amp; PEDALS\"><LINK channel=\"1\" cc=\"74\" param=\"tint\"/>"
        "<LINK channel=\"1\" cc=\"60\" action=\"4\" source=\"note\"/>"
        "<LINK channel=\"5\" cc=\"16383\" param=\"depth\" source=\"nrpn\" max=\"0.5\"/></CONTROLLER_MAP></MIDI_MAP>");
    m.fromValueTree (juce::ValueTree::fromXml (*xml), true);

    juce::MemoryBlock written, fixture;
    ASSERT_TRUE (mapFile().loadFileAsData (written));
    ASSERT_TRUE (juce::File (ORLO_TEST_FIXTURES).getChildFile ("midi-map-written.xml").loadFileAsData (fixture));
    EXPECT_EQ (written, fixture) << written.toString();
    // The map is the sole entry, so saving left no temporary file behind.
    EXPECT_EQ (mapFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Reading must not alter the file, whatever it holds. For each content, one processor is made and
// destroyed with the file unchanged; then another makes a change, which replaces the file and puts
// a copy aside if it held something that was not a map.
TEST (MidiMapFile, ReadAtConstructionAndLeftAloneUntilAChange)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        // How many links the constructor should find. A file that cannot be read as a whole gives
        // 0, even where a good link stands before the fault.
        size_t links;
        bool keptAside = true; // holds no map, so the first save keeps a copy of it
    };
    // Takes the UTF-8 bytes without the terminating zero, so the file holds just the text.
    auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    const juce::String good = "<?xml version=\"1.0\"?>\n<MIDI_MAP>\n  <LINK channel='1' cc='7' param='output'/>\n"
                              "  <NOTES><LINK cc='36' action='0'/></NOTES>\n</MIDI_MAP>\n";
    // 40000 links fall on 16 * 128 = 2048 places, each written over many times: link 2049 is on
    // channel 1, CC 1, like link 1. The last link of the file goes to that place too, with another
    // target, to show that reading went on to the end.
    juce::MemoryBlock enormous;
    {
        // The stream has to be destroyed before the block is used, because only then is the block
        // trimmed to the length written.
        juce::MemoryOutputStream out (enormous, false);
        out << "<MIDI_MAP>";
        for (int i = 0; i < 40000; ++i)
            out << "<LINK channel=\"" << (i / 128 % 16 + 1) << "\" cc=\"" << (i % 128) << "\" param=\"form\" min=\"0." << i << "\"/>\n";
        out << "<LINK channel=\"1\" cc=\"1\" param=\"depth\"/></MIDI_MAP>";
    }
    std::string deep = "<MIDI_MAP><LINK cc=\"1\" param=\"form\"/>";
    // Each opening tag is 7 bytes, so this reserves about 1.4 MB once and the loop need not move
    // the string as it grows.
    deep.reserve (deep.size() + 200000 * 7);
    for (int i = 0; i < 200000; ++i)
        deep += "<NOTES>";
    const juce::MemoryBlock nested (deep.data(), deep.size());
    juce::MemoryBlock brokenUtf8 = text ("<MIDI_MAP><LINK cc=\"1\" param=\"form\" mode=\"");
    brokenUtf8.append ("\xe2\x82\xf0\xc3", 4);
    brokenUtf8.append ("\"/></MIDI_MAP>", 13);
    juce::MemoryBlock binary;
    // Copies the first byte of the counter, which on a little-endian machine runs through 0 to 255
    // sixteen times, zero bytes included.
    for (int i = 0; i < 4096; ++i)
        binary.append (&i, 1);

    // In Latin-1 the byte e9 is a whole letter, but in UTF-8 it begins a sequence of three, and
    // the quote after it cannot continue one. It is appended as a raw byte so that no string
    // conversion turns it into valid UTF-8.
    juce::MemoryBlock latin1 = text ("<MIDI_MAP><LINK cc=\"1\" param=\"form\" name=\"caf");
    latin1.append ("\xe9\"/></MIDI_MAP>", 15);

    // Two contents besides the well-formed one need no copy kept: the empty file has nothing to
    // lose, and the enormous one is a readable map.
    const Case cases[] = {
        { "well formed", text (good), 2, false },
        { "empty", {}, 0, false },
        { "truncated", text (good.substring (0, good.length() - 30)), 0 },
        { "malformed", text ("<MIDI_MAP><LINK cc=\"1\" param=\"form\"></MIDI_MAP>"), 0 },
        { "another root", text ("<ORLO_CANDEL><LINK cc=\"1\" param=\"form\"/></ORLO_CANDEL>"), 0 },
        { "binary", binary, 0 },
        { "nested deeper than any map", nested, 0 },
        { "broken UTF-8", brokenUtf8, 0 },
        { "Latin-1", latin1, 0 },
        { "a stray processing instruction", text ("<MIDI_MAP><LINK cc=\"1\" param=\"form\"/><?x?>a</MIDI_MAP>"), 0 },
        { "an entity declared", text ("<!DOCTYPE MIDI_MAP [<!ENTITY f \"form\">]><MIDI_MAP><LINK cc=\"1\" param=\"&f;\"/></MIDI_MAP>"), 0 },
        { "enormous", enormous, 2048, false },
    };

    for (const auto& c : cases)
    {
        FreshMapFolder fresh;
        ASSERT_TRUE (mapFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (c.bytes.isEmpty() ? mapFile().create().wasOk() // replaceWithData would delete it
                                       : mapFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        // Taken before a processor exists, so that a rewrite with the very same bytes can still
        // show as a newer time.
        const auto modified = mapFile().getLastModificationTime();
        {
            // Lives in its own block so that the checks below come after its destructor, and would
            // catch a write made on closing too.
            OrloCandelProcessor p;
            EXPECT_EQ (p.midiMap->listLinks().size(), c.links) << c.name;
            if (juce::String (c.name) == "enormous")
                EXPECT_EQ (p.midiMap->listLinks()[1].target, pid::depth);
        }
        juce::MemoryBlock after;
        mapFile().loadFileAsData (after);
        EXPECT_TRUE (sameBytes (after, c.bytes)) << c.name;
        EXPECT_EQ (mapFile().getLastModificationTime(), modified) << c.name;
        EXPECT_EQ (mapFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << c.name;

        // The first change writes a whole map in place of whatever was there, keeping a file that
        // held no map beside it, once.
        OrloCandelProcessor p;
        // True is expected even where the map has no link to this parameter, as with the empty
        // file, and the file is written all the same.
        EXPECT_TRUE (p.midiMap->forgetTarget (pid::output)) << c.name;
        // The note is the tail of a status line and reports the copy put aside by this save.
        EXPECT_EQ (p.midiMap->takeSaveNote (true),
                   c.keptAside ? "  |  THE UNREADABLE MAP IS KEPT AS MIDI MAP.UNREADABLE.XML" : "") << c.name;
        // Parsing the file again shows that a complete map stands there, with nothing left of the
        // old bytes.
        auto xml = juce::parseXML (mapFile());
        ASSERT_NE (xml, nullptr) << c.name;
        EXPECT_TRUE (xml->hasTagName ("MIDI_MAP")) << c.name;
        const auto kept = mapFile().getSiblingFile ("MIDI Map.unreadable.xml");
        EXPECT_EQ (kept.existsAsFile(), c.keptAside) << c.name;
        if (c.keptAside)
        {
            juce::MemoryBlock copy;
            kept.loadFileAsData (copy);
            EXPECT_TRUE (sameBytes (copy, c.bytes)) << c.name;
        }
        // A second save finds a proper map in place, so it makes no further copy and leaves no
        // note: the folder holds the map and at most the one copy.
        p.midiMap->forgetAll();
        EXPECT_EQ (p.midiMap->takeSaveNote (true), "") << c.name;
        EXPECT_EQ (mapFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories),
                   c.keptAside ? 2 : 1) << c.name;
    }
}

// Opening a named pipe for reading waits until something opens it for writing, which here nothing
// does. The constructor must therefore notice that this is no ordinary file and start with an
// empty map.
TEST (MidiMapFile, ANamedPipeInItsPlaceIsNotOpened)
{
    FreshMapFolder fresh;
    ASSERT_TRUE (orlo::test::makeNamedPipe (mapFile()));
    {
        // Declared before the processor, so it is still watching while the processor is destroyed.
        const orlo::test::HangGuard guard ("making a processor beside a named pipe", std::chrono::seconds (20));
        OrloCandelProcessor p;
        EXPECT_TRUE (p.midiMap->listLinks().empty());
    }
    mapFile().deleteFile();
}

TEST (MidiMapFile, ASaveThatCannotCompleteLeavesNoTrace)
{
    // A map the disk has no room for: the previous file stays whole, and neither a partial map nor
    // a temporary file is left beside it.
    {
        FreshMapFolder fresh;
        OrloCandelProcessor p;
        p.midiMap->fromValueTree (juce::ValueTree::fromXml ("<MIDI_MAP><LINK cc=\"1\" param=\"form\"/></MIDI_MAP>"), true);
        // Read before the limit is set, and checked for its link, so that the later comparison is
        // not between two empty strings.
        const auto previous = mapFile().loadFileAsString();
        ASSERT_TRUE (previous.contains ("form"));

        // A hundred links come to well over 2000 bytes, far more than the old file and the 64
        // bytes to spare.
        juce::String larger = "<MIDI_MAP>";
        for (int cc = 0; cc < 100; ++cc)
            larger << "<LINK cc=\"" << cc << "\" param=\"depth\"/>";
        larger << "</MIDI_MAP>";
        {
            // The limit lets a write begin but not finish, which is when a partial file could be
            // left. It ends with the block, so the checks run without it.
            orlo::test::ScopedFileSizeLimit limit ((rlim_t) previous.getNumBytesAsUTF8() + 64);
            p.midiMap->fromValueTree (juce::ValueTree::fromXml (larger), true);
        }
        EXPECT_EQ (p.midiMap->listLinks().size(), 100u); // the map itself took the change
        EXPECT_EQ (mapFile().loadFileAsString(), previous);
        EXPECT_EQ (mapFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    // The second failure comes earlier: no folder, so there is nowhere to put even a temporary
    // file.
    FreshMapFolder fresh;
    // A file where the product folder should be: the folder cannot be made.
    orlo::test::productFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (orlo::test::productFolder().replaceWithText ("in the way"));
    OrloCandelProcessor p;
    // Forgetting tries to save. It must not remove or overwrite the file that stands in the
    // folder's place.
    p.midiMap->forgetAll();
    EXPECT_TRUE (orlo::test::productFolder().existsAsFile());
    EXPECT_EQ (orlo::test::productFolder().loadFileAsString(), "in the way");
    orlo::test::productFolder().deleteFile();
}
