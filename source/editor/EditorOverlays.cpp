#include "editor/DisplayArea.h"
#include "editor/ModuleZones.h"
#include "editor/OrloCandelEditor.h"
#include "editor/Overlays.h"
#include "look/Fonts.h"
#include "look/Skin.h"
#include "menus/MenuShow.h"
#include "menus/MidiLearnMenu.h"
#include "menus/ModuleMenu.h"
#include "menus/ViewMenu.h"
#include "pad/PadEngine.h"
#include "views/pad/PadPanel.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/TargetName.h"
#include "processor/Transactions.h"
#include "views/FontLicenceWindow.h"
#include "views/PadStyle.h"
#include "views/VaivenStrip.h"
#include "views/WindowView.h"

using namespace orlo::candel::ui;

namespace
{
using PadAxes = std::array<float, numPadAxes>;

// The four pad axes, normalised (their range is 0..1); 0 for an axis the tree lacks.
PadAxes padAxesOf (const OrloCandelProcessor& p)
{
    PadAxes v {};
    for (int a = 0; a < numPadAxes; ++a)
        if (auto* axis = p.padEngine->axes[(size_t) a])
            v[(size_t) a] = axis->getValue();
    return v;
}

// A step's label by the rule of a knob's step, over the pad axes: the one axis that moved with its
// old and new value text, or the first and how many more; empty when none moved.
juce::String padAxesLabel (const OrloCandelProcessor& p, const PadAxes& before)
{
    const auto now = padAxesOf (p);
    juce::Array<int> moved;
    for (int a = 0; a < numPadAxes; ++a)
        if (std::abs (now[(size_t) a] - before[(size_t) a]) > 1.0e-6f)
            moved.add (a);
    if (moved.isEmpty())
        return {};
    const int first = moved.getFirst();
    const auto name = targetName (numParams + first);
    if (moved.size() > 1)
        return name + " + " + juce::String (moved.size() - 1) + " MORE";
    // The axes carry no value text of their own (a host shows their raw number); the history
    // gives them in percent, as the panel does.
    const auto percent = [] (float v) { return juce::String (juce::roundToInt (v * 100.0f)) + "%"; };
    return name + "  " + percent (before[(size_t) first]) + " > " + percent (now[(size_t) first]);
}
} // namespace

// The editor's side of its overlays, the module menus and the view menu: what each needs of the
// editor, and the skin and size operations the view menu drives.
void OrloCandelEditor::makeOverlays()
{
    fontLicences = std::make_unique<FontLicenceWindow>();

    Overlays::Host host;
    host.settings = [this] { return editorSettings.get(); };
    host.setStatus = [this] (const juce::String& text) { setStatus (text); };
    host.layout = [this] { layoutContent(); };
    host.key = [this] (Overlay kind) -> juce::Button*
    {
        const char* names[] = { control::orloPad, control::history, control::random, control::reset };
        return dynamic_cast<juce::Button*> (controlNamed (names[(int) kind]));
    };
    host.hideThanks = [this]
    {
        if (thanksPage.isVisible() && thanksPage.onClose)
            thanksPage.onClose();
    };
    host.makePadPanel = [this] (std::function<void()> close) { return makePadPanel (std::move (close)); };
    host.afterReset = [this]
    {
        if (vaivenStrip != nullptr)
            vaivenStrip->repaint();
    };
    overlays = std::make_unique<Overlays> (processor, *this, content, std::move (host));
}

std::unique_ptr<juce::Component> OrloCandelEditor::makePadPanel (std::function<void()> close)
{
    auto learn = [this] (std::vector<int> axes, const juce::String& title, juce::Component* near)
    {
        juce::Array<int> targets;
        for (int axis : axes)
            targets.add (numParams + axis);
        showMidiMenuFor (processor, targets, title, near, statusCallback());
    };
    auto panel = std::make_unique<orlo::pad::Panel> (*processor.padEngine, padStyleForSkin (orlo::candel::currentSkin),
                                                     learn, statusCallback());
    panel->onClose = std::move (close);
    // The pad and its bars make their own undo steps: a press moves the dot before the editor's
    // own mouse handling would take its snapshot.
    auto axesAtStart = std::make_shared<PadAxes>();
    panel->onGestureStart = [this, axesAtStart]
    {
        snapshotValues();
        *axesAtStart = padAxesOf (processor);
    };
    panel->onGestureEnd = [this, axesAtStart] (const juce::String& name)
    {
        {
            const juce::ScopedLock hostIdle (processor.hostCalls());
            if (gestureStep.close())
            {
                // Named as a knob's step is, after the table parameters that changed; when none did (an
                // axis without a target, or one whose target follows at the engine's next tick), after
                // the axes; when only the pad's settings changed, as any such step is.
                auto label = name.isNotEmpty() ? name : changeLabel();
                if (label.isEmpty() || label == "CHANGE")
                    label = padAxesLabel (processor, *axesAtStart);
                if (label.isEmpty())
                    label = "CHANGE";
                processor.undoManager.setCurrentTransactionName (stampTransaction (label));
            }
        }
        finishGesture();
    };
    return panel;
}

