/*
 * Turns movement of the X, Y, Z and W parameters into writes of the chosen target parameters.
 * Listeners only raise flags, bump the revision and speed up the timer, except that a replaced
 * state also closes an open grab on the message thread. tick() then takes in any restore, picks up
 * changed axes, opens a grab and writes the targets directly or through the corner blend. DRIVE
 * runs last in that tick and moves only X and Y, so its movement reaches the targets through the
 * same flags one tick later. A grab brackets those writes with host change gestures and keeps the
 * values the targets had when it opened.
 */
#include "pad/PadEngine.h"
#include "pad/PadDrive.h"
#include "platform/Clock.h"

namespace orlo::pad
{
namespace
{
const juce::Identifier padType ("PAD");
const char* const axisLetters[4] { "X", "Y", "Z", "W" };

juce::Identifier slotKey (const char* letter, int slot) { return juce::String (letter) + juce::String (slot); }

double platformMilliseconds()
{
    // The tick count becomes a double before it is multiplied by 1000, so a large count cannot
    // overflow an integer.
    return (double) orlo::platform::highResolutionTicks() * 1000.0
           / (double) orlo::platform::highResolutionTicksPerSecond();
}
} // namespace

Engine::Engine (juce::AudioProcessorValueTreeState& state,
                std::vector<juce::RangedAudioParameter*> targetList,
                std::function<juce::String (int)> groupOfTarget,
                std::vector<PadTemplate> factoryList,
                juce::File templateFile,
                bool showRandom,
                const juce::String& prefix)
    : apvts (state), targets (std::move (targetList)), targetGroup (std::move (groupOfTarget)),
      factoryTemplates (std::move (factoryList)), padTemplateFile (std::move (templateFile)),
      offerRandom (showRandom), axisPrefix (prefix),
      clock (platformMilliseconds), foreground (orlo::platform::foregroundOwner)
{
    for (int a = 0; a < 4; ++a)
    {
        const auto id = axisPrefix + axisLetters[a];
        axes[(size_t) a] = apvts.getParameter (id);
        if (axes[(size_t) a] != nullptr)
            apvts.addParameterListener (id, this);
        axisValue[a] = axisNow (a);
    }

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        messageThread.store (mm->getCurrentMessageThread());

    // Seeding comes before the state listener is added and the timer started, so it sets off no
    // callback into this half-built object.
    seedTemplate();
    apvts.state.addListener (this);
    startTimer (busyTickMs);
}

Engine::~Engine()
{
    // The timer stops first, so no further tick opens a new grab while the rest is taken down.
    stopTimer();
    // A host must never be left with a change gesture that nobody will close.
    endGrab();
    apvts.state.removeListener (this);
    for (int a = 0; a < 4; ++a)
        if (axes[(size_t) a] != nullptr)
            apvts.removeParameterListener (axisPrefix + axisLetters[a], this);
}

//==============================================================================
juce::ValueTree Engine::padState() const
{
    // Even the plain getters go through here, so the first read after a state without a PAD child
    // adds one and, once the listener is registered, calls valueTreeChildAdded.
    return apvts.state.getOrCreateChildWithName (padType, nullptr);
}

bool Engine::padOn() const { return (bool) padState().getProperty ("on", true); }
bool Engine::cornersMode() const { return (bool) padState().getProperty ("corners", false); }
bool Engine::holdOn() const { return (bool) padState().getProperty ("hold", false); }
bool Engine::driveOn() const { return (bool) padState().getProperty ("drive", false); }
int Engine::driveRate() const { return clampDriveRate ((int) padState().getProperty ("rate", 2)); }
int Engine::driveShape() const { return clampDriveShape ((int) padState().getProperty ("shape", 0)); }
float Engine::driveSize() const { return (float) (double) padState().getProperty ("size", 0.7); }
juce::String Engine::templateName() const { return padState().getProperty ("template").toString(); }

// Slots store parameter ids, not positions, so a saved state still finds its targets when their
// order in the list changes. The scan is linear and the first match wins.
int Engine::targetOfSlot (const char* letter, int slot) const
{
    const auto id = padState().getProperty (slotKey (letter, slot)).toString();
    if (id.isEmpty())
        return -1;
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] != nullptr && targets[i]->paramID == id)
            return (int) i;
    return -1;
}

int Engine::axisTarget (int slot) const { return targetOfSlot ("t", slot); }
int Engine::cornerTarget (int slot) const { return targetOfSlot ("c", slot); }
bool Engine::cornerDown (int slot) const { return (bool) padState().getProperty (slotKey ("d", slot), false); }
int Engine::slotTarget (int slot) const { return cornersMode() ? cornerTarget (slot) : axisTarget (slot); }

