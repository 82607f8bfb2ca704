/*
 * Turns drags on the window's zones into parameter changes and supplies the texts that show them.
 * setupZones fills the Touch with zones and callbacks. A press stores start values, then each drag
 * goes through applyLaw, which works out a new value from those starts, to touchParameter, which
 * opens the host gesture and sets the value. The readout left there is what the badge texts show
 * afterwards.
 */
#include "views/AnimaPane.h"
#include "menus/MidiLearnMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"
#include "views/AnimaPaneZones.h"

namespace orlo::candel::ui
{
AnimaPane::AnimaPane (OrloCandelProcessor& p, juce::Component& ownerComponent)
    : processor (p), reader (p), owner (&ownerComponent)
{
    // Note 0 is a valid MIDI note, so -1 marks a petal that holds none.
    heldNotes.fill (-1);
    touch.fineFactor = 0.25f;
    touch.wheelScale = 60.0f;
}

AnimaPane::~AnimaPane()
{
    // Closing the editor mid-drag must leave no host gesture open and no petal sounding.
    const juce::ScopedLock hostIdle (processor.hostCalls());
    // touchParameter lists each parameter whose gesture it opens, so an empty list leaves nothing
    // to close.
    if (! touch.touched.isEmpty())
    {
        touch.endGestures();
        processor.flushParametersIntoUndo();
    }
    releaseAll();
}

MeterSnapshot AnimaPane::finiteMeters (MeterSnapshot m)
{
    // What the engine published goes into glows, sizes and angles: a NaN or infinite level counts
    // as silence, so no picture is built from it.
    auto finite = [] (float& v) { v = std::isfinite (v) ? v : 0.0f; };
    for (auto& v : m.pitchClassLevels)
        finite (v);
    for (auto& v : m.moduleLevels)
        finite (v);
    for (auto* v : { &m.voiceZovLevel, &m.voiceVozLevel, &m.outputLevel, &m.inputLevel, &m.takeSeconds })
        finite (*v);
    // Unlike the levels, a non-finite position becomes -1, which stays apart from a position of 0.
    if (! std::isfinite (m.samplePosition))
        m.samplePosition = -1.0f;
    return m;
}

// The value is in the parameter's own units, such as Hz for LIGHT, not in the host's 0 to 1 range.
float AnimaPane::plainValue (int index) const
{
    return processor.rawValues[(size_t) index]->load();
}

juce::Point<float> AnimaPane::sunPosition() const
{
    // The sun follows LIGHT as the engine plays it, and the knob while it is silent.
    return sunPositionFor (liveValue (pid::light), area.getWidth(), area.getHeight(), glass.horizonFraction);
}

WindowGeometry AnimaPane::geometry() const
{
    WindowGeometry g;
    g.w = area.getWidth();
    g.h = area.getHeight();
    g.horizonFraction = glass.horizonFraction;
    g.sun = sunPosition();
    return g;
}

// The value comes in plain units and is normalised here for the host. The touched list keeps a
// parameter's gesture from being opened again on every mouse move.
void AnimaPane::touchParameter (orlo::anima::Touch& t, const juce::String& name, int index, float value)
{
    auto* p = processor.params[(size_t) index];
    if (! t.touched.contains (p))
    {
        t.touched.add (p);
        p->beginChangeGesture();
    }
    p->setValueNotifyingHost (p->convertTo0to1 (value));
    // Only a change of name restarts the text effect; restarting it on each move would hold it at
    // its beginning.
    if (name != lastAxisName)
    {
        decipher.start (name, juce::Time::getMillisecondCounterHiRes());
        lastAxisName = name;
    }
    // Read back after the set, so the text shows what the parameter holds rather than the value
    // asked for.
    valueText = p->getCurrentValueAsText();
    t.readout = name + "  " + valueText;
}

// The zones with a law of their own share this one set of starts; module zones keep theirs in
// startValues, by parameter index.
void AnimaPane::readSharedStarts()
{
    startTint = plainValue (pid::tint);
    startDepth = plainValue (pid::depth);
    startLight = plainValue (pid::light);
    startSpaceMix = plainValue (pid::spaceMix);
    startSpaceDecay = plainValue (pid::spaceDecay);
    startAttack = plainValue (pid::attack);
}

// The result depends on the stored start and the drag's offset, not on the parameter's current
// value, so rounding does not build up from move to move and dragging back to the press point
// brings the start value back.
void AnimaPane::applyLaw (int row, const orlo::anima::Drag& d, orlo::anima::Touch& t)
{
    const auto& z = zoneSpecs()[(size_t) row];
    const float w = area.getWidth(), h = area.getHeight();
    const float dx = d.offset.x, dy = d.offset.y;
    const bool side = d.sideways();
    const auto name = zoneAxisName (z, side ? 2 : 1);
    switch (z.law)
    {
        case ZoneLaw::light:
            touchParameter (t, name, pid::light, laws::light (startLight, dy, glass.horizonFraction * h));
            break;
        case ZoneLaw::heart:
            if (side)
                touchParameter (t, name, pid::tint, laws::tint (startTint, dx, w));
            else
                touchParameter (t, name, pid::depth, laws::depth (startDepth, dy, h));
            break;
        case ZoneLaw::shafts:
            if (side)
                touchParameter (t, name, pid::spaceDecay, laws::spaceDecay (startSpaceDecay, dx, w));
            else
                touchParameter (t, name, pid::spaceMix, laws::spaceMix (startSpaceMix, dy, h));
            break;
        case ZoneLaw::attack:
            touchParameter (t, name, pid::attack, laws::attack (startAttack, dy, h));
            break;
        case ZoneLaw::module:
        {
            // The move is made in the normalised range and converted to plain units, since
            // touchParameter takes those. With a start of 0.5, a fraction of 0.5 and an area 400
            // high, dragging up by 50 gives 0.5 + 50 / 200 = 0.75.
            const int index = side ? z.paramB : z.paramA;
            auto* p = processor.params[(size_t) index];
            const float n = p->convertTo0to1 (startValues[(size_t) index]);
            const float moved = side ? laws::sideways (n, dx, z.fractionB, w) : laws::upDown (n, dy, z.fractionA, h);
            touchParameter (t, name, index, p->convertFrom0to1 (moved));
            break;
        }
        case ZoneLaw::none:
            break;
    }
}

orlo::anima::Zone AnimaPane::makeZone (int row)
{
    const auto& z = zoneSpecs()[(size_t) row];
    orlo::anima::Zone zone;
    zone.id = z.id;
    zone.hint = zoneHint (row);
    zone.twoAxis = z.twoAxis;
    zone.cursor = z.cursor;
    // The area's position is taken off because the regions are relative to the picture. The
    // geometry is worked out at each test, so a moved sun or a resized area counts at once.
    zone.hit = [this, row] (juce::Point<float> p)
    {
        const auto g = geometry();
        const auto q = p - area.getPosition();
        return insidePicture (q, g) && zoneRegionContains (row, q, g);
    };
    // This reference is used long after the method returns, so the table behind zoneSpecs() must
    // outlive the zones.
    zone.axisName = [&z] (int axis) { return zoneAxisName (z, axis); };
    if (z.law == ZoneLaw::none)
        return zone; // the petals are played by the window itself

    zone.parameter = [this, &z] (int axis) -> juce::RangedAudioParameter*
    {
        return processor.params[(size_t) zoneAxisParameter (z, axis)];
    };
    if (z.law == ZoneLaw::module)
        zone.press = [this, &z] (juce::Point<float>)
        {
            // Both parameters are stored at the press, so the drag has a start value whichever
            // axis it takes.
            startValues[(size_t) z.paramA] = plainValue (z.paramA);
            startValues[(size_t) z.paramB] = plainValue (z.paramB);
        };
    else
        zone.press = [this] (juce::Point<float>) { readSharedStarts(); };
    zone.drag = [this, row] (const orlo::anima::Drag& d, orlo::anima::Touch& t) { applyLaw (row, d, t); };
    return zone;
}

void AnimaPane::setupZones()
{
    // The filled list is the mark that setup is done; running on would add each zone a second
    // time.
    if (! touch.zones.empty())
        return;

    touch.onGesture = [this] (const juce::String& label)
    {
        // What an earlier control moved belongs to the step before this one.
        processor.flushParametersIntoUndo();
        processor.undoManager.beginNewTransaction (stampTransaction (label));
    };
    touch.onDoubleClick = [this] { processor.toggleHold(); };
    touch.onRightClick = [this] (juce::RangedAudioParameter* p, const juce::MouseEvent&)
    {
        const auto& all = processor.params;
        // The menu needs the parameter's index but the callback gives a pointer; one that is not
        // in the list opens no menu.
        const auto found = std::find (all.begin(), all.end(), p);
        if (found == all.end())
            return;
        showMidiMenu (processor, (int) (found - all.begin()), owner, onStatus);
    };

    touch.zones.reserve ((size_t) numZoneRows);
    for (int row = 0; row < numZoneRows; ++row)
        touch.zones.push_back (makeZone (row));
}

juce::String AnimaPane::readoutBadgeText (double nowMs) const
{
    // lastAxisName outlives a drag, so the active zone is tested too; without it the old name
    // would stay up after the release.
    if (touch.active != nullptr && lastAxisName.isNotEmpty())
        return decipher.textAt (nowMs) + "  " + valueText;
    return {};
}

juce::String AnimaPane::hintBadgeText() const
{
    // A readout that is still set hides the hint of the zone under the mouse.
    if (touch.readout.isNotEmpty())
        return touch.readout;
    if (touch.hovered != nullptr)
        return touch.hovered->hint;
    return {};
}

juce::String AnimaPane::textLine (double nowMs) const
{
    const auto readout = readoutBadgeText (nowMs);
    return readout.isNotEmpty() ? readout : hintBadgeText();
}
} // namespace orlo::candel::ui
