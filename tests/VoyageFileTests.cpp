/*
 * Drives saveVoyageFile, loadVoyageFile and suggestedVoyageFile against real files in
 * voyagesFolder(), with a full processor holding the knobs and shores. The usual path is to set
 * the processor up, save, change it, load, and then compare knobs, shores, voyage name, status
 * text and undo history. Some tests write the file by hand instead, so that the loader meets
 * content the saver would not produce. The folder on disk is the state that tests could pass on to
 * each other, so it is deleted after each one. Where undo steps are counted around a successful
 * load, pending knob changes are flushed into the history first.
 */
#include "menus/VoyageFile.h"
#include "menus/VoyageMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "processor/UserFolder.h"
#include "support/HangGuard.h"
#include "support/MenuProbe.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace orlo::candel::ui;

namespace
{
// Expected texts such as "BITÁCORA" are UTF-8 bytes in the source. The plain juce::String
// constructor is meant for ASCII, so without this the accented letters would come out wrong and
// the comparisons would fail.
juce::String u8 (const char* s) { return juce::String::fromUTF8 (s); }

struct VoyageFileTest : ::testing::Test
{
    OrloCandelProcessor processor;
    juce::StringArray statuses;

    // Runs after a failed ASSERT too, so files from a test that stopped early do not show up in
    // the next test's folder listing.
    void TearDown() override { voyagesFolder().deleteRecursively(); }

    // Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
    // expects 0 to 1.
    void set (int index, float plain)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    // Reads in the same plain units that set() takes, so the two can be compared without
    // conversion.
    float get (int index) const { return processor.rawValues[(size_t) index]->load(); }

    // Slot i belongs to the parameter at position i of voyageFileParams(), not to parameter id i.
    // setTen() uses the same order, so an array read here can be compared with one written there.
    std::array<float, 10> tenValues() const
    {
        std::array<float, 10> v {};
        for (size_t i = 0; i < 10; ++i)
            v[i] = get (voyageFileParams()[i]);
        return v;
    }

    // Makes ten separate parameter changes. A test that counts undo steps afterwards has to flush
    // them first.
    void setTen (const std::array<float, 10>& v)
    {
        for (size_t i = 0; i < 10; ++i)
            set (voyageFileParams()[i], v[i]);
    }

    // Starts from the defaults and changes only tint and spaceMix, so a shore that comes back with
    // any other value moved was altered on the way.
    static OrloCandelProcessor::Shore shoreOf (const juce::String& name, float tint, float spaceMix)
    {
        OrloCandelProcessor::Shore s { name, paramDefaults() };
        s.values[pid::tint] = tint;
        s.values[pid::spaceMix] = spaceMix;
        return s;
    }

    // Goes round saveVoyageFile so a test can choose the exact text. The folder is made first
    // because a fresh test has not saved anything that would have created it.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto f = voyagesFolder().getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    // Tests compare this count before and after an action. The absolute number depends on the
    // set-up and means nothing by itself.
    int steps() const { return processor.undoManager.getUndoDescriptions().size(); }
};
} // namespace

