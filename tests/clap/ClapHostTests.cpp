// The built "ORLO CANDEL.clap" as a CLAP host sees it: entry and factory, ports, parameters, state,
// processing at two sample rates, the host's main-thread services and a clean end.

#include "clap/ClapTestHost.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>

using namespace orlo::clap_test;

namespace
{
// Created by the first caller and kept until the process ends, so the tests that go through it
// share one loaded library. A test about loading and unloading needs its own Library object
// instead, as LoadUseUnloadAndLoadAgain has.
Library& library()
{
    static Library lib (ORLO_CLAP_PATH);
    return lib;
}

// Hands out the plug-in's own descriptor, not a copy, so it is valid only while the shared library
// stays loaded. Index 0 is the whole list: EntryFactoryAndDescriptor checks that the count is 1.
const PluginDescriptor& descriptor() { return *library().factory->getPluginDescriptor (library().factory, 0); }

// GoogleTest's ASSERT macros need a function that returns void, so a failed initialisation is
// recorded with EXPECT and the instance is still returned. The calling test goes on with it.
std::unique_ptr<Instance> makeInstance()
{
    auto i = std::make_unique<Instance> (library(), descriptor().id);
    EXPECT_TRUE (i->initialised);
    return i;
}

// The interface's string hash of a parameter identifier, as JUCE's VST3 wrapper makes its ids.
Id vst3StyleId (const std::string& identifier)
{
    // Each step is h = 31 * h + c. The product is taken in unsigned arithmetic because it may pass
    // 32 bits, where unsigned wraps and signed overflow would be undefined. "model" stays small
    // and gives 104069929.
    std::int32_t h = 0;
    for (unsigned char c : identifier)
        h = (std::int32_t) (31u * (std::uint32_t) h + c);
    // Clears the top bit, so ids lie between 0 and 2147483647. "voices" hashes to 3483977089,
    // which has that bit set, and comes out as 1336493441. CountIdsRangesAndTexts compares the
    // plug-in's ids with these numbers.
    return (Id) h & 0x7fffffffu;
}

// What measure() finds in one render. The defaults are also the answer for a render with no
// samples, which therefore looks like finite silence.
struct Measured
{
    float peak = 0.0f;
    bool finite = true;
    bool sentinelLeft = false;
};

// Folds all channels into one result, so a fault in either channel shows and the peak is the
// louder channel's.
Measured measure (const Instance::Rendered& r)
{
    Measured m;
    for (auto& ch : r.channels)
        for (float s : ch)
        {
            // A NaN or infinity only clears the flag and stays out of the peak, which remains a
            // usable number for the samples that are finite.
            if (! std::isfinite (s))
                m.finite = false;
            else
                m.peak = std::max (m.peak, std::abs (s));
            // 12345 stands for a sample the plug-in never wrote. The comparison is exact, and
            // since 12345 is finite it also becomes the peak, so a test that bounds the peak by 1
            // fails on it as well.
            if (s == 12345.0f)
                m.sentinelLeft = true;
        }
    return m;
}

// Takes the first parameter whose displayed name matches exactly. That is unambiguous because
// CountIdsRangesAndTexts checks that no two parameters share a name.
Id idOfName (const Instance& in, const std::string& name)
{
    for (std::uint32_t i = 0; i < in.paramCount(); ++i)
        if (name == in.paramInfo (i).name)
            return in.paramInfo (i).id;
    // Marks the test as failed but lets it run on. The caller gets an id the plug-in's getValue
    // refuses, so a misspelt name is reported here and not mistaken for a real parameter.
    ADD_FAILURE() << "no parameter " << name;
    return invalidId;
}

// Values in parameter index order, so two instances of the plug-in, or one instance at two
// moments, can be compared with a plain ==.
std::vector<double> allValues (const Instance& in)
{
    std::vector<double> v;
    for (std::uint32_t i = 0; i < in.paramCount(); ++i)
        v.push_back (in.value (in.paramInfo (i).id));
    return v;
}

// A few settings away from the defaults, one of each kind.
std::vector<std::pair<Id, double>> someSettings (const Instance& in)
{
    // Each value must differ from its parameter's default, because
    // HostValuesReachTheProcessorAndItsChangesReachTheHost expects a restored state to report all
    // of these as changed. VOICES starts at 5, MODEL at 0, ZOV at 1 and WXYZ X at 0.5.
    return { { idOfName (in, "GRAIN"), 0.7 },       // continuous: 0..1 position
             { idOfName (in, "VOICES"), 3.0 },      // whole numbers in their own units
             { idOfName (in, "MODEL"), 2.0 },       // a choice
             { idOfName (in, "ZOV"), 0.0 },         // a switch
             { idOfName (in, "WXYZ X"), 0.125 } };  // a pad axis
}
} // namespace

