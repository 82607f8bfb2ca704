#include "views/AnimaPane.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "views/AnimaPaneZones.h"

// The petals as a keyboard and the module pictures as switches.
namespace orlo::candel::ui
{
bool AnimaPane::queue (int note, bool on)
{
    return processor.queueNote (note, on);
}

bool AnimaPane::letGo (int pitchClass)
{
    const int held = heldNotes[(size_t) pitchClass];
    if (held < 0)
        return true;
    // A refused note-off keeps the petal held, so the next click sends it again.
    if (! queue (held, false))
        return false;
    heldNotes[(size_t) pitchClass] = -1;
    return true;
}

bool AnimaPane::holdNote (int pitchClass, int note)
{
    // A pitch class sounds in one octave only.
    if (! letGo (pitchClass))
        return false;
    // A note starts only while the queue keeps room to stop it and every other held petal, so that
    // letting go (closing the editor above all) never meets a queue the audio thread left full.
    int held = 1;
    for (const int n : heldNotes)
        held += n >= 0 ? 1 : 0;
    if (processor.noteQueue.freeSpace() <= held || ! queue (note, true))
        return false; // nothing sounds, so the petal stays free
    heldNotes[(size_t) pitchClass] = note;
    petalGlow[(size_t) pitchClass] = 1.0f;
    return true;
}

int AnimaPane::releaseAll()
{
    int released = 0;
    for (int pc = 0; pc < 12; ++pc)
        if (heldNotes[(size_t) pc] >= 0 && letGo (pc))
            ++released;
    return released;
}

bool AnimaPane::pressPetal (juce::Point<float> p)
{
    const auto hit = petalAt (p, area.getWidth(), area.getHeight());
    if (! hit)
        return false;
    const int pc = hit->pitchClass;
    adding = hit->note != heldNotes[(size_t) pc];
    if (adding)
        holdNote (pc, hit->note);
    else
        letGo (pc);
    petalMode = true;
    lastPetal = pc;
    return true;
}

void AnimaPane::dragPetal (juce::Point<float> p)
{
    const auto hit = petalAt (p, area.getWidth(), area.getHeight());
    if (! hit || hit->pitchClass == lastPetal)
        return;
    const int pc = hit->pitchClass;
    const int held = heldNotes[(size_t) pc];
    if (adding && hit->note != held)
        holdNote (pc, hit->note);
    else if (! adding && held >= 0)
        letGo (pc);
    lastPetal = pc;
}

bool AnimaPane::switchModuleAt (juce::Point<float> p)
{
    const auto g = geometry();
    if (! insidePicture (p, g))
        return false;
    for (const auto& picture : modulePictures())
    {
        if (! zoneRegionContains (picture.row, p, g))
            continue;
        // A module already on is no switch: the press goes on to its zone.
        if (plainValue (picture.onParameter) >= 0.5f)
            return false;
        const auto name = juce::String::fromUTF8 (picture.moduleName);
        processor.flushParametersIntoUndo();
        processor.undoManager.beginNewTransaction (stampTransaction (name + " ON"));
        auto* on = processor.params[(size_t) picture.onParameter];
        on->beginChangeGesture();
        on->setValueNotifyingHost (1.0f);
        on->endChangeGesture();
        // Recorded now, in its own step, before the next press can open another.
        processor.flushParametersIntoUndo();
        if (onStatus)
            onStatus (name + "  |  ON  (FROM THE WINDOW; UNDO TAKES IT BACK)");
        return true;
    }
    return false;
}
} // namespace orlo::candel::ui
