/*
 * Builds the editor from the control table, wires it to the processor and takes it down again. The
 * constructor makes the controls first, since the later steps find them by name; it then opens the
 * settings, makes the overlays, attaches parameters, applies the first size and starts the timer.
 * The controls vector owns the components, while the name map, the parameter array and the typed
 * view pointers only refer to them. The destructor ends held gestures and unhooks callbacks before
 * the members go.
 */
#include "editor/OrloCandelEditor.h"
#include "editor/DisplayArea.h"
#include "editor/EditorSettings.h"
#include "editor/PickSteps.h"
#include "editor/StandaloneWindow.h"
#include "look/Skin.h"
#include "look/StrokeLettering.h"
#include "editor/Overlays.h"
#include "views/pad/PadPanel.h"
#include "views/FontLicenceWindow.h"
#include "processor/OrloCandelProcessor.h"
#include "views/HistoryPanel.h"
#include "views/LfoScope.h"
#include "views/RandomDock.h"
#include "views/SampleView.h"
#include "views/SkinButton.h"
#include "views/VaivenStrip.h"
#include "views/WindowView.h"

using namespace orlo::candel::ui;

OrloCandelEditor::OrloCandelEditor (OrloCandelProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), engine (p)
{
    // A window closed under the hand never heard its release: no button is held in a new one.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    // Must come before the wiring below: it fills the lookup tables and sets thanksSpot and the
    // view pointers, which later steps use, some of them without a null check.
    buildControls();

    setLookAndFeel (&lookAndFeel);
    // The default look also reaches components with no parent in this editor, such as popup menus.
    // It is process-wide and points at a member, so the destructor has to clear it.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // The editor fills its margins and the backdrop covers the content: nothing shows through, so
    // the window need not be cleared before a paint, nor the editor painted under an unscaled content.
    setOpaque (true);
    content.setOpaque (true);
    addAndMakeVisible (content);
    if (thanksSpot != nullptr)
    {
        thanksSpot->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        content.addAndMakeVisible (thanksSpot);
    }

    wireHeader();
    openSettings();
    makeOverlays();
    // Needs openSettings() to have run, because the skin is read from the file; without a stored
    // value it is 1.
    orlo::candel::currentSkin = skinFromSetting (editorSettings->getIntValue ("skin", 1));
    lookAndFeel.applySkinColours();

    wireViews();
    attachControls();

    setResizable (true, true);
    // Both limits keep the content's proportions: against 1400 x 864 they are scales of 0.5 and
    // 1.75, so the fixed ratio set next can be met at either end.
    setResizeLimits (700, 432, 2450, 1512);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) contentWidth / (double) contentHeight);

    // With true, presses on nested children are heard here as well as those on the editor itself.
    addMouseListener (this, true);
    setWantsKeyboardFocus (true);

    applyFirstSize();

    const int storedRate = editorSettings->getIntValue ("animaRate", 0);
    windowView->pane.animaRate = juce::jlimit (0, 2, storedRate);
    // A stored rate above 1 turns the scramble off whatever "descifre" says. The test uses the
    // unclamped value: a stored 5 runs the pane at 2 and also disables it.
    orlo::candel::descifreOn = storedRate > 1 ? false : editorSettings->getBoolValue ("descifre", true);
    windowView->repaint();

    shownPresetName = processor.held.presetName;
    {
        // Shown at once, with no scramble: the name was already there when the window opened.
        const bool wasOn = orlo::candel::descifreOn;
        orlo::candel::descifreOn = false;
        presetDecipher.start (shownPresetName, 0.0);
        orlo::candel::descifreOn = wasOn;
    }
    if (presetButton != nullptr)
        presetButton->setButtonText (presetDecipher.textAt (0.0));
    // Started after descifreOn has been read from the settings and restored by the block above, so
    // the title follows the user's choice, unlike the preset name.
    titleDecipher.start ("CANDEL", juce::Time::getMillisecondCounterHiRes());

    if (isStandalone())
        standaloneWindow = std::make_unique<StandaloneWindow> (*this);
    // Comes last, when the views, overlays and settings that a tick may use are in place.
    startTimer (tickMs);
}

OrloCandelEditor::~OrloCandelEditor()
{
    // A scale still waiting for the window's edge to rest is stored now, since no later tick will
    // do it.
    storeRestingScale();
    stopTimer();
    // Closed under the hand (a knob held, a wheel run not yet settled): each knob's gesture ends
    // now, while its attachment still tells the host and this editor can still name the step. The
    // attachments go before the knobs, and a knob destroyed mid-drag would tell neither.
    for (auto& c : controls)
        if (auto* knob = dynamic_cast<Knob*> (c.get()))
        {
            knob->endGestures();
            // Cleared once the gesture has ended, so that nothing during the knob's destruction
            // can call back into an editor that is being taken down.
            knob->onDragStart = nullptr;
            knob->onDragEnd = nullptr;
        }
    // These go while the controls, the settings and the look are still whole, rather than in
    // member order.
    fontLicences.reset();
    overlays.reset();
    // The processor outlives the editor and this callback captures the editor's address, so it
    // must not stay behind.
    processor.onStatus = nullptr;
    // Both references to lookAndFeel are dropped before that member is destroyed; JUCE asserts
    // when a look dies while still in use.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    removeMouseListener (this);
    // A plug-in's wrapper destroys the window the editor sits in after the editor.
    x11.keepUntilGone (getPeer());
}

