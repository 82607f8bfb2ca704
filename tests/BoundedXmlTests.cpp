#include "editor/EditorSettings.h"
#include "menus/VoyageFile.h"
#include "pad/PadTemplateFile.h"
#include "platform/BoundedXml.h"
#include "processor/OrloCandelProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (BoundedXml, ProcessingInstructionsOnlyAsTheDeclaration)
{
    const std::pair<const char*, bool> cases[] = {
        { "<?xml version=\"1.0\"?>\n<A b=\"1\"/>", false },
        { "  \r\n<?xml version=\"1.0\"?><A/>", false },
        { "<A b=\"1\"/>", false },
        { "<A>text</A>", false },
        { "<A><?x y?>text</A>", true },         // the shape JUCE's parser never leaves
        { "<?xml version=\"1.0\"?><A><?x?></A>", true },
        { "<?xml version=\"1.0\"", true },       // a declaration that never closes
        { "<A b=\"&lt;?\"/>", false },
    };
    for (auto [text, stray] : cases)
        EXPECT_EQ (orlo::hasStrayProcessingInstruction (text), stray) << text;

    EXPECT_EQ (orlo::parseBoundedXml (juce::String ("<A><?x y?>text</A>")), nullptr);
    auto fine = orlo::parseBoundedXml (juce::String ("<?xml version=\"1.0\"?><A b=\"2\"/>"));
    ASSERT_NE (fine, nullptr);
    EXPECT_EQ (fine->getIntAttribute ("b"), 2);
}

TEST (BoundedXml, APresetFileThatOnceHungTheParserIsRefused)
{
    // Found by fuzzing readPresetFile: a processing instruction inside an element sent JUCE 7's
    // parser round the same characters for ever.
    const juce::File file (juce::String (ORLO_TEST_FIXTURES) + "/preset-stray-processing-instruction.candel");
    ASSERT_TRUE (file.existsAsFile());
    OrloCandelProcessor p;
    EXPECT_FALSE (p.readPresetFile (file).has_value());
}

