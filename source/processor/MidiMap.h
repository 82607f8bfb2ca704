#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <cstdint>
#include <vector>

// One MIDI learn link, as the MIDI menus list it.
struct MidiLink
{
    int channel = 1;   // 1 to 16
    int number = 0;    // controller, note or NRPN number
    int target = 0;    // 0..121 a parameter, 100000 + n action n
    int source = 0;    // 0 controller, 1 note, 2 NRPN
    int mode = 0;      // 0 absolute, 1 relative-twos, 2 relative-offset, 3 relative-signbit, 4 14bit
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool invert = false;
    bool pickup = false;
    bool fromControllerMap = false;
};

// Every writer of the map's tables and cells stores through this: one plain sequentially consistent
// store, so the publication order of a link is the order of the calls.
inline void storeAtomic (std::atomic<int>& cell, int value) noexcept { cell.store (value); }

// The MIDI learn map: links from controllers, notes and NRPNs to parameters and actions. The tables
// are fixed arrays of atomic integers shared with the audio thread without a lock; the audio thread
// hands captures, fired actions and program changes back through single atomic cells that the
// processor's timer takes.
class MidiMap
{
public:
    static constexpr int numSlots = 2048;       // (channel - 1) * 128 + number
    static constexpr int numNrpnEntries = 128;  // per link set
    static constexpr int actionBase = 100000;   // target of action n is actionBase + n
    static constexpr int numActions = 6;
    static constexpr std::uint32_t learnedOptions = 0xFFF00000u; // absolute, 0 to 1, spelled out

    enum Action { randomAction = 0, nextPreset, previousPreset, holdAction, tideAction, recInAction };
    enum Source { controllerSource = 0, noteSource = 1, nrpnSource = 2 };

    // One complete set of links; every element 0 when empty. Targets are stored as target + 1.
    struct LinkSet
    {
        LinkSet() noexcept;

        std::atomic<int> controllerTargets[numSlots];
        std::atomic<int> noteTargets[numSlots];
        std::atomic<int> controllerOptions[numSlots];
        std::atomic<int> nrpnEntries[numNrpnEntries * 3]; // key, target + 1, option word

        JUCE_DECLARE_NON_COPYABLE (LinkSet)
    };

    // parameters: the learnable parameters in target order (the table's, then the pad axes).
    MidiMap (std::vector<juce::RangedAudioParameter*> parameters, const juce::String& folderName);

    static int slotOf (int channel, int number) noexcept { return (channel - 1) * 128 + number; }
    static int nrpnKeyOf (int channel, int number) noexcept { return channel * 16384 + number + 1; }
    static bool isAction (int target) noexcept { return target >= actionBase; }

    // The parameter a target names, or null for actions and unknown targets.
    juce::RangedAudioParameter* parameterOf (int target) const noexcept;

    //==============================================================================
    // Operations on the tables (any thread; none allocates or waits).
    static void clear (LinkSet& set) noexcept;
    static void forget (LinkSet& set, int target) noexcept;
    int countNrpnEntries() const noexcept;

    // Message thread: every link of both sets, user links first; within a set controllers, then
    // notes, in slot order, then NRPN entries in entry order.
    std::vector<MidiLink> listLinks() const;

    // Message thread: what the MIDI menus do. A forget writes the file and says whether it did.
    void arm (int target);
    void cancelLearn() noexcept { storeAtomic (learnTarget, -1); }
    bool forgetTarget (int target);
    bool forgetAll();

    //==============================================================================
    // Stored form: "MIDI Map.xml" and the "MIDI_MAP" child of the state.
    juce::File file() const;
    // Reads "MIDI Map.xml" without writing it back; a missing or unreadable file leaves the map empty
    // and the file as it is.
    void loadFile();
    void fromValueTree (const juce::ValueTree& tree, bool save);
    void readLink (const juce::ValueTree& element, LinkSet& set, int defaultSource);
    juce::ValueTree toValueTree() const;
    juce::ValueTree writeLink (const MidiLink& link) const;
    // Writes "MIDI Map.xml" whole or not at all; false when the file does not hold the map now. A file
    // there that holds no map (a hand edit gone wrong, text in another encoding) is copied aside
    // first, so that the links in it are not lost; no copy, no save.
    bool save() const;

    // What the status line adds to the report of a save: that the map could not be saved, or, once,
    // where a save kept a file that held no map; empty otherwise.
    juce::String takeSaveNote (bool saved);

    //==============================================================================
    // Audio thread: the learn and mapping pass over one block's filtered events.
    void mapBlock (const juce::MidiBuffer& midi) noexcept;

    //==============================================================================
    const std::vector<juce::RangedAudioParameter*> parameters;
    const juce::String folderName;
    juce::String controllerMapName;

    LinkSet userLinks;
    LinkSet controllerMapLinks;

    // Audio-thread scratch state of the pass; no other thread touches it.
    std::uint8_t lastControllerValue[numSlots] {};
    bool pickedUp[numSlots] {};
    float lastSent[numSlots] {};
    bool nrpnPickedUp[numNrpnEntries * 2] {};   // user entries 0..127, controller map 128..255
    float nrpnLastSent[numNrpnEntries * 2] {};
    int nrpnNumber[16] {};
    std::uint8_t dataEntryMsb[16] {};
    int seenGeneration = -1;

    std::atomic<int> midiBlockCount { 0 };
    std::atomic<int> keyCount { 0 };

    // The learn watch: message thread only.
    std::uint32_t learnArmedAt = 0;
    int midiBlocksAtArm = 0;
    int keysAtArm = 0;
    int learnHintDelayMs = 4000;
    bool learnHintShown = false;
    bool keyHintShown = false;

    std::atomic<int> learnTarget { -1 };
    std::atomic<int> learnReport { 0 };        // kind * 65536 + slot + 1; kind 1 a note
    std::atomic<int> actionPost { -1 };
    std::atomic<int> programChangePost { -1 };
    std::atomic<int> nrpnLinkCount { 0 };
    std::atomic<int> mapGeneration { 0 };

private:
    // The message thread and a host's state calls on another thread may load, save and forget at the
    // same time; they take turns here over the controller map's name and the file. Never the audio
    // thread, which reads only the atomic tables.
    mutable juce::CriticalSection storedFormLock;
    mutable juce::File keptCopy; // the copy the last save kept, until its note is taken

    void handleController (int channel, int number, int value) noexcept;
    void handleNote (int channel, int note) noexcept;
    bool mapDataEntry (int channel, int value14) noexcept;
    void applyControllerLink (int target, std::uint32_t options, int slot, int value, int previous) noexcept;
    void applyFourteenBitLsb (int target, std::uint32_t options, int msbSlot, int lsbValue) noexcept;
    void applyNrpnEntry (int entry, int target, std::uint32_t options, int value14) noexcept;
    void applyWithPickup (juce::RangedAudioParameter& param, float value, bool pickup,
                          bool& caught, float& previous) noexcept;
    void fire (int target) noexcept;
    bool isSwitchTarget (int target) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMap)
};

// The advice of the learn line when no MIDI reaches the instrument, by where it runs.
juce::String hostAdvice (juce::AudioProcessor::WrapperType wrapper, bool hostIsLive);
