/*
 * Handles the mouse on the strip: presses and drags move the position parameters, and clicks on a
 * shore open its menu. mouseDown() reads the current state, picks the face from it and either
 * starts a ferry or puck drag, reports a line or shows a menu. A drag runs from beginDrag()
 * through setParam() to endDrag(), which release, letGo() and the destructor share. All of these
 * take the host-call lock, which is re-entrant, so they can call each other while holding it.
 */
#include "views/VaivenStrip.h"
#include "menus/MenuShow.h"
#include "menus/MidiLearnMenu.h"
#include "menus/PresetFile.h"
#include "menus/ShoreMenu.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"

namespace orlo::candel::ui
{
namespace
{
const juce::String vaivenLabel() { return juce::String::fromUTF8 ("VAIVÉN"); }
} // namespace

VaivenStrip::VaivenStrip (OrloCandelProcessor& p) : processor (p)
{
    // The menu closes with the strip, as every menu of the editor does with its owner.
    showMenu = [this] (juce::PopupMenu menu, juce::Rectangle<int> area, std::function<void (int)> onResult)
    {
        showMenuNextTo (std::move (menu), *this, area, std::move (onResult));
    };
    openMidiMenu = [this] (const juce::Array<int>& targets, const juce::String& title)
    {
        // onStatus is read when the menu opens, so the owner may set it after construction.
        showMidiMenuFor (processor, targets, title, this, onStatus);
    };
}

VaivenStrip::~VaivenStrip()
{
    // Closed mid-drag (the host shuts the window with the mouse held): the host hears the end.
    const juce::ScopedLock hostIdle (processor.hostCalls());
    endDrag();
    // From here on no status line can reach the owner, which may itself be closing.
    onStatus = nullptr;
    setTooltip ({});
}

void VaivenStrip::report (const juce::String& line) const
{
    if (onStatus)
        onStatus (line);
}

void VaivenStrip::setParam (int index, float plain)
{
    auto* p = processor.params[(size_t) index];
    // The host takes values from 0 to 1, so the plain value goes through the parameter's own range
    // first.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

void VaivenStrip::beginDrag (const juce::String& label, std::initializer_list<int> targets)
{
    // Knob moves the tree has not recorded yet belong to the step before the drag; a drag that
    // ends where it began is no step.
    step.open (stampTransaction (vaivenLabel() + label));
    // endDrag() names the same parameters again to end their gestures; a target added in one place
    // must be added in the other.
    for (int t : targets)
        processor.params[(size_t) t]->beginChangeGesture();
}

StripState VaivenStrip::readState (bool waitForHost)
{
    // A press must act on the present state and waits for it. A paint may not stall, so it takes
    // the previous state when the host holds the lock.
    if (waitForHost)
    {
        const juce::ScopedLock hostIdle (processor.hostCalls());
        return lastState = readStripState (processor);
    }
    const juce::ScopedTryLock hostIdle (processor.hostCalls());
    if (hostIdle.isLocked())
        lastState = readStripState (processor);
    return lastState;
}

// A press, a drag and a release open, move and name steps in the undo history a host's restore
// clears on its own thread: each holds the host-call lock.
void VaivenStrip::mouseDown (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    const auto state = readState (true);
    const auto p = e.position;
    const float width = (float) getWidth();
    const float side = strip::padSide ((float) getHeight());

    // A right press never starts a drag. On the pad it offers both pad axes to the MIDI menu; on
    // the line it does nothing.
    if (e.mods.isRightButtonDown())
    {
        if (state.pad && strip::inPuckArea (side, p) && openMidiMenu)
            openMidiMenu ({ (int) pid::vaivenPadX, (int) pid::vaivenPadY }, "THE PAD");
        return;
    }

    if (! state.pad)
    {
        // From this height down the full width belongs to the ferry, not just the ferry's own
        // spot: it jumps to the press and follows from there.
        if (p.y >= strip::ferryTop)
        {
            draggingFerry = true;
            beginDrag ("  THE FERRY", { (int) pid::vaivenPos });
            setParam (pid::vaivenPos, strip::ferryValueAt (width, state.route, p.x));
            repaint();
            return;
        }
        // Slot 0 stands for the knobs and has no menu, only a status line. A press between slots
        // gives -1 and does nothing.
        const int k = strip::slotAt (width, p);
        if (k == 0)
            report ("SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES");
        else if (k > 0)
            showShoreMenu (k);
        return;
    }

    // The pad area ends at 135.5 pixels at most and the corner rows begin at 160, so the order of
    // the two tests does not matter.
    if (strip::inPuckArea (side, p))
    {
        draggingPuck = true;
        beginDrag ("  THE PUCK", { (int) pid::vaivenPadX, (int) pid::vaivenPadY });
        const auto v = strip::padValueAt (side, p);
        setParam (pid::vaivenPadX, v.x);
        setParam (pid::vaivenPadY, v.y);
        repaint();
        return;
    }

    const int row = strip::cornerRowAt (width, p);
    if (row == 0)
        report ("CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES");
    else if (row > 0)
        showShoreMenu (row);
}

void VaivenStrip::mouseDrag (const juce::MouseEvent& e)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    // The flag set at the press decides, not the face now showing, so a PAD switch that changes
    // mid-drag does not move the drag to other parameters.
    if (draggingPuck)
    {
        const auto v = strip::padValueAt (strip::padSide ((float) getHeight()), e.position);
        setParam (pid::vaivenPadX, v.x);
        setParam (pid::vaivenPadY, v.y);
        repaint();
    }
    else if (draggingFerry)
    {
        // The route is read again on each move, because the same x means another position once the
        // number of shores changes.
        setParam (pid::vaivenPos, strip::ferryValueAt ((float) getWidth(), readState (true).route, e.position.x));
        repaint();
    }
}

void VaivenStrip::mouseUp (const juce::MouseEvent&)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    const bool off = processor.rawValues[(size_t) pid::vaivenOn]->load() < 0.5f;
    // Copied first, since endDrag() clears both flags and the report below still needs to know
    // which drag it was.
    const bool puck = draggingPuck, ferry = draggingFerry;
    endDrag();
    if (off && puck)
        report (juce::String::fromUTF8 ("VAIVÉN IS OFF  |  TURN IT ON TO HEAR THE PAD"));
    else if (off && ferry)
        report (juce::String::fromUTF8 ("VAIVÉN IS OFF  |  TURN IT ON TO HEAR THE CROSSING"));
}