// Each case is checked as the bytes stand and, for the well-formed ones that end in a sequence of
// several bytes, cut short of each of those bytes: the bytes past the cut complete the sequence, so a
// check that reads beyond its size finds them there and wrongly passes, in any build.
TEST (BoundedXml, Utf8IsCheckedWithinItsSizeOnly)
{
    struct Case { const char* what; std::string bytes; bool wellFormed; };
    const Case cases[] = {
        { "plain", "abc", true },
        { "two bytes", "caf\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "a\xf0\x9f\x98\x80", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "stray continuation", "a\x80", false },
        { "overlong two", "\xc0\x80", false },
        { "overlong three", "\xe0\x80\x80", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "no such lead", "\xf5\x80\x80\x80", false },
        { "lead then ASCII", "\xc3" "a", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (orlo::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed);
        if (! c.wellFormed)
            continue;
        size_t lead = c.bytes.size();
        while (lead > 0 && (static_cast<unsigned char> (c.bytes[lead - 1]) & 0xc0) == 0x80)
            --lead;
        if (lead == c.bytes.size())
            continue;
        for (size_t cut = lead; cut < c.bytes.size(); ++cut)
            EXPECT_FALSE (orlo::isWellFormedUtf8 (c.bytes.data(), cut)) << "cut at " << cut;
    }
}

namespace
{
juce::String nested (int depth, const juce::String& innermost = {})
{
    juce::String s;
    for (int i = 0; i < depth; ++i)
        s << "<N>";
    s << innermost;
    for (int i = 0; i < depth; ++i)
        s << "</N>";
    return s;
}
} // namespace

// JUCE's parser expands the entities a DOCTYPE declares, and recursed until the stack overflowed on
// one that names itself: nothing this program writes declares anything, so only XML's own five
// entities and numeric references to a character get through.
TEST (BoundedXml, DeclarationsAndEntityReferencesAreRefused)
{
    const std::pair<const char*, bool> cases[] = {
        { "<!DOCTYPE A><A/>", false },
        { "<?xml version=\"1.0\"?>\n<!DOCTYPE A [<!ENTITY e \"x\">]><A b=\"&e;\"/>", false },
        { "<!-- first --><!DOCTYPE A><A/>", false },
        { "<A><!ENTITY e \"x\"></A>", false },
        { "<A><!ELEMENT A ANY></A>", false },
        { "<A>&e;</A>", false },
        { "<A b=\"&e;\"/>", false },
        { "<A b='&AMP;'/>", false },
        { "<A>fish & chips</A>", false },
        { "<A>&amp</A>", false },
        { "<A>&#;</A>", false },
        { "<A>&#x;</A>", false },
        { "<A>&#x", false },                   // JUCE's parser reads past the end of this text
        { "<A>&#1a;</A>", false },
        { "<A>&#0;</A>", false },
        { "<A>&#x200000;</A>", false },        // past what a string holds
        { "<A>&#2097152;</A>", false },
        { "<A>&#0000000000065;</A>", false },  // more digits than JUCE's parser reads
        // A tag JUCE's parser gives up on: it reads what follows as text, and expands it there.
        { "<R><A b<\"x\" c&#x", false },
        { "<R><A b>&#x</A></R>", false },
        { "<R><A b=c>&amp;</A></R>", false },
        { "<R><A \"&#x\"/></R>", false },
        { "<R><A b=\"1\"/ >&amp;</R>", false },
        { "<R><>&#x</R>", false },
        { "< R\n  b = \"1\"\tc='&amp;'  >x</R >", true },
        { "<A b=\"&amp;&lt;&gt;&quot;&apos;\">&#65;&#x41;&#xe9;&#1114111;&#000000000065;</A>", true },
        // What JUCE writes for a file name that is not UTF-8: surrogates and characters past U+10FFFF.
        { "<A b=\"&#55423;&#xD800;&#1114112;&#2097151;\">&#xdfff;</A>", true },
        { "<!-- a & b, <!DOCTYPE --><A/>", true },
        { "<A><![CDATA[&e; <!DOCTYPE A>]]></A>", true },
        { "<A></A>", true },
    };
    for (auto [text, accepted] : cases)
        EXPECT_EQ (orlo::parseBoundedXml (juce::String (text)) != nullptr, accepted) << text;

    // Whatever JUCE's writer escapes reads back: controls, quotes, markup and characters of every size.
    juce::String value;
    const juce::juce_wchar chars[] = { 1, 9, 10, 13, 31, '&', '<', '>', '"', '\'', 0xe9, 0x20ac, 0x1f600 };
    for (auto c : chars)
        value << juce::String::charToString (c);
    const auto text = value.removeCharacters ("\r"); // a text's CR reads as a line end
    juce::XmlElement written ("A");
    written.setAttribute ("b", value);
    written.addTextElement (text);
    const auto read = orlo::parseBoundedXml (written.toString());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("b"), value);
    EXPECT_EQ (read->getAllSubText(), text);
}

TEST (BoundedXml, NestingStopsAtSixtyFourLevels)
{
    EXPECT_NE (orlo::parseBoundedXml (nested (64)), nullptr);
    EXPECT_NE (orlo::parseBoundedXml (nested (64, "<E/>")), nullptr); // an empty element opens no level
    EXPECT_EQ (orlo::parseBoundedXml (nested (65)), nullptr);
    EXPECT_EQ (orlo::parseBoundedXml (nested (64, "<E a=\"/\">x</E>")), nullptr);
    // A closing tag gives its level back: siblings side by side are one level, however many.
    EXPECT_NE (orlo::parseBoundedXml ("<R>" + juce::String::repeatedString ("<E>x</E>", 100) + "</R>"), nullptr);

    // Nesting hidden behind a tag JUCE's parser gives up on ("b" with no "="): it reads the elements
    // that follow as children, as deep as they go.
    juce::String hidden ("<R><A b<\"");
    for (int i = 0; i < 100000; ++i)
        hidden << "<B>";
    EXPECT_EQ (orlo::parseBoundedXml (hidden), nullptr);
}

// JUCE pools every attribute and element name for the whole process, at a cost that grows with the
// pool: the count of attributes and of distinct names is bounded before the parse.
TEST (BoundedXml, AttributesAndDistinctNamesAreBounded)
{
    // Distinct names: the root's, then element and attribute names in turn.
    auto withNames = [] (int count)
    {
        juce::String s = "<R>";
        for (int i = 1; i + 1 < count; i += 2)
            s << "<e" << i << " a" << i << "=\"1\"/>";
        if (count % 2 == 0)
            s << "<R z=\"1\"/>";
        return s + "</R>";
    };
    EXPECT_NE (orlo::parseBoundedXml (withNames (orlo::maxXmlNames)), nullptr);
    EXPECT_EQ (orlo::parseBoundedXml (withNames (orlo::maxXmlNames + 1)), nullptr);

    // Attributes under a few names, as a full MIDI map has them, ten to an element.
    auto withAttributes = [] (int count)
    {
        juce::MemoryOutputStream s;
        s << "<R>";
        for (int i = 0; i < count / 10; ++i)
            s << "<L a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" j=\"\"/>";
        for (int i = 0; i < count % 10; ++i)
            s << "<L a=\"\"/>";
        s << "</R>";
        return s.toString();
    };
    const auto most = orlo::parseBoundedXml (withAttributes (orlo::maxXmlAttributes));
    ASSERT_NE (most, nullptr);
    EXPECT_EQ (most->getNumChildElements(), orlo::maxXmlAttributes / 10);
    EXPECT_EQ (orlo::parseBoundedXml (withAttributes (orlo::maxXmlAttributes + 1)), nullptr);
}

namespace
{
juce::File mapFile() { return orlo::test::productFolder().getChildFile ("MIDI Map.xml"); }

juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (juce::File (ORLO_TEST_FIXTURES).getChildFile (name).loadFileAsData (bytes)) << name;
    return bytes;
}

// A file of exactly `size` bytes: the text, then zeros in a hole that takes no room on disk.
void writeSparse (const juce::File& file, const juce::String& text, juce::int64 size)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out << text;
    ASSERT_TRUE (out.setPosition (size - 1));
    out.writeByte (0);
}
} // namespace

