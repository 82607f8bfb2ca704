#include "editor/OrloCandelEditor.h"
#include "editor/Overlays.h"
#include "editor/PaintRules.h"
#include "editor/StandaloneWindow.h"
#include "editor/TickRules.h"
#include "platform/WindowVisibility.h"
#include "processor/OrloCandelProcessor.h"
#include "look/KeyHash.h"
#include "views/LfoScope.h"
#include "views/RandomDock.h"
#include "views/SampleView.h"
#include "views/VaivenStrip.h"
#include "views/WindowView.h"

using namespace orlo::candel::ui;

// Every 33 ms: one read of what the processor published, then the steps in their fixed order.
// Each step compares before it sets or repaints, so an idle window costs little.
void OrloCandelEditor::timerCallback()
{
    // A window nobody can see (unmapped by its host, minimised) costs nothing: no step runs, and the
    // timer only looks now and then whether it is seen again; the X server's word that the window
    // is mapped again runs the tick at once. Without a native window (an editor nobody put on the
    // desktop) the steps run as ever.
    const auto* peer = getPeer();
    const bool seen = peer == nullptr || orlo::platform::isViewable (peer);
    const int interval = seen ? shownTickMs : hiddenTickMs;
    if (getTimerInterval() != interval)
        startTimer (interval);
    if (! seen)
    {
        // Hidden under the hand: nothing it holds may stay held until it is seen again.
        if (windowSeen)
        {
            windowSeen = false;
            x11.keepInFront();
            letGoOfEverything();
        }
        if (! mapWatch.isWatching (peer))
        {
            mapWatch.watch (peer);
            // Shown again before the watch began: no word of that will come.
            if (orlo::platform::isViewable (peer))
            {
                timerCallback();
                return;
            }
        }
        serveRandomRequestUnseen();
        return;
    }
    if (mapWatch.isWatching (peer))
        mapWatch.watch (nullptr);
    windowSeen = peer != nullptr;

    if (standaloneWindow != nullptr)
        standaloneWindow->tick();

    // The names, shores and sample read below are what a host's restore rewrites on its own thread
    // under this lock: while it holds it this tick waits for the next, as the processor's own does.
    const juce::ScopedTryLock hostIdle (processor.hostCalls());
    if (! hostIdle.isLocked())
        return;

    const auto reading = readPublished();
    const double now = juce::Time::getMillisecondCounterHiRes();
    const bool holdBefore = meters.holdState;
    meters = reading.meters;

    showPadLit();
    showVoyageName();
    showPresetName (now);
    repaintTitleWhileDeciphering (now);
    overlays->tick();
    showMidiArmed (reading.learnArmed);
    stepWindow (now);
    showSamplePosition();
    showRecIn();
    showInputMeter();
    repaintOnModelChange (reading);
    showVaivenStrip();
    relayoutOnPadModeChange (reading);
    if (meters.holdState != holdBefore)
        repaintHold();
    showHint (reading);
    showHeard (reading);
    feedScopes (reading);
    repaintOnModuleChange (reading);
    expireStatus (reading);

    const bool deciphering = titleWasDeciphering || presetDecipher.getEndTime() > now;
    shownTickMs = shownTickMsFor (windowView != nullptr ? windowView->pane.animaRate : 0, reading.audioRecent, windowMoved,
                                  deciphering);
}

// A MIDI-learned RANDOM is the player's, heard whether or not the window is seen.
void OrloCandelEditor::serveRandomRequestUnseen()
{
    const juce::ScopedTryLock hostIdle (processor.hostCalls());
    if (hostIdle.isLocked())
        overlays->serveRandomRequest();
}

TickReading OrloCandelEditor::readPublished() const
{
    TickReading r;
    r.nowMs = engine.now();
    r.audioRecent = engine.engineRuns();
    for (int i = 0; i < numParams; ++i)
    {
        r.raw[(size_t) i] = engine.own (i);
        r.heard[(size_t) i] = engine.heard (i);
    }

    r.meters = MeterSnapshot::read (processor);
    r.meters.takeSeconds = (float) (r.meters.takeWritePosition / juce::jmax (1.0, processor.engine.sampleRate));

    r.learnArmed = processor.midiMap->learnTarget.load() >= 0;
    const auto& shores = processor.getShores();
    for (size_t k = 1; k < shores.size(); ++k)
        r.anyShore = r.anyShore || shores[k].has_value();
    for (int k = 0; k < 3; ++k)
        r.lfo[(size_t) k] = processor.lfoValues[k].load (std::memory_order_relaxed);
    return r;
}

