#pragma once

#include "pad/PadTemplate.h"
#include "platform/Foreground.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace orlo::pad
{
// The part of the XY pad that works without a window. It watches the four axis parameters and, from
// its own message-thread timer, turns their movements into writes of up to four target
// parameters: in AXES mode each axis drives one target, in CORNERS mode each corner of the X/Y square
// pulls one target up or down and the position blends the four pulls. Its settings live in the "PAD"
// child of the parameter tree's state, so they travel with the plug-in state and through undo.
//
// Undo: the player's own moves (the pad panel's pointer holding the dot, and the PAD settings) join
// the open undo step. Everything the engine moves by itself (DRIVE on X and Y, the targets following
// DRIVE, host automation or MIDI) is written past the undo history, so sixty writes a second cannot
// pile up in it.
class Engine : public juce::Timer,
               public juce::AudioProcessorValueTreeState::Listener,
               public juce::ValueTree::Listener
{
public:
    Engine (juce::AudioProcessorValueTreeState& state,
            std::vector<juce::RangedAudioParameter*> targets,
            std::function<juce::String (int)> targetGroup,
            std::vector<PadTemplate> factoryTemplates,
            juce::File padTemplateFile,
            bool offerRandom,
            const juce::String& axisPrefix);
    ~Engine() override;

    //==============================================================================
    // The PAD child (created without an undo step when missing) and its settings with their defaults.
    juce::ValueTree padState() const;
    bool padOn() const;
    bool cornersMode() const;
    bool holdOn() const;
    bool driveOn() const;
    int driveRate() const;   // clamped into 0..5
    int driveShape() const;  // clamped into 0..5, for the motion and the display alike
    float driveSize() const;
    juce::String templateName() const;

    // Slot targets as positions in `targets`, -1 for an empty slot or an id that names no target.
    int axisTarget (int slot) const;
    int cornerTarget (int slot) const;
    bool cornerDown (int slot) const;
    int slotTarget (int slot) const;

    // Writes one PAD setting into the open undo step (the engine begins none of its own).
    void setPadProperty (const juce::Identifier& key, const juce::var& value);
    void setHold (bool on);
    void setDrive (bool on);

    // An empty PAD child (neither "t0" nor "c0") gets the first factory template, without undo.
    void seedTemplate();
    void applyTemplate (const PadTemplate& t, bool withUndo);

    // Opens change gestures on the slot targets unless a grab is running; endGrab closes them.
    void grab();
    void endGrab();

    // One step of the timer: resync, seeding, change detection and target writes, DRIVE or the
    // grab's timeout, window demotion.
    void tick();

    // The timer ticks every 16 ms only while there is something to follow (DRIVE, a grab, a change or
    // a restore not yet taken in); otherwise every idleTickMs, so that an instance nobody plays does
    // not wake sixty times a second. A change made on the message thread brings the 16 ms tick back
    // at once; one the audio thread makes (host automation, a learned controller) is only a flag and
    // waits for the next slow tick, at most idleTickMs.
    static constexpr int busyTickMs = 16;
    static constexpr int idleTickMs = 50;
    bool hasWork() const;
    int wantedTickMs() const { return hasWork() ? busyTickMs : idleTickMs; }

    //==============================================================================
    juce::AudioProcessorValueTreeState& apvts;
    std::vector<juce::RangedAudioParameter*> targets;
    std::function<juce::String (int)> targetGroup;
    std::vector<PadTemplate> factoryTemplates;
    juce::File padTemplateFile;
    bool offerRandom = true;
    juce::String axisPrefix;

    // X, Y, Z, W; null when the tree has no such parameter.
    std::array<juce::RangedAudioParameter*, 4> axes {};
    std::atomic<bool> axisChanged[4] {};
    float axisValue[4] {};

    bool grabbing = false;
    bool dragging = false;  // set by the pad panel while its pointer holds the dot
    std::atomic<bool> ignoreAxisChanges { false };
    std::atomic<bool> resync { false };
    float grabX = 0.5f, grabY = 0.5f;

    struct GrabbedTarget
    {
        int index = -1;
        float value = 0.0f;
    };
    std::vector<GrabbedTarget> grabbed;

    juce::uint32 lastChangeMs = 0;
    // Counts the changes the panel shows; a restore on the host's thread counts too.
    std::atomic<int> revision { 0 };

    // Written by the audio thread once per block.
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<double> hostPpq { 0.0 };
    std::atomic<bool> hostPlaying { false };

    float driveCentreX = 0.5f, driveCentreY = 0.5f;
    double drivePhase = 0.0;
    double lastTickMs = 0.0;

    // DRIFT: the quarter turn of the current leg and its two ends; no leg until the first step.
    bool driftLeg = false;
    juce::int64 driftStep = -1;
    float driftFromX = 0.0f, driftFromY = 0.0f, driftToX = 0.0f, driftToY = 0.0f;
    juce::Random rng;

    bool windowsDemoted = false;
    std::vector<juce::WeakReference<juce::Component>> demotedWindows;

    // When set, the lock a host's state restore holds on its own thread while it replaces the tree:
    // the timer's tick runs only while it holds it (and is skipped while another thread has it), and
    // the pad panel holds it while it reads or writes the PAD state.
    juce::CriticalSection* hostLock = nullptr;

    // Holds hostLock (when there is one) for its own life; with tryOnly, only if it is free now.
    class HostCall
    {
    public:
        explicit HostCall (const Engine& e, bool tryOnly = false) : lock (e.hostLock)
        {
            if (lock == nullptr)
                held = true;
            else if (tryOnly)
                held = entered = lock->tryEnter();
            else
            {
                lock->enter();
                held = entered = true;
            }
        }
        ~HostCall()
        {
            if (entered)
                lock->exit();
        }
        bool isHeld() const noexcept { return held; }

    private:
        juce::CriticalSection* lock;
        bool held = false, entered = false;
        JUCE_DECLARE_NON_COPYABLE (HostCall)
    };

    // The clock in milliseconds (high resolution, monotonic) and the front-window query; tests replace them.
    std::function<double()> clock;
    std::function<orlo::platform::Foreground()> foreground;

    // The message thread as it was at construction: the listeners compare with it without the message
    // manager's lock, which the audio thread must not take.
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    int targetOfSlot (const char* letter, int slot) const;
    float axisNow (int axis) const;
    void resyncNow();
    void blendCorners();
    void driveStep (double dt);
    void demoteWindows();
    // From a listener: back to the 16 ms tick, when on the message thread and the timer runs.
    void wake();

    // Moves a parameter; unless the player makes the move, the tree copy is brought along at once so
    // that the tree's next flush finds nothing to record into the undo history.
    void writeParameter (juce::RangedAudioParameter& p, float normalised, bool undoable);

    JUCE_DECLARE_NON_COPYABLE (Engine)
};
} // namespace orlo::pad