//==============================================================================
// A host scanning its plug-ins loads, uses and unloads a library, then loads it again.
TEST (ClapEntry, LoadUseUnloadAndLoadAgain)
{
    // The second round is the real question: it loads the library after the first round's objects
    // have gone out of scope, so anything left over from the first use would meet it there.
    for (int round = 0; round < 2; ++round)
    {
        Library lib (ORLO_CLAP_PATH);
        ASSERT_NE (lib.factory, nullptr);
        // Declared after lib and so destroyed before it: the plug-in's code has to be in memory
        // while the instance is being torn down.
        Instance p (lib, lib.factory->getPluginDescriptor (lib.factory, 0)->id);
        ASSERT_TRUE (p.initialised);
        ASSERT_TRUE (p.activate (44100.0, 256));
        EventList chord;
        chord.add (note (eventNoteOn, 10, 62));
        EXPECT_TRUE (measure (p.render (4096, 256, chord)).finite);
        p.pump (50);
    }
    // Nothing keeps the library in memory once the host lets go of it (run alone, as ctest does).
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1)
        EXPECT_EQ (dlopen (ORLO_CLAP_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

//==============================================================================
TEST (ClapEntry, EntryFactoryAndDescriptor)
{
    auto& lib = library();
    ASSERT_NE (lib.factory, nullptr);
    EXPECT_EQ (lib.entry->clapVersion.major, 1u);
    EXPECT_EQ (lib.entry->clapVersion.minor, 2u);
    EXPECT_EQ (lib.entry->clapVersion.revision, 7u);

    // init and deinit may come more than once.
    EXPECT_TRUE (lib.entry->init (ORLO_CLAP_PATH));
    EXPECT_TRUE (lib.entry->init (ORLO_CLAP_PATH));
    // Two deinits answer the two inits above and must not undo the load that library() still
    // relies on. The factory calls that follow would fail if they did.
    lib.entry->deinit();
    lib.entry->deinit();
    EXPECT_EQ (lib.entry->getFactory ("clap.some-other-factory"), nullptr);

    ASSERT_EQ (lib.factory->getPluginCount (lib.factory), 1u);
    // Index 1 is one past the single plug-in and has to give null.
    EXPECT_EQ (lib.factory->getPluginDescriptor (lib.factory, 1), nullptr);
    const auto& d = descriptor();
    EXPECT_EQ (d.clapVersion.major, 1u);
    EXPECT_STREQ (d.name, "ORLO CANDEL");
    EXPECT_STREQ (d.vendor, "Hollin Ravivaz");
    EXPECT_STREQ (d.version, "0.4.7");
    EXPECT_STREQ (d.description, "Pads: angels, voices, churches, the sounds of heaven");
    const std::string id = d.id;
    // Two dots mean three parts, in the shape of "com.example.synth".
    EXPECT_EQ (std::count (id.begin(), id.end(), '.'), 2) << id;

    std::vector<std::string> features;
    // The feature list is an array of strings ended by a null pointer. The list itself is checked
    // for null too, so a descriptor without one gives an empty vector and a readable mismatch
    // below.
    for (auto* f = d.features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "sampler", "stereo" }));

    // Only the version is filled in and the callbacks stay null, so the factory has to turn down
    // the unknown id without calling into this host.
    Host host {};
    host.clapVersion = interfaceVersion;
    EXPECT_EQ (lib.factory->createPlugin (lib.factory, &host, "com.example.not-us"), nullptr);
}

TEST (ClapPlugin, PortsLatencyTailAndHostServices)
{
    auto p = makeInstance();
    for (bool e : { p->params != nullptr, p->state != nullptr, p->audioPorts != nullptr, p->notePorts != nullptr,
                     p->gui != nullptr, p->timerExt != nullptr, p->fdExt != nullptr })
        EXPECT_TRUE (e);
    EXPECT_EQ (p->plugin->getExtension (p->plugin, "clap.no-such-thing"), nullptr);

    // One row per expected port. Index counts within a direction, which is why index 0 appears for
    // both the inputs and the output.
    struct PortCase { bool input; std::uint32_t index; const char* name; bool main; };
    const PortCase ports[] = { { true, 0, "Input", true }, { true, 1, "Side In", false }, { false, 0, "Output", true } };
    EXPECT_EQ (p->audioPorts->count (p->plugin, true), 2u);
    EXPECT_EQ (p->audioPorts->count (p->plugin, false), 1u);
    std::set<Id> portIds;
    for (auto& c : ports)
    {
        AudioPortInfo info {};
        ASSERT_TRUE (p->audioPorts->get (p->plugin, c.index, c.input, &info));
        EXPECT_STREQ (info.name, c.name);
        EXPECT_EQ (info.channelCount, 2u);
        EXPECT_STREQ (info.portType, portStereo);
        // Only the main-port bit is looked at, so a port may carry other flags without failing
        // here.
        EXPECT_EQ ((info.flags & audioPortIsMain) != 0, c.main) << c.name;
        portIds.insert (info.id);
    }
    // Three different ids for three ports: the set is shared by both directions, so an output
    // reusing an input's id would leave it with two.
    EXPECT_EQ (portIds.size(), 3u);
    AudioPortInfo none {};
    EXPECT_FALSE (p->audioPorts->get (p->plugin, 2, true, &none));

    ASSERT_EQ (p->notePorts->count (p->plugin, true), 1u);
    EXPECT_EQ (p->notePorts->count (p->plugin, false), 0u);
    NotePortInfo notes {};
    ASSERT_TRUE (p->notePorts->get (p->plugin, 0, true, &notes));
    // Masked to the two dialects that matter, both of which are required; a port that offers
    // further dialects still passes.
    EXPECT_EQ (notes.supportedDialects & (dialectClap | dialectMidi), dialectClap | dialectMidi);

    auto* latency = p->ext<PluginLatency> (extLatency);
    auto* tail = p->ext<PluginTail> (extTail);
    ASSERT_TRUE (latency != nullptr && tail != nullptr);
    // The tail is counted in samples, so the rate must be set before it is read. At 96000 Hz, 30
    // seconds make 2880000 samples.
    ASSERT_TRUE (p->activate (96000.0, 512));
    EXPECT_EQ (latency->get (p->plugin), 0u);
    EXPECT_EQ (tail->get (p->plugin), 30u * 96000u);

    // JUCE's message loop runs on the host's main thread through our timer and descriptors.
    EXPECT_FALSE (p->timers.empty());
    EXPECT_FALSE (p->fds.empty());
    // Timers fire only while the host's loop is turned, so the callbacks counted below come from
    // this call and any turning of the loop before it.
    p->pump (250);
    EXPECT_GT (p->timerCallbacks, 5);
}

TEST (ClapPlugin, RunsInAHostWithoutTimersOrDescriptors)
{
    // The last argument leaves the timer and descriptor services out of this host. Notes, saving
    // and loading must work without them, and the list of timers must still be empty at the end.
    Instance p (library(), descriptor().id, false);
    ASSERT_TRUE (p.initialised);
    ASSERT_TRUE (p.activate (48000.0, 512));
    EventList chord;
    chord.add (note (eventNoteOn, 0, 60));
    const auto m = measure (p.render (24000, 512, chord));
    EXPECT_TRUE (m.finite);
    EXPECT_GT (m.peak, 0.0f);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE (p.save (bytes));
    EXPECT_TRUE (p.load (bytes));
    EXPECT_TRUE (p.timers.empty());
}