// Normalised 0..1, as the host sees it; an axis the tree lacks reads as 0.
float Engine::axisNow (int axis) const
{
    auto* p = axes[(size_t) axis];
    return p != nullptr ? p->getValue() : 0.0f;
}

//==============================================================================
void Engine::setPadProperty (const juce::Identifier& key, const juce::var& value)
{
    padState().setProperty (key, value, apvts.undoManager);
    ++revision;
}

void Engine::setHold (bool on) { setPadProperty ("hold", on); }

void Engine::setDrive (bool on)
{
    // Without this test a second "on" would take the dot's momentary place on its path as the new
    // centre and restart the motion.
    if (on == driveOn())
        return;

    if (on)
    {
        driveCentreX = axisNow (0);
        driveCentreY = axisNow (1);
        drivePhase = 0.0;
        driftLeg = false;
        driftStep = -1;
    }
    else
    {
        // While DRIVE runs, tick() skips the grab's timeout, so the targets' gestures may have
        // been open for the whole run and are closed here.
        endGrab();
    }
    setPadProperty ("drive", on);
}

void Engine::seedTemplate()
{
    auto pad = padState();
    if (pad.hasProperty ("t0") || pad.hasProperty ("c0") || factoryTemplates.empty())
        return;
    applyTemplate (factoryTemplates.front(), false);
}

void Engine::applyTemplate (const PadTemplate& t, bool withUndo)
{
    // The open grab was made for the old slots, so its gestures close before the slots change.
    endGrab();
    auto pad = padState();
    auto* um = withUndo ? apvts.undoManager : nullptr;
    pad.setProperty ("corners", t.corners, um);
    for (int i = 0; i < 4; ++i)
    {
        pad.setProperty (slotKey ("t", i), t.t[i], um);
        pad.setProperty (slotKey ("c", i), t.c[i], um);
        pad.setProperty (slotKey ("d", i), t.d[i], um);
    }
    pad.setProperty ("template", t.name, um);
    ++revision;
}

//==============================================================================
void Engine::grab()
{
    // A grab that is already running keeps its starting values; taking them again at each movement
    // would let the corner blend build on its own output.
    if (grabbing)
        return;

    grabbing = true;
    wake();
    grabX = axisNow (0);
    grabY = axisNow (1);
    grabbed.clear();
    for (int slot = 0; slot < 4; ++slot)
    {
        const int t = slotTarget (slot);
        // Two slots may name the same parameter. It gets one entry and one gesture, so that begin
        // and end stay paired. Slots 5, -1, 5, 2 give the entries 5 and 2.
        if (t < 0 || std::any_of (grabbed.begin(), grabbed.end(), [t] (const GrabbedTarget& g) { return g.index == t; }))
            continue;
        grabbed.push_back ({ t, targets[(size_t) t]->getValue() });
        targets[(size_t) t]->beginChangeGesture();
    }
}

void Engine::endGrab()
{
    if (! grabbing)
        return;

    grabbing = false;
    for (const auto& g : grabbed)
        targets[(size_t) g.index]->endChangeGesture();
    grabbed.clear();
    ++revision;
}

void Engine::writeParameter (juce::RangedAudioParameter& p, float normalised, bool undoable)
{
    p.setValueNotifyingHost (normalised);
    if (undoable || apvts.undoManager == nullptr)
        return;

    // The tree keeps the value in the parameter's own range, so the raw value goes in and not the
    // normalised argument.
    auto child = apvts.state.getChildWithProperty ("id", p.paramID);
    if (auto* raw = apvts.getRawParameterValue (p.paramID); raw != nullptr && child.isValid())
        child.setProperty ("value", raw->load(), nullptr);
}

//==============================================================================
void Engine::parameterChanged (const juce::String& parameterID, float)
{
    // Only the flag is raised here; tick() reads the value itself, so several changes between two
    // ticks become one movement to the latest position.
    if (ignoreAxisChanges.load())
        return;
    // May run on the audio thread (host automation, learned MIDI links): compare without building
    // a string.
    if (parameterID.length() != axisPrefix.length() + 1 || ! parameterID.startsWith (axisPrefix))
        return;
    const auto letter = parameterID.getLastCharacter();
    for (int a = 0; a < 4; ++a)
        if (letter == (juce::juce_wchar) axisLetters[a][0])
        {
            axisChanged[a].store (true);
            wake();
        }
}

void Engine::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (padType))
    {
        ++revision;
        wake(); // DRIVE may have been switched on
    }
}

void Engine::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (padType))
    {
        ++revision;
        wake();
    }
}

void Engine::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    valueTreeChildAdded (parent, child);
}