// 138 bytes whose DOCTYPE declares an entity that names itself: JUCE's parser recursed on it until
// the stack overflowed, in whichever reader met it first.
TEST (BoundedXml, AnEntityThatNamesItselfIsRefusedByEveryReader)
{
    const auto bytes = fixture ("xml-entity-names-itself.xml");
    ASSERT_LT (bytes.getSize(), 151u);
    const auto folder = orlo::test::testHome().getChildFile ("entities");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    auto written = [&] (const juce::File& f)
    {
        EXPECT_TRUE (f.getParentDirectory().createDirectory() && f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    };

    OrloCandelProcessor p;
    EXPECT_FALSE (p.readPresetFile (written (folder.getChildFile ("x.candel"))).has_value());
    EXPECT_TRUE (orlo::candel::ui::loadVoyageFile (p, written (folder.getChildFile ("x.voyage"))).endsWith ("NOT A VOYAGE"));
    auto status = orlo::pad::TemplateFileStatus::read;
    orlo::pad::readPadTemplates (written (folder.getChildFile ("Pad Templates.xml")), &status);
    EXPECT_EQ (status, orlo::pad::TemplateFileStatus::unreadable);
    orlo::candel::ui::SettingsFile settings (written (folder.getChildFile ("x.settings")),
                                             orlo::candel::ui::editorSettingsOptions());
    EXPECT_EQ (settings.getAllProperties().size(), 0);

    // In a host's state block, wrapped as the processor wraps its own.
    juce::MemoryBlock before, block, after;
    p.getStateInformation (before);
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) bytes.getSize() + 1);
    out.write (bytes.getData(), bytes.getSize());
    out.writeByte (0);
    out.flush();
    p.setStateInformation (block.getData(), (int) block.getSize());
    p.getStateInformation (after);
    EXPECT_EQ (after, before);

    // As "MIDI Map.xml", read by every new instance.
    written (mapFile());
    {
        OrloCandelProcessor next;
        EXPECT_TRUE (next.midiMap->listLinks().empty());
    }
    mapFile().deleteFile();
    folder.deleteRecursively();
}

