/*
 * Builds the panel's controls, turns clicks and menu picks into engine changes, and copies the
 * engine's state back onto the controls. An edit runs under the host-call lock, between beginStep
 * and endStep, so that it becomes one undo step, and the panel is refreshed from the engine
 * afterwards. Menus and the name prompt answer later, when the panel may be gone, so their
 * handlers check a safe pointer before they take the lock. The controls' own text and toggle
 * states are display only; decisions are made from the engine.
 */
#include "views/pad/PadPanel.h"
#include "menus/MenuShow.h"
#include "pad/PadDrive.h"
#include "pad/PadEngine.h"
#include "views/pad/PadPanelLayout.h"
#include "views/pad/PadPanelMenus.h"
#include "pad/PadTemplateFile.h"

namespace orlo::pad
{
Panel::Panel (Engine& e, Style style, LearnFn learn, StatusFn status)
    : engine (e), padStyle (std::move (style)), onLearn (std::move (learn)), onStatus (std::move (status))
{
    for (int i = 0; i < 4; ++i)
    {
        // i is captured by value because the click comes long after the loop has ended. The same
        // index names the slot in the engine, its target button and its sign button.
        targetButtons[i].onClick = [this, i] { showTargetMenu (i); };
        addAndMakeVisible (targetButtons[i]);
        signButtons[i].onClick = [this, i] { flipCornerSign (i); };
        signButtons[i].setTooltip ("+ pulls this corner's control up as the dot comes near, - pulls it down");
        // Added hidden: refresh shows the sign buttons in CORNERS mode only.
        addChildComponent (signButtons[i]);
    }

    onButton.setTooltip ("The pad ON / OFF (OFF: moving it changes nothing; every setting stays)");
    onButton.onClick = [this] { flipSwitch ("on", engine.padOn()); };
    modeButton.setTooltip ("AXES: X, Y, Z and W each move one control.  CORNERS: W X Y Z are four corners; the dot blends them");
    modeButton.onClick = [this] { flipSwitch ("corners", engine.cornersMode()); };
    holdButton.setTooltip ("HOLD off: let go and the controls spring back.  On: they stay where you leave them");
    holdButton.onClick = [this] { switchAsOneStep ([this] { engine.setHold (! engine.holdOn()); }); };
    resetButton.setTooltip ("RESET: the dot back to the middle, Z and W to their defaults, DRIVE off (the targets stay; UNDO takes it back)");
    resetButton.onClick = [this] { resetPad(); };
    templatesButton.setTooltip ("TEMPLATES: ready-made pad setups, and yours (SAVE THIS PAD AS A TEMPLATE)");
    templatesButton.onClick = [this] { showTemplates(); };
    randomButton.setTooltip ("RANDOM: four new targets for the pad (UNDO takes them back)");
    randomButton.onClick = [this] { randomTargets(); };
    closeButton.setTooltip ("Close the pad (ESC). It keeps working: MIDI and the DAW still move it");
    // onClose is looked up at the click, not copied here, because the editor sets it after
    // construction.
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    driveButton.setTooltip ("DRIVE: the dot moves by itself in a shape, in time with the song. Touch the pad: your hand takes over; let go and the drive carries on from there");
    driveButton.onClick = [this] { switchAsOneStep ([this] { engine.setDrive (! engine.driveOn()); }); };
    shapeButton.setTooltip ("The shape the dot draws: CIRCLE, FIGURE 8, SWEEP, BOUNCE, SQUARE (corner to corner), DRIFT (wanders)");
    shapeButton.onClick = [this]
    {
        showChoice (shapeButton, "DRIVE SHAPE", engine.driveShape(), numDriveShapes, driveShapeName,
                    choiceMenuHandler (applyShapeChoice));
    };
    rateButton.setTooltip ("How long one turn of the shape takes, in time with the tempo: 1/4 note .. 8 bars");
    rateButton.onClick = [this]
    {
        showChoice (rateButton, "ONE TURN TAKES", engine.driveRate(), numDriveRates, driveRateName,
                    choiceMenuHandler (applyRateChoice));
    };

    sizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    sizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // An interval of 0 leaves the slider continuous, without snapping.
    sizeSlider.setRange (0.1, 1.0, 0.0);
    sizeSlider.setTooltip ("DRIVE SIZE: how far the shape reaches from where the dot was");
    // A drag of the size is one step; its first value comes with the press.
    sizeSlider.onDragStart = [this] { beginStep(); };
    sizeSlider.onDragEnd = [this] { endStep ({}); };
    sizeSlider.onValueChange = [this]
    {
        const auto v = (float) sizeSlider.getValue();
        // The range is enforced again on the narrowed float, so a value of 0.05 would reach the
        // engine as 0.1 and 1.2 as 1.
        engine.setPadProperty ("size", v < 0.1f ? 0.1f : juce::jmin (1.0f, v));
        repaint();
    };

    for (auto* b : { &onButton, &modeButton, &holdButton, &resetButton, &templatesButton, &closeButton, &driveButton,
                     &shapeButton, &rateButton })
        addAndMakeVisible (*b);
    // Shown only when the engine offers random targets; resized makes the same test before giving
    // the button a place.
    addChildComponent (randomButton);
    randomButton.setVisible (engine.offerRandom);
    addAndMakeVisible (sizeSlider);

    // A host may restore the state on its own thread: what a control does to the PAD state happens
    // while no restore is under way.
    for (auto* b : { &onButton, &modeButton, &holdButton, &resetButton, &templatesButton, &randomButton, &closeButton,
                     &driveButton, &shapeButton, &rateButton, &targetButtons[0], &targetButtons[1], &targetButtons[2],
                     &targetButtons[3], &signButtons[0], &signButtons[1], &signButtons[2], &signButtons[3] })
        b->onClick = hostCall (std::move (b->onClick));
    // Wrapping comes after the callbacks are assigned. A callback assigned later would replace its
    // wrapper and run without the lock.
    sizeSlider.onValueChange = hostCall (std::move (sizeSlider.onValueChange));

    setWantsKeyboardFocus (true);
    // The first refresh supplies the texts the constructor left out, such as those of the shape
    // and rate buttons, before the timer starts.
    refresh();
    startTimer (33);
}

Panel::~Panel()
{
    stopTimer();
    // Held to the end of the destructor body, because letting go of the dot changes engine state.
    const Engine::HostCall host (engine);
    // Deleted while the pointer holds the dot (Escape, the editor closing, a skin change): let go as
    // the pointer would have, so no change gesture stays open, the engine's grab ends and the step
    // is closed and named.
    if (holdsDot)
        letGoOfDot();
    if (namePrompt != nullptr)
    {
        // The prompt borrowed this panel's look-and-feel and can outlive the panel for a moment,
        // so it gives it back first. Result 0 is CANCEL; the window then deletes itself, as
        // enterModalState was told to, and the handler finds its safe pointer null.
        namePrompt->setLookAndFeel (nullptr);
        namePrompt->exitModalState (0);
    }
}

//==============================================================================
std::function<void()> Panel::hostCall (std::function<void()> action)
{
    // The raw this is enough because the wrapper is stored in the panel's own controls. The action
    // must not be empty, since calling an empty std::function throws.
    return [this, action = std::move (action)]
    {
        // The lock needs a name: an unnamed temporary would be released before the action runs.
        // Actions such as resetPad end in refresh, which takes it again, so HostCall must allow
        // nesting on one thread.
        const Engine::HostCall host (engine);
        action();
    };
}

void Panel::refresh()
{
    const Engine::HostCall host (engine);
    const bool corners = engine.cornersMode();
    for (int i = 0; i < 4; ++i)
    {
        const auto label = slotLabel (corners, i);
        targetButtons[i].setButtonText (label + "   " + targetDisplayName (engine, engine.slotTarget (i)));
        targetButtons[i].setTooltip ("What " + label + " moves (click to choose; MIDI LEARN is in the same menu)");
        signButtons[i].setVisible (corners);
        signButtons[i].setButtonText (engine.cornerDown (i) ? "-" : "+");
    }

    const bool on = engine.padOn();
    onButton.setButtonText (on ? "ON" : "OFF");
    // No notification here or below: a notified toggle would count as a click and flip the engine
    // back.
    onButton.setToggleState (on, juce::dontSendNotification);
    modeButton.setButtonText (corners ? "CORNERS" : "AXES");
    holdButton.setToggleState (engine.holdOn(), juce::dontSendNotification);
    const bool drive = engine.driveOn();
    driveButton.setButtonText (drive ? "DRIVE ON" : "DRIVE");
    driveButton.setToggleState (drive, juce::dontSendNotification);
    shapeButton.setButtonText (driveShapeName (engine.driveShape()));
    rateButton.setButtonText (driveRateName (engine.driveRate()));
    // Silent too, or onValueChange would write the size back into the engine during a mere
    // refresh.
    sizeSlider.setValue (engine.driveSize(), juce::dontSendNotification);

    // The layout depends on the mode, so it is redone when the mode has changed, whoever changed
    // it; other refreshes only repaint.
    if (corners != lastCorners)
    {
        lastCorners = corners;
        resized();
    }
    repaint();
}

void Panel::resized()
{
    const bool corners = engine.cornersMode();
    // Recorded here as well, so that a refresh after an ordinary resize does not lay everything
    // out twice.
    lastCorners = corners;
    const auto l = panelLayout (getLocalBounds(), corners, engine.offerRandom);

    closeButton.setBounds (l.close);
    for (int i = 0; i < 4; ++i)
    {
        targetButtons[i].setBounds (l.targets[i]);
        // In AXES mode the sign buttons are hidden and keep their old bounds.
        if (corners)
            signButtons[i].setBounds (l.signs[i]);
    }
    onButton.setBounds (l.on);
    modeButton.setBounds (l.mode);
    holdButton.setBounds (l.hold);
    resetButton.setBounds (l.reset);
    templatesButton.setBounds (l.templates);
    if (engine.offerRandom)
        randomButton.setBounds (l.random);
    driveButton.setBounds (l.drive);
    shapeButton.setBounds (l.shape);
    rateButton.setBounds (l.rate);
    sizeSlider.setBounds (l.size);
    // The pad and its bars are no child components, so their rectangles are kept as members.
    padArea = l.padArea;
    zBar = l.zBar;
    wBar = l.wBar;
}

void Panel::report (const juce::String& text)
{
    // An empty text means there is nothing to say, so callers can pass on a status without testing
    // it.
    if (onStatus && text.isNotEmpty())
        onStatus (text);
}

//==============================================================================
void Panel::flipSwitch (const juce::Identifier& key, bool current)
{
    // The lambda captures by reference, so switchAsOneStep has to run it before returning. current
    // was read from the engine at the click: in AXES mode it is false, and true is written.
    switchAsOneStep ([&]
    {
        engine.endGrab();
        engine.setPadProperty (key, ! current);
    });
}

void Panel::flipCornerSign (int slot)
{
    switchAsOneStep ([&]
    {
        // A changed direction is no longer the template it came from.
        engine.setPadProperty ("template", juce::String());
        engine.endGrab();
        // The key is the letter d and the slot number: slot 2 writes "d2".
        engine.setPadProperty (juce::String ("d") + juce::String (slot), ! engine.cornerDown (slot));
    });
}

void Panel::resetPad()
{
    // One step, and one change for the host on each axis.
    beginStep();
    // DRIVE goes off before the axes are written, so that it cannot carry the dot away from the
    // middle again.
    engine.setDrive (false);
    engine.endGrab();
    for (int a = 0; a < 2; ++a)
        writeAxisAsOneChange (a, 0.5f);

    const bool corners = engine.cornersMode();
    for (int a = 2; a < 4; ++a)
    {
        const int t = engine.axisTarget (a);
        // In AXES mode a slot with a target goes to that parameter's default, which JUCE gives
        // normalised (0.7 stays 0.7). In CORNERS mode, or with no target (t below 0), it goes to
        // 0. The test of t comes before the indexing.
        writeAxisAsOneChange (a, ! corners && t >= 0 ? engine.targets[(size_t) t]->getDefaultValue() : 0.0f);
    }
    // Follows the four axis writes and precedes endStep, so whatever the targets change belongs to
    // the RESET step.
    engine.followAsThePlayer();
    engine.endGrab();
    endStep ("PAD  RESET");
    report ("PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W TO DEFAULT, DRIVE OFF");
    refresh();
}

void Panel::randomTargets()
{
    beginStep();
    // The status is kept until the step is closed. The empty name below lets the step be named
    // after what changed.
    const auto status = applyRandomTargets (engine, targetRandom);
    endStep ({});
    report (status);
    refresh();
}

//==============================================================================
void Panel::showMenu (const juce::PopupMenu& menu, juce::Component& anchor, std::function<void (int)> handler)
{
    // As every menu of the window: it closes when its button goes with the panel or the editor, so
    // no pick can reach them (or their look-and-feel) afterwards; without a display nothing opens.
    orlo::candel::ui::showMenuNextTo (menu, &anchor, std::move (handler));
}

void Panel::showTemplates()
{
    // The user's templates are loaded anew for each opening of the menu, so one saved since the
    // last opening can appear.
    TemplateFileStatus status;
    auto list = loadUserTemplates (engine, &status);
    // A damaged file is left alone (a later save keeps it aside); the menu offers the factory ones.
    if (status == TemplateFileStatus::unreadable)
        report ("PAD  |  THE PAD TEMPLATES FILE CANNOT BE READ  |  READY-MADE TEMPLATES ONLY");
    showMenu (buildTemplatesMenu (engine, list), templatesButton, templatesMenuHandler (std::move (list)));
}

std::function<void (int)> Panel::templatesMenuHandler (std::vector<PadTemplate> userList)
{
    // The handler keeps the list the menu was built from. Ids refer to that list, so a templates
    // file that changes while the menu is open cannot make a pick mean another template.
    return [safe = juce::Component::SafePointer<Panel> (this), list = std::move (userList)] (int id)
    {
        // Id 0 is what JUCE reports for a menu closed without a pick.
        if (safe == nullptr || id <= 0)
            return;
        const Engine::HostCall host (safe->engine);
        safe->beginStep();
        const auto choice = applyTemplatesChoice (safe->engine, id, list);
        safe->endStep ({});
        safe->report (choice.status);
        // The prompt opens only after this step is closed: it may stay open for long, and saving
        // opens a step of its own.
        if (choice.askName)
            safe->askTemplateName();
        safe->refresh();
    };
}

void Panel::askTemplateName()
{
    // One prompt at a time; a second request leaves the open one as it is.
    if (namePrompt != nullptr)
        return;
    // Not owned here: the last argument of enterModalState makes the window delete itself, and
    // namePrompt, a safe pointer, turns null with it.
    auto* w = new juce::AlertWindow ("SAVE THE PAD", "A name for this pad template", juce::MessageBoxIconType::NoIcon, this);
    w->setLookAndFeel (&getLookAndFeel());
    w->addTextEditor ("name", "MY PAD", {});
    w->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    w->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    w->setAlwaysOnTop (true);
    namePrompt = w;
    auto handler = namePromptHandler();
    // The text is read through a safe pointer; if the window has gone, the handler gets an empty
    // name.
    juce::Component::SafePointer<juce::AlertWindow> window (w);
    w->enterModalState (true, juce::ModalCallbackFunction::create ([handler, window] (int result)
                        {
                            handler (result, window != nullptr ? window->getTextEditorContents ("name") : juce::String());
                        }),
                        true);
}

std::function<void (int, const juce::String&)> Panel::namePromptHandler()
{
    return [safe = juce::Component::SafePointer<Panel> (this)] (int result, const juce::String& typed)
    {
        if (safe == nullptr)
            return;
        const Engine::HostCall host (safe->engine);
        // Cleared at once, because the window still exists during this callback and
        // askTemplateName would take it for an open prompt.
        safe->namePrompt = nullptr;
        safe->beginStep();
        // CANCEL comes through here too, as result 0. A step in which nothing changed leaves no
        // undo entry.
        const auto status = saveTemplateNamed (safe->engine, result, typed);
        safe->endStep ({});
        safe->report (status);
        safe->refresh();
    };
}

void Panel::showTargetMenu (int slot)
{
    // The clamp protects the button array only: slot 7 would anchor the menu at button 3, while
    // the builder and handler get the slot as given.
    showMenu (buildTargetMenu (engine, slot), targetButtons[juce::jlimit (0, 3, slot)], targetMenuHandler (slot));
}

std::function<void (int)> Panel::targetMenuHandler (int slot)
{
    return [safe = juce::Component::SafePointer<Panel> (this), slot] (int id)
    {
        if (safe == nullptr || id <= 0)
            return;
        const Engine::HostCall host (safe->engine);
        safe->beginStep();
        const bool learn = applyTargetChoice (safe->engine, slot, id);
        safe->endStep ({});
        // LEARN is handed to the editor with the slot, a label and the button as anchor. The step
        // is already closed, so it does not stay open while a learn waits for its control.
        if (learn)
        {
            if (safe->onLearn)
                safe->onLearn ({ slot }, "PAD " + axisLabel (slot), &safe->targetButtons[juce::jlimit (0, 3, slot)]);
            return;
        }
        safe->refresh();
    };
}

void Panel::showChoice (juce::Button& anchor, const juce::String& title, int current, int count,
                        juce::String (*name) (int), std::function<void (int)> chosen)
{
    showMenu (buildChoiceMenu (title, current, count, name), anchor, std::move (chosen));
}

std::function<void (int)> Panel::choiceMenuHandler (void (*apply) (Engine&, int))
{
    // apply is a plain function pointer, so the handler holds nothing but the safe pointer that
    // could go stale.
    return [safe = juce::Component::SafePointer<Panel> (this), apply] (int id)
    {
        if (safe == nullptr || id <= 0)
            return;
        const Engine::HostCall host (safe->engine);
        safe->beginStep();
        // Ids start at 1 because 0 means dismissed: id 3 applies choice 2.
        apply (safe->engine, id - 1);
        safe->endStep ({});
        safe->refresh();
    };
}
} // namespace orlo::pad