TEST_F (VoyageFileTest, SaveAndLoadGiveBackTheTenKnobsAndTheShoresInOneStep)
{
    // The values 5, 3, 2, 7, 0.3, 0.6 and 0.9 differ from each other, so two of these knobs
    // swapped by the save or the load would fail the comparison.
    const std::array<float, 10> saved { 0.0f, 1.0f, 5.0f, 1.0f, 3.0f, 2.0f, 7.0f, 0.3f, 0.6f, 0.9f };
    setTen (saved);
    OrloCandelProcessor::Shores shores;
    // The accent checks that shore names survive the file's encoding. The fractions here and in
    // 1333.33 check that values are not cut to whole numbers.
    shores[1] = shoreOf (u8 ("Serafín"), 310.5f, 0.2f);
    shores[3] = shoreOf ("Dusk", 2700.0f, 0.9f);
    shores[7] = shoreOf ("Last", 1333.33f, 0.44f);
    processor.applyShores (shores);

    // The name is given without an extension. The saver adds ".voyage", names the processor's
    // voyage after the file, and shows the name in capitals in the status.
    const auto status = saveVoyageFile (processor, voyagesFolder().getChildFile ("Evening"));
    const auto file = voyagesFolder().getChildFile ("Evening.voyage");
    EXPECT_EQ (status, u8 ("BITÁCORA  |  SAVED  |  EVENING  |  MY VOYAGES"));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.currentVoyageName(), "Evening");

    // Somewhere else entirely, then back.
    setTen ({ 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.1f, 0.1f });
    OrloCandelProcessor::Shores other;
    // Slot 2 is empty in the saved set, so a load that only added shores would leave "OTHER"
    // behind and fail the slot check below.
    other[2] = shoreOf ("OTHER", 0.5f, 0.5f);
    processor.applyShores (other);
    processor.nameVoyage ("Other");
    const auto before = tenValues();
    // Puts the knob changes made by setTen() into the history now. Otherwise they could be counted
    // with the load, and the undo further down might go back past the state held in before.
    processor.flushParametersIntoUndo();
    const int stepsBefore = steps();

    EXPECT_EQ (loadVoyageFile (processor, file), u8 ("BITÁCORA  |  EVENING  |  MY VOYAGES"));
    EXPECT_EQ (tenValues(), saved); // VAIVÉN saved off loads off
    EXPECT_EQ (processor.currentVoyageName(), "Evening");
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE (k);
        // Has to be an ASSERT, because the lines below dereference both optionals.
        ASSERT_EQ (processor.getShores()[(size_t) k].has_value(), shores[(size_t) k].has_value());
        if (! shores[(size_t) k].has_value())
            continue;
        const auto& got = *processor.getShores()[(size_t) k];
        EXPECT_EQ (got.name, shores[(size_t) k]->name);
        // Ids from hold to mixLock are left out of the comparison. For the rest the tolerance
        // grows with the value: a tint of 2700 may be off by 0.027, while values up to 1 may be
        // off by 0.00001.
        for (int i = 0; i < numParams; ++i)
            if (i < pid::hold || i > pid::mixLock)
                EXPECT_NEAR (got.values[(size_t) i], shores[(size_t) k]->values[(size_t) i],
                             1e-5f * std::max (1.0f, std::abs (shores[(size_t) k]->values[(size_t) i])))
                    << i;
    }

    // Ten knobs, the shores and the name change, yet the history may grow by one step only. The
    // single undo below must therefore bring back the old knobs and the old shores together.
    EXPECT_EQ (steps(), stepsBefore + 1);
    EXPECT_EQ (unstampTransaction (processor.undoManager.getUndoDescription()), u8 ("BITÁCORA  EVENING"));
    processor.undoManager.undo();
    EXPECT_EQ (tenValues(), before);
    ASSERT_TRUE (processor.getShores()[2].has_value());
    EXPECT_EQ (processor.getShores()[2]->name, "OTHER");
    EXPECT_FALSE (processor.getShores()[3].has_value());
}