//==============================================================================
void OrloCandelEditor::showPadLit()
{
    if (orloPadKey == nullptr)
        return;
    const auto& pad = *processor.padEngine;
    const bool lit = overlays->padPanel() != nullptr || (pad.padOn() && (pad.driveOn() || pad.holdOn()));
    if (orloPadKey->getToggleState() != lit)
        orloPadKey->setToggleState (lit, juce::dontSendNotification);
}

void OrloCandelEditor::showVoyageName()
{
    if (bitacoraButton == nullptr)
        return;
    const auto text = bitacoraButtonText (processor.voyageName);
    if (bitacoraButton->getButtonText() != text)
        bitacoraButton->setButtonText (text);
}

void OrloCandelEditor::showPresetName (double now)
{
    if (processor.held.presetName != shownPresetName)
    {
        shownPresetName = processor.held.presetName;
        presetDecipher.start (shownPresetName, now);
    }
    if (presetButton == nullptr)
        return;
    const auto text = presetDecipher.textAt (now);
    if (presetButton->getButtonText() != text)
        presetButton->setButtonText (text);
}

void OrloCandelEditor::repaintTitleWhileDeciphering (double now)
{
    // Once more after it settles, so the last scramble glyph gives way to the letter.
    const bool deciphering = ! titleDecipher.getRuns().empty() && titleDecipher.getEndTime() > now;
    if (deciphering || titleWasDeciphering)
        content.repaint (20, 8, 360, 40);
    titleWasDeciphering = deciphering;
}

void OrloCandelEditor::showMidiArmed (bool armed)
{
    if (auto* midi = dynamic_cast<juce::Button*> (controlNamed (control::midi)))
        midi->setToggleState (armed, juce::dontSendNotification);
}

// The rose window: what the engine plays moves it, at the rate the view menu chose.
void OrloCandelEditor::stepWindow (double now)
{
    if (windowView == nullptr)
        return;
    windowMoved = windowView->pane.frameStep (meters, shownInWindow (*windowView), now);
    if (windowMoved)
        windowView->repaint();
}

// The tick has just asked the X server whether the editor's window is seen, so JUCE's own showing
// test (one more round trip for the minimised state) is left out: a view shows when the window is
// seen and it and every parent are visible.
bool OrloCandelEditor::shownInWindow (const juce::Component& view) const
{
    bool showing = windowSeen;
    for (const juce::Component* c = &view; showing && c != nullptr; c = c->getParentComponent())
        showing = c->isVisible();
    return showing;
}

void OrloCandelEditor::showSamplePosition()
{
    if (std::abs (meters.samplePosition - sampleView->playPosition) > 0.002f)
    {
        sampleView->playPosition = meters.samplePosition;
        sampleView->repaint();
    }
    const bool holds = processor.sample != nullptr;
    if (shownInWindow (*sampleView) && holds != meters.hasSample)
        sampleView->repaint();
}

void OrloCandelEditor::showRecIn()
{
    if (recInButton == nullptr)
        return;
    const auto text = recInText (meters.takeState, meters.takeSeconds);
    if (recInButton->getButtonText() != text)
        recInButton->setButtonText (text);
    const bool lit = meters.takeState == 1 || meters.takeState == 2;
    if (recInButton->getToggleState() != lit)
        recInButton->setToggleState (lit, juce::dontSendNotification);
}

// The input meter and the VAIVÉN strip repaint when what they show changed, not on every tick.
void OrloCandelEditor::showInputMeter()
{
    const float peak = meters.inputLevel;
    const int colour = peak > 0.89f ? 2 : meters.takeState == 2 ? 1 : 0;
    const float fill = inputMeterFill (peak);
    if (fill == shownInputFill && colour == shownInputColour)
        return;
    shownInputFill = fill;
    shownInputColour = colour;
    content.repaint (plates.inputMeterArea.expanded (2, 12));
}

void OrloCandelEditor::showVaivenStrip()
{
    if (vaivenStrip == nullptr)
        return;
    const auto s = readStripState (processor);
    KeyHash k;
    k.add (s.on);
    k.add (s.pad);
    k.add (s.tide);
    k.add (s.tideShape);
    k.add (s.route);
    for (float v : { s.pos, s.heardLine, s.padX, s.padY, s.heardPadX, s.heardPadY })
        k.add (v);
    k.add (s.engaged);
    for (const auto& name : s.names)
    {
        const auto h = (std::uint64_t) name.hashCode64();
        k.add ((std::uint32_t) h);
        k.add ((std::uint32_t) (h >> 32));
    }
    k.add (vaivenStrip->getWidth());
    k.add (vaivenStrip->getHeight());
    if (k.value == shownStripKey)
        return;
    shownStripKey = k.value;
    vaivenStrip->repaint();
}