TEST (ClapPlugin, TwoInstancesAt44And96kPlayAChord)
{
    // The two rows differ in block size as well as rate. 1000 is no power of two, and a quarter
    // second at 44100 Hz is 11025 frames, which is 21 blocks of 512 with 273 left over.
    struct RateCase { double rate; std::uint32_t block; };
    const RateCase rates[] = { { 44100.0, 512 }, { 96000.0, 1000 } };
    // Both instances are made and activated before either one renders, so they live side by side
    // at different rates and anything they share in the process is shared during the test.
    std::vector<std::unique_ptr<Instance>> instances;
    for (auto& c : rates)
    {
        instances.push_back (makeInstance());
        ASSERT_TRUE (instances.back()->activate (c.rate, c.block));
    }

    for (size_t n = 0; n < instances.size(); ++n)
    {
        auto& p = *instances[n];
        const auto rate = rates[n].rate;
        const auto block = rates[n].block;
        SCOPED_TRACE (rate);

        // Nothing plays: silence out, every sample written.
        auto quiet = p.render ((std::uint32_t) (rate / 4), block);
        // Silence here means exactly zero, not merely quiet, and the sentinel check tells zeros
        // the plug-in wrote from a buffer it left alone.
        const auto q = measure (quiet);
        EXPECT_FALSE (q.sentinelLeft);
        EXPECT_TRUE (q.finite);
        EXPECT_EQ (q.peak, 0.0f);
        EXPECT_EQ (quiet.status, processContinue);

        // A chord: CLAP notes at their positions, one more note in the MIDI dialect.
        EventList chord;
        // Positions count from the start of the whole render, not of a block: with blocks of 512,
        // the note at 700 falls 188 samples into the second one. They are added in rising order,
        // as CLAP requires of an event list.
        chord.add (note (eventNoteOn, 100, 60));
        chord.add (note (eventNoteOn, 700, 64));
        chord.add (midi (1500, 0x90, 67, 100));
        chord.add (note (eventNoteOn, 2200, 72, 1.0, -1));
        chord.add (note (eventNoteOff, (std::uint32_t) rate, 60));
        chord.add (note (eventNoteChoke, (std::uint32_t) rate + 10, 64));
        chord.add (midi ((std::uint32_t) rate + 20, 0x80, 67, 0));
        // Key -1 is CLAP's wildcard for any key. It is what releases note 72, which has no
        // note-off of its own.
        chord.add (note (eventNoteOff, (std::uint32_t) rate + 30, -1, 0.0, -1));
        EventTransport transport {};
        transport.header = header (eventTransport, sizeof (EventTransport), 0);
        transport.flags = transportHasTempo | transportHasBeatsTimeline | transportHasSecondsTimeline
                          | transportHasTimeSignature | transportIsPlaying;
        transport.tempo = 96.0;
        transport.timeSigNumerator = 3;
        transport.timeSigDenominator = 4;
        // The releases come at about one second, leaving half a second of the render for the notes
        // to die away. Only the first instance is given a transport; the second gets null, which
        // CLAP allows for a host with no timeline.
        auto played = p.render ((std::uint32_t) (rate * 1.5), block, chord, n == 0 ? &transport : nullptr);
        const auto m = measure (played);
        EXPECT_FALSE (m.sentinelLeft);
        EXPECT_TRUE (m.finite);
        EXPECT_GT (m.peak, 0.01f);
        EXPECT_LE (m.peak, 1.0f);
        EXPECT_EQ (played.status, processContinue);
    }

    // A block longer than the host promised is refused, not overrun.
    EventList in, out;
    std::vector<std::vector<float>> outputs;
    // The first instance was activated for at most 512 frames, so 513 is the smallest block it has
    // to refuse.
    EXPECT_EQ (instances[0]->processBlock (513, in, out, outputs), processError);
}

TEST (ClapPlugin, NotesStartAtTheirSamplePositions)
{
    // The positions are chosen to fall inside a later block. 3000 is 440 samples into the sixth
    // block of 512, 1234 is 234 into the second block of 1000, and 777 is 9 into the thirteenth
    // block of 64. An event handled at the start of its block would sound too early.
    struct Case { bool clapDialect; std::uint32_t at; std::uint32_t block; };
    const Case cases[] = { { true, 3000, 512 }, { false, 3000, 512 }, { true, 1234, 1000 }, { false, 777, 64 } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.at) + (c.clapDialect ? " clap" : " midi") + " block " + std::to_string (c.block));
        auto p = makeInstance();
        ASSERT_TRUE (p->activate (48000.0, c.block));
        EventList events;
        if (c.clapDialect)
            events.add (note (eventNoteOn, c.at, 60, 1.0));
        else
            events.add (midi (c.at, 0x90, 60, 127));
        const auto r = p->render (12000, c.block, events);
        // Starts at the length of the render, 12000, so if nothing sounds at all the upper bound
        // below fails instead of passing by accident.
        std::size_t first = r.channels[0].size();
        for (auto& ch : r.channels)
            for (std::size_t i = 0; i < ch.size(); ++i)
                if (ch[i] != 0.0f)
                {
                    // The earliest channel decides, and the rest of a channel is skipped once its
                    // first non-zero sample is found.
                    first = std::min (first, i);
                    break;
                }
        EXPECT_GE (first, c.at);
        // The start may trail the event by up to 63 samples, about 1.3 ms at 48000 Hz, since an
        // attack that rises from zero need not be audible on its first sample. Sound before the
        // event is not tolerated at all.
        EXPECT_LT (first, c.at + 64);
    }
}