TEST_F (VoyageFileTest, TheFileIsUtf8XmlWithCrLfAndItsAttributesInOrder)
{
    OrloCandelProcessor::Shores shores;
    shores[2] = shoreOf ("Dawn", 1250.0f, 0.5f);
    processor.applyShores (shores);
    // The processor's name differs from the file's on purpose. The name attribute must read
    // "Order", and the VAIVEN element must carry no voyage attribute.
    processor.nameVoyage ("Not written");
    const auto file = voyagesFolder().getChildFile ("Order.voyage");
    saveVoyageFile (processor, file);

    // The raw bytes are checked before parsing, because the parsed tree no longer shows how the
    // lines ended.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    // Hops from one line feed to the next and wants a carriage return before each. indexOfChar
    // gives -1 when none is left, which ends the loop.
    for (int i = text.indexOfChar ('\n'); i >= 0; i = text.indexOfChar (i + 1, '\n'))
        ASSERT_EQ (text[i - 1], '\r') << i;

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BITACORA");
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    // StringArray equality depends on order, so moving an attribute in the saver fails here even
    // if the values stay right.
    EXPECT_EQ (names, juce::StringArray ({ "version", "product", "candelVersion", "name", "vaivenOn", "vaivenPad",
                                           "vaivenRoute", "vaivenTide", "vaivenTideRate", "vaivenTideShape",
                                           "vaivenCrossing", "vaivenPos", "vaivenPadX", "vaivenPadY" }));
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    EXPECT_EQ (xml->getStringAttribute ("product"), "ORLO CANDEL");
    // This is a literal, so it has to change together with the version the saver writes.
    EXPECT_EQ (xml->getStringAttribute ("candelVersion"), "0.4.7");
    EXPECT_EQ (xml->getStringAttribute ("name"), "Order");

    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* vaiven = xml->getChildElement (0);
    EXPECT_EQ (vaiven->getTagName(), "VAIVEN");
    EXPECT_FALSE (vaiven->hasAttribute ("voyage"));
    // Seven of the eight slots are empty and get no element. Slot 2 is the only one written.
    ASSERT_EQ (vaiven->getNumChildElements(), 1);
    const auto* shore = vaiven->getChildElement (0);
    EXPECT_EQ (shore->getAttributeName (0), "index");
    EXPECT_EQ (shore->getAttributeName (1), "name");
    EXPECT_EQ (shore->getAttributeName (2), "values");
    // The index is the slot's position in the array counted from 0, so shores[2] is written as 2.
    EXPECT_EQ (shore->getIntAttribute ("index"), 2);
    const auto values = shore->getStringAttribute ("values");
    EXPECT_TRUE (values.startsWith ("zovOn="));
    // The spaces on both sides matter: they rule out a longer key ending in "tint" and a longer
    // number such as 1250.5. They also show that entries are separated by spaces and that a whole
    // number has no decimal part.
    EXPECT_TRUE (values.contains (" tint=1250 "));
    EXPECT_FALSE (values.contains ("vaivenPos=") || values.contains ("hold=") || values.contains ("mixLock="));
}

TEST_F (VoyageFileTest, AVoyageWithoutShoresClearsThemAndSavingReplacesTheOldFile)
{
    const auto file = voyagesFolder().getChildFile ("Bare.voyage");
    OrloCandelProcessor::Shores shores;
    shores[4] = shoreOf ("OLD", 0.2f, 0.2f);
    processor.applyShores (shores);
    saveVoyageFile (processor, file);

    // An empty set clears every slot, so the second save has nothing to write where the first
    // wrote "OLD".
    processor.applyShores ({});
    saveVoyageFile (processor, file); // no question asked: the file now has no shores
    ASSERT_NE (juce::parseXML (file), nullptr);
    // The VAIVEN element is still written when there are no shores. If it were left out,
    // getChildByName would return null here.
    EXPECT_EQ (juce::parseXML (file)->getChildByName ("VAIVEN")->getNumChildElements(), 0);

    // Fills slot 4 again so that the load has something to clear. Without this the empty slots
    // below would prove nothing.
    processor.applyShores (shores);
    loadVoyageFile (processor, file);
    for (const auto& s : processor.getShores())
        EXPECT_FALSE (s.has_value());
    processor.undoManager.undo();
    EXPECT_TRUE (processor.getShores()[4].has_value());
}

