#pragma once

#include "dsp/SliceTransport.h"
#include "dsp/InputCapture.h"
#include "dsp/LfoBank.h"
#include "dsp/VaivenMorph.h"
#include "dsp/VoiceEngine.h"
#include "pad/PadEngine.h"
#include "params/ParamSpec.h"
#include "params/Voyages.h"
#include "processor/MidiMap.h"
#include "processor/TakeFile.h"
#include "dsp/Sample.h"
#include "processor/UiNoteQueue.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The instrument: the one object every wrapper creates. It owns the parameter tree, the undo
// history, the voice engine, the pad engine and the MIDI learn map, and reports every outcome
// through the one status callback.
class OrloCandelProcessor : public juce::AudioProcessor,
                            private juce::Timer
{
public:
    struct Held
    {
        juce::String presetName { "INIT" };
        int program = 0;
    };

    struct Shore
    {
        juce::String name;
        ValueArray values {};
    };

    // Slot i is shore letter 'A' + i; slot 0 (A) is always the live knobs and never filled.
    static constexpr int numShoreSlots = 8;
    static constexpr int shoreParamCount = numParams;
    using Shores = std::array<std::optional<Shore>, numShoreSlots>;
    using NormalisedShores = std::array<std::vector<float>, numShoreSlots>;

    // One RANDOM roll, kept so that its blend can run again at another amount.
    struct Roll
    {
        ValueArray before {}, targets {}, thresholds {}, applied {};
        juce::StringArray words;
    };

    OrloCandelProcessor();
    ~OrloCandelProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "ORLO CANDEL"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    double getTailLengthSeconds() const override { return 30.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Values, programs and the held preset.
    ValueArray currentValues() const;
    void applyValues (const ValueArray& values, const juce::String& stampedName);
    void carryOverKept (ValueArray& values) const;
    void loadProgram (int index);
    void toggleHold();
    void toggleRecIn();
    std::optional<ValueArray> readPresetFile (const juce::File& file) const;

    // Shores and their publication to the audio thread.
    void writeVaiven (juce::ValueTree& out) const;
    static Shores readShores (const juce::ValueTree& vaiven);
    void applyShores (const Shores& next);
    void changeShores (const Shores& next, const juce::String& name);
    const Shores& getShores() const noexcept { return shores; }
    // Audio thread, once per block: takes newly published shores if the lock is free right now.
    void takePublishedShores() noexcept;

    // State.
    juce::ValueTree captureState();
    // The sample a restored state names. A restore reads and decodes its file before it takes the
    // host-call lock (the window need not wait for the disk) and installs it under the lock; a
    // sample already installed from that path is kept and not read again.
    struct RestoredSample
    {
        juce::String path;
        bool read = false; // the file was tried (it was not the installed sample's when looked at)
        std::shared_ptr<orlo::candel::Sample> loaded;
    };
    RestoredSample readRestoredSample (const juce::String& path);
    void installRestoredSample (RestoredSample restored);

    // RANDOM forgets what it kept (a program, preset, voyage or state was loaded).
    void forgetRandomMemory();

    // Records the change from `before` to the current held preset as an undo action.
    void addHeldStep (const Held& before);

    // Message-thread work made of several of these steps takes this lock, as the host's state and
    // program calls do, so that a host call on its own thread never lands between the steps.
    juce::CriticalSection& hostCalls() noexcept { return hostCallLock; }

    // RANDOM, the built-in and saved voyages, and RESET: each one undo step.
    void randomise (const juce::StringArray& words, float amount);
    // ORIGINAL and BACK TO RANDOM: the sound from before the first roll and the last roll change
    // places, values and preset name together, as one undo step. Returns whether ORIGINAL is shown.
    bool swapOriginal();
    // RANDOM's AMOUNT after a roll: the last roll blended again from what it started from, one undo
    // step from begin to end. begin says false when no roll is current (nothing will move).
    bool beginRollBlend (float amount);
    void blendRoll (float amount);
    void endRollBlend (float amount);
    void loadVoyage (const orlo::bitacora::Voyage& voyage);
    // A voyage's values and shores as one undo step named after it; it becomes the current voyage.
    void applyVoyage (const ValueArray& values, const Shores& next, const juce::String& name);
    // The current voyage's name, set and read under the lock the host's state calls take.
    void nameVoyage (const juce::String& name);
    juce::String currentVoyageName() const;
    juce::StringArray applyReset (const juce::StringArray& words);

    //==============================================================================
    // Message-thread operations.
    // A window note for the next block; false when the full queue refused it.
    bool queueNote (int note, bool on) { return noteQueue.push (note, on); }

    // LA VOZ: a file read and installed as one undo step (or a status line saying it cannot be),
    // an undoable swap, and the plain installation that undo, redo and a restore use.
    void loadSample (const juce::File& file);
    void swapSample (std::shared_ptr<orlo::candel::Sample> newSample, const juce::String& label);
    void applySample (std::shared_ptr<orlo::candel::Sample> newSample);
    // Writes a finished REC IN take into Takes and installs it as LA VOZ in one undo step. The file
    // is written while the host-call lock is free.
    void finishTake();
    // The disk work of the timer, which tests replace with a stand-in for a slow disk: a take's WAV
    // (the file it gave the take, or none) and the MIDI map after a learned link (whether it was kept).
    std::function<juce::File (const juce::File&, const juce::AudioBuffer<float>&, double)> writeTake { orlo::candel::writeTakeFile };
    std::function<bool (const MidiMap&)> saveMidiMap { [] (const MidiMap& map) { return map.save(); } };
    // Lets go of replaced samples once the audio thread can no longer be playing them.
    void releaseRetiredSamples();

    // Reports one finished status line to the editor, if one is listening. Calls from a thread other
    // than the message thread are carried over to it.
    void report (const juce::String& line);

    // Writes pending parameter changes into the tree now, so the undo manager records them in the
    // transaction that is open rather than whichever is open when the tree's own timer runs (JUCE 7
    // records parameter changes only from that 10 Hz timer).
    void flushParametersIntoUndo();
    // After an UNDO or REDO: the parameters hold what the tree gave them, on some ranges a float's
    // hair off it after the trip through the normalised value. The tree takes that as it is, past
    // the history; else its next flush would record the hair as a step and drop the redo steps.
    // Message thread, under the host-call lock.
    void settleParametersAfterUndo();
    // Holds the tree's own timer, which copies parameter values into the undo history, while a
    // gesture of the window is open (held counts; the timer runs again when the last lets go). A
    // state saved meanwhile is taken from the parameters without writing the tree.
    void holdParameterRecording (bool hold);

    // Runs one tick of the 100 ms timer now, as the timer itself would.
    void runTimerTick() { timerCallback(); }

    //==============================================================================
    std::function<void (const juce::String&)> onStatus;
    juce::UndoManager undoManager { 30000, 50 };
    juce::AudioProcessorValueTreeState apvts;

    std::array<juce::RangedAudioParameter*, numParams> params {};
    std::array<std::atomic<float>*, numParams> rawValues {};
    float blockValues[numParams] {};
    std::atomic<float> heardValues[numParams];
    std::atomic<float> lfoValues[3];
    std::atomic<float> lfoPhases[3];
    std::atomic<std::uint32_t> heartbeat { 0 };
    double lfoBeatClock = 0.0;

    VoiceEngine engine;

    std::vector<int> crossing;

    UiNoteQueue noteQueue;

    std::shared_ptr<orlo::candel::Sample> sample;
    struct RetiredSample
    {
        std::shared_ptr<orlo::candel::Sample> sample;
        std::uint32_t time = 0;
    };
    std::vector<RetiredSample> retiredSamples;
    juce::AudioFormatManager formatManager;

    juce::String voyageName;
    Held held;

    juce::Random rng;
    std::optional<ValueArray> originalValues;
    Held originalHeld;
    ValueArray rolledValues {};
    Held rolledHeld;
    bool showingOriginal = false;
    std::optional<Roll> lastRoll;

    // The shore publication: the message side swaps tables in under shoreLock; the audio side
    // copies a new generation out with one try of the lock per block.
    juce::SpinLock shoreLock;
    NormalisedShores messageShores = makeShoreTables();
    std::array<std::uint8_t, numShoreSlots> messageShorePresent {};
    int shoreGeneration = 0;
    NormalisedShores audioShores = makeShoreTables();
    std::array<std::uint8_t, numShoreSlots> audioShorePresent {};
    int audioShoreGeneration = 0;

    std::unique_ptr<MidiMap> midiMap;
    std::atomic<int> channel { 0 };
    std::atomic<int> outChannel { 1 };
    std::atomic<bool> programChange { true };
    std::atomic<bool> thru { false };

    std::unique_ptr<orlo::pad::Engine> padEngine;
    bool randomRequest = false;

    // The pad's target list, in table order, and the group names its menu uses.
    static std::vector<int> padTargetIndices();
    static juce::String padTargetGroupOfIndex (int tableIndex);

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
    // The part of a state restore that replaces what the message thread reads, under the host-call lock.
    void restoreUnderLock (juce::ValueTree& root, const juce::ValueTree& midiMapTree, std::optional<RestoredSample>);
    static NormalisedShores makeShoreTables();

    // Moves every parameter whose value differs from the given one, each inside its own gesture,
    // into whatever undo transaction is open.
    void moveParameters (const ValueArray& values);
    bool blendingRoll = false;

    Shores shores;

    // Host calls (state, program change) may come on a thread other than the message thread; they and
    // the message-thread operations that touch the same members take this lock. Never the audio thread.
    juce::CriticalSection hostCallLock;
    int recordingHolds = 0; // written and read under hostCallLock
    void timerCallback() override;

    // Audio thread: the host's events that pass the MIDI settings' channel filter, run through the
    // MIDI learn pass, then the window notes at sample 0. Returns the buffer the block plays (the
    // host's buffer itself only when a block is too dense to copy; the window notes then wait).
    juce::MidiBuffer& filterAndLearnMidi (juce::MidiBuffer& hostMidi) noexcept;
    // prepareToPlay: sizes the block's MIDI buffer for the densest block it will take, so that the
    // audio thread never grows it.
    void prepareMidiBuffers (int samplesPerBlock);

    // A finished take taken out of the recorder (which may record again at once), trimmed and faded,
    // waiting to be written and installed.
    struct ClaimedTake
    {
        std::shared_ptr<orlo::candel::Sample> sample;
        juce::File wanted;
        int frames = 0;
    };
    // Under the host-call lock; none when nothing is finished or nothing was heard (which it says).
    std::optional<ClaimedTake> claimTake();
    // Writes the take outside the lock and installs it under the lock.
    void writeAndInstallTake (ClaimedTake take);

    // The timer's MIDI work: learn watch and advice, program changes and actions, under the lock;
    // a learned link's report, which saves the map, outside it.
    void carryOutMidiRequests();
    int learnWatchCase();
    void reportLearnedLink (int learnReport);
    void carryOutMidiAction (int action);

    // Audio thread, the steps of a block around the voices (ProcessorMotion.cpp):
    // VAIVEN replaces the block's values once per block;
    void morphVaiven() noexcept;
    // the shore tables the morph blends (slot 1..7 at index 0..6, null when empty).
    void collectShoreTables (const float* (&tables)[7]) noexcept;
    // the block's audio input is summed into the capture;
    void captureInput (const juce::AudioBuffer<float>& buffer) noexcept;
    // the LFO clock follows a playing host at the block start;
    void startLfoClock() noexcept;
    // per slice: the LFOs modulate blockValues, the input level and REC IN see the slice, the
    // standalone program's free clock runs, and after rendering the meters are published and the
    // LFO clock steps;
    void stepLfos (int start, int n) noexcept;
    void recordInputSlice (int start, int n) noexcept;
    void advanceFreeClock (int n) noexcept;
    void publishVoiceMeters() noexcept;
    void stepLfoClock (int n) noexcept;
    // at the end of the block: the values the engine used and the heartbeat.
    void publishBlockValues() noexcept;

    // Reads the host's tempo and position for the block and hands them to the pad engine.
    void readHostTransport() noexcept;

public:
    // The host transport as read for the current block.
    struct HostTransport
    {
        bool isPlugin = true;
        bool playing = false;
        bool hasPpq = false;
        double bpm = 120.0;        // as read (the TEMPO parameter in the standalone program)
        double bpmc = 120.0;       // the clocks' tempo: bpm when above 1, else 120
        double ppq = 0.0;
        int numerator = 4;
    };

    // Audio-thread working state of the block frame.
    HostTransport blockTransport;
    int blockSamples = 0;
    float baseValues[numParams] {};          // the block's values before the LFOs
    InputCapture input;                      // the block's audio input, two channels, for REC IN
    LfoBank lfos;
    VaivenMorph vaiven;
    double freeClock = 0.0;

private:
    juce::MidiBuffer filteredMidi, workMidi, sliceMidi;
    int filteredMidiCapacity = 0;  // bytes filteredMidi holds without growing
    int midiEventHeaderBytes = 6;  // what a MidiBuffer stores before each event's bytes

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrloCandelProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrloCandelProcessor)
};