TEST (ClapPlugin, ProcessingAllocatesNothingOnTheAudioThread)
{
    auto p = makeInstance();
    ASSERT_TRUE (p->activate (48000.0, 256));
    // Whatever is set up on the first blocks after activation happens here, outside the count.
    p->render (4096, 256); // warm up

    const Id grain = idOfName (*p, "GRAIN");
    const Id voices = idOfName (*p, "VOICES");
    std::vector<EventList> blocks (16);
    // Each block mixes the kinds of event that reach the audio thread: a note on and off, two
    // parameter changes and a MIDI controller. Their times rise from 3 to 250, inside the 256
    // frames. VOICES runs through 1 to 8 twice.
    for (int b = 0; b < 16; ++b)
    {
        blocks[(size_t) b].add (note (eventNoteOn, 3, 48 + b));
        blocks[(size_t) b].add (paramValue (70, grain, b / 16.0));
        blocks[(size_t) b].add (midi (130, 0xb0, 1, (std::uint8_t) (b * 8)));
        blocks[(size_t) b].add (paramValue (200, voices, 1 + b % 8));
        blocks[(size_t) b].add (note (eventNoteOff, 250, 48 + b));
    }
    std::vector<EventList> outs (16);
    std::vector<std::vector<float>> outputs (2, std::vector<float> (256));

    std::size_t allocations = 0, frees = 0;
    Instance::runOnAudioThread ([&]
    {
        // Buffers and events are all made before counting starts.
        float* ptrs[2] = { outputs[0].data(), outputs[1].data() };
        // Four silent channels, two for each of the plug-in's input ports, so the process call has
        // the layout the port test reports.
        std::vector<std::vector<float>> inputs (4, std::vector<float> (256, 0.0f));
        float* in0[2] = { inputs[0].data(), inputs[1].data() };
        float* in1[2] = { inputs[2].data(), inputs[3].data() };
        AudioBuffer ins[2] = { { in0, nullptr, 2, 0, 0 }, { in1, nullptr, 2, 0, 0 } };
        AudioBuffer outBuffer { ptrs, nullptr, 2, 0, 0 };
        // Filled before counting starts because push_back allocates as the vectors grow.
        std::vector<const InputEvents*> inLists;
        std::vector<const OutputEvents*> outLists;
        for (int b = 0; b < 16; ++b)
        {
            inLists.push_back (blocks[(size_t) b].input());
            outLists.push_back (outs[(size_t) b].output());
        }

        // Counting starts with this object. Up to the point where the totals are read, the loop
        // may use only stack objects and memory made earlier, or the test would count its own
        // allocations.
        orlo::test::ScopedAllocationCount count;
        for (int b = 0; b < 16; ++b)
        {
            Process pr {};
            pr.framesCount = 256;
            pr.audioInputs = ins;
            pr.audioInputsCount = 2;
            pr.audioOutputs = &outBuffer;
            pr.audioOutputsCount = 1;
            pr.inEvents = inLists[(size_t) b];
            pr.outEvents = outLists[(size_t) b];
            p->plugin->process (p->plugin, &pr);
        }
        // The totals are copied out here and checked after the audio thread's work is done, which
        // keeps GoogleTest's own allocations out of them.
        allocations = count.allocations();
        frees = count.frees();
    });
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (frees, 0u);
    // The values of the last block, b = 15: GRAIN at 0.9375 and VOICES at 1 + 7 = 8. They show
    // that the events were really applied and that the zero count is not that of a plug-in
    // ignoring them.
    EXPECT_NEAR (p->value (grain), 15 / 16.0, 1e-6);
    EXPECT_EQ (p->value (voices), 1.0 + 15 % 8);
}

//==============================================================================
TEST (ClapParams, CountIdsRangesAndTexts)
{
    auto p = makeInstance();
    // An ASSERT, because the loop and the table of known indices below both depend on the count.
    // Adding or removing a parameter means changing 122 throughout this test.
    ASSERT_EQ (p->paramCount(), 122u);

    std::set<Id> ids;
    std::set<std::string> names;
    for (std::uint32_t i = 0; i < p->paramCount(); ++i)
    {
        const auto info = p->paramInfo (i);
        SCOPED_TRACE (info.name);
        EXPECT_NE (info.id, invalidId);
        ids.insert (info.id);
        names.insert (info.name);
        EXPECT_NE (info.flags & paramIsAutomatable, 0u);
        EXPECT_LT (info.minValue, info.maxValue);
        EXPECT_GE (info.defaultValue, info.minValue);
        EXPECT_LE (info.defaultValue, info.maxValue);
        EXPECT_DOUBLE_EQ (p->value (info.id), info.defaultValue);

        // Texts are the processor's own, and reading a text back lands on the same text.
        const bool stepped = (info.flags & paramIsStepped) != 0;
        // Stepped parameters are probed at whole values in their own units. The others run from 0
        // to 1, so 0.3 stands for any position between the ends.
        const std::vector<double> probes = stepped ? std::vector<double> { info.minValue, info.defaultValue, info.maxValue }
                                                   : std::vector<double> { 0.0, 0.3, info.defaultValue, 1.0 };
        for (double v : probes)
        {
            const auto t = p->text (info.id, v);
            ASSERT_FALSE (t.empty());
            // Starts outside the range, so a textToValue that returns true without writing a
            // result is noticed.
            double back = -1.0;
            ASSERT_TRUE (p->params->textToValue (p->plugin, info.id, t.c_str(), &back)) << t;
            // The texts are compared and not the values, because a displayed text may be rounded
            // and cannot give back the exact position. Stepped values have no such excuse and are
            // compared exactly just below.
            EXPECT_EQ (p->text (info.id, back), t);
            if (stepped)
                EXPECT_EQ (back, v) << t;
        }
    }
    EXPECT_EQ (ids.size(), 122u);
    EXPECT_EQ (names.size(), 122u);

    // What a host shows for a few known parameters, ids as the VST3 makes them.
    struct Known { std::uint32_t index; const char* identifier; const char* name; double min, max, def; const char* defaultText; };
    // A default of -1 and a null text mean "not checked here". -1 can serve as that mark because
    // none of these parameters goes below 0.
    const Known known[] = {
        { 0, "zovOn", "ZOV", 0, 1, 1, nullptr },
        { 1, "model", "MODEL", 0, 4, 0, "CORO" },
        { 3, "voices", "VOICES", 1, 8, 5, "5" },
        { 13, "grain", "GRAIN", 0, 1, -1, "180.0 ms" },
        { 118, "padX", "WXYZ X", 0, 1, 0.5, nullptr },
    };
    for (auto& k : known)
    {
        const auto info = p->paramInfo (k.index);
        SCOPED_TRACE (k.name);
        EXPECT_EQ (info.id, vst3StyleId (k.identifier));
        EXPECT_STREQ (info.name, k.name);
        EXPECT_EQ (info.minValue, k.min);
        EXPECT_EQ (info.maxValue, k.max);
        if (k.def >= 0)
            EXPECT_DOUBLE_EQ (info.defaultValue, k.def);
        if (k.defaultText != nullptr)
            EXPECT_EQ (p->text (info.id, info.defaultValue), k.defaultText);
    }

    ParamInfo info {};
    // Indices run from 0 to 121, so 122 is the first that must be refused.
    EXPECT_FALSE (p->params->getInfo (p->plugin, 122, &info));
    double v = 0.0;
    EXPECT_FALSE (p->params->getValue (p->plugin, invalidId, &v));
    char buffer[8] {};
    EXPECT_FALSE (p->params->valueToText (p->plugin, invalidId, 0.0, buffer, sizeof (buffer)));
}

