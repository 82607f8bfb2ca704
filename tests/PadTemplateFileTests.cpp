/*
 * Checks that pad templates survive the trip to an XML file and back, and that damaged files,
 * blocked paths and interrupted saves are reported without losing what was stored. The fixture
 * gives each test its own folder, sample() builds templates and expectSame() compares them after
 * reading. The reader is driven both from a file and from bytes in memory, and its status tells a
 * list that was read as empty from a file that is missing or unreadable. The last test goes
 * through a processor's pad engine instead, so it works in the product folder and has to clear
 * that up itself.
 */
#include "pad/PadTemplateFile.h"
#include "params/UpperCase.h"
#include "processor/OrloCandelProcessor.h"
#include "support/HangGuard.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace orlo::pad;

namespace
{
// A fresh folder of its own inside the temporary home for every test.
class TemplateFileTest : public ::testing::Test
{
protected:
    // Only the outer folder is made here. The "ORLO CANDEL" folder inside it stays absent, so the
    // first save in a test also has to create it, and tests that put raw text in the file create
    // it themselves.
    TemplateFileTest() { folder.createDirectory(); }
    ~TemplateFileTest() override { folder.deleteRecursively(); }

    // Fills one of the two text arrays, c for corners and t otherwise, and leaves the other one
    // empty, so a reader that mixes them up is caught by expectSame().
    static PadTemplate sample (const juce::String& name, bool corners)
    {
        PadTemplate t;
        t.name = name;
        t.corners = corners;
        for (int i = 0; i < 4; ++i)
        {
            (corners ? t.c[i] : t.t[i]) = juce::String ("param") + juce::String (i);
            // With corners the flags run false, true, false, true; without corners all four are
            // false. The exact-document test relies on this when it expects d0 to be "0" and d1 to
            // be "1".
            t.d[i] = corners && i % 2 == 1;
        }
        return t;
    }

    // Compares t, c and d whatever corners says, so the array that is not in use must come back
    // empty too.
    static void expectSame (const std::vector<PadTemplate>& a, const std::vector<PadTemplate>& b)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. It has to come
        // first, because the loop indexes b with positions taken from a.
        ASSERT_EQ (a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
        {
            EXPECT_EQ (a[k].name, b[k].name);
            EXPECT_EQ (a[k].corners, b[k].corners);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ (a[k].t[i], b[k].t[i]);
                EXPECT_EQ (a[k].c[i], b[k].c[i]);
                EXPECT_EQ (a[k].d[i], b[k].d[i]);
            }
        }
    }

    // Must stay declared before file, whose initialiser uses it; members are initialised in the
    // order of declaration.
    juce::File folder { orlo::test::testHome().getChildFile ("templates-" + juce::String (juce::Random::getSystemRandom().nextInt())) };
    juce::File file { folder.getChildFile ("ORLO CANDEL").getChildFile ("Pad Templates.xml") };
};
} // namespace

