/*
 * Checks what a saved state holds, what a restore brings back, and how incomplete, out-of-range or
 * damaged input is treated. Small helpers unwrap a saved block into XML text, let a test edit it,
 * and wrap it again under the same header, so an edited case differs from a real state only where
 * the test meant it to. Several tests first fill the target with other values, which shows whether
 * an entry was restored, kept or set to a default. The sample tests also watch the status lines,
 * the thread they arrive on and the lock around a restore. Sample files live in one shared folder,
 * so a test that spoils one has to write it again before the next use.
 */
#include "processor/OrloCandelProcessor.h"
#include "params/FactoryPresets.h"
#include "params/UpperCase.h"
#include "processor/Transactions.h"
#include "support/HangGuard.h"
#include "support/Harness.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
// Reads the parameter in its own unit, not as the 0 to 1 value a host sees.
float plain (OrloCandelProcessor& p, int i) { return p.rawValues[(size_t) i]->load(); }

// The counterpart of plain: v is in the parameter's own unit and is converted to 0 to 1 for the
// host call.
void setPlain (OrloCandelProcessor& p, int i, float v)
{
    auto* param = p.params[(size_t) i];
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

juce::MemoryBlock saved (OrloCandelProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

// Skips the 8 header bytes (magic word and length) and drops the closing zero, 9 bytes in all: a
// block of 109 bytes holds 100 bytes of text. The block must have at least those 9 bytes.
juce::String xmlTextOf (const juce::MemoryBlock& b)
{
    return juce::String::fromUTF8 (static_cast<const char*> (b.getData()) + 8, (int) b.getSize() - 9);
}

// Builds the layout that xmlTextOf takes apart. writeInt is little-endian, so the first number
// comes out as the bytes "VC2!". The length counts UTF-8 bytes, not characters, and leaves out the
// closing zero.
juce::MemoryBlock blockOf (const juce::String& xmlText)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out (b, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    // The stream grows its block in larger steps; flush trims it to the bytes written, so that the
    // size is exact when the block is returned.
    out.flush();
    return b;
}

void restore (OrloCandelProcessor& p, const juce::MemoryBlock& b) { p.setStateInformation (b.getData(), (int) b.getSize()); }

// A state of this program, edited as XML.
juce::MemoryBlock editedState (OrloCandelProcessor& source, const std::function<void (juce::XmlElement&)>& edit)
{
    // The edit gets the root element itself, so it can change attributes, children or even the
    // root's name. Written back on a single line, as a real save is.
    auto xml = juce::parseXML (xmlTextOf (saved (source)));
    edit (*xml);
    return blockOf (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

juce::File writeSine (const juce::String& name)
{
    auto dir = orlo::test::testHome().getChildFile ("state samples");
    dir.createDirectory();
    auto file = dir.getChildFile (name);
    // An output stream on an existing file appends to it, so an older file of this name has to go
    // first.
    file.deleteFile();
    // 4800 samples at 48000 Hz make a tenth of a second of mono sound.
    juce::AudioBuffer<float> b (1, 4800);
    for (int i = 0; i < 4800; ++i)
        b.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    juce::WavAudioFormat wav;
    auto out = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 48000.0, 1, 16, {}, 0));
    // The writer now owns the stream and deletes it, so the unique_ptr must let go of it. The
    // writer itself is destroyed on return, which completes the file before the caller uses it.
    out.release();
    writer->writeFromAudioSampleBuffer (b, 0, 4800);
    return file;
}

// Fills slots 1 and 4 and leaves the others empty, so a test can see both that slots keep their
// place and that empty ones stay empty. The accented name in slot 4 takes the text through UTF-8.
OrloCandelProcessor::Shores someShores()
{
    OrloCandelProcessor::Shores s;
    s[1] = OrloCandelProcessor::Shore { "B", paramDefaults() };
    s[1]->values[pid::form] = 0.8f;
    s[4] = OrloCandelProcessor::Shore { juce::String::fromUTF8 ("Serafín"), factoryPresets()[2].values };
    return s;
}
// A restore rewrites "MIDI Map.xml"; each test leaves the shared temporary home as it found it.
class State : public ::testing::Test
{
protected:
    void TearDown() override { orlo::test::productFolder().deleteRecursively(); }
};
} // namespace

TEST_F (State, BlockLayoutAndElementOrder)
{
    OrloCandelProcessor p;
    p.loadProgram (62);
    const auto b = saved (p);
    const auto* bytes = static_cast<const unsigned char*> (b.getData());
    ASSERT_GT (b.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field counts the text alone: the block less 8 header bytes and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) b.getSize() - 9);
    EXPECT_EQ (bytes[b.getSize() - 1], 0);

    const auto text = xmlTextOf (b);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ORLO_CANDEL"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // The attributes are checked by position, not just by name, because their order is part of the
    // bytes a save produces.
    EXPECT_EQ (xml->getAttributeName (0), "presetName");
    EXPECT_EQ (xml->getAttributeName (1), "factory");
    EXPECT_EQ (xml->getAttributeName (2), "version");
    EXPECT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Nevada");
    EXPECT_EQ (xml->getIntAttribute ("factory"), 62);
    EXPECT_EQ (xml->getStringAttribute ("version"), "0.4.7");

    // Collects the tags that are neither PARAM nor PAD, in order. A PARAM found once the list has
    // begun is an error, which is how the loop proves that the parameters come first. PAD elements
    // are passed over and may stand anywhere.
    juce::StringArray tail;
    int params = 0;
    for (auto* c : xml->getChildIterator())
    {
        if (c->hasTagName ("PARAM"))
        {
            EXPECT_TRUE (tail.isEmpty()) << "PARAM after " << tail.joinIntoString (",");
            ++params;
        }
        else if (! c->hasTagName ("PAD"))
            tail.add (c->getTagName());
    }
    EXPECT_EQ (params, numHostParams);
    EXPECT_EQ (tail.joinIntoString (","), "MIDI_MAP,MIDI_SETTINGS,VAIVEN,SAMPLE");
    auto* settings = xml->getChildByName ("MIDI_SETTINGS");
    EXPECT_EQ (settings->getAttributeName (0), "channel");
    EXPECT_EQ (settings->getStringAttribute ("programChange"), "1");
    EXPECT_EQ (settings->getStringAttribute ("thru"), "0");
    EXPECT_EQ (settings->getIntAttribute ("outChannel"), 1);
    // Without a sample the SAMPLE element is still written, only without "file". A restore tells
    // that apart from a state with no SAMPLE element, as SampleRules shows.
    EXPECT_FALSE (xml->getChildByName ("SAMPLE")->hasAttribute ("file"));
}