void Engine::valueTreeRedirected (juce::ValueTree&)
{
    // The flag goes up before wake(), and stays up if this is not the message thread, so the next
    // tick that gets the lock takes the new state in.
    resync.store (true);
    ++revision;
    wake();
    // The grabbed targets belong to the state just replaced: close their gestures now rather than a
    // tick later (when the restore comes from another thread, the next tick does it).
    if (juce::MessageManager::existsAndIsCurrentThread())
        endGrab();
}

// Takes the restored axis positions as the new baseline without writing any target. Otherwise the
// jump from the old positions would count as a movement and overwrite the target values that were
// just restored.
void Engine::resyncNow()
{
    for (const auto& g : grabbed)
        targets[(size_t) g.index]->endChangeGesture();
    grabbed.clear();
    grabbing = false;
    for (int a = 0; a < 4; ++a)
    {
        axisChanged[a].store (false);
        axisValue[a] = axisNow (a);
    }
    driveCentreX = axisValue[0];
    driveCentreY = axisValue[1];
}

//==============================================================================
void Engine::timerCallback()
{
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    // While a host's restore holds the lock the tree is not ours to read: try again soon.
    int ms = busyTickMs;
    if (const HostCall host (*this, true); host.isHeld())
    {
        tick();
        ms = wantedTickMs();
    }
    // Starting a timer again restarts its countdown, so it is left alone while the interval is
    // already right.
    if (getTimerInterval() != ms)
        startTimer (ms);
}

bool Engine::hasWork() const
{
    // The flags are asked first; the DRIVE test reads the tree, which is why timerCallback asks
    // only while it holds the host lock.
    if (resync.load() || grabbing || dragging)
        return true;
    for (const auto& flag : axisChanged)
        if (flag.load())
            return true;
    return driveOn() && padOn();
}

void Engine::wake()
{
    // Starting a timer takes the timer thread's lock: never from the audio thread, whose changes the
    // slow tick finds.
    const auto mine = messageThread.load (std::memory_order_relaxed);
    if (mine == nullptr || juce::Thread::getCurrentThreadId() != mine)
        return;
    // A stopped timer stays stopped, so a late listener call cannot start it again during
    // destruction.
    if (isTimerRunning() && getTimerInterval() != busyTickMs)
        startTimer (busyTickMs);
}

void Engine::tick()
{
    if (resync.exchange (false))
        resyncNow();

    seedTemplate();

    bool changed[4] {};
    bool anyChanged = false;
    for (int a = 0; a < 4; ++a)
    {
        // The flag is cleared before the value is read. A change that lands in between raises it
        // again and is looked at in the next tick, so none is lost.
        if (! axisChanged[a].exchange (false))
            continue;
        const float v = axisNow (a);
        if (std::abs (v - axisValue[a]) > 1.0e-6f)
        {
            axisValue[a] = v;
            changed[a] = anyChanged = true;
        }
    }

    const double now = clock();
    const auto nowMs = (juce::uint32) (juce::int64) now;

    if (anyChanged)
    {
        // The baseline above moves even with the pad off, so switching it on later does not replay
        // old movements.
        ++revision;
        if (padOn())
        {
            lastChangeMs = nowMs;
            // Must come before the writes below: it opens the gestures and records the values the
            // blend starts from.
            grab();
            if (! cornersMode())
            {
                // When two axes share a target the later one wins: if X and Y both changed, Y's
                // value is written last and stays.
                for (int a = 0; a < 4; ++a)
                    if (changed[a])
                        if (const int t = axisTarget (a); t >= 0)
                            writeParameter (*targets[(size_t) t], axisValue[a], dragging);
            }
            else if (changed[0] || changed[1])
            {
                blendCorners();
            }
        }
    }

    // The first tick moves nothing and a stall counts as a quarter second at most. At 120 BPM and
    // 4 beats a turn, a 2 second stall advances the free-running phase by 0.125 turn instead of a
    // whole one.
    const double dt = lastTickMs <= 0.0 ? 0.0 : juce::jlimit (0.0, 0.25, (now - lastTickMs) / 1000.0);
    lastTickMs = now;

    if (driveOn() && ! dragging && padOn())
        driveStep (dt);
    else if (grabbing && ! dragging && (juce::uint32) (nowMs - lastChangeMs) >= 401u)
        endGrab();

    demoteWindows();
}