// Files larger than the bound are refused unread: one byte more than the bound, where the text up to
// the first zero byte would read well, gives nothing; the bound itself still reads.
TEST (BoundedXml, AFileOverTheSizeBoundIsNotRead)
{
    const auto limit = (juce::int64) orlo::maxXmlBytes;
    const auto folder = orlo::test::testHome().getChildFile ("large");
    OrloCandelProcessor p;
    for (const auto size : { limit, limit + 1 })
    {
        SCOPED_TRACE (size);
        const bool read = size <= limit;
        const auto preset = folder.getChildFile ("large.candel");
        writeSparse (preset, "<ORLO_CANDEL><PARAM id=\"form\" value=\"1\"/></ORLO_CANDEL>", size);
        EXPECT_EQ (preset.getSize(), size);
        EXPECT_EQ (p.readPresetFile (preset).has_value(), read);

        const auto voyage = folder.getChildFile ("large.voyage");
        writeSparse (voyage, "<BITACORA vaivenRoute=\"2\"/>", size);
        EXPECT_EQ (orlo::candel::ui::loadVoyageFile (p, voyage).endsWith ("NOT A VOYAGE"), ! read);

        writeSparse (mapFile(), "<MIDI_MAP><LINK cc=\"1\" param=\"form\"/></MIDI_MAP>", size);
        OrloCandelProcessor next;
        EXPECT_EQ (next.midiMap->listLinks().size(), read ? 1u : 0u);
        EXPECT_EQ (mapFile().getSize(), size);

        // Bytes from a host's state block, with no zero byte to end the text early.
        std::string text = "<A/>";
        text.resize ((size_t) size, ' ');
        EXPECT_EQ (orlo::parseBoundedXml (text.data(), text.size()) != nullptr, read);
    }
    mapFile().deleteFile();
    folder.deleteRecursively();
}

// Each element costs JUCE's tree and the value tree a node: past the bound, a file is refused by
// every reader before either is made (6,000,000 nested ones took 9 s and 1.3 GB).
TEST (BoundedXml, ElementsAreBoundedInEveryReader)
{
    const auto folder = orlo::test::testHome().getChildFile ("elements");
    ASSERT_TRUE (folder.createDirectory() && mapFile().getParentDirectory().createDirectory());
    OrloCandelProcessor p;
    // The root, one element the reader looks for, and then empty strangers up to `count` elements.
    auto document = [] (const char* root, const char* known, int count)
    {
        return juce::String ("<") + root + ">" + known + juce::String::repeatedString ("<U/>", count - 2) + "</" + root + ">";
    };
    for (const int count : { orlo::maxXmlElements, orlo::maxXmlElements + 1 })
    {
        SCOPED_TRACE (count);
        const bool read = count <= orlo::maxXmlElements;
        const auto preset = folder.getChildFile ("many.candel");
        ASSERT_TRUE (preset.replaceWithText (document ("ORLO_CANDEL", "<PARAM id=\"form\" value=\"1\"/>", count)));
        EXPECT_EQ (p.readPresetFile (preset).has_value(), read);

        const auto voyage = folder.getChildFile ("many.voyage");
        ASSERT_TRUE (voyage.replaceWithText (document ("BITACORA", "<VAIVEN/>", count)));
        EXPECT_EQ (orlo::candel::ui::loadVoyageFile (p, voyage).endsWith ("NOT A VOYAGE"), ! read);

        ASSERT_TRUE (mapFile().replaceWithText (document ("MIDI_MAP", "<LINK cc=\"1\" param=\"form\"/>", count)));
        {
            OrloCandelProcessor next;
            EXPECT_EQ (next.midiMap->listLinks().size(), read ? 1u : 0u);
        }

        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        const auto text = document ("ORLO_CANDEL", "<MIDI_SETTINGS channel=\"5\"/>", count);
        out.writeInt (0x21324356); // "VC2!"
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        out.flush();
        OrloCandelProcessor host;
        host.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (host.channel.load(), read ? 5 : 0);
    }
    mapFile().deleteFile();
    folder.deleteRecursively();
}