TEST_F (State, RoundTripRestoresEverythingAndSavesTheSameBytes)
{
    const auto sampleFile = writeSine ("choir.wav");
    OrloCandelProcessor a;
    a.loadProgram (40);
    // Changes made after loading the program, so the restored values can't come from program 40
    // alone. The held name and number still have to be those of the program.
    setPlain (a, pid::form, 0.77f);
    setPlain (a, pid::root, 55);
    a.apvts.getParameter ("padY")->setValueNotifyingHost (0.25f);
    a.changeShores (someShores(), "SHORES");
    a.voyageName = juce::String::fromUTF8 ("Ábside");
    a.channel = 5;
    a.programChange = false;
    a.thru = true;
    a.outChannel = 9;
    a.loadSample (sampleFile);
    ASSERT_NE (a.sample, nullptr);
    const auto first = saved (a);

    OrloCandelProcessor b;
    restore (b, first);
    EXPECT_EQ (b.held.presetName, "Congelar");
    EXPECT_EQ (b.held.program, 40);
    EXPECT_NEAR (plain (b, pid::form), 0.77f, 1e-6f);
    EXPECT_EQ (plain (b, pid::root), 55.0f);
    EXPECT_EQ (plain (b, pid::vozOn), 1.0f);
    EXPECT_NEAR (b.apvts.getParameter ("padY")->getValue(), 0.25f, 1e-6f);
    EXPECT_EQ (b.voyageName, juce::String::fromUTF8 ("Ábside"));
    ASSERT_TRUE (b.getShores()[4].has_value());
    EXPECT_EQ (b.getShores()[4]->name, juce::String::fromUTF8 ("Serafín"));
    EXPECT_EQ (b.shoreGeneration, 7);
    EXPECT_EQ (b.channel.load(), 5);
    EXPECT_FALSE (b.programChange.load());
    EXPECT_TRUE (b.thru.load());
    EXPECT_EQ (b.outChannel.load(), 9);
    ASSERT_NE (b.sample, nullptr);
    EXPECT_EQ (b.sample->path, sampleFile.getFullPathName());
    // A restore is no step to undo: both directions are empty afterwards.
    EXPECT_FALSE (b.undoManager.canUndo());
    EXPECT_FALSE (b.undoManager.canRedo());

    // Compares whole blocks, so anything lost, reordered or rounded differently on the way through
    // b shows up here even if no line above looks at it.
    EXPECT_EQ (saved (b), first);
}