TEST (ClapParams, HostValuesReachTheProcessorAndItsChangesReachTheHost)
{
    auto a = makeInstance();
    const auto settings = someSettings (*a);
    a->setParams (settings);
    // The tolerance allows for a value passing through a float: 0.7 becomes about 0.699999988.
    for (auto& [id, value] : settings)
        EXPECT_NEAR (a->value (id), value, 1e-6);

    // Out of range and non-finite values are held to the range.
    const Id voices = idOfName (*a, "VOICES");
    a->setParams ({ { voices, 99.0 } });
    EXPECT_EQ (a->value (voices), 8.0);
    // NaN compares false with everything, so it can slip through a plain range check. It arrives
    // while VOICES stands at 8 and must leave it there.
    a->setParams ({ { voices, std::nan ("") } });
    EXPECT_EQ (a->value (voices), 8.0);

    // Inside a block, at a position.
    ASSERT_TRUE (a->activate (44100.0, 512));
    EventList events;
    events.add (paramValue (300, idOfName (*a, "GRAIN"), 0.2));
    auto r = a->render (512, 512, events);
    EXPECT_NEAR (a->value (idOfName (*a, "GRAIN")), 0.2, 1e-6);
    // A host's own change is not echoed back to it.
    EXPECT_TRUE (r.out.empty());

    // A state restored from elsewhere moves parameters: the host hears every value that changed.
    std::vector<std::uint8_t> bytes;
    // Saved after the changes above, so the state holds GRAIN at 0.2 and VOICES at 8, no longer
    // the figures from someSettings. The comparison below therefore reads its expected values from
    // a.
    ASSERT_TRUE (a->save (bytes));
    auto b = makeInstance();
    const int flushesBefore = b->flushRequests;
    ASSERT_TRUE (b->load (bytes));
    EventList none, heard;
    // b was never activated, so no process call can carry events out and flush is the only way for
    // its changes to reach the host. The input list is empty: what comes back is the plug-in's own
    // doing.
    b->params->flush (b->plugin, none.input(), heard.output());
    std::set<Id> reported;
    for (auto& e : heard.events)
    {
        auto* h = reinterpret_cast<const EventHeader*> (e.data());
        if (h->type == eventParamValue)
        {
            auto* pv = reinterpret_cast<const EventParamValue*> (e.data());
            reported.insert (pv->paramId);
            EXPECT_NEAR (pv->value, a->value (pv->paramId), 1e-6);
        }
    }
    // reported is a set, so a count of 1 means the parameter was heard at least once, not exactly
    // once.
    for (auto& [id, value] : settings)
        EXPECT_EQ (reported.count (id), 1u) << id;
    EXPECT_GT (b->flushRequests, flushesBefore);
}

// The pad carries its axes onto its target knobs from its own timer, as one gesture per knob: the
// host hears begin, values and end for each, and the values it hears are where the knobs are.
TEST (ClapParams, MovesMadeInsideThePlugInReachTheHostAsGestures)
{
    auto p = makeInstance();
    const Id padX = idOfName (*p, "WXYZ X");
    const Id padY = idOfName (*p, "WXYZ Y");
    p->setParams ({ { padX, 0.95 }, { padY, 0.05 } });

    std::map<Id, std::vector<std::uint16_t>> heard; // per parameter, the kinds of event in order
    std::map<Id, double> last;
    // True once something has been heard and each parameter has as many gesture ends as begins.
    // Begin, value, value is 1 against 0 and keeps the loop going; the matching end settles it.
    // Without the test for empty, the loop would stop before the first move.
    const auto settled = [&]
    {
        if (heard.empty())
            return false;
        for (auto& [id, kinds] : heard)
            if (std::count (kinds.begin(), kinds.end(), eventParamGestureBegin) != std::count (kinds.begin(), kinds.end(), eventParamGestureEnd))
                return false;
        return true;
    };
    // The moves come from a timer, so the test turns the loop and collects events in small steps.
    // The limit of 200 rounds makes a gesture that never ends fail the assertion below instead of
    // hanging the run.
    for (int round = 0; round < 200 && ! settled(); ++round)
    {
        p->pump (20);
        EventList none, out;
        p->params->flush (p->plugin, none.input(), out.output());
        for (auto& e : out.events)
        {
            auto* h = reinterpret_cast<const EventHeader*> (e.data());
            // Anything that is not a value is read as a gesture, which holds as long as parameter
            // events are all that flush puts out.
            const Id id = h->type == eventParamValue ? reinterpret_cast<const EventParamValue*> (e.data())->paramId
                                                     : reinterpret_cast<const EventParamGesture*> (e.data())->paramId;
            heard[id].push_back (h->type);
            if (h->type == eventParamValue)
                last[id] = reinterpret_cast<const EventParamValue*> (e.data())->value;
        }
    }
    ASSERT_TRUE (settled());
    EXPECT_GT (p->flushRequests, 0);
    EXPECT_EQ (heard.count (padX), 0u); // the host's own change is not sent back
    int moved = 0;
    for (auto& [id, kinds] : heard)
    {
        // Compares the last value the host heard with where the knob stands now: a final move that
        // was not sent would show as a difference.
        if (last.count (id) != 0)
            EXPECT_NEAR (last[id], p->value (id), 1e-6) << id;
        // Parameters whose first event is no gesture begin are left out of the count, which is
        // about grabbed knobs only.
        if (kinds.front() != eventParamGestureBegin)
            continue;
        EXPECT_EQ (kinds.back(), eventParamGestureEnd) << id;
        if (last.count (id) != 0)
            ++moved; // a grabbed knob the pad did not need to move has a gesture and no value
    }
    EXPECT_GT (moved, 0);
}

