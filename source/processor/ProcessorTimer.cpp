#include "processor/OrloCandelProcessor.h"
#include "platform/QuitSignal.h"
#include "processor/TargetName.h"
#include "params/UpperCase.h"

// The processor's 100 ms message-thread tick: it carries out on the message thread what the audio
// thread asked for.
void OrloCandelProcessor::timerCallback()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // SIGTERM in the standalone program: quit as closing the window does, saving what it saves.
    if (orlo::platform::takeTerminateRequest())
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    // A host restoring a state on its own thread holds the lock; this tick's work waits for the next.
    // A finished take is taken out of the recorder before any MIDI action of this tick, so that a
    // REC IN from MIDI re-arming the recorder can never throw away the take that waits here.
    std::optional<ClaimedTake> take;
    int learned = 0;
    {
        const juce::ScopedTryLock held (hostCallLock);
        if (! held.isLocked())
            return;
        take = claimTake();
        learned = midiMap->learnReport.exchange (0);
    }
    // The disk work (the take's WAV, the map after a learned link) happens outside the lock, as a
    // restore's reading does, so that a host's save on its own thread never waits for the disk.
    if (take.has_value())
        writeAndInstallTake (std::move (*take));
    if (learned > 0)
        reportLearnedLink (learned);

    const juce::ScopedLock sl (hostCallLock);
    carryOutMidiRequests();
    releaseRetiredSamples();
}

juce::String hostAdvice (juce::AudioProcessor::WrapperType wrapper, bool hostIsLive)
{
    if (wrapper == juce::AudioProcessor::wrapperType_Standalone)
        return "TURN YOUR CONTROLLER ON IN AUDIO / MIDI SETTINGS";
    if (hostIsLive)
        return "LIVE: ARM THIS TRACK OR SET MONITOR TO IN";
    return "CHECK YOUR CONTROLLER SENDS TO THIS TRACK";
}

void OrloCandelProcessor::carryOutMidiRequests()
{
    auto& map = *midiMap;
    const int advice = learnWatchCase();

    const int action = map.actionPost.exchange (-1);
    const int programNumber = map.programChangePost.exchange (-1);

    if (advice == 1)
    {
        if (const int ch = channel.load(); ch == 0)
        {
            auto name = map.folderName.startsWith ("ORLO ") ? map.folderName.substring (5) : map.folderName;
            report ("MIDI LEARN  |  NO MIDI REACHES " + orlo::toUpper (name) + "  |  "
                    + hostAdvice (wrapperType, juce::PluginHostType().isAbletonLive()));
        }
        else
        {
            report ("MIDI LEARN  |  NOTHING ON CHANNEL " + juce::String (ch)
                    + "  |  MIDI SETTINGS > LISTENS ON > OMNI HEARS ALL");
        }
    }
    else if (advice == 2)
    {
        report ("MIDI LEARN  |  THAT WAS A KEY  |  MOVE A KNOB OR FADER  |  ESC LETS GO");
    }
    else if (advice == 3)
    {
        report ("MIDI LEARN  |  MIDI ARRIVES, NO KNOB YET  |  MOVE A KNOB, FADER OR BUTTON  |  ESC LETS GO");
    }

    if (programNumber >= 0 && programNumber < getNumPrograms())
    {
        loadProgram (programNumber);
        report ("MIDI  |  PROGRAM " + juce::String (programNumber) + "  |  " + orlo::toUpper (held.presetName));
    }

    carryOutMidiAction (action);

    // A restore on the host's thread may have kept a file that held no map aside: say so once there
    // is an editor to show it.
    if (onStatus)
        if (const auto note = map.takeSaveNote (true); note.isNotEmpty())
            report ("MIDI" + note);
}

// Which advice, if any, an armed learn that caught nothing deserves now: 0 none, 1 no MIDI at all,
// 2 a key was pressed, 3 MIDI arrives but no controller moved.
int OrloCandelProcessor::learnWatchCase()
{
    auto& map = *midiMap;
    if (map.learnTarget.load() < 0)
        return 0;
    if (! map.keyHintShown && map.keyCount.load() != map.keysAtArm)
    {
        map.keyHintShown = true;
        return 2;
    }
    if (map.learnHintShown
        || juce::Time::getMillisecondCounter() - map.learnArmedAt < (std::uint32_t) map.learnHintDelayMs)
        return 0;
    map.learnHintShown = true;
    return map.midiBlockCount.load() == map.midiBlocksAtArm ? 1 : 3;
}

void OrloCandelProcessor::reportLearnedLink (int learned)
{
    auto& map = *midiMap;
    const int kind = learned / 65536;
    const int slot = (learned % 65536) - 1;
    if (slot < 0 || slot >= MidiMap::numSlots)
        return;
    const auto& table = kind == 1 ? map.userLinks.noteTargets : map.userLinks.controllerTargets;
    const int target = table[slot].load() - 1;
    // The link works at once either way; a map that did not reach the disk is gone at the next start.
    const bool saved = saveMidiMap (map);
    report ("MIDI  |  " + targetName (target) + "  <  CC " + juce::String (slot % 128) + ", CHANNEL "
            + juce::String (slot / 128 + 1) + map.takeSaveNote (saved));
}

void OrloCandelProcessor::carryOutMidiAction (int action)
{
    switch (action)
    {
        case MidiMap::randomAction:
            randomRequest = true;
            break;

        case MidiMap::nextPreset:
        case MidiMap::previousPreset:
        {
            const int n = getNumPrograms();
            if (n <= 0)
                break;
            const int p = getCurrentProgram();
            loadProgram (action == MidiMap::nextPreset ? (p + 1) % n : (p + n - 1) % n);
            report ("MIDI  |  " + orlo::toUpper (held.presetName));
            break;
        }

        case MidiMap::holdAction:
            toggleHold();
            report (params[(size_t) pid::hold]->getValue() > 0.5f ? "MIDI  |  HOLD  |  THE NOTES KEEP SOUNDING"
                                                                   : "MIDI  |  HOLD LET GO");
            break;

        case MidiMap::tideAction:
        {
            // A direct flip inside one gesture, without an undo step of its own.
            auto* tide = params[(size_t) pid::vaivenTide];
            tide->beginChangeGesture();
            tide->setValueNotifyingHost (tide->getValue() > 0.5f ? 0.0f : 1.0f);
            tide->endChangeGesture();
            report (tide->getValue() > 0.5f ? "MIDI  |  TIDE ON" : "MIDI  |  TIDE OFF");
            break;
        }

        case MidiMap::recInAction:
            toggleRecIn();
            break;

        default:
            break;
    }
}