// The four weights add up to 1, and each pulls from the value at the grab towards 1, or towards 0
// for a "down" corner. At x 0.25, y 1 the weights are 0.75, 0.25, 0, 0; a target held only by
// corner 0 and grabbed at 0.4 goes to 0.4 + 0.6 * 0.75 = 0.85, or to 0.1 if that corner pulls
// down.
void Engine::blendCorners()
{
    const float x = axisValue[0], y = axisValue[1];
    const float w[4] { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };
    int corner[4];
    for (int i = 0; i < 4; ++i)
        corner[i] = cornerTarget (i);

    for (int i = 0; i < 4; ++i)
    {
        const int idx = corner[i];
        // A parameter on several corners is handled once, at its first corner, where the loop
        // below adds up all its pulls; separate writes would overwrite one another.
        if (idx < 0 || std::find (corner, corner + i, idx) != corner + i)
            continue;

        auto& p = *targets[(size_t) idx];
        const auto g = std::find_if (grabbed.begin(), grabbed.end(), [idx] (const GrabbedTarget& e) { return e.index == idx; });
        const float base = g != grabbed.end() ? g->value : p.getValue();

        float v = base;
        for (int k = 0; k < 4; ++k)
            if (corner[k] == idx)
                v += ((cornerDown (k) ? 0.0f : 1.0f) - base) * w[k];

        writeParameter (p, juce::jlimit (0.0f, 1.0f, v), dragging);
    }
}

void Engine::driveStep (double dt)
{
    const double len = beatsPerTurn (driveRate());
    double phase;
    if (hostPlaying.load())
    {
        // With the host playing, the phase comes straight from the song position, so the dot's
        // place on a periodic shape follows a jump in the song. Stopped, it adds up time: 16 ms at
        // 120 BPM and 4 beats a turn is 0.008 turn.
        phase = hostPpq.load() / len;
    }
    else
    {
        drivePhase += dt * hostBpm.load() / 60.0 / len;
        phase = drivePhase;
    }
    if (! std::isfinite (phase))
        phase = 0.0;

    const float h = driveSize() * 0.5f;
    float x, y;

    if (driveShape() == drift)
    {
        const double q = 4.0 * phase;
        const double fq = std::floor (q);
        // Clamped before the cast, because converting a double outside the integer's range is
        // undefined.
        const auto s = (juce::int64) juce::jlimit (-9.0e15, 9.0e15, fq);
        if (! driftLeg || s != driftStep)
        {
            // Each leg starts where the last one ended, the first one at the centre.
            driftFromX = driftLeg ? driftToX : driveCentreX;
            driftFromY = driftLeg ? driftToY : driveCentreY;
            const float u1 = rng.nextFloat();
            const float u2 = rng.nextFloat();
            // With centre 0.5, size 0.7 (h 0.35) and a draw of 0.9, the leg ends at 0.5 + 0.35 *
            // 0.8 = 0.78.
            driftToX = juce::jlimit (0.0f, 1.0f, driveCentreX + h * (2.0f * u1 - 1.0f));
            driftToY = juce::jlimit (0.0f, 1.0f, driveCentreY + h * (2.0f * u2 - 1.0f));
            driftStep = s;
            driftLeg = true;
        }
        // Eases from 0 to 1 with no speed at either end, so the dot slows into each turn of
        // direction. At phase 0.3, q is 1.2: leg 1, a fifth of the way in time, but only about
        // 0.095 of the distance.
        const float ease = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) (q - fq));
        x = driftFromX + ease * (driftToX - driftFromX);
        y = driftFromY + ease * (driftToY - driftFromY);
    }
    else
    {
        const auto d = driveOffset (driveShape(), phase);
        x = (float) juce::jlimit (0.0, 1.0, (double) driveCentreX + (double) h * d.x);
        y = (float) juce::jlimit (0.0, 1.0, (double) driveCentreY + (double) h * d.y);
    }

    if (axes[0] != nullptr)
        writeParameter (*axes[0], juce::jlimit (0.0f, 1.0f, x), false);
    if (axes[1] != nullptr)
        writeParameter (*axes[1], juce::jlimit (0.0f, 1.0f, y), false);
}

// Runs at the end of each tick, whatever the pad does. The flag makes both directions act once per
// switch of the front window, and only windows that were on top are listed, so no other window is
// raised on return.
void Engine::demoteWindows()
{
    const auto front = foreground ? foreground() : orlo::platform::Foreground::none;

    if (front == orlo::platform::Foreground::otherProcess)
    {
        if (windowsDemoted)
            return;
        windowsDemoted = true;
        juce::PopupMenu::dismissAllActiveMenus();
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent (i);
            if (c != nullptr && c->isVisible() && c->isAlwaysOnTop())
            {
                demotedWindows.emplace_back (c);
                c->setAlwaysOnTop (false);
            }
        }
        return;
    }

    if (! windowsDemoted)
        return;
    windowsDemoted = false;
    // The references are weak because a window may be deleted while another program is in front.
    for (auto& w : demotedWindows)
        if (auto* c = w.get())
            c->setAlwaysOnTop (true);
    demotedWindows.clear();
}
} // namespace orlo::pad
