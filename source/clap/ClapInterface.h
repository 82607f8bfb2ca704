/*
 * Declares the function tables and plain records that pass between host and plug-in. The path
 * starts at PluginEntry, whose getFactory leads to PluginFactory, whose createPlugin takes a Host
 * and returns a Plugin. Each side then finds optional features by giving an identifier string to
 * the other's getExtension and casting the untyped result, so a string must be paired with its own
 * structure. Audio blocks travel in a Process, and events are records that begin with an
 * EventHeader. The assertions at the end stop the build if a checked structure changes size.
 */
#pragma once

// The part of the CLAP 1.2 C interface this plug-in speaks, declared from the interface's published
// layout: plain C structures whose member order, sizes and calling convention a CLAP host expects.
// Only what the plug-in uses is here; the names are ours, the layout and the identifier strings are
// the interface's.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
 // Spelled out so that the function pointers keep this convention even in a build whose default is
 // another.
 #define ORLO_CLAP_ABI __cdecl
#else
 #define ORLO_CLAP_ABI
#endif

namespace orlo::clap
{
extern "C" {

using Id = std::uint32_t;
// Marks the absence of an id; HostEventLoop keeps it in timerId while it has no timer.
constexpr Id invalidId = 0xffffffffu;
// Counts bytes, with the terminating zero included. It is part of the layout of each structure
// that embeds a name, so it cannot be tuned.
constexpr std::size_t nameSize = 256;
constexpr std::size_t pathSize = 1024;

// Twelve bytes, so on a 64-bit platform four bytes of padding follow it wherever a pointer comes
// next, as in Host and PluginDescriptor: 12 + 4 + 9 pointers of 8 makes 88.
struct Version
{
    std::uint32_t major, minor, revision;
};

// The interface version this plug-in was written against.
constexpr Version interfaceVersion { 1, 2, 7 };

struct Host;
struct Plugin;
// Named early because Plugin's process member takes a pointer to it, while the definition comes
// after the event types.
struct Process;

struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Null means the host lacks the extension. Any other result is untyped and must be cast to the
    // structure that belongs to the identifier asked for.
    const void* (ORLO_CLAP_ABI* getExtension) (const Host*, const char* extensionId);
    void (ORLO_CLAP_ABI* requestRestart) (const Host*);
    void (ORLO_CLAP_ABI* requestProcess) (const Host*);
    // Asks the host to call the plug-in's onMainThread later, which is how work gets from another
    // thread to the main one.
    void (ORLO_CLAP_ABI* requestCallback) (const Host*);
};

struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

// Zero is the error here, so a zero-initialised or false-like result does not mean success. The
// fixed 32-bit type matches the return type of Plugin's process.
enum ProcessStatus : std::int32_t
{
    processError = 0,
    processContinue = 1,
    processContinueIfNotQuiet = 2,
    processTail = 3,
    processSleep = 4
};

// The calls nest: init, activate, startProcessing, any number of process calls, then
// stopProcessing, deactivate and destroy. Twelve pointers make up the 96 bytes asserted below.
struct Plugin
{
    const PluginDescriptor* desc;
    // The plug-in's own slot; the host merely hands the structure back, so this is a way from the
    // C pointer to the object behind it.
    void* pluginData;
    bool (ORLO_CLAP_ABI* init) (const Plugin*);
    void (ORLO_CLAP_ABI* destroy) (const Plugin*);
    // The frame limits bound the framesCount of later process calls, so buffers can be sized here
    // rather than on the audio thread.
    bool (ORLO_CLAP_ABI* activate) (const Plugin*, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void (ORLO_CLAP_ABI* deactivate) (const Plugin*);
    bool (ORLO_CLAP_ABI* startProcessing) (const Plugin*);
    void (ORLO_CLAP_ABI* stopProcessing) (const Plugin*);
    void (ORLO_CLAP_ABI* reset) (const Plugin*);
    std::int32_t (ORLO_CLAP_ABI* process) (const Plugin*, const Process*);
    const void* (ORLO_CLAP_ABI* getExtension) (const Plugin*, const char* id);
    void (ORLO_CLAP_ABI* onMainThread) (const Plugin*);
};

constexpr const char* pluginFactoryId = "clap.plugin-factory";

struct PluginFactory
{
    std::uint32_t (ORLO_CLAP_ABI* getPluginCount) (const PluginFactory*);
    const PluginDescriptor* (ORLO_CLAP_ABI* getPluginDescriptor) (const PluginFactory*, std::uint32_t index);
    const Plugin* (ORLO_CLAP_ABI* createPlugin) (const PluginFactory*, const Host*, const char* pluginId);
};

struct PluginEntry
{
    Version clapVersion;
    bool (ORLO_CLAP_ABI* init) (const char* pluginPath);
    void (ORLO_CLAP_ABI* deinit)();
    const void* (ORLO_CLAP_ABI* getFactory) (const char* factoryId);
};

//==============================================================================
// Events
constexpr std::uint16_t coreEventSpace = 0;

// These numbers have this meaning only when the header's spaceId is coreEventSpace; another space
// may use 5 for something else. That is why applyInputEvents tests both fields before it casts.
enum EventType : std::uint16_t
{
    eventNoteOn = 0,
    eventNoteOff = 1,
    eventNoteChoke = 2,
    eventNoteEnd = 3,
    eventNoteExpression = 4,
    eventParamValue = 5,
    eventParamMod = 6,
    eventParamGestureBegin = 7,
    eventParamGestureEnd = 8,
    eventTransport = 9,
    eventMidi = 10,
    eventMidiSysex = 11,
    eventMidi2 = 12
};

enum EventFlags : std::uint32_t
{
    eventIsLive = 1u << 0,
    eventDontRecord = 1u << 1
};

// Must stay the first member of each event, since lists pass a pointer to the header and the
// reader casts it to the full type. Here size covers the whole event, header included, and time is
// a sample offset within the block.
struct EventHeader
{
    std::uint32_t size;
    std::uint32_t time;
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

// In the address fields -1 is a wildcard that matches any note, port, channel or key. The members
// end at byte 26, and the double then starts at 32, giving 40 in all.
struct EventNote
{
    EventHeader header;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double velocity;
};

struct EventParamValue
{
    EventHeader header;
    Id paramId;
    // Returns the cookie given in ParamInfo. Adapter's paramInfo hands out null, and its lookups
    // go by paramId instead.
    void* cookie;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

// Begin and end share this one structure; only header.type tells them apart.
struct EventParamGesture
{
    EventHeader header;
    Id paramId;
};

enum TransportFlags : std::uint32_t
{
    transportHasTempo = 1u << 0,
    transportHasBeatsTimeline = 1u << 1,
    transportHasSecondsTimeline = 1u << 2,
    transportHasTimeSignature = 1u << 3,
    transportIsPlaying = 1u << 4,
    transportIsRecording = 1u << 5,
    transportIsLoopActive = 1u << 6,
    transportIsWithinPreRoll = 1u << 7
};

// Beat and second positions are fixed point with 31 fractional bits.
constexpr double fixedPointFactor = 2147483648.0;

// Divide the integer positions by fixedPointFactor: 3.5 beats is stored as 7516192768.
struct EventTransport
{
    EventHeader header;
    // Takes TransportFlags and is separate from header.flags. Tempo, positions and time signature
    // count only when their transportHas bit is set.
    std::uint32_t flags;
    std::int64_t songPosBeats;
    std::int64_t songPosSeconds;
    double tempo;
    double tempoInc;
    std::int64_t loopStartBeats;
    std::int64_t loopEndBeats;
    std::int64_t loopStartSeconds;
    std::int64_t loopEndSeconds;
    std::int64_t barStart;
    std::int32_t barNumber;
    std::uint16_t timeSigNumerator;
    std::uint16_t timeSigDenominator;
};

struct EventMidi
{
    EventHeader header;
    std::uint16_t portIndex;
    std::uint8_t data[3];
};

// Holds a pointer to the message, not its bytes, so copying the structure does not copy the data.
// This size counts the buffer, while header.size counts the structure.
struct EventMidiSysex
{
    EventHeader header;
    std::uint16_t portIndex;
    const std::uint8_t* buffer;
    std::uint32_t size;
};

struct InputEvents
{
    void* ctx;
    std::uint32_t (ORLO_CLAP_ABI* size) (const InputEvents*);
    const EventHeader* (ORLO_CLAP_ABI* get) (const InputEvents*, std::uint32_t index);
};

// The list has to copy an event during tryPush: drainOutgoing passes events that live on its own
// stack.
struct OutputEvents
{
    void* ctx;
    bool (ORLO_CLAP_ABI* tryPush) (const OutputEvents*, const EventHeader*);
};

//==============================================================================
// Processing
struct AudioBuffer
{
    // A buffer carries its samples in either the 32-bit or the 64-bit pointers, each indexed by
    // channel and then by frame.
    float** data32;
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    // One bit per channel, set when that channel holds a single value for the whole block: 3 means
    // channels 0 and 1.
    std::uint64_t constantMask;
};

struct Process
{
    std::int64_t steadyTime;
    std::uint32_t framesCount;
    // Null when the host runs without a transport, so test it before reading.
    const EventTransport* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

//==============================================================================
// Audio ports
constexpr const char* extAudioPorts = "clap.audio-ports";
constexpr const char* portMono = "mono";
constexpr const char* portStereo = "stereo";

enum AudioPortFlags : std::uint32_t
{
    audioPortIsMain = 1u << 0
};

struct AudioPortInfo
{
    Id id;
    char name[nameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    // Names the port of the opposite direction that may share its buffer with this one; invalidId
    // means there is none.
    Id inPlacePair;
};

struct PluginAudioPorts
{
    std::uint32_t (ORLO_CLAP_ABI* count) (const Plugin*, bool isInput);
    bool (ORLO_CLAP_ABI* get) (const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo*);
};

//==============================================================================
// Note ports
constexpr const char* extNotePorts = "clap.note-ports";

enum NoteDialect : std::uint32_t
{
    dialectClap = 1u << 0,
    dialectMidi = 1u << 1,
    dialectMidiMpe = 1u << 2,
    dialectMidi2 = 1u << 3
};

struct NotePortInfo
{
    Id id;
    // A mask of NoteDialect bits, whereas preferredDialect names a single one of them.
    std::uint32_t supportedDialects;
    std::uint32_t preferredDialect;
    char name[nameSize];
};

struct PluginNotePorts
{
    std::uint32_t (ORLO_CLAP_ABI* count) (const Plugin*, bool isInput);
    bool (ORLO_CLAP_ABI* get) (const Plugin*, std::uint32_t index, bool isInput, NotePortInfo*);
};

//==============================================================================
// Parameters
constexpr const char* extParams = "clap.params";

// The jump from bit 5 to bit 15 passes over the interface's per-note and modulation flags; the
// numbers must not be closed up.
enum ParamFlags : std::uint32_t
{
    paramIsStepped = 1u << 0,
    paramIsPeriodic = 1u << 1,
    paramIsHidden = 1u << 2,
    paramIsReadonly = 1u << 3,
    paramIsBypass = 1u << 4,
    paramIsAutomatable = 1u << 5,
    paramRequiresProcess = 1u << 15,
    paramIsEnum = 1u << 16
};

// The caller provides the storage and the plug-in fills it, texts included, so no string ownership
// crosses the boundary. The three values use the same scale as EventParamValue's value.
struct ParamInfo
{
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[nameSize];
    char module[pathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    std::uint32_t (ORLO_CLAP_ABI* count) (const Plugin*);
    bool (ORLO_CLAP_ABI* getInfo) (const Plugin*, std::uint32_t index, ParamInfo*);
    bool (ORLO_CLAP_ABI* getValue) (const Plugin*, Id, double* value);
    bool (ORLO_CLAP_ABI* valueToText) (const Plugin*, Id, double value, char* buffer, std::uint32_t capacity);
    bool (ORLO_CLAP_ABI* textToValue) (const Plugin*, Id, const char* text, double* value);
    // Carries parameter changes both ways when no process call is there to do it.
    void (ORLO_CLAP_ABI* flush) (const Plugin*, const InputEvents*, const OutputEvents*);
};

enum ParamRescanFlags : std::uint32_t
{
    rescanValues = 1u << 0,
    rescanText = 1u << 1,
    rescanInfo = 1u << 2,
    // A bit of its own with value 8, not the union of the three above, which would be 7.
    rescanAll = 1u << 3
};

struct HostParams
{
    void (ORLO_CLAP_ABI* rescan) (const Host*, std::uint32_t flags);
    void (ORLO_CLAP_ABI* clear) (const Host*, Id, std::uint32_t flags);
    void (ORLO_CLAP_ABI* requestFlush) (const Host*);
};

//==============================================================================
// State
constexpr const char* extState = "clap.state";

struct InputStream
{
    void* ctx;
    // May deliver fewer bytes than asked for, so read in a loop until 0 marks the end; a negative
    // result is an error. The output stream's write can fall short in the same way.
    std::int64_t (ORLO_CLAP_ABI* read) (const InputStream*, void* buffer, std::uint64_t size);
};

struct OutputStream
{
    void* ctx;
    std::int64_t (ORLO_CLAP_ABI* write) (const OutputStream*, const void* buffer, std::uint64_t size);
};

struct PluginState
{
    bool (ORLO_CLAP_ABI* save) (const Plugin*, const OutputStream*);
    bool (ORLO_CLAP_ABI* load) (const Plugin*, const InputStream*);
};

struct HostState
{
    void (ORLO_CLAP_ABI* markDirty) (const Host*);
};

//==============================================================================
// Latency and tail
constexpr const char* extLatency = "clap.latency";
constexpr const char* extTail = "clap.tail";

struct PluginLatency
{
    std::uint32_t (ORLO_CLAP_ABI* get) (const Plugin*);
};

struct PluginTail
{
    // Counted in samples, like the latency; INT32_MAX or more stands for an endless tail.
    std::uint32_t (ORLO_CLAP_ABI* get) (const Plugin*);
};

//==============================================================================
// GUI
constexpr const char* extGui = "clap.gui";
constexpr const char* windowApiX11 = "x11";

// The api string decides which union member is valid: with "x11" it is the window number in x11,
// and reading another member would misinterpret it.
struct Window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};

// After create, an embedded window is attached with setParent, a floating one is tied to its owner
// with setTransient. adjustSize rewrites the proposed width and height in place, and setSize then
// applies a size.
struct PluginGui
{
    bool (ORLO_CLAP_ABI* isApiSupported) (const Plugin*, const char* api, bool isFloating);
    bool (ORLO_CLAP_ABI* getPreferredApi) (const Plugin*, const char** api, bool* isFloating);
    bool (ORLO_CLAP_ABI* create) (const Plugin*, const char* api, bool isFloating);
    void (ORLO_CLAP_ABI* destroy) (const Plugin*);
    bool (ORLO_CLAP_ABI* setScale) (const Plugin*, double scale);
    bool (ORLO_CLAP_ABI* getSize) (const Plugin*, std::uint32_t* width, std::uint32_t* height);
    bool (ORLO_CLAP_ABI* canResize) (const Plugin*);
    bool (ORLO_CLAP_ABI* getResizeHints) (const Plugin*, GuiResizeHints*);
    bool (ORLO_CLAP_ABI* adjustSize) (const Plugin*, std::uint32_t* width, std::uint32_t* height);
    bool (ORLO_CLAP_ABI* setSize) (const Plugin*, std::uint32_t width, std::uint32_t height);
    bool (ORLO_CLAP_ABI* setParent) (const Plugin*, const Window*);
    bool (ORLO_CLAP_ABI* setTransient) (const Plugin*, const Window*);
    void (ORLO_CLAP_ABI* suggestTitle) (const Plugin*, const char* title);
    bool (ORLO_CLAP_ABI* show) (const Plugin*);
    bool (ORLO_CLAP_ABI* hide) (const Plugin*);
};

struct HostGui
{
    void (ORLO_CLAP_ABI* resizeHintsChanged) (const Host*);
    bool (ORLO_CLAP_ABI* requestResize) (const Host*, std::uint32_t width, std::uint32_t height);
    bool (ORLO_CLAP_ABI* requestShow) (const Host*);
    bool (ORLO_CLAP_ABI* requestHide) (const Host*);
    void (ORLO_CLAP_ABI* closed) (const Host*, bool wasDestroyed);
};

//==============================================================================
// The host's main-thread services: timers and file descriptors.
constexpr const char* extTimerSupport = "clap.timer-support";
constexpr const char* extPosixFdSupport = "clap.posix-fd-support";

// The id is the one registerTimer wrote, so the plug-in must compare it with its own, as
// HostEventLoop's isOurTimer does.
struct PluginTimerSupport
{
    void (ORLO_CLAP_ABI* onTimer) (const Plugin*, Id timerId);
};

struct HostTimerSupport
{
    bool (ORLO_CLAP_ABI* registerTimer) (const Host*, std::uint32_t periodMs, Id* timerId);
    bool (ORLO_CLAP_ABI* unregisterTimer) (const Host*, Id timerId);
};

// A mask: HostEventLoop registers with fdRead | fdError, which is 5.
enum PosixFdFlags : std::uint32_t
{
    fdRead = 1u << 0,
    fdWrite = 1u << 1,
    fdError = 1u << 2
};

struct PluginPosixFdSupport
{
    void (ORLO_CLAP_ABI* onFd) (const Plugin*, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport
{
    bool (ORLO_CLAP_ABI* registerFd) (const Host*, int fd, std::uint32_t flags);
    bool (ORLO_CLAP_ABI* modifyFd) (const Host*, int fd, std::uint32_t flags);
    bool (ORLO_CLAP_ABI* unregisterFd) (const Host*, int fd);
};

// Thread identity as the host sees it.
constexpr const char* extThreadCheck = "clap.thread-check";

struct HostThreadCheck
{
    bool (ORLO_CLAP_ABI* isMainThread) (const Host*);
    bool (ORLO_CLAP_ABI* isAudioThread) (const Host*);
};

} // extern "C"

// The layout a host expects, on a 64-bit platform.
static_assert (sizeof (void*) != 8 || sizeof (PluginDescriptor) == 88, "descriptor layout");
// On a platform without 8-byte pointers the first half is true and the check passes unexamined.
static_assert (sizeof (void*) != 8 || sizeof (Plugin) == 96, "plugin layout");
static_assert (sizeof (void*) != 8 || sizeof (Host) == 88, "host layout");
// No pointers inside, so the size is checked on every platform: 4 + 4 + 2 + 2 + 4.
static_assert (sizeof (EventHeader) == 16, "event header layout");
static_assert (sizeof (EventNote) == 40, "note event layout");
static_assert (sizeof (void*) != 8 || sizeof (EventParamValue) == 56, "parameter event layout");
// The offset is checked too, because the members end at byte 21 and padding rounds the size to 24,
// which could hide a shifted data array.
static_assert (sizeof (EventMidi) == 24 && offsetof (EventMidi, data) == 18, "MIDI event layout");
static_assert (sizeof (EventTransport) == 104, "transport event layout");
static_assert (sizeof (void*) != 8 || sizeof (Process) == 64, "process layout");
static_assert (sizeof (void*) != 8 || sizeof (AudioBuffer) == 32, "audio buffer layout");
static_assert (sizeof (void*) != 8 || sizeof (AudioPortInfo) == 288, "audio port layout");
static_assert (sizeof (NotePortInfo) == 268, "note port layout");
// Made up of 4 + 4 + 8 before the texts, 256 + 1024 for them and three doubles.
static_assert (sizeof (void*) != 8 || sizeof (ParamInfo) == 1320, "parameter info layout");
static_assert (sizeof (GuiResizeHints) == 12, "resize hints layout");
} // namespace orlo::clap