TEST_F (State, RestoreRulesForMissingAndOutOfRangeEntries)
{
    OrloCandelProcessor source;
    // The edit changes the saved XML before the restore, and the check looks at the processor
    // after it.
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void (OrloCandelProcessor&)> check;
    };
    auto settingsOf = [] (juce::XmlElement& x) { return x.getChildByName ("MIDI_SETTINGS"); };
    // The outcomes fall into four groups. Numbers are clamped: channel 99 becomes 16 and -3
    // becomes 0, factory 999 becomes 156. Missing entries take a default, such as channel 0 or the
    // name INIT. A parameter that is not finite keeps what the processor had, so form stays 0.61,
    // whereas in a shore it falls to 0.25 because a shore is built afresh. Under another root name
    // the parameters and the held program stay, but shores, voyage and MIDI settings are still
    // replaced.
    const Case cases[] = {
        { "no MIDI settings", [&] (auto& x) { x.removeChildElement (settingsOf (x), true); },
          [] (auto& p) { EXPECT_EQ (p.channel.load(), 0); EXPECT_TRUE (p.programChange.load()); EXPECT_FALSE (p.thru.load()); EXPECT_EQ (p.outChannel.load(), 1); } },
        { "channel 99", [&] (auto& x) { settingsOf (x)->setAttribute ("channel", 99); }, [] (auto& p) { EXPECT_EQ (p.channel.load(), 16); } },
        { "channel -3", [&] (auto& x) { settingsOf (x)->setAttribute ("channel", -3); }, [] (auto& p) { EXPECT_EQ (p.channel.load(), 0); } },
        { "outChannel 0", [&] (auto& x) { settingsOf (x)->setAttribute ("outChannel", 0); }, [] (auto& p) { EXPECT_EQ (p.outChannel.load(), 1); } },
        { "switch words", [&] (auto& x) { settingsOf (x)->setAttribute ("thru", "yes"); settingsOf (x)->setAttribute ("programChange", "nonsense"); },
          [] (auto& p) { EXPECT_TRUE (p.thru.load()); EXPECT_FALSE (p.programChange.load()); } },
        { "no presetName", [] (auto& x) { x.removeAttribute ("presetName"); }, [] (auto& p) { EXPECT_EQ (p.held.presetName, "INIT"); } },
        { "factory 999", [] (auto& x) { x.setAttribute ("factory", 999); }, [] (auto& p) { EXPECT_EQ (p.held.program, 156); } },
        { "factory -1", [] (auto& x) { x.setAttribute ("factory", -1); }, [] (auto& p) { EXPECT_EQ (p.held.program, 0); } },
        { "NaN value", [] (auto& x) { for (auto* c : x.getChildWithTagNameIterator ("PARAM")) if (c->getStringAttribute ("id") == "form") c->setAttribute ("value", "nan"); },
          [] (auto& p) { EXPECT_EQ (plain (p, pid::form), 0.61f); } },
        { "infinite value", [] (auto& x) { for (auto* c : x.getChildWithTagNameIterator ("PARAM")) if (c->getStringAttribute ("id") == "tint") c->setAttribute ("value", "-inf"); },
          [] (auto& p) { EXPECT_NEAR (plain (p, pid::tint), factoryPresets()[7].values[pid::tint], 0.01f); } },
        { "far out of range", [] (auto& x) { for (auto* c : x.getChildWithTagNameIterator ("PARAM")) if (c->getStringAttribute ("id") == "light") c->setAttribute ("value", "1e30"); },
          [] (auto& p) { EXPECT_EQ (plain (p, pid::light), 18000.0f); } },
        { "shore tokens NaN", [] (auto& x) { auto* v = x.getChildByName ("VAIVEN"); auto* s = v->createNewChildElement ("SHORE"); s->setAttribute ("index", 2); s->setAttribute ("values", "form=nan tint=inf light=2e9"); },
          [] (auto& p) { ASSERT_TRUE (p.getShores()[2].has_value()); EXPECT_EQ (p.getShores()[2]->values[pid::form], 0.25f); EXPECT_EQ (p.getShores()[2]->values[pid::light], 18000.0f); } },
        { "another root keeps values and held but replaces the rest", [] (auto& x) { x.setTagName ("SOMETHING_ELSE"); x.removeChildElement (x.getChildByName ("VAIVEN"), true); },
          [] (auto& p) { EXPECT_EQ (plain (p, pid::form), 0.61f); EXPECT_EQ (p.held.program, 7); EXPECT_FALSE (p.getShores()[1].has_value()); EXPECT_TRUE (p.voyageName.isEmpty()); EXPECT_EQ (p.channel.load(), 3); } },
    };
    // The source says 3 and the target is set to 7 below, while the default is 0, so the channel
    // alone tells restored, kept and default apart.
    source.channel = 3;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrloCandelProcessor p;
        // Gives the target values of its own, unlike the source's, so that an entry left alone can
        // be told from one reset.
        p.loadProgram (7);
        setPlain (p, pid::form, 0.61f);
        p.changeShores (someShores(), "SHORES");
        p.voyageName = "Kor";
        p.channel = 7;
        restore (p, editedState (source, c.edit));
        c.check (p);
        EXPECT_FALSE (p.undoManager.canUndo());
        EXPECT_TRUE (std::isfinite (plain (p, pid::form)) && std::isfinite (plain (p, pid::tint)));
    }
}