void OrloCandelEditor::repaintOnModelChange (const TickReading& r)
{
    const int model = (int) r.raw[pid::model];
    if (model == lastZovModel)
        return;
    lastZovModel = model;
    content.repaint (plates.zovArea);
}

void OrloCandelEditor::relayoutOnPadModeChange (const TickReading& r)
{
    if ((r.raw[pid::vaivenPad] > 0.5f) == padModeLaidOut)
        return;
    layoutContent();
    content.repaint (plates.vaivenArea);
}

void OrloCandelEditor::repaintHold()
{
    content.repaint (20, 10, 360, 36);
    if (auto* hold = controlFor (pid::hold))
        content.repaint (hold->getBounds().expanded (6));
}

void OrloCandelEditor::showHint (const TickReading& r)
{
    const auto hint = hintFor (r);
    if (hint == hintText)
        return;
    hintText = hint;
    content.repaint (plates.windowArea.withHeight (30));
}

//==============================================================================
namespace
{
template <typename T>
void markHeard (juce::Component& c, std::optional<T> wanted)
{
    if (wanted.has_value())
        c.getProperties().set ("heard", *wanted);
    else
        c.getProperties().remove ("heard");
    c.repaint();
}
} // namespace

// The marks of what the engine really plays where it differs from the controls (VAIVÉN, the LFOs).
void OrloCandelEditor::showHeard (const TickReading& r)
{
    const juce::Identifier heard ("heard");
    for (const auto& [c, p] : heardKnobs)
    {
        const auto& param = *processor.params[(size_t) p];
        const auto wanted = heardKnobPosition (r.audioRecent, param.convertTo0to1 (r.heard[(size_t) p]), param.getValue());
        const auto* now = c->getProperties().getVarPointer (heard);
        const auto current = now != nullptr ? std::optional<double> ((double) *now) : std::nullopt;
        if (heardKnobNeedsRewrite (current, wanted))
            markHeard (*c, wanted);
    }

    for (const auto& [c, p] : heardSwitches)
    {
        const auto wanted = heardSwitchState (r.audioRecent, r.heard[(size_t) p], r.raw[(size_t) p]);
        if (c->getProperties().contains (heard) != wanted.has_value())
            markHeard (*c, wanted);
    }

    // Only marks: the box's own text and selection stay the parameter's (a tick between a pick
    // and JUCE's change notice must not turn the pick into "no entry").
    for (const auto& [c, p] : heardChoices)
    {
        auto* box = dynamic_cast<juce::ComboBox*> (c);
        if (box == nullptr)
            continue;
        const auto shown = heardChoice (r.audioRecent, r.heard[(size_t) p], r.raw[(size_t) p]);
        const auto& choices = paramSpecs()[(size_t) p].choices;
        const auto text = shown.index >= 0 && shown.index < choices.size() ? choices[shown.index] : juce::String();
        orlo::candel::markHeardChoice (*box, shown.differs, text);
    }
}

void OrloCandelEditor::feedScopes (const TickReading& r)
{
    for (size_t k = 0; k < lfoScopes.size(); ++k)
        if (lfoScopes[k] != nullptr)
            lfoScopes[k]->push (r.lfo[k]);
}

void OrloCandelEditor::repaintOnModuleChange (const TickReading& r)
{
    const auto on = [&r] (int i) { return r.raw[(size_t) i] > 0.5f; };
    const bool flags[] = { on (pid::zovOn), on (pid::vozOn), on (pid::glassOn), on (pid::spaceOn), on (pid::vaivenOn), on (pid::hold),
                           on (pid::lfo1On) || on (pid::lfo2On) || on (pid::lfo3On), processor.sample != nullptr };
    int mask = 0;
    for (size_t i = 0; i < std::size (flags); ++i)
        mask |= flags[i] ? 1 << i : 0;
    if (mask == moduleFlags)
        return;
    moduleFlags = mask;
    content.repaint();
}

void OrloCandelEditor::expireStatus (const TickReading& r)
{
    if (! statusExpired (statusText.isNotEmpty(), r.learnArmed, r.nowMs, statusTime))
        return;
    statusText.clear();
    content.repaint (200, 48, 600, 15);
}

juce::String OrloCandelEditor::windowCaption() const
{
    const bool zovOn = engine.own (pid::zovOn) > 0.5f;
    const float model = engine.shown (pid::model);
    return captionFor (zovOn, model, engine.own (pid::vozOn) > 0.5f, meters.hasSample, meters.pitchClassLevels);
}