TEST_F (VoyageFileTest, DamagedValuesAreClampedOrIgnoredAndShoresFollowTheirIndex)
{
    // These starting values let "kept" be told apart from "reset": a loader that fell back to
    // defaults or zero for a missing or unreadable attribute would be caught wherever they differ.
    set (pid::vaivenTide, 1.0f);
    set (pid::vaivenPos, 0.4f);
    set (pid::vaivenTideShape, 3.0f);
    // Each attribute is damaged in its own way: too high, not a number, below the range, infinite,
    // plain text. The shores use an index past the last slot, index 0, a repeated index and an
    // element with another tag.
    const auto file = write ("Damaged.voyage",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<BITACORA version=\"1\" name=\"Something else\" vaivenOn=\"1\" vaivenRoute=\"9\" vaivenPos=\"nan\""
        " vaivenPadX=\"-3\" vaivenPadY=\"inf\" vaivenCrossing=\"abc\" vaivenTideRate=\"1e9\">\r\n"
        "  <VAIVEN>\r\n"
        "    <SHORE index=\"0\" name=\"ZERO\" values=\"tint=0.9\"/>\r\n"
        "    <SHORE index=\"8\" name=\"EIGHT\" values=\"tint=0.9\"/>\r\n"
        "    <SHORE index=\"3\" name=\"FIRST\" values=\"tint=0.1\"/>\r\n"
        "    <SHORE index=\"3\" name=\"SECOND\" values=\"tint=1800 spaceMix=7 nothing=1\"/>\r\n"
        "    <OTHER index=\"4\"/>\r\n"
        "  </VAIVEN>\r\n"
        "</BITACORA>\r\n");

    loadVoyageFile (processor, file);
    const auto& specs = paramSpecs();
    EXPECT_EQ (get (pid::vaivenOn), 1.0f);
    EXPECT_EQ (get (pid::vaivenRoute), 6.0f);                                // 9 is past the last route
    EXPECT_NEAR (get (pid::vaivenPos), 0.4f, 1e-6f);                         // not a number: kept
    EXPECT_EQ (get (pid::vaivenPadX), 0.0f);
    EXPECT_EQ (get (pid::vaivenPadY), 0.0f);                                 // infinite: kept (default)
    EXPECT_EQ (get (pid::vaivenCrossing), 0.0f);                             // text reads as 0
    // The limit comes from the parameter table, so the test still holds if the range is changed.
    EXPECT_EQ (get (pid::vaivenTideRate), specs[pid::vaivenTideRate].maximum);
    EXPECT_EQ (get (pid::vaivenTide), 1.0f);                                 // missing: kept
    EXPECT_EQ (get (pid::vaivenTideShape), 3.0f);
    EXPECT_EQ (processor.currentVoyageName(), "Damaged");                    // the file's name, not the attribute

    const auto& shores = processor.getShores();
    // Slot 0 stays empty although the file has a shore with index 0, so the loader accepts 1 to 7.
    // Slot 4 stays empty because its element is not a SHORE.
    for (int k : { 0, 1, 2, 4, 5, 6, 7 })
        EXPECT_FALSE (shores[(size_t) k].has_value()) << k;
    ASSERT_TRUE (shores[3].has_value());
    // Both shores ask for slot 3, and the later one in the file wins.
    EXPECT_EQ (shores[3]->name, "SECOND");
    EXPECT_FLOAT_EQ (shores[3]->values[pid::tint], 1800.0f);
    // The file says 7, which is cut to the maximum. The unknown key "nothing" next to it is
    // ignored and does not spoil the shore.
    EXPECT_FLOAT_EQ (shores[3]->values[pid::spaceMix], specs[pid::spaceMix].maximum);
    EXPECT_FLOAT_EQ (shores[3]->values[pid::depth], specs[pid::depth].defaultValue); // unlisted: the default
}