void OrloCandelEditor::toggleRandomDock() { overlays->toggle (Overlay::random); }
void OrloCandelEditor::toggleResetPanel() { overlays->toggle (Overlay::reset); }
void OrloCandelEditor::toggleHistory() { overlays->toggle (Overlay::history); }
void OrloCandelEditor::toggleOrloPad() { overlays->toggle (Overlay::pad); }

void OrloCandelEditor::showThanks()
{
    for (auto kind : { Overlay::random, Overlay::reset, Overlay::history, Overlay::pad })
        if (overlays->isOpen (kind))
            overlays->toggle (kind);
    thanksPage.setAlwaysOnTop (true); // above every control, as the overlays are
    thanksPage.showOver (content);
}

bool OrloCandelEditor::showModuleMenuAt (juce::Point<int> point)
{
    const auto zones = moduleZones (plates);
    const auto* zone = moduleZoneAt (zones, point);
    if (zone == nullptr)
        return false;
    auto learn = [this, safe = juce::Component::SafePointer<OrloCandelEditor> (this)] (const juce::Array<int>& keys, const juce::String& title)
    {
        if (safe != nullptr)
            showMidiMenuFor (processor, keys, title, &content, statusCallback());
    };
    return showModuleMenu (processor, *zone, content, &lookAndFeel, statusCallback(), learn);
}

//==============================================================================
juce::PopupMenu OrloCandelEditor::buildViewMenu() const
{
    ViewMenuState s;
    s.skin = orlo::candel::currentSkin;
    s.editorWidth = getWidth();
    s.animaRate = windowView->pane.animaRate;
    s.descifreOn = orlo::candel::descifreOn;
    s.userArea = displayAreaFor (*this);
    s.standalone = isStandalone();
    return orlo::candel::ui::buildViewMenu (s);
}

void OrloCandelEditor::applyViewChoice (int result)
{
    ViewActions a;
    a.applySkin = [this] (int skin) { applySkin (skin); };
    a.applyScale = [this] (float scale) { applyScale (scale); };
    a.chooseRate = [this] (int rate)
    {
        windowView->pane.animaRate = rate;
        orlo::candel::descifreOn = descifreForRate (editorSettings.get(), rate);
        storeRate (editorSettings.get(), rate);
        windowView->repaint();
    };
    a.toggleDescifre = [this]
    {
        orlo::candel::descifreOn = ! orlo::candel::descifreOn;
        storeDescifre (editorSettings.get(), orlo::candel::descifreOn);
    };
    a.openLicences = [this] { fontLicences->open (*this); };
    orlo::candel::ui::applyViewChoice (result, a);
}

void OrloCandelEditor::showViewMenu()
{
    orlo::candel::ui::showMenuNextTo (buildViewMenu(), controlNamed (control::skin),
                                      [safe = juce::Component::SafePointer<OrloCandelEditor> (this)] (int result)
                                      {
                                          if (safe != nullptr && result > 0)
                                              safe->applyViewChoice (result);
                                      });
}

void OrloCandelEditor::applySkin (int skin)
{
    orlo::candel::currentSkin = skin == 1 || skin == 2 ? skin : 0;
    lookAndFeel.applySkinColours();
    overlays->rebuildPadPanel();
    layoutContent();
    storeSkin (editorSettings.get(), orlo::candel::currentSkin);

    std::function<void (juce::Component&)> repaintAll = [&repaintAll] (juce::Component& c)
    {
        c.repaint();
        for (auto* child : c.getChildren())
            repaintAll (*child);
    };
    repaintAll (content);
    repaint();
}

void OrloCandelEditor::applyScale (float scale)
{
    const float requested = juce::jlimit (0.5f, 1.75f, scale);
    const auto size = windowSizeAt (firstWindowScale (requested, displayAreaFor (*this), isStandalone()));
    applyingScale = true;
    setBounds (getX(), getY(), size.x, size.y);
    applyingScale = false;
    restingScale = -1.0f; // the scale chosen here outlasts a drag that just ended
    storeScale (editorSettings.get(), requested);
}