TEST_F (TemplateFileTest, WritesTheExactDocumentAndReadsItBack)
{
    // The name holds every character that XML has to escape, plus one outside ASCII. The UTF-8
    // wrapper is needed because juce::String expects plain ASCII from a bare char pointer.
    const std::vector<PadTemplate> list { sample (juce::CharPointer_UTF8 ("DAWN & \"DUSK\" <\xc3\x89L> 'x'"), true), sample ("PLAIN", false) };
    ASSERT_TRUE (writePadTemplates (file, list)) << "creates the missing folder";

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Once the CR LF pairs are taken out, a line feed that is left must have stood without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_TRUE (text.contains ("&amp;"));
    for (const auto& line : juce::StringArray::fromLines (text))
        EXPECT_LE (line.length(), 90) << "attribute lines are wrapped";

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PADTEMPLATES");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    const auto* first = xml->getChildElement (0);
    EXPECT_EQ (first->getTagName(), "TEMPLATE");
    // The order is part of the format: name and corners, then t, c and d for each index, 2 + 4 * 3
    // = 14 attributes. As this template uses corners, its t texts are empty, so the count also
    // shows that empty attributes are written rather than skipped.
    const juce::StringArray order { "name", "corners", "t0", "c0", "d0", "t1", "c1", "d1", "t2", "c2", "d2", "t3", "c3", "d3" };
    ASSERT_EQ (first->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (first->getAttributeName (i), order[i]);
    EXPECT_EQ (first->getStringAttribute ("corners"), "1");
    EXPECT_EQ (first->getStringAttribute ("d1"), "1");
    EXPECT_EQ (first->getStringAttribute ("d0"), "0");

    TemplateFileStatus status;
    expectSame (readPadTemplates (file, &status), list);
    EXPECT_EQ (status, TemplateFileStatus::read);
    // The search goes into subfolders. One file is right here because this was the first save, so
    // there was no older file to keep as a backup.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true).size(), 1) << "no temporary file is left behind";
}

TEST_F (TemplateFileTest, AnEmptyListIsAnEmptyRoot)
{
    // Saving no templates is a valid save: it leaves a real file whose status is read, not
    // missing.
    ASSERT_TRUE (writePadTemplates (file, {}));
    EXPECT_EQ (file.loadFileAsString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PADTEMPLATES/>\r\n");
    TemplateFileStatus status;
    EXPECT_TRUE (readPadTemplates (file, &status).empty());
    EXPECT_EQ (status, TemplateFileStatus::read);
}

TEST_F (TemplateFileTest, ReadingIsLenient)
{
    file.getParentDirectory().createDirectory();
    // Neither the root's name nor the children's tags matter, and the loose text between elements
    // is skipped, which leaves five templates. For flags, "true", "yes", "T" and " Y" with its
    // leading space count as set, while "no", "0", "false" and an empty value do not. Attributes
    // left out read as empty or false.
    file.replaceWithText ("<ANYTHING><A name='one' corners='true' d2='yes'/>text<B corners='no' t0='tint'/>"
                          "<C corners='0'/><D corners='false' d0=''/><E corners=' Y' d3='T'/></ANYTHING>");
    const auto list = readPadTemplates (file);
    ASSERT_EQ (list.size(), 5u);
    EXPECT_EQ (list[0].name, "one");
    EXPECT_TRUE (list[0].corners);
    EXPECT_TRUE (list[0].d[2]);
    EXPECT_FALSE (list[1].corners);
    EXPECT_EQ (list[1].t[0], "tint");
    EXPECT_EQ (list[1].c[0], "");
    EXPECT_FALSE (list[2].corners);
    EXPECT_FALSE (list[3].corners);
    EXPECT_FALSE (list[3].d[0]);
    EXPECT_TRUE (list[4].corners);
    EXPECT_TRUE (list[4].d[3]);

    // A name longer than any a player types is cut to the bound every kept name has.
    const auto longName = juce::String::repeatedString ("n", 100000);
    file.replaceWithText ("<PAD_TEMPLATES><A name='" + longName + "'/></PAD_TEMPLATES>");
    const auto cut = readPadTemplates (file);
    ASSERT_EQ (cut.size(), 1u);
    EXPECT_EQ (cut[0].name, longName.substring (0, orlo::maxNameLength));
}

TEST_F (TemplateFileTest, MissingAndMalformedFilesReadAsNoTemplates)
{
    TemplateFileStatus status;
    // At this point not even the parent folder exists, and that too has to count as missing rather
    // than unreadable.
    EXPECT_TRUE (readPadTemplates (file, &status).empty());
    EXPECT_EQ (status, TemplateFileStatus::missing);

    // Cut short; and damaged so that JUCE's own parser never returns (a processing instruction inside
    // an element): both read as unreadable, at once, from the file and from its bytes.
    file.getParentDirectory().createDirectory();
    const juce::File stray (juce::String (ORLO_TEST_FIXTURES) + "/preset-stray-processing-instruction.candel");
    ASSERT_TRUE (stray.existsAsFile());
    for (const auto& damaged : { juce::String ("<PADTEMPLATES><TEMPLATE name='MINE'"), stray.loadFileAsString() })
    {
        file.replaceWithText (damaged);
        // Reset before each call, so that an unreadable left over from the call before cannot pass
        // for a fresh result.
        status = TemplateFileStatus::read;
        EXPECT_TRUE (readPadTemplates (file, &status).empty());
        EXPECT_EQ (status, TemplateFileStatus::unreadable);
        status = TemplateFileStatus::read;
        EXPECT_TRUE (readPadTemplates (damaged.toRawUTF8(), damaged.getNumBytesAsUTF8(), &status).empty());
        EXPECT_EQ (status, TemplateFileStatus::unreadable);
    }
    // Copies the fixture byte for byte. The loop above passed it through a String and
    // replaceWithText(), which can change its line endings.
    ASSERT_TRUE (stray.copyFileTo (file));
    EXPECT_TRUE (readPadTemplates (file, &status).empty());
    EXPECT_EQ (status, TemplateFileStatus::unreadable);

    // A named pipe where the file should be: read as unreadable, and a save puts a file in its place
    // without keeping the pipe aside (copying it would wait for a writer for good).
    ASSERT_TRUE (orlo::test::makeNamedPipe (file));
    {
        // Opening a pipe for reading can block until something opens it for writing. The scope
        // keeps the guard in place for both calls that meet the pipe, the read and the save.
        const orlo::test::HangGuard guard ("templates beside a named pipe", std::chrono::seconds (20));
        EXPECT_TRUE (readPadTemplates (file, &status).empty());
        EXPECT_EQ (status, TemplateFileStatus::unreadable);
        ASSERT_TRUE (writePadTemplates (file, { sample ("AFTER THE PIPE", true) }));
    }
    EXPECT_EQ (readPadTemplates (file)[0].name, "AFTER THE PIPE");

    // A folder where the file should be.
    file.deleteFile();
    file.createDirectory();
    EXPECT_TRUE (readPadTemplates (file, &status).empty());
    EXPECT_EQ (status, TemplateFileStatus::unreadable);
    file.deleteRecursively();
}

TEST_F (TemplateFileTest, TheBytesOfAFileReadAsTheFileDoes)
{
    const std::vector<PadTemplate> list { sample ("ONE", true), sample ("TWO", false) };
    ASSERT_TRUE (writePadTemplates (file, list));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    TemplateFileStatus status;
    // A MemoryBlock has no terminating zero, so the size passed along is what marks the end of the
    // text.
    expectSame (readPadTemplates (static_cast<const char*> (bytes.getData()), bytes.getSize(), &status), list);
    EXPECT_EQ (status, TemplateFileStatus::read);

    // With a byte order mark in front, as some editors save it.
    juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
    marked.append (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (file.replaceWithData (marked.getData(), marked.getSize()));
    expectSame (readPadTemplates (file, &status), list);
    EXPECT_EQ (status, TemplateFileStatus::read);
    expectSame (readPadTemplates (static_cast<const char*> (marked.getData()), marked.getSize(), &status), list);
    EXPECT_EQ (status, TemplateFileStatus::read);
    // No bytes at all is unreadable, unlike an empty root element, which reads as a valid list of
    // none.
    EXPECT_TRUE (readPadTemplates (nullptr, 0, &status).empty());
    EXPECT_EQ (status, TemplateFileStatus::unreadable);
}

TEST_F (TemplateFileTest, ReplacingKeepsTheOldFile)
{
    const std::vector<PadTemplate> three { sample ("A", false), sample ("B", true), sample ("C", false) };
    ASSERT_TRUE (writePadTemplates (file, three));
    // The second save moves the three templates to the backup, so the file holds the new list and
    // the backup the one before it.
    ASSERT_TRUE (writePadTemplates (file, { sample ("ONLY", true) }));
    expectSame (readPadTemplates (padTemplatesBackupFile (file)), three);
    EXPECT_EQ (readPadTemplates (file).size(), 1u);

    // A file that cannot be read is never lost, whatever is saved after it.
    const juce::String broken ("<PADTEMPLATES><TEMPLATE name='MY OWN' t0='tint'/><TEMPLATE name=");
    file.replaceWithText (broken);
    // The first save finds the broken text and sets it aside under its own name. The second finds
    // a good file, "NEW", which becomes the ordinary backup. Two saves are needed to show that the
    // rotation does not overwrite the broken copy.
    ASSERT_TRUE (writePadTemplates (file, { sample ("NEW", false) }));
    ASSERT_TRUE (writePadTemplates (file, { sample ("NEWER", false) }));
    // The wildcard allows for a suffix after "unreadable". A count of one shows that the second
    // save, which met a good file, set nothing more aside.
    auto kept = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "Pad Templates.unreadable*.xml");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_EQ (kept[0].loadFileAsString(), broken);
    EXPECT_EQ (readPadTemplates (file)[0].name, "NEWER");
    EXPECT_EQ (readPadTemplates (padTemplatesBackupFile (file))[0].name, "NEW");
}

TEST_F (TemplateFileTest, AFailedWriteIsReportedAndLeavesTheFileAlone)
{
    // The folder cannot be created: a plain file stands where it should be.
    auto blocked = folder.getChildFile ("blocked");
    blocked.replaceWithText ("not a folder");
    EXPECT_FALSE (writePadTemplates (blocked.getChildFile ("Pad Templates.xml"), { sample ("A", false) }));
    EXPECT_EQ (blocked.loadFileAsString(), "not a folder");

    // The target cannot be replaced: a folder stands in its place.
    file.createDirectory();
    // Something inside keeps the folder from being removed by a plain delete, which would succeed
    // on an empty one and make room for the save.
    file.getChildFile ("inside").replaceWithText ("x");
    EXPECT_FALSE (writePadTemplates (file, { sample ("A", false) }));
    EXPECT_TRUE (file.isDirectory());
    // The search stays at this level, so the file inside the blocking folder is not counted.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 0) << "no temporary file is left behind";

    // The disk fills up halfway through: the old file stays whole, with nothing beside it.
    file.deleteRecursively();
    ASSERT_TRUE (writePadTemplates (file, { sample ("A", false) }));
    const auto previous = file.loadFileAsString();
    {
        // The room is one template's document plus 64 bytes. Three templates need far more, so the
        // write starts well and fails partway. The limit ends with the scope, before the old file
        // is read back.
        orlo::test::ScopedFileSizeLimit limit ((rlim_t) previous.getNumBytesAsUTF8() + 64);
        EXPECT_FALSE (writePadTemplates (file, { sample ("A", false), sample ("B", true), sample ("C", false) }));
    }
    EXPECT_EQ (file.loadFileAsString(), previous);
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1) << "nothing beside the file";
}

TEST (PadTemplateFiles, TheEngineUsesThePlayersTemplatesFile)
{
    OrloCandelProcessor p;
    const auto& engine = *p.padEngine;
    EXPECT_EQ (engine.padTemplateFile, orlo::test::productFolder().getChildFile ("Pad Templates.xml"));
    TemplateFileStatus status;
    // Expects missing, so nothing that ran earlier may have left a templates file in the product
    // folder.
    EXPECT_TRUE (loadUserTemplates (engine, &status).empty());
    EXPECT_EQ (status, TemplateFileStatus::missing);
    // Saves a single factory template and checks it by name and by its third flag, which shows
    // that the engine's own data makes the round trip, not just sample() values.
    ASSERT_TRUE (saveUserTemplates (engine, { engine.factoryTemplates[6] }));
    const auto back = loadUserTemplates (engine);
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].name, "DUSK TO DAWN");
    EXPECT_TRUE (back[0].d[2]);
    // Removes the whole product folder, so that a later run or test finds it missing again.
    engine.padTemplateFile.getParentDirectory().deleteRecursively();
}