TEST_F (State, SampleRules)
{
    const auto wav = writeSine ("choir.wav");
    juce::StringArray lines;
    // Gives a processor that already holds the sample. The lines are cleared after the load, so
    // whatever is in them later was said by the restore.
    auto withSample = [&] (const juce::File& file)
    {
        auto p = std::make_unique<OrloCandelProcessor>();
        p->onStatus = [&] (const juce::String& s) { lines.add (s); };
        p->loadSample (file);
        lines.clear();
        return p;
    };
    // Builds three kinds of state: with withChild false there is no SAMPLE element, with withFile
    // false the element has no "file", and otherwise "file" is the given path.
    auto stateNaming = [] (const juce::String& path, bool withChild = true, bool withFile = true)
    {
        OrloCandelProcessor src;
        return editedState (src, [=] (juce::XmlElement& x) {
            auto* s = x.getChildByName ("SAMPLE");
            if (! withChild)
                x.removeChildElement (s, true);
            else if (withFile)
                s->setAttribute ("file", path);
        });
    };

    {   // no "file": LA VOZ becomes empty, nothing is said
        auto p = withSample (wav);
        restore (*p, stateNaming ({}, true, false));
        EXPECT_EQ (p->sample, nullptr);
        EXPECT_TRUE (lines.isEmpty());
    }
    {   // no SAMPLE element: the sample stays
        auto p = withSample (wav);
        restore (*p, stateNaming ({}, false));
        EXPECT_NE (p->sample, nullptr);
    }
    {   // the same path: kept as loaded, not read again, even after the file changed
        auto p = withSample (wav);
        // The address is compared, not the path, since a second read of the file would make
        // another object with the same path.
        const auto* before = p->sample.get();
        wav.replaceWithText ("no longer a sound");
        restore (*p, stateNaming (wav.getFullPathName()));
        EXPECT_EQ (p->sample.get(), before);
        // Puts a readable file back, because the refused cases below start by loading it.
        writeSine ("choir.wav");
    }
    const auto gone = orlo::test::testHome().getChildFile ("state samples/choir gone.wav");
    const auto damaged = orlo::test::testHome().getChildFile ("state samples/choir damaged.wav");
    damaged.replaceWithText ("RIFF and then words");
    const auto pipe = orlo::test::testHome().getChildFile ("state samples/choir pipe.wav");
    // Opening a pipe to read waits for a writer, and none ever comes here, so a restore that
    // simply opened the path would hang.
    ASSERT_TRUE (orlo::test::makeNamedPipe (pipe));
    // A file that is gone is missing; one that is there but no sound says so, as a load does.
    const juce::String missing = " IS MISSING  |  LOAD IT AGAIN", unreadable = " IS NOT A SOUND CANDEL CAN READ";
    struct Refused { const char* what; juce::String path; juce::String line; };
    // The message uses the last part of the path in capitals. The relative path is reported
    // missing although such a file lies under the test home: it is not looked up from there. The
    // folder, the device and the pipe do exist, so they count as unreadable, not missing.
    const Refused refused[] = {
        { "gone", gone.getFullPathName(), "CHOIR GONE.WAV" + missing },
        { "relative", "state samples/choir.wav", "CHOIR.WAV" + missing },
        { "a folder", wav.getParentDirectory().getFullPathName(), "STATE SAMPLES" + unreadable },
        { "a device", "/dev/zero", "ZERO" + unreadable },
        { "a named pipe", pipe.getFullPathName(), "CHOIR PIPE.WAV" + unreadable },
        { "damaged", damaged.getFullPathName(), "CHOIR DAMAGED.WAV" + unreadable },
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.what);
        auto p = withSample (wav);
        {
            // The inner braces limit the guard to the restore, so the 20 seconds do not include
            // loading the first sample.
            const orlo::test::HangGuard guard (std::string ("restoring ") + r.what, std::chrono::seconds (20));
            restore (*p, stateNaming (r.path));
        }
        // The old sample is dropped even though the new one could not be read; the processor does
        // not go on with a sound the state did not name.
        EXPECT_EQ (p->sample, nullptr);
        ASSERT_EQ (lines.size(), 1);
        EXPECT_EQ (lines[0], "LA VOZ  |  " + r.line);
        lines.clear();
    }
    pipe.deleteFile();
}