//==============================================================================
TEST (ClapState, SaveAndLoadThroughPartialStreamsGiveTheSameBytes)
{
    auto a = makeInstance();
    auto b = makeInstance();
    a->setParams (someSettings (*a));

    std::vector<std::uint8_t> saved, savedWhole;
    // The second argument caps how many bytes the stream takes at a time. Seven cuts across the
    // header and the text, so the plug-in has to continue from where each short write ended. The
    // second save goes through in large pieces and must give the same bytes.
    ASSERT_TRUE (a->save (saved, 7));
    ASSERT_TRUE (a->save (savedWhole, 1 << 20));
    ASSERT_GT (saved.size(), 8u);
    EXPECT_EQ (saved, savedWhole);
    EXPECT_EQ (std::string (saved.begin(), saved.begin() + 4), "VC2!");

    ASSERT_TRUE (b->load (saved, 13));
    std::vector<std::uint8_t> again;
    ASSERT_TRUE (b->save (again, 1));
    EXPECT_EQ (again, saved);
    EXPECT_EQ (allValues (*b), allValues (*a));

    // A state larger than the plug-in's 16 KiB reads, through a stream that gives as many bytes as
    // asked for each time: every full read counts whole. The extra child travels with the state.
    const std::string text (saved.begin() + 8, saved.end() - 1);
    // The saved state is a 4-byte mark, a 4-byte length, then XML text and a closing zero byte.
    // The extra child goes in just before this element, so it sits among its siblings and the text
    // stays well formed.
    const auto at = text.find ("<MIDI_MAP");
    ASSERT_NE (at, std::string::npos);
    std::string extra = "<EXTRA v=\"";
    for (int i = 0; i < 40000; ++i)
        extra += (char) ('a' + i % 26);
    extra += "\"/>";
    const std::string bigText = text.substr (0, at) + extra + text.substr (at);
    std::vector<std::uint8_t> big (saved.begin(), saved.begin() + 8);
    // The length is stored with its lowest byte first. It is read, raised by the size of the
    // inserted text (10 + 40000 + 3 = 40013 characters) and written back the same way; a stale
    // length would cut the text short.
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= (std::uint32_t) saved[4 + (size_t) i] << (8 * i);
    length += (std::uint32_t) extra.size();
    for (int i = 0; i < 4; ++i)
        big[4 + (size_t) i] = (std::uint8_t) (length >> (8 * i));
    big.insert (big.end(), bigText.begin(), bigText.end());
    big.push_back (0);
    ASSERT_GT (big.size(), 2u * 16384u);
    ASSERT_TRUE (b->load (big, 1 << 20));
    std::vector<std::uint8_t> bigAgain;
    ASSERT_TRUE (b->save (bigAgain, 1 << 20));
    // Byte equality means that an element the plug-in has no use for is kept and written back in
    // the same place.
    EXPECT_EQ (bigAgain, big);

    // A stream that fails is reported as failing.
    OutputStream broken {};
    // A negative result is how a CLAP stream reports an error, as opposed to a short write, which
    // only asks for another call.
    broken.write = [] (const OutputStream*, const void*, std::uint64_t) -> std::int64_t { return -1; };
    EXPECT_FALSE (a->state->save (a->plugin, &broken));
    EXPECT_FALSE (b->load (saved, 64, true));
    EXPECT_FALSE (b->load ({}));
}

TEST (ClapState, ALoadAndAProgramChangeAskTheHostToRescanValuesAndTexts)
{
    // A host keeps its own copy of each value for its sliders: after a load or a program change
    // only a rescan brings that copy up to date.
    auto a = makeInstance();
    a->setParams (someSettings (*a));
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE (a->save (saved));

    auto b = makeInstance();
    ASSERT_TRUE (b->activate (48000.0, 512));
    b->pump (50);
    // Cleared after activation and a turn of the loop, so that requests made while starting up are
    // not taken for the answer to the load.
    b->rescans = 0;
    b->rescanFlags = 0;
    ASSERT_TRUE (b->load (saved));
    b->pump (50);
    EXPECT_GE (b->rescans, 1);
    EXPECT_EQ (b->rescanFlags & (rescanValues | rescanText), (std::uint32_t) (rescanValues | rescanText));

    b->rescans = 0;
    b->rescanFlags = 0;
    const auto lightBefore = b->value (idOfName (*b, "LIGHT"));
    EventList events;
    // Status 0xc0 is a MIDI program change on the first channel, with 62 as the program number.
    // LIGHT is read before and after to show that the program took effect and the rescan was not
    // asked for without cause.
    events.add (midi (0, 0xc0, 62, 0)); // "Nevada"
    b->render (512, 512, events);
    b->pump (400); // the processor carries the program change out on its next tick
    EXPECT_NE (b->value (idOfName (*b, "LIGHT")), lightBefore);
    EXPECT_GE (b->rescans, 1);
    EXPECT_EQ (b->rescanFlags & (rescanValues | rescanText), (std::uint32_t) (rescanValues | rescanText));
}

