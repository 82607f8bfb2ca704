/*
 * Turns keys, mouse presses, window sizes and dropped files into editor actions. A press on a
 * control without its own step handling takes a snapshot in mouseDown, and mouseUp names the
 * resulting undo step through finishGesture; letGoOfEverything ends the same gesture when no
 * release arrives. Escape lets go of one thing per press, in a fixed order. Resizing scales the
 * fixed content at once but stores the scale only after the window has rested. The delayed
 * callbacks hold a SafePointer and compare a counter, so a closed editor or a newer event cancels
 * them.
 */
#include "editor/OrloCandelEditor.h"
#include "editor/Overlays.h"
#include "look/Skin.h"
#include "menus/MidiLearnMenu.h"
#include "menus/SampleCommands.h"
#include "processor/OrloCandelProcessor.h"
#include "views/HistoryPanel.h"
#include "views/RandomDock.h"
#include "views/SampleView.h"
#include "views/VaivenStrip.h"
#include "views/WindowView.h"
#include "views/pad/PadPanel.h"

using namespace orlo::candel::ui;

// Repaints only the band that shows the text, at most 600 by 15. The size test keeps the
// subtractions from going negative: content 700 wide gives a band of 500, and content narrower
// than 200 repaints nothing.
void OrloCandelEditor::setStatus (const juce::String& text)
{
    statusText = text;
    statusTime = engine.now();
    if (content.getWidth() >= 200 && content.getHeight() >= 48)
        content.repaint (200, 48, juce::jmin (content.getWidth() - 200, 600), juce::jmin (content.getHeight() - 48, 15));
}

//==============================================================================
// Keys: undo and redo with exactly Ctrl or Ctrl+Shift, and Escape, which lets go of the first thing
// that is held, armed or open.
bool OrloCandelEditor::keyPressed (const juce::KeyPress& key)
{
    // The shortcuts compare modifiers for equality, so a mouse button held during Ctrl+Z would
    // otherwise make the match fail.
    const auto mods = key.getModifiers().withoutMouseButtons();
    const int code = key.getKeyCode();
    // Key codes may carry the capital, so 'Z' (90) is folded to 'z'. Codes outside 0..255 give 0
    // and match no letter.
    const auto letter = code >= 0 && code <= 255 ? juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) : 0;
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    if (mods == ctrl && letter == 'z')
    {
        undo();
        return true;
    }
    if ((mods == ctrlShift && letter == 'z') || (mods == ctrl && letter == 'y'))
    {
        redo();
        return true;
    }
    // An Escape that lets go of nothing is the host's.
    if (code == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        return escape();
    return false;
}

// The order is the priority: with a learn armed and a dock open, the first Escape cancels the
// learn and the second closes the dock. False means nothing was held, and the key passes on.
bool OrloCandelEditor::escape()
{
    if (processor.midiMap->learnTarget.load() >= 0)
    {
        cancelMidiLearn (true);
        return true;
    }
    // Toggling an open overlay closes it; the loop stops there, so a second open one waits for the
    // next Escape.
    for (auto kind : { Overlay::random, Overlay::reset, Overlay::pad, Overlay::history })
        if (overlays->isOpen (kind))
            return overlays->toggle (kind), true;
    if (thanksPage.isVisible())
    {
        if (thanksPage.onClose)
            thanksPage.onClose();
        return true;
    }

    const int take = processor.engine.recorder.state.load();
    if (take == 1 || take == 2)
    {
        processor.toggleRecIn();
        return true;
    }
    if (processor.rawValues[pid::hold]->load() > 0.5f)
    {
        processor.toggleHold();
        setStatus ("HOLD  |  LET GO");
        return true;
    }
    // The PAD state is what a host's restore replaces on its own thread.
    const juce::ScopedLock hostIdle (processor.hostCalls());
    // The host-call lock stays held until the return, so the tests and both switches act on the
    // same state.
    auto& pad = *processor.padEngine;
    if (pad.padOn() && (pad.driveOn() || pad.holdOn()))
    {
        pad.setDrive (false);
        pad.setHold (false);
        setStatus ("WXYZ  |  DRIVE AND HOLD OFF");
        return true;
    }
    return false;
}

void OrloCandelEditor::cancelMidiLearn (bool withStatus)
{
    if (processor.midiMap->learnTarget.load() < 0)
        return;
    processor.midiMap->cancelLearn();
    if (withStatus)
        setStatus ("MIDI LEARN  |  CANCELLED");
}

//==============================================================================
// Mouse: the editor sees the presses and releases of every control inside it, after the control.
// The ORLO PAD panel and everything on it open their own steps: its size slider moves at the press,
// before this handler would open one.
bool OrloCandelEditor::isOwnGestureView (const juce::Component* c) const
{
    // These two views match only when pressed themselves, whereas the walk below also catches
    // anything nested in the pad panel, a dock or the history. With no pad panel, the null pointer
    // matches nothing, since the loop ends before p is null.
    if (c == vaivenStrip || c == sampleView)
        return true;
    const auto* pad = overlays != nullptr ? overlays->padPanel() : nullptr;
    for (auto* p = c; p != nullptr; p = p->getParentComponent())
        if (p == pad || dynamic_cast<const RandomDock*> (p) != nullptr || dynamic_cast<const HistoryPanel*> (p) != nullptr)
            return true;
    return false;
}

