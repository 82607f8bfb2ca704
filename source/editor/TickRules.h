#pragma once

#include "views/FrameStep.h"

#include "params/ParamSpec.h"
#include "views/MeterSnapshot.h"

#include <juce_core/juce_core.h>
#include <array>
#include <optional>

// The editor's 33 ms tick, as data and rules: one read of what the processor and the audio thread
// published, then pure functions that decide the hint, the REC IN text, the window's frame step,
// the status line's expiry and each control's heard mark. The tick itself (EditorTimer.cpp) only
// applies what these decide. Pure; message thread in practice.
namespace orlo::candel::ui
{
struct TickReading
{
    MeterSnapshot meters;
    std::array<float, numParams> raw {};   // the parameters' own plain values
    std::array<float, numParams> heard {}; // what the engine used in its last block
    bool audioRecent = false;              // the heartbeat is under 400 ms old
    bool learnArmed = false;
    bool anyShore = false;                 // one of the shores B to H is stored
    std::array<float, 3> lfo {};
    juce::uint32 nowMs = 0;
};

// The hint line: the first rule that finds the sound silenced or misled, or empty.
juce::String hintFor (const TickReading&);

// The tick's period while the window is seen: 33 ms, or stillTickMs for a still window (animation
// rate 2) whose last tick stepped no frame, with no sound playing and no name being deciphered,
// which has nothing to move until something changes.
constexpr int stillTickMs = 100;
int shownTickMsFor (int animaRate, bool audioRecent, bool windowMoved, bool deciphering) noexcept;

// The REC IN button: "WAITING", "REC 1.5 S" while recording, else "REC IN".
juce::String recInText (int takeState, float seconds);

// A status line lives 5 s, and stays while a MIDI learn is armed.
bool statusExpired (bool hasText, bool learnArmed, juce::uint32 nowMs, juce::uint32 statusTime) noexcept;

// Heard marks. A knob: the engine's normalised position while it differs from the knob's own by
// more than 0.004 and audio is recent; rewritten only when added, removed or moved by over 0.0015.
std::optional<double> heardKnobPosition (bool recent, double heardNormalised, double ownNormalised) noexcept;
bool heardKnobNeedsRewrite (std::optional<double> current, std::optional<double> wanted) noexcept;
// A switch: the heard on/off state while it differs from the switch's own and audio is recent.
std::optional<bool> heardSwitchState (bool recent, float heard, float own) noexcept;
// A choice box: the choice shown (the heard one while audio is recent) and whether it differs.
struct ChoiceShown
{
    int index = 0;
    bool differs = false;
};
ChoiceShown heardChoice (bool recent, float heard, float own) noexcept;

// The rose window's caption: the ZOV model (or "ZOV OFF"), "  +  VOZ" with a sample, three blanks,
// then the pitch classes sounding above 0.05 or "SILENCE".
juce::String captionFor (bool zovOn, float modelValue, bool vozOn, bool hasSample, const std::array<float, 12>& pitchLevels);
} // namespace orlo::candel::ui
