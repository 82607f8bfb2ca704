/*
 * Runs a plug-in from loading to teardown and records what it asks of its host. A Library must
 * outlive the Instances made from it, since their code lives in the loaded file. An Instance gives
 * the plug-in its own host struct; callbacks come back through hostData and end up as counters,
 * timers and descriptors in public fields. Call activate before render, which cuts one event list
 * into blocks and passes them to processBlock on a temporary thread. Requests gathered along the
 * way wait until pump serves them.
 */
#pragma once

// A small CLAP host for the tests: loads the built plug-in with dlopen, walks its entry and factory,
// and drives instances the way a host does: main-thread calls here, processing on a thread of its
// own, the host's timers and file descriptors serviced by pump(). It links none of the plug-in's
// code; it shares only the declarations of the interface.

#include "clap/ClapInterface.h"

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orlo::clap_test
{
using namespace orlo::clap;

//==============================================================================
class Library
{
public:
    explicit Library (const std::string& path)
    {
        // RTLD_NOW resolves the symbols here, so a missing one fails the load instead of a later
        // call; RTLD_LOCAL keeps the plug-in's symbols from satisfying lookups by other libraries.
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error (std::string ("dlopen: ") + dlerror());
        entry = static_cast<const PluginEntry*> (dlsym (handle, "clap_entry"));
        if (entry == nullptr || ! entry->init (path.c_str()))
            throw std::runtime_error ("no usable clap_entry");
        // A null factory is stored, not thrown; Instance needs one that is not null.
        factory = static_cast<const PluginFactory*> (entry->getFactory (pluginFactoryId));
    }

    ~Library()
    {
        // deinit is code inside the library, so it has to run before dlclose unmaps it.
        if (entry != nullptr)
            entry->deinit();
        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    const PluginEntry* entry = nullptr;
    const PluginFactory* factory = nullptr;
};

//==============================================================================
// An event list the host fills before a block: any event type, kept in time order by the caller.
class EventList
{
public:
    // Event must be trivially copyable and start with an EventHeader, because its raw bytes are
    // stored and later read back through a header pointer. Each event has a buffer of its own, so
    // differently sized types can share the list.
    template <typename Event>
    void add (const Event& e)
    {
        std::vector<std::uint8_t> bytes (sizeof (Event));
        std::memcpy (bytes.data(), &e, sizeof (Event));
        events.push_back (std::move (bytes));
    }

    void clear() { events.clear(); }
    bool empty() const { return events.empty(); }

    // The returned pointer refers to a member, so the list must stay alive and in place while the
    // plug-in uses it. Setting ctx on each call keeps a copied list from pointing at the one it
    // was copied from.
    const InputEvents* input()
    {
        in.ctx = this;
        in.size = [] (const InputEvents* list) { return (std::uint32_t) static_cast<EventList*> (list->ctx)->events.size(); };
        in.get = [] (const InputEvents* list, std::uint32_t index) -> const EventHeader*
        {
            auto& ev = static_cast<EventList*> (list->ctx)->events;
            // An index past the end gives null; an event's pointer holds until the list is cleared
            // or destroyed.
            return index < ev.size() ? reinterpret_cast<const EventHeader*> (ev[index].data()) : nullptr;
        };
        return &in;
    }

    const OutputEvents* output()
    {
        out.ctx = this;
        out.tryPush = [] (const OutputEvents* list, const EventHeader* e)
        {
            // The plug-in's event is copied by the size its header states, so that size has to
            // cover the whole event, not just the header. The list grows as needed and so does not
            // report itself full.
            std::vector<std::uint8_t> bytes (e->size);
            std::memcpy (bytes.data(), e, e->size);
            static_cast<EventList*> (list->ctx)->events.push_back (std::move (bytes));
            return true;
        };
        return &out;
    }

    std::vector<std::vector<std::uint8_t>> events;

private:
    InputEvents in {};
    OutputEvents out {};
};

// The struct's order differs from the arguments: size, time, event space, type, then flags, here
// none. The size must be that of the whole event, as tryPush and other readers copy by it.
inline EventHeader header (std::uint16_t type, std::uint32_t size, std::uint32_t time)
{
    return { size, time, coreEventSpace, type, 0 };
}

inline EventNote note (std::uint16_t type, std::uint32_t time, int key, double velocity = 0.8, int channel = 0)
{
    EventNote e {};
    e.header = header (type, sizeof (EventNote), time);
    // -1 means the note carries no id, so it is matched by port, channel and key.
    e.noteId = -1;
    e.portIndex = 0;
    e.channel = (std::int16_t) channel;
    e.key = (std::int16_t) key;
    e.velocity = velocity;
    return e;
}

// The status byte carries the channel in its low four bits: 0x91, 60, 100 is a note-on for key 60
// on the second channel. The port stays 0 from the value-initialisation.
inline EventMidi midi (std::uint32_t time, std::uint8_t status, std::uint8_t a, std::uint8_t b)
{
    EventMidi e {};
    e.header = header (eventMidi, sizeof (EventMidi), time);
    e.data[0] = status;
    e.data[1] = a;
    e.data[2] = b;
    return e;
}

inline EventParamValue paramValue (std::uint32_t time, Id id, double value)
{
    EventParamValue e {};
    e.header = header (eventParamValue, sizeof (EventParamValue), time);
    e.paramId = id;
    // With -1 in note, port, channel and key, the value addresses the parameter as a whole and not
    // a single voice.
    e.noteId = -1;
    e.portIndex = e.channel = e.key = -1;
    e.value = value;
    return e;
}

//==============================================================================
class Instance
{
public:
    // A host may offer no timers or file descriptors; the plug-in then has to manage without them.
    Instance (const Library& lib, const char* pluginId, bool offerMainThreadServices = true)
        : mainThreadServices (offerMainThreadServices)
    {
        // The host struct is filled before createPlugin because the plug-in may call back at once.
        // hostData holds this object's address, so an Instance must not be copied or moved. The
        // extension tables below are member initialisers and are ready by now.
        host.clapVersion = interfaceVersion;
        host.hostData = this;
        host.name = "orlo clap test host";
        host.vendor = "test";
        host.url = "";
        host.version = "1";
        host.getExtension = [] (const Host* h, const char* id) { return self (h).hostExtension (id); };
        // Restart requests are only counted; the test itself has to deactivate and activate again.
        host.requestRestart = [] (const Host* h) { ++self (h).restartRequests; };
        host.requestProcess = [] (const Host*) {};
        host.requestCallback = [] (const Host* h) { ++self (h).callbackRequests; };

        plugin = lib.factory->createPlugin (lib.factory, &host, pluginId);
        if (plugin == nullptr)
            throw std::runtime_error ("create_plugin failed");
        // A failed init does not throw; the result is kept in a field so that a test can check for
        // it. Extensions are asked for only after init, as CLAP requires.
        initialised = plugin->init (plugin);
        params = ext<PluginParams> (extParams);
        state = ext<PluginState> (extState);
        audioPorts = ext<PluginAudioPorts> (extAudioPorts);
        notePorts = ext<PluginNotePorts> (extNotePorts);
        gui = ext<PluginGui> (extGui);
        timerExt = ext<PluginTimerSupport> (extTimerSupport);
        fdExt = ext<PluginPosixFdSupport> (extPosixFdSupport);
    }

    ~Instance()
    {
        // CLAP forbids destroying an active plug-in, so processing is stopped and the plug-in
        // deactivated first.
        if (active)
            deactivate();
        plugin->destroy (plugin);
    }

    // The cast is unchecked, so T has to be the struct that belongs to the id. Null means the
    // plug-in does not offer that extension.
    template <typename T>
    const T* ext (const char* id) const { return static_cast<const T*> (plugin->getExtension (plugin, id)); }

    bool activate (double rate, std::uint32_t frames)
    {
        sampleRate = rate;
        maxFrames = frames;
        // Promises the plug-in blocks of 1 to `frames` samples, so later blocks must stay within
        // that. The main thread activates, while startProcessing belongs to the audio thread.
        active = plugin->activate (plugin, rate, 1, frames);
        if (active)
            runOnAudioThread ([this] { plugin->startProcessing (plugin); });
        return active;
    }

    void deactivate()
    {
        // Undoes activate in reverse order: processing ends on the audio thread before the main
        // thread deactivates.
        runOnAudioThread ([this] { plugin->stopProcessing (plugin); });
        plugin->deactivate (plugin);
        active = false;
    }

    // The host's audio thread: a thread of its own for each call, joined before returning.
    static void runOnAudioThread (const std::function<void()>& fn)
    {
        // The join lets fn capture the caller's locals by reference and keeps the two threads from
        // overlapping. An exception that leaves fn ends the program, and thread_local values do
        // not carry over from one call to the next.
        std::thread t (fn);
        t.join();
    }

    // `out` gathers the events of all blocks, with times left as the plug-in wrote them, relative
    // to their block. `status` is that of the last block, or processContinue when no block ran.
    struct Rendered
    {
        std::vector<std::vector<float>> channels;
        EventList out;
        std::int32_t status = processContinue;
    };

    // One block: events in, stereo out; the inputs are silent unless given.
    std::int32_t processBlock (std::uint32_t frames, EventList& in, EventList& out,
                               std::vector<std::vector<float>>& outputs,
                               const std::vector<std::vector<float>>* input = nullptr,
                               const EventTransport* transport = nullptr)
    {
        const std::uint32_t inPorts = audioPorts->count (plugin, true);
        // Samples are indexed by port, channel and frame. The outer vectors get their full size up
        // front, because inPointers and inBuffers keep addresses into them.
        std::vector<std::vector<std::vector<float>>> inData (inPorts);
        std::vector<std::vector<float*>> inPointers (inPorts);
        std::vector<AudioBuffer> inBuffers (inPorts);
        for (std::uint32_t p = 0; p < inPorts; ++p)
        {
            AudioPortInfo info {};
            audioPorts->get (plugin, p, true, &info);
            inData[p].assign (info.channelCount, std::vector<float> (frames, 0.0f));
            // Given input goes to the first port only. Surplus channels on either side are
            // skipped, so mono input to a stereo port leaves the second channel silent. Each given
            // channel must hold at least `frames` samples.
            if (p == 0 && input != nullptr)
                for (std::size_t c = 0; c < inData[p].size() && c < input->size(); ++c)
                    std::copy ((*input)[c].begin(), (*input)[c].begin() + frames, inData[p][c].begin());
            for (auto& ch : inData[p])
                inPointers[p].push_back (ch.data());
            // No 64-bit data, no latency, and a constant mask of 0: even silent channels are not
            // announced as constant.
            inBuffers[p] = { inPointers[p].data(), nullptr, info.channelCount, 0, 0 };
        }

        // 12345 lies far outside the range of audio, so a sample the plug-in fails to write stands
        // out instead of passing for silence.
        outputs.assign (2, std::vector<float> (frames, 12345.0f));
        float* outPointers[2] = { outputs[0].data(), outputs[1].data() };
        AudioBuffer outBuffer { outPointers, nullptr, 2, 0, 0 };

        Process process {};
        process.steadyTime = steadyTime;
        process.framesCount = frames;
        process.transport = transport;
        process.audioInputs = inBuffers.data();
        process.audioInputsCount = inPorts;
        process.audioOutputs = &outBuffer;
        process.audioOutputsCount = 1;
        process.inEvents = in.input();
        process.outEvents = out.output();
        // The block has already been given its start time, so this sets the next one's: two
        // 64-frame blocks get 0 and 64. The count runs on across renders.
        steadyTime += frames;
        return plugin->process (plugin, &process);
    }

    // Renders `total` samples in blocks of `block`; events carry absolute sample times.
    // With a transport, the song position moves on block by block at its tempo.
    Rendered render (std::uint32_t total, std::uint32_t block, EventList events = {}, const EventTransport* transport = nullptr)
    {
        // Works on a copy, so the caller's transport keeps its starting position.
        EventTransport moving {};
        if (transport != nullptr)
            moving = *transport;
        Rendered r;
        r.channels.assign (2, {});
        // Index of the first event not yet delivered; it lives outside the block loop so that each
        // block resumes where the last one stopped.
        std::size_t next = 0;
        runOnAudioThread ([&]
        {
            for (std::uint32_t done = 0; done < total; done += block)
            {
                // The last block may be short: 1000 samples in blocks of 256 give 256, 256, 256
                // and 232. `block` must be greater than 0 or the loop would not advance.
                const std::uint32_t n = std::min (block, total - done);
                EventList in;
                for (; next < events.events.size(); ++next)
                {
                    // A copy, so that shifting the time below leaves the source event alone.
                    auto bytes = events.events[next];
                    auto* h = reinterpret_cast<EventHeader*> (bytes.data());
                    // Stops at the first event beyond this block, which is why the list must be in
                    // time order. Events at or after `total` are not delivered.
                    if (h->time >= done + n)
                        break;
                    // Turns the absolute time into an offset in the block: with blocks of 256, an
                    // event at 300 arrives in the second block at 44.
                    h->time -= done;
                    in.events.push_back (bytes);
                }
                std::vector<std::vector<float>> out;
                r.status = processBlock (n, in, r.out, out, nullptr, transport != nullptr ? &moving : nullptr);
                // Needs the rate set by activate. At 48000 Hz and a tempo of 120, 480 frames move
                // the song on by 0.01 seconds and 0.02 beats, each scaled to fixed point.
                const double seconds = n / sampleRate;
                moving.songPosSeconds += (std::int64_t) (seconds * fixedPointFactor);
                moving.songPosBeats += (std::int64_t) (seconds * moving.tempo / 60.0 * fixedPointFactor);
                for (int c = 0; c < 2; ++c)
                    r.channels[(size_t) c].insert (r.channels[(size_t) c].end(), out[(size_t) c].begin(), out[(size_t) c].end());
            }
        });
        return r;
    }

    //==============================================================================
    // Parameters through the host's eyes.
    std::uint32_t paramCount() const { return params->count (plugin); }

    // Takes a position from 0 to paramCount() - 1, not a parameter id; the id is in the result.
    ParamInfo paramInfo (std::uint32_t index) const
    {
        ParamInfo info {};
        if (! params->getInfo (plugin, index, &info))
            throw std::runtime_error ("get_info failed");
        return info;
    }

    double value (Id id) const
    {
        double v = -1.0;
        if (! params->getValue (plugin, id, &v))
            throw std::runtime_error ("get_value failed");
        return v;
    }

    std::string text (Id id, double v) const
    {
        char buffer[256] {};
        if (! params->valueToText (plugin, id, v, buffer, sizeof (buffer)))
            return "<none>";
        return buffer;
    }

    // Sets values outside processing, through flush.
    void setParams (const std::vector<std::pair<Id, double>>& values)
    {
        // All changes go in one flush at time 0, on the calling thread. Events the plug-in sends
        // back land in `out` and are dropped.
        EventList in, out;
        for (auto& [id, v] : values)
            in.add (paramValue (0, id, v));
        params->flush (plugin, in.input(), out.output());
    }

    //==============================================================================
    // State through streams that move at most `chunk` bytes per call.
    bool save (std::vector<std::uint8_t>& bytes, std::size_t chunk = 7)
    {
        struct Sink { std::vector<std::uint8_t>* bytes; std::size_t chunk; } sink { &bytes, chunk };
        bytes.clear();
        OutputStream s {};
        s.ctx = &sink;
        s.write = [] (const OutputStream* st, const void* data, std::uint64_t size) -> std::int64_t
        {
            auto& k = *static_cast<Sink*> (st->ctx);
            // Taking less than offered forces the plug-in to loop: with a chunk of 7, a 20-byte
            // write needs calls of 7, 7 and 6.
            const auto n = (std::size_t) std::min<std::uint64_t> (size, k.chunk);
            k.bytes->insert (k.bytes->end(), static_cast<const std::uint8_t*> (data), static_cast<const std::uint8_t*> (data) + n);
            return (std::int64_t) n;
        };
        return state->save (plugin, &s);
    }

    bool load (const std::vector<std::uint8_t>& bytes, std::size_t chunk = 13, bool failAtEnd = false)
    {
        struct Source { const std::vector<std::uint8_t>* bytes; std::size_t pos; std::size_t chunk; bool fail; } src { &bytes, 0, chunk, failAtEnd };
        InputStream s {};
        s.ctx = &src;
        s.read = [] (const InputStream* st, void* data, std::uint64_t size) -> std::int64_t
        {
            auto& k = *static_cast<Source*> (st->ctx);
            // Once the bytes run out, 0 reports a normal end and -1, with failAtEnd, a read error.
            // With a chunk of 13, 30 bytes arrive as 13, 13 and 4 before that.
            if (k.pos >= k.bytes->size())
                return k.fail ? -1 : 0;
            const auto n = (std::size_t) std::min<std::uint64_t> ({ size, (std::uint64_t) k.chunk, (std::uint64_t) (k.bytes->size() - k.pos) });
            std::memcpy (data, k.bytes->data() + k.pos, n);
            k.pos += n;
            return (std::int64_t) n;
        };
        return state->load (plugin, &s);
    }

    //==============================================================================
    // The host's main loop for a while: timers and ready descriptors call back into the plug-in.
    void pump (int milliseconds)
    {
        using clock = std::chrono::steady_clock;
        // A duration of 0 runs no round at all.
        const auto end = clock::now() + std::chrono::milliseconds (milliseconds);
        while (clock::now() < end)
        {
            std::vector<pollfd> polled;
            // Rebuilt each round, since callbacks may register or drop descriptors. The loop over
            // `polled` then works on a snapshot that such changes cannot disturb.
            for (auto& [fd, flags] : fds)
                polled.push_back ({ fd, (short) (((flags & fdRead) != 0 ? POLLIN : 0) | ((flags & fdWrite) != 0 ? POLLOUT : 0)), 0 });
            // Waits up to 2 ms; with no descriptors this is a plain sleep that keeps the loop from
            // spinning.
            poll (polled.data(), (nfds_t) polled.size(), 2);
            for (auto& p : polled)
                if (p.revents != 0 && fdExt != nullptr)
                {
                    ++fdCallbacks;
                    fdExt->onFd (plugin, p.fd, ((p.revents & POLLIN) != 0 ? fdRead : 0u) | ((p.revents & POLLERR) != 0 ? fdError : 0u));
                }
            const auto now = clock::now();
            for (auto& [id, t] : timers)
                if (now >= t.due && timerExt != nullptr)
                {
                    // The next due time counts from now, not from the missed one, so a late timer
                    // fires once instead of catching up in a burst.
                    t.due = now + std::chrono::milliseconds (t.period);
                    ++timerCallbacks;
                    timerExt->onTimer (plugin, id);
                }
            while (callbackRequests > 0)
            {
                // Counted down before the call, so a request made inside onMainThread is kept and
                // served by this same loop.
                --callbackRequests;
                plugin->onMainThread (plugin);
            }
        }
    }

    //==============================================================================
    Host host {};
    const Plugin* plugin = nullptr;
    bool initialised = false;
    bool active = false;
    double sampleRate = 0.0;
    std::uint32_t maxFrames = 0;
    std::int64_t steadyTime = 0;

    // Tables owned by the plug-in, null where it offers no such extension, and not to be used
    // after destroy.
    const PluginParams* params = nullptr;
    const PluginState* state = nullptr;
    const PluginAudioPorts* audioPorts = nullptr;
    const PluginNotePorts* notePorts = nullptr;
    const PluginGui* gui = nullptr;
    const PluginTimerSupport* timerExt = nullptr;
    const PluginPosixFdSupport* fdExt = nullptr;

    struct Timer
    {
        std::uint32_t period;
        std::chrono::steady_clock::time_point due;
    };
    // Descriptors and timers the plug-in has registered; pump reads both, and the host extensions
    // below edit them.
    std::map<int, std::uint32_t> fds;
    std::map<Id, Timer> timers;
    // Only counts up, so an unregistered timer's id is not given out again.
    Id nextTimer = 1;
    // Running totals of the plug-in's requests, except callbackRequests, which pump counts back
    // down to 0.
    int restartRequests = 0, callbackRequests = 0, flushRequests = 0, dirtyMarks = 0, rescans = 0;
    std::uint32_t rescanFlags = 0; // every flag the rescans asked for
    int fdCallbacks = 0, timerCallbacks = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;

private:
    bool mainThreadServices = true;

    static Instance& self (const Host* h) { return *static_cast<Instance*> (h->hostData); }

    const void* hostExtension (const char* id)
    {
        // A std::string cannot be built from null. Comparing strings matches by content, as the
        // plug-in passes its own copy of the name and not the host's pointer.
        const std::string s (id != nullptr ? id : "");
        if (s == extParams) return &hostParams;
        if (s == extState) return &hostState;
        if (s == extGui) return &hostGui;
        if (s == extTimerSupport && mainThreadServices) return &hostTimers;
        if (s == extPosixFdSupport && mainThreadServices) return &hostFds;
        return nullptr;
    }

    // These tables are filled by position, so the lambdas must keep the order of the interface's
    // members.
    HostParams hostParams {
        [] (const Host* h, std::uint32_t flags) { ++self (h).rescans; self (h).rescanFlags |= flags; },
        [] (const Host*, Id, std::uint32_t) {},
        [] (const Host* h) { ++self (h).flushRequests; }
    };
    HostState hostState { [] (const Host* h) { ++self (h).dirtyMarks; } };
    // Resizes are accepted and recorded without resizing anything; requests to show or hide are
    // refused.
    HostGui hostGui {
        [] (const Host*) {},
        [] (const Host* h, std::uint32_t w, std::uint32_t hh) { self (h).resizeRequests.emplace_back (w, hh); return true; },
        [] (const Host*) { return false; },
        [] (const Host*) { return false; },
        [] (const Host*, bool) {}
    };
    HostTimerSupport hostTimers {
        [] (const Host* h, std::uint32_t period, Id* id)
        {
            auto& me = self (h);
            *id = me.nextTimer++;
            // Due at once, so a new timer fires in the first round of pump and then waits its
            // period.
            me.timers[*id] = { period, std::chrono::steady_clock::now() };
            return true;
        },
        [] (const Host* h, Id id) { return self (h).timers.erase (id) == 1; }
    };
    // Registering a descriptor twice returns false and keeps the first flags.
    HostPosixFdSupport hostFds {
        [] (const Host* h, int fd, std::uint32_t flags) { return self (h).fds.emplace (fd, flags).second; },
        [] (const Host* h, int fd, std::uint32_t flags)
        {
            auto& me = self (h);
            // Checked first because operator[] would otherwise register an unknown descriptor.
            if (me.fds.count (fd) == 0)
                return false;
            me.fds[fd] = flags;
            return true;
        },
        [] (const Host* h, int fd) { return self (h).fds.erase (fd) == 1; }
    };
};
} // namespace orlo::clap_test
