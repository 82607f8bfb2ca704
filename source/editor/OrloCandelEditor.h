#pragma once

#include "editor/ContentLayout.h"
#include "editor/ControlTable.h"
#include "editor/EditorSettings.h"
#include "views/MeterSnapshot.h"
#include "look/DecipherText.h"
#include "look/FeelSlider.h"
#include "look/HoverTooltip.h"
#include "look/Learnable.h"
#include "look/LookAndFeel.h"
#include "look/ThanksPage.h"
#include "params/ParamSpec.h"
#include "platform/WindowVisibility.h"
#include "platform/X11Hold.h"
#include "processor/GestureStep.h"
#include "views/EngineReader.h"
#include "views/IconKey.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <memory>
#include <vector>

class OrloCandelProcessor;
class WindowView;
class SampleView;
class LfoScope;
class SkinButton;
namespace orlo::candel::ui
{
class VaivenStrip;
class RandomDock;
class HistoryPanel;
class Overlays;
class FontLicenceWindow;
class StandaloneWindow;
class PickSteps;
struct TickReading;
} // namespace orlo::candel::ui

// The instrument's window. The wrapper (standalone holder, VST3 or CLAP) makes it through the
// processor's createEditor and deletes it when its window closes; the processor lives on without
// it. Everything here runs on the message thread.
//
// Every control sits on one content component of 1400 x 864 units, scaled as a whole into the
// editor. The controls are built from the control table in its order, each attached to its
// parameter, and placed by the layout tables for the VAIVÉN mode in force.
class OrloCandelEditor : public juce::AudioProcessorEditor,
                         public juce::FileDragAndDropTarget,
                         private juce::Timer
{
public:
    using Knob = orlo::candel::ui::Learnable<orlo::feel::Slider>;
    using Toggle = orlo::candel::ui::Learnable<juce::TextButton>;
    using Key = orlo::candel::ui::Learnable<orlo::candel::ui::IconKey>;

    explicit OrloCandelEditor (OrloCandelProcessor&);
    ~OrloCandelEditor() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The one status line every part of the program reports into.
    void setStatus (const juce::String& text);
    // A status callback for menus and views that may outlive the editor: it does nothing then.
    std::function<void (const juce::String&)> statusCallback();
    const juce::String& getStatusText() const noexcept { return statusText; }
    juce::uint32 getStatusTime() const noexcept { return statusTime; }

    // Commands of the header and the section buttons.
    void stepPreset (int direction);
    void showPresetMenu();
    void savePreset();
    void showMidiLinks();
    void showViewMenu();
    void showVoyageMenu();
    // A BITÁCORA menu result, with the voyage files the menu listed.
    void carryOutVoyageChoice (int result, const juce::Array<juce::File>& files);
    void saveVoyage();
    void loadSampleFromChooser();
    void clearSample();
    void keepVaiven();
    void undo();
    void redo();
    void toggleRandomDock();
    void toggleResetPanel();
    void toggleHistory();
    void toggleOrloPad();
    // The view menu's operations: the skin (0 ORLO, 1 NOCHE, 2 AZABACHE) and the size, stored.
    void applySkin (int skin);
    void applyScale (float scale);
    void showThanks();
    void closeThanks();
    juce::String windowCaption() const;

    // The start and the end of a change gesture: a snapshot of the values and a new undo
    // transaction, then the transaction named after what changed.
    void snapshotValues();
    void reportChange();
    // The end of a gesture: the report now and once more when the values have settled.
    void finishGesture();
    // Ends every gesture the pointer holds (a knob, the dot, the waveform, the strip, the window's
    // zones, a press's step), as the release would, and lets JUCE forget the button: the window
    // stopped being seen under the hand, and its release will never come.
    void letGoOfEverything();

    // The content's layout and painting (the content component forwards to these).
    void layoutContent();
    void paintContent (juce::Graphics&);

    // The scale the content is drawn at, and the scale the settings file remembers.
    float getContentScale() const noexcept { return contentScale; }
    orlo::candel::ui::SettingsFile* getSettings() const noexcept { return editorSettings.get(); }
    // Writes one editor setting; the settings file takes it at once.
    void storeSetting (const juce::String& key, const juce::var& value);

    // Lookup by the control table's names and by parameter, for the layout, the painter and tests.
    juce::Component* controlNamed (const juce::String& name) const;
    juce::Component* controlFor (int param) const;
    juce::Component& getContent() noexcept { return content; }
    orlo::thanks::Page& getThanksPage() noexcept { return thanksPage; }
    const orlo::candel::ui::ContentPlates& getPlates() const noexcept { return plates; }
    bool isPadModeLaidOut() const noexcept { return padModeLaidOut; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    // The overlays (ORLO PAD, HISTORY, RANDOM, RESET) and the font licence window.
    orlo::candel::ui::Overlays& getOverlays() noexcept { return *overlays; }
    orlo::candel::ui::FontLicenceWindow& getFontLicences() noexcept { return *fontLicences; }
    // The view menu as it would open now.
    juce::PopupMenu buildViewMenu() const;
    void applyViewChoice (int result);

    struct HeardLink
    {
        juce::Component* control = nullptr;
        int param = -1;
    };
    struct KnobLabel
    {
        juce::Slider* knob = nullptr;
        juce::String label;
    };
    const std::vector<HeardLink>& getHeardKnobs() const noexcept { return heardKnobs; }
    const std::vector<HeardLink>& getHeardSwitches() const noexcept { return heardSwitches; }
    const std::vector<HeardLink>& getHeardChoices() const noexcept { return heardChoices; }
    const std::vector<KnobLabel>& getKnobLabels() const noexcept { return knobLabels; }

    bool isStandalone() const noexcept;

    // Runs one tick of the 33 ms timer now, as the timer would; the period the timer runs at.
    void runTimerTick() { timerCallback(); }
    int getTickInterval() const { return getTimerInterval(); }
    // The slower look while nobody can see the window. Tests make it long, to tell a frame brought by
    // the X server's word that the window is mapped again from one the look brings.
    void setHiddenLookInterval (int ms) noexcept { hiddenTickMs = ms; }

    // The reader every tick reads through; tests give it their own clock.
    orlo::candel::ui::EngineReader& getEngineReader() noexcept { return engine; }
    const orlo::candel::ui::MeterSnapshot& getMeters() const noexcept { return meters; }
    const juce::String& getHintText() const noexcept { return hintText; }

    // Whether a dropped file is one the editor takes as a recording.
    static bool isSampleFile (const juce::String& path);

private:
    class Content : public juce::Component
    {
    public:
        explicit Content (OrloCandelEditor& e) : editor (e) {}
        void paint (juce::Graphics& g) override { editor.paintContent (g); }
        void resized() override { editor.layoutContent(); }

    private:
        OrloCandelEditor& editor;
    };

    // Construction, in its order (EditorControls.cpp).
    void buildControls();
    std::unique_ptr<juce::Component> makeControl (const orlo::candel::ui::ControlRow&);
    void wireHeader();
    void wireViews();
    void attachControls();
    void openSettings();
    void applyFirstSize();

    // The attach operations, one per kind of control (EditorAttach.cpp).
    void attachButton (juce::Button&, int index, const juce::String& tooltip, const juce::String& style);
    void attachKnob (Knob&, int index, const juce::String& label, const juce::String& tooltip, const juce::String& side);
    void attachChoice (juce::ComboBox&, int index, const juce::String& tooltip);
    void feel (Knob&, const juce::String& label);
    juce::String changeLabel() const;
    juce::Array<int> changedSinceSnapshot() const;

    // Input helpers (EditorInput.cpp).
    bool isOwnGestureView (const juce::Component*) const;
    bool openMidiLearnFor (juce::Component*);
    bool showModuleMenuAt (juce::Point<int>);
    bool escape();
    void cancelMidiLearn (bool withStatus);
    void makeOverlays();
    std::unique_ptr<juce::Component> makePadPanel (std::function<void()> close);

    // The content's painting, step by step (EditorPaint.cpp).
    void paintBackdrop (juce::Graphics&);
    void paintSky (juce::Graphics&);
    int litPlates() const;
    void paintTitle (juce::Graphics&);
    void paintPlates (juce::Graphics&);
    void paintDividers (juce::Graphics&);
    void paintInputMeter (juce::Graphics&);
    void paintKnobLabels (juce::Graphics&);
    void paintVaivenHint (juce::Graphics&);

    // The tick's steps, in their order (EditorTimer.cpp).
    void timerCallback() override;
    // The tick's period, and the slower look while nobody can see the window.
    static constexpr int tickMs = 33;
    int hiddenTickMs = 250;
    // The period while seen: the tick's own, or a still window's slower one (TickRules).
    int shownTickMs = tickMs;
    bool windowMoved = false; // the last tick stepped the rose window
    orlo::candel::ui::TickReading readPublished() const;
    void serveRandomRequestUnseen();
    bool shownInWindow (const juce::Component&) const;
    void showPadLit();
    void showVoyageName();
    void showPresetName (double now);
    void showInputMeter();
    void showVaivenStrip();
    void repaintTitleWhileDeciphering (double now);
    void showMidiArmed (bool armed);
    void stepWindow (double now);
    void showSamplePosition();
    void showRecIn();
    void repaintOnModelChange (const orlo::candel::ui::TickReading&);
    void relayoutOnPadModeChange (const orlo::candel::ui::TickReading&);
    void repaintHold();
    void showHint (const orlo::candel::ui::TickReading&);
    void showHeard (const orlo::candel::ui::TickReading&);
    void feedScopes (const orlo::candel::ui::TickReading&);
    void repaintOnModuleChange (const orlo::candel::ui::TickReading&);
    void expireStatus (const orlo::candel::ui::TickReading&);

    //==============================================================================
    OrloCandelProcessor& processor;
    // Made before and gone after everything else the editor owns.
    orlo::platform::X11Hold x11;
    orlo::candel::LookAndFeel lookAndFeel;
    // Before the content, so that it outlives every control and overlay that may end a step as it goes.
    GestureStep gestureStep { processor };
    Content content { *this };
    orlo::candel::ui::EngineReader engine;

    // Every control of the table, owned in table order, and the ways to find one.
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::map<juce::String, juce::Component*> controlsByName;
    std::array<juce::Component*, numParams> controlsByParam {};

    // The views and buttons the editor talks to by name.
    orlo::thanks::NameSpot* thanksSpot = nullptr;
    WindowView* windowView = nullptr;
    SampleView* sampleView = nullptr;
    orlo::candel::ui::VaivenStrip* vaivenStrip = nullptr;
    std::array<LfoScope*, 3> lfoScopes {};
    juce::Button* presetButton = nullptr;
    juce::Button* bitacoraButton = nullptr;
    juce::Button* recInButton = nullptr;
    juce::Button* orloPadKey = nullptr;

    std::vector<HeardLink> heardKnobs, heardSwitches, heardChoices;
    std::vector<KnobLabel> knobLabels;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> knobAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> choiceAttachments;
    std::vector<std::unique_ptr<orlo::candel::ui::PickSteps>> pickSteps; // after their attachments

    std::unique_ptr<orlo::candel::ui::Overlays> overlays;

    orlo::candel::ui::HoverTooltip tooltips { *this, 650 };
    orlo::thanks::Page thanksPage { "ORLO CANDEL" };
    std::unique_ptr<orlo::candel::ui::SettingsFile> editorSettings;
    // The editor's one file chooser: opening another replaces it, and closing the editor drops its answer.
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<orlo::candel::ui::FontLicenceWindow> fontLicences;

    bool settingsReady = false;
    bool applyingScale = false;
    float contentScale = 1.0f;
    // A drag of the window's edge sends a size per step: the scale it ends at is stored once the
    // steps have rested this long (or when the editor closes first). -1 when nothing waits.
    static constexpr int resizeRestMs = 300;
    float restingScale = -1.0f;
    int resizeSteps = 0;
    void storeRestingScale();

    orlo::candel::DecipherText titleDecipher, presetDecipher;
    bool titleWasDeciphering = true;
    juce::String shownPresetName;

    ValueArray gestureSnapshot {};
    int gestureCount = 0;
    bool pressHeld = false; // a press opened the editor's own step and its release has not come

    juce::String statusText;
    juce::uint32 statusTime = 0;
    juce::String hintText;
    orlo::candel::ui::MeterSnapshot meters;
    int moduleFlags = 0;
    int lastZovModel = -1;
    float shownInputFill = -1.0f; // what the input meter and the VAIVÉN strip showed when they last repainted
    int shownInputColour = -1;
    std::uint64_t shownStripKey = 0;
    bool windowSeen = false; // the last tick found the editor's native window viewable
    orlo::platform::MapWatch mapWatch { [this] { timerCallback(); } }; // while it is not
    std::unique_ptr<orlo::candel::ui::StandaloneWindow> standaloneWindow;

    orlo::candel::ui::ContentPlates plates;
    int titleWidth = 0;
    bool padModeLaidOut = false;
    juce::Image backdrop;
    int backdropSkin = -1, backdropLit = -1;
    juce::Rectangle<int> backdropPreset;
    bool dropHighlight = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrloCandelEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrloCandelEditor)
};