TEST (ClapState, TruncatedAndRandomStreamsDoNoHarm)
{
    auto a = makeInstance();
    a->setParams (someSettings (*a));
    std::vector<std::uint8_t> good;
    ASSERT_TRUE (a->save (good));

    auto b = makeInstance();
    ASSERT_TRUE (b->activate (48000.0, 512));
    std::vector<std::uint8_t> before;
    // The saved bytes are kept beside the parameter values because a state holds more than
    // parameters: a bad load that disturbed anything else in it would show only here.
    ASSERT_TRUE (b->save (before));
    const auto valuesBefore = allValues (*b);

    // A fixed seed, so the noise is the same on each run and a failure can be repeated.
    std::mt19937 rng (7);
    std::vector<std::uint8_t> noise (20000);
    for (auto& x : noise)
        x = (std::uint8_t) rng();
    std::vector<std::uint8_t> magicNoise = noise;
    // With a valid mark in front, the noise gets past a check of the first four bytes and its next
    // bytes are taken as length and text.
    std::copy_n ("VC2!", 4, magicNoise.begin());
    std::vector<std::uint8_t> hugeClaim (good.begin(), good.begin() + 8);
    // The length bytes become 0x7fffffff, or 2147483647, while nothing follows the header. The
    // length has to be checked against the bytes that really came.
    hugeClaim[4] = hugeClaim[5] = hugeClaim[6] = 0xff;
    hugeClaim[7] = 0x7f;
    // An entity that names itself: JUCE's parser recursed on it until the stack overflowed.
    const std::string recursive = "<?xml version=\"1.0\"?><!DOCTYPE ORLO_CANDEL [<!ENTITY a \"&xa;\"><!ENTITY b \"&a;b\">]>"
                                  "<ORLO_CANDEL presetName=\"&a;\"/>";
    // The text is short enough for its length to fit in one byte, hence the three zeros. A longer
    // text would need them filled in.
    std::vector<std::uint8_t> entity { 'V', 'C', '2', '!', (std::uint8_t) (recursive.size() + 1), 0, 0, 0 };
    entity.insert (entity.end(), recursive.begin(), recursive.end());
    entity.push_back (0);

    // The first three are a good state cut in half, cut after the header and one character of
    // text, and cut 24 bytes before its end. All three keep a valid mark and a length that claims
    // more than is there.
    const std::vector<std::vector<std::uint8_t>> cases {
        { good.begin(), good.begin() + (std::ptrdiff_t) good.size() / 2 },
        { good.begin(), good.begin() + 9 },
        { good.begin(), good.end() - 24 },
        noise,
        magicNoise,
        hugeClaim,
        entity,
    };
    for (size_t n = 0; n < cases.size(); ++n)
    {
        SCOPED_TRACE (n);
        // The result is not looked at: what counts is that values, saved bytes and sound are as
        // before. Since b is never reset between cases, harm done by one of them would also show
        // in the next.
        b->load (cases[n], 13);
        EXPECT_EQ (allValues (*b), valuesBefore);
        std::vector<std::uint8_t> after;
        ASSERT_TRUE (b->save (after));
        EXPECT_EQ (after, before);
        const auto m = measure (b->render (2048, 512));
        EXPECT_TRUE (m.finite);
    }

    // And a good state still loads afterwards.
    ASSERT_TRUE (b->load (good));
    EXPECT_EQ (allValues (*b), allValues (*a));
}

TEST (ClapState, AStreamLongerThanAnyStateIsRefusedBeforeItIsAllTaken)
{
    // A good state followed by far more than the 64 MiB any state's text may hold: the load stops
    // soon after that limit and changes nothing, though the text up to its zero byte would read.
    auto a = makeInstance();
    a->setParams (someSettings (*a));
    std::vector<std::uint8_t> good;
    ASSERT_TRUE (a->save (good));
    auto b = makeInstance();
    const auto valuesBefore = allValues (*b);

    // A stream with no buffer behind it: it makes 96 MiB as it is read, the good state first and
    // then spaces, and counts what it has handed over.
    struct Source { const std::vector<std::uint8_t>* good; std::uint64_t given; std::uint64_t total; } src { &good, 0, 96u << 20 };
    InputStream s {};
    s.ctx = &src;
    s.read = [] (const InputStream* st, void* data, std::uint64_t size) -> std::int64_t
    {
        auto& k = *static_cast<Source*> (st->ctx);
        // Falls to 0 once all 96 MiB are given, which a CLAP reader takes as the end of the
        // stream.
        const auto n = std::min (size, k.total - k.given);
        auto* out = static_cast<std::uint8_t*> (data);
        for (std::uint64_t i = 0; i < n; ++i, ++k.given)
            out[i] = k.given < k.good->size() ? (*k.good)[(std::size_t) k.given] : (std::uint8_t) ' ';
        return (std::int64_t) n;
    };
    EXPECT_FALSE (b->state->load (b->plugin, &s));
    // At most 67174400 of the 100663296 bytes may be taken: the limit plus 64 KiB of slack for the
    // read that crosses it.
    EXPECT_LE (src.given, (64u << 20) + 65536u);
    EXPECT_EQ (allValues (*b), valuesBefore);

    ASSERT_TRUE (b->load (good));
    EXPECT_EQ (allValues (*b), allValues (*a));
}

//==============================================================================
TEST (ClapGui, EditorIsOfferedForX11Embedding)
{
    auto p = makeInstance();
    EXPECT_TRUE (p->gui->isApiSupported (p->plugin, windowApiX11, false));
    EXPECT_FALSE (p->gui->isApiSupported (p->plugin, windowApiX11, true));
    EXPECT_FALSE (p->gui->isApiSupported (p->plugin, "cocoa", false));
    const char* api = nullptr;
    // Preset to the wrong answer, so the check below passes only if the plug-in writes false
    // itself.
    bool floating = true;
    ASSERT_TRUE (p->gui->getPreferredApi (p->plugin, &api, &floating));
    EXPECT_STREQ (api, windowApiX11);
    EXPECT_FALSE (floating);
    // A refused create must leave nothing behind, since the real one follows on the same instance.
    EXPECT_FALSE (p->gui->create (p->plugin, "win32", false));

    ASSERT_TRUE (p->gui->create (p->plugin, windowApiX11, false));
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE (p->gui->getSize (p->plugin, &w, &h));
    EXPECT_GT (w, 100u);
    EXPECT_GT (h, 100u);
    // adjustSize writes its answer over what it is given, so it works on copies and the reported
    // size remains for comparison. An editor that cannot be resized must hand its own size back
    // unchanged.
    std::uint32_t aw = w, ah = h;
    EXPECT_TRUE (p->gui->adjustSize (p->plugin, &aw, &ah));
    if (! p->gui->canResize (p->plugin))
        EXPECT_TRUE (aw == w && ah == h);
    EXPECT_TRUE (p->gui->setScale (p->plugin, 1.0));
    // The loop turns here with the editor made but never given a parent, and again after it is
    // destroyed, when messages still waiting must cope with its absence.
    p->pump (100);
    p->gui->destroy (p->plugin);
    p->pump (50);
}