// A file saved as UTF-16 (an editor's "Unicode" choice) reads as the same text in UTF-8 does, in
// either byte order, with its mark or without; one whose surrogates do not pair is refused.
TEST (BoundedXml, AFileInUtf16IsRead)
{
    const auto folder = orlo::test::testHome().getChildFile ("utf16");
    ASSERT_TRUE (folder.createDirectory() && mapFile().getParentDirectory().createDirectory());
    auto utf16 = [] (const juce::String& text, bool bigEndian, bool mark, bool loneSurrogate = false)
    {
        juce::MemoryOutputStream out;
        auto unit = [&] (unsigned u) { out.writeByte ((char) (bigEndian ? u >> 8 : u & 0xff)); out.writeByte ((char) (bigEndian ? u & 0xff : u >> 8)); };
        if (mark)
            unit (0xfeff);
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (unsigned) p.getAndAdvance();
            if (c >= 0x10000)
            {
                unit (0xd800 + ((c - 0x10000) >> 10));
                if (! loneSurrogate)
                    unit (0xdc00 + ((c - 0x10000) & 0x3ff));
            }
            else
                unit (c);
        }
        return out.getMemoryBlock();
    };
    // A name with a letter of two bytes and one of four in UTF-8.
    const auto name = juce::String::fromUTF8 ("Seraf\xc3\xadn \xf0\x9f\x8c\x8a");
    const auto map = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<MIDI_MAP version=\"2\"><LINK cc=\"7\" param=\"form\"/>"
                     "<CONTROLLER_MAP name=\"" + name + "\"><LINK cc=\"8\" param=\"tint\"/></CONTROLLER_MAP></MIDI_MAP>";
    const auto preset = "<ORLO_CANDEL><PARAM id=\"form\" value=\"1\"/></ORLO_CANDEL>";
    struct Case { bool bigEndian, mark, lone; };
    for (const auto c : { Case { false, true, false }, Case { true, true, false }, Case { false, false, false },
                          Case { true, false, false }, Case { false, true, true } })
    {
        SCOPED_TRACE ((c.bigEndian ? "big-endian" : "little-endian") + juce::String (c.mark ? ", marked" : "")
                      + (c.lone ? ", a lone surrogate" : ""));
        const auto bytes = utf16 (map, c.bigEndian, c.mark, c.lone);
        ASSERT_TRUE (mapFile().replaceWithData (bytes.getData(), bytes.getSize()));
        {
            OrloCandelProcessor next;
            const auto links = next.midiMap->listLinks();
            EXPECT_EQ (links.size(), c.lone ? 0u : 2u);
            EXPECT_EQ (next.midiMap->controllerMapName, c.lone ? juce::String() : name);
        }
        const auto presetFile = folder.getChildFile ("unicode.candel");
        const auto presetBytes = utf16 (preset, c.bigEndian, c.mark);
        ASSERT_TRUE (presetFile.replaceWithData (presetBytes.getData(), presetBytes.getSize()));
        OrloCandelProcessor p;
        EXPECT_TRUE (p.readPresetFile (presetFile).has_value());
    }
    mapFile().deleteFile();
    folder.deleteRecursively();
}