TEST_F (State, BadBlocksChangeNothing)
{
    OrloCandelProcessor good;
    good.loadProgram (12);
    const auto valid = saved (good);
    const auto text = xmlTextOf (valid);

    // Two sizes of trouble: 100000 nested elements that are never closed, which must be refused
    // without exhausting the stack, and 20000 flat ones in sound XML, which are used further down
    // as input that must be accepted.
    std::string deepText, wideText = "<?xml version=\"1.0\"?><ORLO_CANDEL>";
    for (int i = 0; i < 100000; ++i)
        deepText += "<a>";
    for (int i = 0; i < 20000; ++i)
        wideText += "<PARAM id=\"x" + std::to_string (i) + "\" value=\"" + std::to_string (i) + "\"/>";
    wideText += "</ORLO_CANDEL>";
    const auto deep = juce::String (deepText), wide = juce::String (wideText);

    std::vector<std::pair<const char*, juce::MemoryBlock>> blocks;
    // Only the header, with no text after it.
    blocks.push_back ({ "eight bytes", juce::MemoryBlock (valid.getData(), 8) });
    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    blocks.push_back ({ "wrong magic", wrongMagic });
    auto zeroLength = valid;
    // Bytes 4 to 7 are the length field; the text behind it is left whole.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    blocks.push_back ({ "length 0", zeroLength });
    blocks.push_back ({ "truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) });
    blocks.push_back ({ "not XML", blockOf ("this is not xml at all <<<") });
    blocks.push_back ({ "empty text", blockOf ("") });
    {
        // Bytes that are not UTF-8, such as a lead byte cut off at the end, inside an otherwise good state.
        auto broken = valid;
        auto* text = static_cast<char*> (broken.getData());
        // The index counts from the start of the text, so 8 is added for the header and 12 for
        // presetName=" itself, which lands on the first byte of the name. There 0xf0 announces a
        // four-byte character, but 0x28 cannot continue one.
        const int at = xmlTextOf (valid).indexOf ("presetName=\"") + 8 + 12;
        text[at] = (char) 0xf0;
        text[at + 1] = (char) 0x28;
        blocks.push_back ({ "not UTF-8", broken });
        // The size is given because the zeros would end a plain C string. The field promises 10
        // bytes of text but only 8 follow, and the last three begin a four-byte character.
        juce::MemoryBlock cut ("VC2!\x0a\x00\x00\x00<ORLO\xf0\x9f\x98", 16);
        blocks.push_back ({ "cut-off UTF-8", cut });
    }
    auto zeroFirst = valid;
    // Byte 8 is the first of the text, so the text ends before it begins although the length field
    // is still right.
    static_cast<char*> (zeroFirst.getData())[8] = 0;
    blocks.push_back ({ "zero first byte", zeroFirst });
    blocks.push_back ({ "deeply nested", blockOf (deep) });
    // A fixed seed, so each run tries the same noise.
    juce::Random r (99);
    for (int n : { 9, 64, 4096 })
    {
        juce::MemoryBlock noise ((size_t) n);
        r.fillBitsRandomly (noise.getData(), noise.getSize());
        blocks.push_back ({ "random bytes", noise });
    }

    for (const auto& [what, block] : blocks)
    {
        SCOPED_TRACE (what);
        OrloCandelProcessor p;
        p.loadProgram (30);
        p.changeShores (someShores(), "SHORES");
        p.channel = 4;
        // The processor is first given a program, shores and a channel, so a restore that cleared
        // or half applied anything would alter these bytes. The undo history is compared too,
        // since a good restore would have emptied it.
        const auto before = saved (p);
        const bool couldUndo = p.undoManager.canUndo();
        restore (p, block);
        EXPECT_EQ (saved (p), before);
        EXPECT_EQ (p.undoManager.canUndo(), couldUndo);
    }

    // Noise after a valid header may happen to parse as some XML; whatever it does, nothing breaks and
    // no value that reaches the audio thread stops being finite.
    for (int n : { 9, 64, 4096, 65536 })
    {
        OrloCandelProcessor p;
        juce::MemoryBlock noise ((size_t) n);
        r.fillBitsRandomly (noise.getData(), noise.getSize());
        // Only the magic word is put right; the length field stays noise like the rest.
        std::memcpy (noise.getData(), "VC2!", 4);
        restore (p, noise);
        for (int i = 0; i < numParams; ++i)
            EXPECT_TRUE (std::isfinite (plain (p, i)));
        EXPECT_GT (saved (p).getSize(), 9u);
    }

    // Wide but well-formed XML of the right type is read; names it does not know are ignored.
    OrloCandelProcessor p;
    // The ids run from x0 to x19999 and match no parameter, so form stays at its default. The root
    // has no presetName, hence INIT.
    restore (p, blockOf (wide));
    EXPECT_EQ (p.held.presetName, "INIT");
    EXPECT_EQ (plain (p, pid::form), paramDefaults()[pid::form]);

    // A length field larger than the block reads what the block holds.
    auto longer = valid;
    // Close to the top of 32 bits, and -16 if taken as signed, so it tests both a length beyond
    // the block and a negative one. The bytes are swapped on big-endian machines because the field
    // is little-endian.
    juce::uint32 huge = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0xfffffff0u);
    std::memcpy (static_cast<char*> (longer.getData()) + 4, &huge, 4);
    OrloCandelProcessor q;
    restore (q, longer);
    EXPECT_EQ (q.held.program, 12);
}

namespace
{
// A sound format of the test's own ("*.probe": the magic word, then anything): its reader runs a
// check at the moment the restore decodes the file.
struct ProbeFormat : juce::AudioFormat
{
    explicit ProbeFormat (std::function<void()> whileDecoding)
        : juce::AudioFormat ("Probe", ".probe"), during (std::move (whileDecoding)) {}

    struct Reader : juce::AudioFormatReader
    {
        // Holds a reference to the format's own function, so the format must outlive its readers.
        // The base class takes over the stream. The fields promise 480 samples of mono sound at
        // 48000 Hz, whatever the file contains.
        Reader (juce::InputStream* in, std::function<void()>& d) : juce::AudioFormatReader (in, "Probe"), during (d)
        {
            sampleRate = 48000.0;
            bitsPerSample = 16;
            lengthInSamples = 480;
            numChannels = 1;
        }
        // Runs the check on each read, before any sample is delivered, so it happens while the
        // caller is in the middle of decoding. Then it gives silence; a channel the caller does
        // not want has a null pointer and is skipped.
        bool readSamples (int* const* dest, int numDest, int offset, juce::int64, int numSamples) override
        {
            if (during)
                during();
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    std::fill (dest[c] + offset, dest[c] + offset + numSamples, 0);
            return true;
        }
        std::function<void()>& during;
    };

    juce::Array<int> getPossibleSampleRates() override { return { 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }
    // Accepts a stream only if its first 5 bytes are the magic word. On a refusal the stream is
    // deleted only when the caller asked for that; otherwise it still belongs to the caller.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        char magic[5] {};
        if (in->read (magic, 5) == 5 && juce::String (magic, 5) == "PROBE")
            return new Reader (in, during);
        if (deleteStreamIfOpeningFails)
            delete in;
        return nullptr;
    }
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    std::function<void()> during;
};
} // namespace

// A restore reads and decodes the sample it names while the window can still take the host-call
// lock (a press on the strip need not wait for the disk), and installs it under the lock.
TEST_F (State, TheSampleIsDecodedWhileTheHostCallLockIsFree)
{
    auto file = orlo::test::testHome().getChildFile ("state samples/long take.probe");
    file.getParentDirectory().createDirectory();
    juce::MemoryBlock bytes;
    bytes.append ("PROBE", 5);
    // Grows the block from 5 bytes to 4096 and fills the new part with zeros.
    bytes.setSize (4096, true);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    OrloCandelProcessor p;
    int decodes = 0, lockFree = 0;
    // The format manager owns the format from here on; false keeps it from becoming the default
    // one.
    p.formatManager.registerFormat (new ProbeFormat ([&]
    {
        ++decodes;
        bool free = false;
        // The try has to come from a second thread: a re-entrant lock would let the thread that
        // holds it in again and so hide the fault. The join makes the result safe to read
        // afterwards.
        std::thread window ([&]
        {
            free = p.hostCalls().tryEnter();
            if (free)
                p.hostCalls().exit();
        });
        window.join();
        lockFree += free ? 1 : 0;
    }), false);

    OrloCandelProcessor src;
    restore (p, editedState (src, [&] (juce::XmlElement& x) { x.getChildByName ("SAMPLE")->setAttribute ("file", file.getFullPathName()); }));
    ASSERT_NE (p.sample, nullptr);
    EXPECT_EQ (p.sample->path, file.getFullPathName());
    // Without this the comparison below would also pass when nothing was decoded, as 0 equals 0.
    EXPECT_GT (decodes, 0);
    EXPECT_EQ (lockFree, decodes) << "the lock was held while the sample was decoded";
}

TEST_F (State, ARestoreFromAnotherThreadReportsOnTheMessageThreadOnly)
{
    OrloCandelProcessor src;
    const auto block = editedState (src, [] (juce::XmlElement& x) {
        x.getChildByName ("SAMPLE")->setAttribute ("file", orlo::test::testHome().getChildFile ("nowhere/lost.wav").getFullPathName());
    });

    OrloCandelProcessor p;
    // Atomic because a wrong implementation would call onStatus from the host thread.
    std::atomic<int> calls { 0 }, offThread { 0 };
    p.onStatus = [&] (const juce::String& s) {
        ++calls;
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offThread;
        EXPECT_EQ (s, "LA VOZ  |  LOST.WAV IS MISSING  |  LOAD IT AGAIN");
    };
    // The program change follows the restore at once, before the message thread has had a turn. It
    // must still stand after the messages are handled, so the delayed part of a restore may not
    // bring the old program back.
    std::thread host ([&] { restore (p, block); p.setCurrentProgram (9); });
    host.join();
    // The message thread has been busy with the join, so the line can only be waiting. Pumping the
    // messages then delivers it exactly once.
    EXPECT_EQ (calls.load(), 0);
    orlo::test::pumpMessages (50);
    EXPECT_EQ (calls.load(), 1);
    EXPECT_EQ (offThread.load(), 0);
    EXPECT_EQ (p.held.program, 9);
}

TEST (PresetFiles, ReadingRules)
{
    OrloCandelProcessor p;
    auto dir = orlo::test::testHome().getChildFile ("preset files");
    dir.createDirectory();
    auto write = [&] (const char* name, const juce::String& text) { auto f = dir.getChildFile (name); f.replaceWithText (text); return f; };

    // One file for many rules, each checked by comparing the whole result. Values start from the
    // defaults; of two tempo entries the last wins, giving 120. The id "Form" does not match form,
    // padX is no part of the result, and light without a value and depth with nan keep their
    // defaults. The text "abc" reads as 0.
    const auto two = p.readPresetFile (write ("two.candel",
        "<ORLO_CANDEL><PARAM id=\"root\" value=\"48\"/><PARAM id=\"tempo\" value=\"100\"/><PARAM id=\"tempo\" value=\"120\"/>"
        "<PARAM id=\"padX\" value=\"0.9\"/><OTHER id=\"form\" value=\"0.75\"/><PARAM id=\"Form\" value=\"0.1\"/>"
        "<PARAM id=\"light\"/><PARAM id=\"spaceMix\" value=\"2.5\"/><PARAM id=\"depth\" value=\"nan\"/><PARAM id=\"bloom\" value=\"abc\"/></ORLO_CANDEL>"));
    ASSERT_TRUE (two.has_value());
    auto expected = paramDefaults();
    expected[pid::root] = 48;
    expected[pid::tempo] = 120;
    expected[pid::form] = 0.75f;   // any element with id and value counts
    expected[pid::spaceMix] = 2.5f; // not clamped here
    expected[pid::bloom] = 0.0f;
    EXPECT_EQ (*two, expected);

    const auto none = p.readPresetFile (write ("none.candel", "<ORLO_CANDEL presetName=\"x\"/>"));
    ASSERT_TRUE (none.has_value());
    EXPECT_EQ (*none, paramDefaults());

    // Unlike a state restore, which takes what it can under another root name, a preset file with
    // a foreign root gives no values at all.
    EXPECT_FALSE (p.readPresetFile (write ("other.candel", "<VOYAGE><PARAM id=\"root\" value=\"48\"/></VOYAGE>")).has_value());
    EXPECT_FALSE (p.readPresetFile (write ("junk.candel", "not xml")).has_value());
    EXPECT_FALSE (p.readPresetFile (dir.getChildFile ("missing.candel")).has_value());
    EXPECT_FALSE (p.readPresetFile (dir).has_value());
    std::string deepText;
    // Nested under the accepted root name, so the refusal cannot come from the name.
    for (int i = 0; i < 50000; ++i)
        deepText += "<ORLO_CANDEL>";
    const juce::String deep (deepText);
    EXPECT_FALSE (p.readPresetFile (write ("deep.candel", deep)).has_value());

    // Applied, a value beyond the range lands on the maximum.
    p.applyValues (*two, stampTransaction ("PRESET  two"));
    EXPECT_EQ (plain (p, pid::spaceMix), 1.0f);

    // What the preset save writes (the captured state as XML text) reads back as the knobs.
    p.loadProgram (77);
    const auto file = write ("saved.candel", p.captureState().createXml()->toString());
    const auto back = p.readPresetFile (file);
    ASSERT_TRUE (back.has_value());
    // The tolerance grows with the value: 0.0001 near zero, but about 1.8 at 18000, since the
    // numbers have passed through text.
    for (int i = 0; i < numParams; ++i)
        EXPECT_NEAR ((*back)[(size_t) i], plain (p, i), 1e-4f * (1.0f + std::abs (plain (p, i)))) << i;
}

// A file name that is not UTF-8 (Latin-1 bytes from an old disk) reads as surrogates or as
// characters past U+10FFFF, which JUCE writes into the state as numeric references. Such a state is
// restored whole: the sample, its parameters and its map, not refused as damaged.
TEST_F (State, ASampleWhoseFileNameIsNotUtf8IsRestoredWithEverythingElse)
{
    // The first name holds ed a1 bf, which decodes to the surrogate U+D87F; the second holds f5 80
    // 80 80, which decodes to 0x140000, beyond the last character.
    const char* names[] = { "d\xed\xa1\xbf.wav", "\xf5\x80\x80\x80 coro.wav" };
    for (const char* raw : names)
    {
        SCOPED_TRACE (raw);
        const auto folder = writeSine ("choir.wav").getParentDirectory();
        const std::string bytesPath = folder.getFullPathName().toStdString() + "/" + raw;
        // Renamed through the C library with the raw bytes, so the name on disk is exactly the one
        // in the table. The previous round renamed choir.wav away, which is why writeSine makes it
        // anew each time.
        ASSERT_EQ (std::rename (folder.getChildFile ("choir.wav").getFullPathName().toRawUTF8(), bytesPath.c_str()), 0);
        // The file as the window's chooser finds it.
        juce::File file;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
            if (f.getFullPathName().toStdString() == bytesPath)
                file = f;
        ASSERT_NE (file, juce::File());

        OrloCandelProcessor a;
        a.loadSample (file);
        ASSERT_NE (a.sample, nullptr);
        setPlain (a, pid::form, 0.7f);
        a.midiMap->userLinks.controllerTargets[5].store (pid::tint + 1);
        const auto block = saved (a);
        // Makes sure the numeric references really are in the state; otherwise the restore below
        // would prove nothing.
        EXPECT_TRUE (xmlTextOf (block).contains ("&#")) << xmlTextOf (block);

        OrloCandelProcessor b;
        restore (b, block);
        ASSERT_NE (b.sample, nullptr);
        EXPECT_EQ (b.sample->path.toStdString(), bytesPath);
        EXPECT_NEAR (plain (b, pid::form), 0.7f, 1e-6f);
        EXPECT_EQ (b.midiMap->userLinks.controllerTargets[5].load(), pid::tint + 1);
        EXPECT_EQ (saved (b), block);
        std::remove (bytesPath.c_str());
    }
}

// Names a state or a voyage hands over are kept no longer than a name can usefully be, and a shore
// reads no more tokens than it can mean: a hostile one is not held, shown and saved at every turn.
TEST_F (State, NamesAndShoreValuesAreBounded)
{
    const auto longName = juce::String::repeatedString ("n", 1000000);
    OrloCandelProcessor src;
    // Tokens past the bound are not read, whatever they say.
    const auto values = juce::String::repeatedString ("x=1 ", 4 * numParams) + "form=0.75";
    const auto block = editedState (src, [&] (juce::XmlElement& x)
    {
        x.setAttribute ("presetName", longName);
        auto* vaiven = x.getChildByName ("VAIVEN");
        vaiven->setAttribute ("voyage", longName);
        auto* shore = vaiven->createNewChildElement ("SHORE");
        shore->setAttribute ("index", 2);
        shore->setAttribute ("name", longName);
        shore->setAttribute ("values", values);
        auto* near = vaiven->createNewChildElement ("SHORE");
        near->setAttribute ("index", 3);
        near->setAttribute ("values", juce::String::repeatedString ("x=1 ", 4 * numParams - 1) + "form=0.75");
        x.getChildByName ("SAMPLE")->setAttribute ("file", "/tmp/" + longName + ".wav");
    });
    OrloCandelProcessor p;
    juce::StringArray lines;
    p.onStatus = [&] (const juce::String& s) { lines.add (s); };
    restore (p, block);
    EXPECT_EQ (p.held.presetName, longName.substring (0, orlo::maxNameLength));
    EXPECT_EQ (p.currentVoyageName(), longName.substring (0, orlo::maxNameLength));
    ASSERT_TRUE (p.getShores()[2].has_value());
    EXPECT_EQ (p.getShores()[2]->name, longName.substring (0, orlo::maxNameLength));
    // Index 2 keeps the default and index 3 gets 0.75, which fixes the limit to the exact token.
    EXPECT_EQ (p.getShores()[2]->values[pid::form], paramDefaults()[pid::form]);
    ASSERT_TRUE (p.getShores()[3].has_value());
    EXPECT_EQ (p.getShores()[3]->values[pid::form], 0.75f);
    // A path longer than the system opens names no file: said missing, by its name cut to the bound,
    // and not kept.
    EXPECT_EQ (p.sample, nullptr);
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "LA VOZ  |  " + juce::String::repeatedString ("N", orlo::maxNameLength) + " IS MISSING  |  LOAD IT AGAIN");
    // The input held several names of a million characters, so a small save shows that they were
    // cut when taken in, not only when shown.
    EXPECT_LT (saved (p).getSize(), 20000u);
}

// The restore skipped its read because the window's sample came from the named file; the window
// replaced it before the restore took the lock: the file is read then, not reported missing.
TEST_F (State, ASampleReplacedBeforeTheInstallIsReadAgain)
{
    const auto wav = writeSine ("choir.wav");
    const auto other = writeSine ("other.wav");
    OrloCandelProcessor p;
    juce::StringArray lines;
    p.onStatus = [&] (const juce::String& s) { lines.add (s); };
    p.loadSample (wav);
    // Calls the two halves of a restore by hand, the read and then the install, to place a change
    // of sample between them. The file named is the one already loaded, so the first half reads
    // nothing.
    auto restored = p.readRestoredSample (wav.getFullPathName());
    EXPECT_FALSE (restored.read);
    p.loadSample (other);
    // Drops what the two loads may have said, so that only the install can add a line.
    lines.clear();
    p.installRestoredSample (std::move (restored));
    ASSERT_NE (p.sample, nullptr);
    // The install sees that the sample it counted on is gone and reads the file itself, so the
    // path is that of choir.wav and not of other.wav.
    EXPECT_EQ (p.sample->path, wav.getFullPathName());
    EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("\n");
}