TEST_F (VoyageFileTest, WhatIsNotAVoyageChangesNothing)
{
    // A preset file given the voyage extension, text that is not XML, a file that has gone, a named
    // pipe (opening it would wait for good).
    const auto preset = voyagesFolder().getChildFile ("Preset.voyage");
    preset.getParentDirectory().createDirectory();
    // This is well-formed XML, so the loader has to turn it down for what it contains and not for
    // a parse error.
    processor.apvts.copyState().createXml()->writeTo (preset);
    const auto pipe = voyagesFolder().getChildFile ("Pipe.voyage");
    ASSERT_TRUE (orlo::test::makeNamedPipe (pipe));
    const juce::File files[] { preset, write ("Junk.voyage", "just words"), voyagesFolder().getChildFile ("Gone.voyage"), pipe };

    OrloCandelProcessor::Shores shores;
    shores[1] = shoreOf ("KEEP", 0.3f, 0.3f);
    processor.applyShores (shores);
    processor.nameVoyage ("Mine");
    set (pid::vaivenPos, 0.5f);
    const int before = steps();
    for (const auto& f : files)
    {
        // Made anew for each file, so each load gets its own 20 seconds and a hang is reported
        // with the name of the file that caused it.
        const orlo::test::HangGuard guard ("loading " + f.getFileName().toStdString(), std::chrono::seconds (20));
        EXPECT_EQ (loadVoyageFile (processor, f), u8 ("BITÁCORA  |  THAT FILE IS NOT A VOYAGE")) << f.getFileName();
        // A refused file must leave no trace in the history either, or the player would get an
        // undo step that does nothing.
        EXPECT_EQ (steps(), before);
        EXPECT_EQ (processor.currentVoyageName(), "Mine");
        EXPECT_EQ (processor.getShores()[1]->name, "KEEP");
        EXPECT_NEAR (get (pid::vaivenPos), 0.5f, 1e-6f);
    }
}

TEST_F (VoyageFileTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheName)
{
    processor.nameVoyage ("Kept");
    // A file where the voyages folder should be: the folder cannot be made.
    voyagesFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (voyagesFolder().replaceWithText ("a file where a folder should be"));
    // The status shows the name without its extension, as a successful save does, and the
    // processor keeps its old name because nothing reached the disk.
    EXPECT_EQ (saveVoyageFile (processor, voyagesFolder().getChildFile ("Trip.voyage")), u8 ("BITÁCORA  |  COULD NOT SAVE  |  TRIP"));
    EXPECT_EQ (processor.currentVoyageName(), "Kept");
    // With the blocking file gone, the silent result below comes from the empty File and not from
    // a folder that cannot be made.
    ASSERT_TRUE (voyagesFolder().deleteFile());

    // A cancelled chooser writes nothing and says nothing.
    EXPECT_TRUE (saveVoyageFile (processor, juce::File()).isEmpty());
    EXPECT_EQ (processor.currentVoyageName(), "Kept");
}