bool OrloCandelEditor::isStandalone() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

juce::Component* OrloCandelEditor::controlNamed (const juce::String& name) const
{
    // Uses find rather than operator[], which would add a null entry for each unknown name, and
    // could not be called in a const method.
    const auto it = controlsByName.find (name);
    return it != controlsByName.end() ? it->second : nullptr;
}

juce::Component* OrloCandelEditor::controlFor (int param) const
{
    // Rows without a parameter carry an index out of range, such as -1; that gives nullptr here,
    // as does a parameter with no control.
    return param >= 0 && param < numParams ? controlsByParam[(size_t) param] : nullptr;
}

//==============================================================================
// Every control of the table, made in table order. The views are made here too: this is the one
// place where each of them is built.
std::unique_ptr<juce::Component> OrloCandelEditor::makeControl (const ControlRow& row)
{
    // The concrete type made for each kind is a contract with attachControls(), which casts back
    // with static_cast. Change one and the other must follow.
    switch (row.kind)
    {
        case ControlKind::toggle:
        case ControlKind::button:
            return std::make_unique<Toggle> (row.caption);
        case ControlKind::knob:
        case ControlKind::slider:
            return std::make_unique<Knob>();
        case ControlKind::choice:
            return std::make_unique<juce::ComboBox>();
        case ControlKind::iconKey:
            // A key with no caption takes its tooltip as its text.
            return std::make_unique<Key> (row.caption.isNotEmpty() ? row.caption : row.tooltip, row.glyph);
        case ControlKind::skin:
            return std::make_unique<SkinButton> (row.caption);
        case ControlKind::spot:
        {
            auto spot = std::make_unique<orlo::thanks::NameSpot>();
            // The raw pointer stays good after the return: moving a unique_ptr hands over
            // ownership without moving the object.
            thanksSpot = spot.get();
            return spot;
        }
        case ControlKind::view:
            break;
    }

    // Views share one kind, so the row's name decides which is built, and each leaves a typed
    // pointer for the editor's later use.
    if (row.name == control::windowView)
    {
        auto view = std::make_unique<WindowView> (processor);
        view->pane.setupZones();
        windowView = view.get();
        return view;
    }
    if (row.name == control::sampleView)
    {
        auto view = std::make_unique<SampleView> (processor);
        sampleView = view.get();
        return view;
    }
    if (row.name == control::vaivenStrip)
    {
        auto view = std::make_unique<VaivenStrip> (processor);
        view->setTooltip (row.tooltip);
        vaivenStrip = view.get();
        return view;
    }
    for (int k = 0; k < 3; ++k)
    {
        // Names count from 1 and indices from 0: the row named by lfoScope (1) gets LfoScope index
        // 0 and slot 0 of lfoScopes.
        if (row.name == control::lfoScope (k + 1))
        {
            auto view = std::make_unique<LfoScope> (processor, k);
            lfoScopes[(size_t) k] = view.get();
            return view;
        }
    }
    jassertfalse; // a view row the editor does not know
    // Where the assertion is compiled out, an empty component still goes back, so callers can use
    // the result without a null check.
    return std::make_unique<juce::Component>();
}

void OrloCandelEditor::buildControls()
{
    for (const auto& row : controlRows())
    {
        auto made = makeControl (row);
        made->setName (row.name);
        // Entered before ownership moves into the vector. If two rows shared a name or a
        // parameter, both components would be kept but lookups would find the later one.
        controlsByName[row.name] = made.get();
        if (row.param >= 0 && row.param < numParams)
            controlsByParam[(size_t) row.param] = made.get();
        controls.push_back (std::move (made));
    }
    jassert (windowView != nullptr && sampleView != nullptr && vaivenStrip != nullptr);

    // The cast gives nullptr when the row is absent or is not a button, which is why users of
    // these pointers test them first.
    presetButton = dynamic_cast<juce::Button*> (controlNamed (control::presetName));
    bitacoraButton = dynamic_cast<juce::Button*> (controlNamed (control::bitacora));
    recInButton = dynamic_cast<juce::Button*> (controlNamed (control::recIn));
    orloPadKey = dynamic_cast<juce::Button*> (controlNamed (control::orloPad));
}