void VaivenStrip::letGo()
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    endDrag();
}

void VaivenStrip::endDrag()
{
    // With no drag in progress both branches are skipped, so repeated calls end no gesture twice.
    if (draggingPuck)
    {
        draggingPuck = false;
        processor.params[(size_t) pid::vaivenPadX]->endChangeGesture();
        processor.params[(size_t) pid::vaivenPadY]->endChangeGesture();
        step.close(); // the drag's last values land in its own step
    }
    else if (draggingFerry)
    {
        draggingFerry = false;
        processor.params[(size_t) pid::vaivenPos]->endChangeGesture();
        step.close();
    }
}

std::function<void (int)> VaivenStrip::shoreMenuResult (int index, const juce::Array<juce::File>& presetFiles)
{
    // The menu answers later, when the strip may be gone, hence the safe pointer. The file list is
    // a copy of the one the menu was built from, so a choice still refers to the same files if the
    // folder changes while the menu is open.
    return [safe = juce::Component::SafePointer<VaivenStrip> (this), index, presetFiles] (int result)
    {
        auto* self = safe.getComponent();
        // 0 means the menu was dismissed without a choice.
        if (self == nullptr || result == 0)
            return;
        if (const auto status = applyShoreChoice (self->processor, index, result, presetFiles))
            self->report (*status);
        self->repaint();
    };
}

void VaivenStrip::showShoreMenu (int index)
{
    const juce::ScopedLock hostIdle (processor.hostCalls());
    const auto state = readState (true);
    ShoreMenuState menuState;
    menuState.index = index;
    menuState.padLayout = state.pad;
    menuState.presetName = processor.held.presetName;
    menuState.stored = state.engaged[(size_t) juce::jlimit (0, 7, index)];
    menuState.userPresets = userPresetFiles();

    const auto area = state.pad ? strip::cornerRowArea ((float) getWidth(), index)
                                : strip::slotArea ((float) getWidth(), index);
    // The menu is placed in screen coordinates, so the slot or row is first found within the strip
    // and converted when shown.
    const juce::Rectangle<int> target (juce::roundToInt (area.getX()), (int) area.getY(),
                                       juce::roundToInt (area.getWidth()), (int) area.getHeight());
    if (showMenu)
        showMenu (buildShoreMenu (menuState), localAreaToGlobal (target), shoreMenuResult (index, menuState.userPresets));
}
} // namespace orlo::candel::ui