TEST_F (VoyageFileTest, ASaveThatCannotCompleteLeavesTheOldFileWhole)
{
    OrloCandelProcessor::Shores shores;
    shores[1] = shoreOf ("FIRST", 400.0f, 0.1f);
    processor.applyShores (shores);
    const auto file = voyagesFolder().getChildFile ("Whole.voyage");
    ASSERT_EQ (saveVoyageFile (processor, file), u8 ("BITÁCORA  |  SAVED  |  WHOLE  |  MY VOYAGES"));
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    // The second shore makes the new content differ from the old, so even a partly overwritten
    // file would fail the byte comparison.
    shores[2] = shoreOf ("SECOND", 900.0f, 0.6f);
    processor.applyShores (shores);
    processor.nameVoyage ("Elsewhere");
    juce::String status;
    {
        // The limit in bytes has to stay below the size of the file being saved, or the save would
        // succeed. The braces lift it again before the checks run.
        orlo::test::ScopedFileSizeLimit limit (600); // the disk fills up halfway through the save
        status = saveVoyageFile (processor, file);
    }
    EXPECT_EQ (status, u8 ("BITÁCORA  |  COULD NOT SAVE  |  WHOLE"));
    EXPECT_EQ (processor.currentVoyageName(), "Elsewhere");
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_TRUE (after == before);
    // Folders and files are both counted. Whole.voyage is the one entry allowed, so a temporary
    // file left by the failed save would make it 2.
    EXPECT_EQ (voyagesFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no copy left behind
}

TEST_F (VoyageFileTest, ADottedNameKeepsItsWholeNameAndReplacesNoOtherVoyage)
{
    const auto folder = voyagesFolder();
    // The two voyages get different shapes and positions, so the loads at the end show which one
    // each file really holds.
    set (pid::vaivenTideShape, 1.0f);
    set (pid::vaivenPos, 0.2f);
    ASSERT_EQ (saveVoyageFile (processor, folder.getChildFile ("Choir 1")), u8 ("BITÁCORA  |  SAVED  |  CHOIR 1  |  MY VOYAGES"));
    set (pid::vaivenTideShape, 3.0f);
    set (pid::vaivenPos, 0.8f);
    // If ".5" were taken for an extension and replaced, this would become "Choir 1.voyage" and
    // overwrite the voyage saved just before.
    ASSERT_EQ (saveVoyageFile (processor, folder.getChildFile ("Choir 1.5")), u8 ("BITÁCORA  |  SAVED  |  CHOIR 1.5  |  MY VOYAGES"));
    EXPECT_EQ (processor.currentVoyageName(), "Choir 1.5");
    // Another extension stays part of the name; the voyage extension is not doubled.
    EXPECT_EQ (saveVoyageFile (processor, folder.getChildFile ("Evening.txt")), u8 ("BITÁCORA  |  SAVED  |  EVENING.TXT  |  MY VOYAGES"));
    EXPECT_EQ (saveVoyageFile (processor, folder.getChildFile ("Night.voyage")), u8 ("BITÁCORA  |  SAVED  |  NIGHT  |  MY VOYAGES"));

    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    // A directory listing has no fixed order, so the names are sorted before comparing. Here
    // "Choir 1.5" comes first because '5' sorts before 'v'.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Choir 1.5.voyage", "Choir 1.voyage", "Evening.txt.voyage", "Night.voyage" }));

    struct Saved { const char* name; float shape, pos; };
    for (const auto& v : { Saved { "Choir 1", 1.0f, 0.2f }, Saved { "Choir 1.5", 3.0f, 0.8f } })
    {
        // Neither file holds 0, so the shape read after the load can only have come from the file.
        set (pid::vaivenTideShape, 0.0f);
        loadVoyageFile (processor, folder.getChildFile (juce::String (v.name) + voyageExtension));
        EXPECT_EQ (get (pid::vaivenTideShape), v.shape) << v.name;
        EXPECT_NEAR (get (pid::vaivenPos), v.pos, 1e-6f) << v.name;
        EXPECT_EQ (processor.currentVoyageName(), v.name);
    }
}

TEST_F (VoyageFileTest, NamesAFileSystemRefusesWriteNothing)
{
    const auto folder = voyagesFolder();
    ASSERT_EQ (saveVoyageFile (processor, folder.getChildFile ("Existing")), u8 ("BITÁCORA  |  SAVED  |  EXISTING  |  MY VOYAGES"));
    // Taken after the first save, so the voyages folder already exists, and wider than that
    // folder, because a name such as ".." points outside it.
    const auto before = orlo::test::filesBelowHome();

    struct Case { juce::File chosen; const char* why; };
    // getChildFile resolves ".." to the parent folder and "." to the voyages folder itself, so the
    // saver receives a folder and no file name. With "a/b" it receives a file inside a folder "a"
    // that does not exist.
    const Case cases[] {
        { folder.getChildFile ("a/b"), "A NAME CANNOT HOLD \"/\"" },
        { folder.getChildFile (".."), "TYPE A NAME FOR THE FILE" },
        { folder.getChildFile ("."), "TYPE A NAME FOR THE FILE" },
        { folder.getChildFile (".."), "TYPE A NAME FOR THE FILE" },
        { folder.getChildFile (". . ."), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile (" "), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile (".voyage"), "A NAME NEEDS A LETTER OR A DIGIT" },
        { folder.getChildFile (juce::String::repeatedString ("v", 255 - 6)), "THAT NAME IS TOO LONG" }, // 256 bytes with ".voyage"
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (saveVoyageFile (processor, c.chosen), u8 ("BITÁCORA  |  NOT SAVED  |  ") + c.why) << c.chosen.getFullPathName();
        EXPECT_EQ (processor.currentVoyageName(), "Existing");
    }
    EXPECT_EQ (orlo::test::filesBelowHome(), before);

    // 248 letters and the 7 of ".voyage" make exactly 255 bytes, the longest name accepted. One
    // more letter is the refused case above.
    const auto longest = juce::String::repeatedString ("v", 255 - 7);
    EXPECT_TRUE (saveVoyageFile (processor, folder.getChildFile (longest)).contains ("  |  SAVED  |  "));
    EXPECT_TRUE (folder.getChildFile (longest + voyageExtension).existsAsFile());
}

TEST_F (VoyageFileTest, ARenamedFileRenamesTheVoyageAndAFileWithoutShoresEmptiesThem)
{
    const auto first = voyagesFolder().getChildFile ("Before.voyage");
    saveVoyageFile (processor, first);
    const auto renamed = voyagesFolder().getChildFile ("After.voyage");
    // Moving leaves the content alone, so the name attribute inside still says "Before". "After"
    // can only come from the file's own name.
    ASSERT_TRUE (first.moveFileTo (renamed));
    processor.nameVoyage ("Other");

    loadVoyageFile (processor, renamed);
    EXPECT_EQ (processor.currentVoyageName(), "After");
    const auto menu = buildVoyageMenu (processor.currentVoyageName(), userVoyageFiles());
    const auto* mine = orlo::test::subMenuOf (menu, "MY VOYAGES");
    ASSERT_NE (mine, nullptr);
    const auto items = orlo::test::entriesOf (*mine);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "AFTER");
    EXPECT_TRUE (items[0].ticked);

    // No VAIVEN element at all: every shore is emptied with the ten values, in one step.
    OrloCandelProcessor::Shores shores;
    shores[6] = shoreOf ("OLD", 0.2f, 0.2f);
    processor.applyShores (shores);
    set (pid::vaivenRoute, 2.0f);
    // Records route 2 as history of its own, so that undoing the load returns to 2 and not to
    // something earlier.
    processor.flushParametersIntoUndo();
    const auto bare = write ("Bare.voyage", "<BITACORA vaivenRoute=\"4\"/>");
    const int before = steps();
    EXPECT_EQ (loadVoyageFile (processor, bare), u8 ("BITÁCORA  |  BARE  |  MY VOYAGES"));
    EXPECT_EQ (get (pid::vaivenRoute), 4.0f);
    for (const auto& s : processor.getShores())
        EXPECT_FALSE (s.has_value());
    EXPECT_EQ (steps(), before + 1);
    processor.undoManager.undo();
    EXPECT_EQ (get (pid::vaivenRoute), 2.0f);
    EXPECT_TRUE (processor.getShores()[6].has_value());
}

TEST_F (VoyageFileTest, TheSuggestedFileIsALegalNameInsideTheVoyagesFolder)
{
    const auto folder = voyagesFolder();
    struct Case { juce::String name, file; };
    // Characters a file name cannot hold are dropped, not replaced, and leading dots go too:
    // "../../../etc/passwd" loses its slashes and dots and becomes "etcpasswd". A name with
    // nothing left falls back to "My Voyage".
    const Case cases[] {
        { "", "My Voyage.voyage" },
        { "Claraboya", "Claraboya.voyage" },
        { u8 ("Serafín"), u8 ("Serafín.voyage") },
        { "   ", "My Voyage.voyage" },
        { "..", "My Voyage.voyage" },
        { "../../../etc/passwd", "etcpasswd.voyage" },
        { "a/b:c*d?", "abcd.voyage" },
        { ".hidden", "hidden.voyage" },
    };
    for (const auto& c : cases)
    {
        const auto f = suggestedVoyageFile (c.name);
        // The parent is checked apart from the name, because a surviving ".." or slash would move
        // the suggestion to another folder.
        EXPECT_EQ (f.getParentDirectory(), folder) << c.name;
        EXPECT_EQ (f.getFileName(), c.file) << c.name;
    }
}