void OrloCandelEditor::wireHeader()
{
    if (thanksSpot != nullptr)
        thanksSpot->onClick = [this] { showThanks(); };
    thanksPage.onClose = [this] { closeThanks(); };

    const std::pair<const char*, std::function<void()>> clicks[] = {
        { control::previous, [this] { stepPreset (-1); } },
        { control::next, [this] { stepPreset (1); } },
        { control::presetName, [this] { showPresetMenu(); } },
        { control::save, [this] { savePreset(); } },
        { control::midi, [this] { showMidiLinks(); } },
        { control::orloPad, [this] { toggleOrloPad(); } },
        { control::reset, [this] { toggleResetPanel(); } },
        { control::random, [this] { toggleRandomDock(); } },
        { control::undo, [this] { undo(); } },
        { control::redo, [this] { redo(); } },
        { control::history, [this] { toggleHistory(); } },
        { control::skin, [this] { showViewMenu(); } },
    };
    for (const auto& [name, click] : clicks)
        if (auto* b = dynamic_cast<juce::Button*> (controlNamed (name)))
            b->onClick = click;

    processor.onStatus = [this] (const juce::String& text) { setStatus (text); };

    // The header's looks, tooltips and learn targets come from its rows; none of its buttons toggles.
    for (const auto& row : controlRows())
    {
        if (row.section != Section::header)
            continue;
        // Not null: buildControls() entered a component for each row of the same table.
        auto* c = controlNamed (row.name);
        if (row.look.isNotEmpty())
            c->getProperties().set ("style", row.look);
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (c))
            tip->setTooltip (row.tooltip);
        if (row.midiTarget >= 0)
            c->getProperties().set ("midiTarget", row.midiTarget);
        content.addAndMakeVisible (c);
    }
}

void OrloCandelEditor::wireViews()
{
    auto status = [this] (const juce::String& text) { setStatus (text); };
    windowView->pane.onStatus = status;
    windowView->pane.caption = [this] { return windowCaption(); };
    vaivenStrip->onStatus = status;
    sampleView->onLoad = [this] { loadSampleFromChooser(); };

    const std::pair<const char*, std::function<void()>> clicks[] = {
        { control::load, [this] { loadSampleFromChooser(); } },
        { control::empty, [this] { clearSample(); } },
        { control::recIn, [this] { processor.toggleRecIn(); } },
        { control::keep, [this] { keepVaiven(); } },
        { control::bitacora, [this] { showVoyageMenu(); } },
    };
    for (const auto& [name, click] : clicks)
        if (auto* b = dynamic_cast<juce::Button*> (controlNamed (name)))
            b->onClick = click;

    if (bitacoraButton != nullptr)
        bitacoraButton->setButtonText (bitacoraButtonText (processor.voyageName));
}

// The sound controls, attached in table order; the views and plain buttons of the sections join
// the content in the same walk, so the children's order follows the table.
void OrloCandelEditor::attachControls()
{
    for (const auto& row : controlRows())
    {
        if (row.section == Section::header)
            continue;
        auto* c = controlNamed (row.name);
        switch (row.kind)
        {
            case ControlKind::toggle:
                // The static_casts here and below are sound because makeControl() picked the type
                // from the same row.kind.
                attachButton (*static_cast<Toggle*> (c), row.param, row.tooltip, row.look);
                break;
            case ControlKind::knob:
            case ControlKind::slider:
            {
                auto& knob = *static_cast<Knob*> (c);
                attachKnob (knob, row.param, row.caption, row.tooltip, row.look);
                if (row.bipolar)
                    knob.getProperties().set ("bipolar", true);
                // Set after attachKnob(), so the linear style has the last word over any style
                // chosen there.
                if (row.kind == ControlKind::slider)
                    knob.setSliderStyle (row.vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
                break;
            }
            case ControlKind::choice:
                attachChoice (*static_cast<juce::ComboBox*> (c), row.param, row.tooltip);
                break;
            // A button is built as a Toggle like the kind above, but is not attached to a
            // parameter; its click handler comes from the wiring steps.
            case ControlKind::button:
            case ControlKind::iconKey:
            case ControlKind::skin:
            case ControlKind::spot:
            case ControlKind::view:
                if (row.look.isNotEmpty())
                    c->getProperties().set ("style", row.look);
                // Unlike in the header, an empty tooltip is skipped here, so one the component
                // already has is not wiped.
                if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (c); tip != nullptr && row.tooltip.isNotEmpty())
                    tip->setTooltip (row.tooltip);
                if (row.midiTarget >= 0)
                    c->getProperties().set ("midiTarget", row.midiTarget);
                content.addAndMakeVisible (c);
                break;
        }
    }
}

void OrloCandelEditor::openSettings()
{
    editorSettings = std::make_unique<SettingsFile> (editorSettingsFile(), editorSettingsOptions());
}

void OrloCandelEditor::storeSetting (const juce::String& key, const juce::var& value)
{
    // Before openSettings() has run there is no file to write to, and the value is dropped.
    if (editorSettings == nullptr)
        return;
    // JUCE writes the file but does not make its folder.
    editorSettingsFile().getParentDirectory().createDirectory();
    editorSettings->setValue (key, value);
}

void OrloCandelEditor::applyFirstSize()
{
    const float s = firstWindowScale (editorSettings->getDoubleValue ("scale", 1.0), displayAreaFor (*this), isStandalone());
    const auto size = windowSizeAt (s);
    // setBounds() calls resized() before it returns. During that call applyingScale is true and
    // settingsReady still false, which sets this first size apart from a drag of the window's
    // edge; settingsReady then stays true.
    applyingScale = true;
    setBounds (getX(), getY(), size.x, size.y);
    settingsReady = true;
    applyingScale = false;
}