// Walks outwards from the pressed component, so a press on a control's inner child still finds the
// control. The nearest midiTarget decides: a negative one ends the search without a menu, even if
// a parent has a valid one.
bool OrloCandelEditor::openMidiLearnFor (juce::Component* pressed)
{
    for (auto* c = pressed; c != nullptr; c = c->getParentComponent())
    {
        const auto* target = c->getProperties().getVarPointer ("midiTarget");
        if (target == nullptr)
            continue;
        const int t = (int) *target;
        if (t < 0)
            return false;
        juce::Component::SafePointer<OrloCandelEditor> self (this);
        showMidiMenu (processor, t, pressed, [self] (const juce::String& text)
                      {
                          if (self != nullptr)
                              self->setStatus (text);
                      });
        return true;
    }
    return false;
}

void OrloCandelEditor::mouseDown (const juce::MouseEvent& e)
{
    if (isOwnGestureView (e.eventComponent))
        return;
    if (e.mods.isRightButtonDown())
    {
        if (openMidiLearnFor (e.eventComponent))
            return;
        if (e.eventComponent == &content && showModuleMenuAt (e.getEventRelativeTo (&content).getPosition()))
            return;
    }
    // Reached only when no menu opened. The snapshot also raises gestureCount, which makes a late
    // naming still pending from the previous gesture do nothing.
    snapshotValues();
    pressHeld = true;
}

void OrloCandelEditor::mouseUp (const juce::MouseEvent& e)
{
    if (isOwnGestureView (e.eventComponent))
        return;
    pressHeld = false;
    finishGesture();
}

// Needs the views and overlays to exist already. Each view ends its own gesture first; the editor
// then finishes its press only if one is still held, so a call with nothing pressed adds no step.
void OrloCandelEditor::letGoOfEverything()
{
    for (auto& c : controls)
        if (auto* knob = dynamic_cast<Knob*> (c.get()))
            knob->endGestures();
    windowView->letGo();
    sampleView->letGo();
    vaivenStrip->letGo();
    if (auto* pad = dynamic_cast<orlo::pad::Panel*> (overlays->padPanel()))
        pad->letGo();
    if (pressHeld)
    {
        pressHeld = false;
        finishGesture();
    }
    // Else the next event would still be taken as a drag, and the wheel would be refused.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
}

void OrloCandelEditor::finishGesture()
{
    reportChange();

    // Attachments and the parameter tree pass values on asynchronously: name the step once more
    // when they have settled, unless a new gesture has begun.
    juce::Component::SafePointer<OrloCandelEditor> self (this);
    // If the count is 7 here and another press raises it to 8 within 300 ms, the callback finds 8
    // and leaves the new gesture alone.
    const int gesture = gestureCount;
    juce::Timer::callAfterDelay (300, [self, gesture]
                                 {
                                     if (self != nullptr && self->gestureCount == gesture)
                                         self->reportChange();
                                 });
}

//==============================================================================
// The fixed content is scaled as one and centred with equal margins.
void OrloCandelEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    // The smaller ratio wins so that nothing is cut off: room for 2.0 times the width but 1.5
    // times the height gives 1.5. An empty window falls back to 1.
    contentScale = w > 0 && h > 0 ? juce::jmin ((float) w / (float) contentWidth, (float) h / (float) contentHeight) : 1.0f;
    content.setBounds (0, 0, contentWidth, contentHeight);
    // Rounding down keeps the offset on whole pixels; 101 spare pixels put 50 on the left and 51
    // on the right.
    const auto dx = std::floor (((float) w - (float) contentWidth * contentScale) / 2.0f);
    const auto dy = std::floor (((float) h - (float) contentHeight * contentScale) / 2.0f);
    content.setTransform (juce::AffineTransform::scale (contentScale).translated (dx, dy));

    // A size set by applyScale is skipped, because that method stores the requested scale itself.
    if (settingsReady && ! applyingScale && editorSettings != nullptr && isShowing())
    {
        // Each step reading and writing the whole settings file would slow the drag down.
        restingScale = juce::jlimit (0.5f, 1.75f, contentScale);
        juce::Component::SafePointer<OrloCandelEditor> self (this);
        // Each resize outdates the earlier timers, so only the last one of a drag writes the
        // settings.
        const int step = ++resizeSteps;
        juce::Timer::callAfterDelay (resizeRestMs, [self, step]
                                     {
                                         if (self != nullptr && self->resizeSteps == step)
                                             self->storeRestingScale();
                                     });
    }
}

void OrloCandelEditor::storeRestingScale()
{
    // A negative restingScale means nothing is waiting; applyScale sets it so, and a timer still
    // running then cannot overwrite the scale chosen there.
    if (restingScale < 0.0f || editorSettings == nullptr)
        return;
    storeSetting ("scale", (double) restingScale);
    editorSettings->saveIfNeeded();
    restingScale = -1.0f;
}

void OrloCandelEditor::paint (juce::Graphics& g)
{
    g.fillAll (orlo::candel::currentPalette()[orlo::candel::SkinPalette::background]);
}

//==============================================================================
// Sample files dropped on the window become LA VOZ.
bool OrloCandelEditor::isSampleFile (const juce::String& path)
{
    // Dropping the asterisks turns a pattern such as *.wav into the extension .wav. Only the name
    // is tested, not the file's contents.
    return juce::File (path).hasFileExtension (juce::String (orlo::candel::ui::sampleFilePatterns).removeCharacters ("*"));
}

bool OrloCandelEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& f : files)
        if (isSampleFile (f))
            return true;
    return false;
}

void OrloCandelEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHighlight = true;
    content.repaint();
}

void OrloCandelEditor::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    content.repaint();
}

void OrloCandelEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit, so the highlight is cleared here too.
    dropHighlight = false;
    content.repaint();
    for (const auto& f : files)
    {
        if (isSampleFile (f))
        {
            // Only the first sample is loaded: from notes.txt, a.wav and b.wav, with .wav among
            // the patterns, a.wav is taken and b.wav ignored.
            processor.loadSample (juce::File (f));
            return;
        }
    }
}