namespace
{
// A host window on the X display for the editor to embed into; null display when there is none.
struct HostWindow
{
    HostWindow()
    {
        // Opens the display named by DISPLAY. The test program's main replaces a display that was
        // not made for this run with a name Xlib refuses, so this is null there and the tests
        // skip.
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        // A desktop's window manager has made these atoms; a bare X server has not.
        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS" })
            XInternAtom (display, atom, False);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 1000, 0, 0, 0);
        XMapWindow (display, parent);
        // Waits until the server has handled the requests. The plug-in talks to it over a
        // connection of its own, and the window has to exist before its number is handed over.
        XSync (display, False);
    }

    // Destroys the window before closing the connection it was made on. With no display there is
    // neither.
    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, parent);
        XCloseDisplay (display);
    }

    // Lists the direct children only, so the editor's own inner windows do not count. Xlib
    // allocates the list and it must be freed; with no children the pointer stays null, the count
    // is 0 and the result is an empty vector.
    std::vector<::Window> children() const
    {
        XSync (display, False);
        ::Window root = 0, up = 0, *list = nullptr;
        unsigned int count = 0;
        XQueryTree (display, parent, &root, &up, &list, &count);
        std::vector<::Window> out (list, list + count);
        if (list != nullptr)
            XFree (list);
        return out;
    }

    orlo::clap::Window clapWindow() const
    {
        orlo::clap::Window w {};
        w.api = windowApiX11;
        w.x11 = parent;
        return w;
    }

    Display* display = nullptr;
    ::Window parent = 0;
};
} // namespace

// With an X server (run under Xvfb), the editor becomes a child of the host's window at the size it
// reports, and leaves it again when destroyed. Without a display there is nothing to embed into.
TEST (ClapGui, EmbedsIntoTheHostsX11Window)
{
    // Declared before the instance, so the host's window outlives the plug-in even when an
    // assertion leaves the test early.
    HostWindow host;
    if (host.display == nullptr)
        GTEST_SKIP() << "no X display";

    auto p = makeInstance();
    const auto fdsBefore = p->fds.size();
    ASSERT_TRUE (p->gui->create (p->plugin, windowApiX11, false));
    const auto w = host.clapWindow();
    ASSERT_TRUE (p->gui->setParent (p->plugin, &w));
    EXPECT_TRUE (p->gui->show (p->plugin));
    // Embedding is finished by messages between the plug-in and the X server, so the loop has to
    // turn before the window tree is read.
    p->pump (300);

    const auto kids = host.children();
    // An ASSERT, since kids[0] is used right after it.
    ASSERT_EQ (kids.size(), 1u);
    XWindowAttributes a {};
    XGetWindowAttributes (host.display, kids[0], &a);
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (p->gui->getSize (p->plugin, &width, &height));
    EXPECT_EQ ((std::uint32_t) a.width, width);
    EXPECT_EQ ((std::uint32_t) a.height, height);
    EXPECT_GT (p->fds.size(), fdsBefore); // the X connection joins the host's loop

    if (p->gui->canResize (p->plugin))
    {
        std::uint32_t w2 = width * 5 / 4, h2 = height * 5 / 4;
        // The plug-in may change the proposed size to one it can take. setSize is given the
        // adjusted numbers, which is why the size read back must match them exactly.
        ASSERT_TRUE (p->gui->adjustSize (p->plugin, &w2, &h2));
        ASSERT_TRUE (p->gui->setSize (p->plugin, w2, h2));
        p->pump (200);
        ASSERT_TRUE (p->gui->getSize (p->plugin, &width, &height));
        EXPECT_EQ (width, w2);
        EXPECT_EQ (height, h2);
    }

    EXPECT_TRUE (p->gui->hide (p->plugin));
    p->gui->destroy (p->plugin);
    // The window goes away on the server, not at the moment destroy returns, so the loop turns
    // once more before the children are counted.
    p->pump (100);
    EXPECT_TRUE (host.children().empty());
}

// The editor opens, takes a size the host offers and closes, twenty times on one instance, leaving
// no window behind; each opening comes back at the size the last one was given.
TEST (ClapGui, OpensResizesAndClosesTwentyTimes)
{
    HostWindow host;
    if (host.display == nullptr)
        GTEST_SKIP() << "no X display";
    // Forgets the editor size an earlier test may have left, so the first opening comes up at 1400
    // by 864. The test program's main sets this variable before any test runs, and a file that is
    // not there is no error.
    std::filesystem::remove (std::string (std::getenv ("XDG_CONFIG_HOME")) + "/Hollin Ravivaz/ORLO CANDEL.settings");

    auto p = makeInstance();
    std::uint32_t expectedWidth = 1400, expectedHeight = 864;
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (p->gui->create (p->plugin, windowApiX11, false));
        ASSERT_TRUE (p->gui->canResize (p->plugin));
        const auto w = host.clapWindow();
        ASSERT_TRUE (p->gui->setParent (p->plugin, &w));
        EXPECT_TRUE (p->gui->show (p->plugin));
        p->pump (i == 0 ? 300 : 60);
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (p->gui->getSize (p->plugin, &width, &height));
        EXPECT_EQ (width, expectedWidth);
        EXPECT_EQ (height, expectedHeight);

        // Even rounds ask for 1050 by 648 and odd ones for 1225 by 756, both in the proportion of
        // 1400 by 864. Alternating makes each opening's expected size differ from the one before
        // it, so a size that was not remembered cannot pass.
        std::uint32_t w2 = i % 2 == 0 ? 1050u : 1225u, h2 = w2 * 864u / 1400u;
        ASSERT_TRUE (p->gui->adjustSize (p->plugin, &w2, &h2));
        ASSERT_TRUE (p->gui->setSize (p->plugin, w2, h2));
        p->pump (60);
        ASSERT_TRUE (p->gui->getSize (p->plugin, &width, &height));
        EXPECT_EQ (width, w2);
        EXPECT_EQ (host.children().size(), 1u);
        // Carried into the next round, where the reopened editor must report both numbers. Only
        // the width is compared with the request here.
        expectedWidth = width;
        expectedHeight = height;

        EXPECT_TRUE (p->gui->hide (p->plugin));
        p->gui->destroy (p->plugin);
        p->pump (30);
        // Checked in each round, so a window left behind is reported by the opening that left it.
        EXPECT_TRUE (host.children().empty());
    }
}
