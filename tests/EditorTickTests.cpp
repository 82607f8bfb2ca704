#include "editor/PaintRules.h"
#include "editor/StandaloneWindow.h"
#include "editor/TickRules.h"
#include "look/Skin.h"
#include "support/EditorSupport.h"
#include "support/LookSupport.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include "views/LfoScope.h"
#include "views/HistoryPanel.h"
#include "views/WindowView.h"
#include "views/pad/PadPanel.h"
#include "editor/Overlays.h"
#include "menus/ShoreMenu.h"
#include "pad/PadEngine.h"
#include "editor/ContentLayout.h"
#include "params/Voyages.h"
#include "support/MessageLoop.h"

#include <set>
#include <thread>

using namespace orlo::test;
using namespace orlo::candel::ui;

namespace
{
// A reading of a sounding instrument: the table defaults, ZOV and VOZ audible, a sample, no LFO.
TickReading sounding()
{
    TickReading r;
    const auto d = paramDefaults();
    std::copy (d.begin(), d.end(), r.raw.begin());
    r.raw[pid::zovOn] = 1.0f;
    r.raw[pid::zovLevel] = 0.8f;
    r.raw[pid::vozOn] = 1.0f;
    r.raw[pid::vozLevel] = 0.8f;
    r.raw[pid::output] = 0.0f;
    r.raw[pid::spaceMix] = 0.4f;
    r.raw[pid::vaivenOn] = 0.0f;
    r.raw[pid::hold] = 0.0f;
    for (int n = 0; n < 3; ++n)
        r.raw[(size_t) (pid::lfo1On + 5 * n)] = 0.0f;
    r.meters.hasSample = true;
    return r;
}

int lfoTargetIndexOf (int param)
{
    for (int i = 0; i < numLfoTargets; ++i)
        if (lfoTargets[i].parameter == param)
            return i;
    return -1;
}

struct HintCase
{
    const char* what;
    std::function<void (TickReading&)> change;
    const char* hint;
};
} // namespace

TEST (EditorTick, HintsWhatSilencesOrMisleadsTheSound)
{
    const HintCase cases[] = {
        { "nothing wrong", [] (TickReading&) {}, "" },
        { "OUT at -23.9, even with ZOV off", [] (TickReading& r) { r.raw[pid::output] = -23.9f; r.raw[pid::zovOn] = 0.0f; },
          "OUT IS ALL THE WAY DOWN  |  NOTHING IS HEARD" },
        { "OUT at -23.8", [] (TickReading& r) { r.raw[pid::output] = -23.8f; }, "" },
        { "LA VOZ without a sample", [] (TickReading& r) { r.raw[pid::zovOn] = 0.0f; r.meters.hasSample = false; },
          "LA VOZ HAS NO SAMPLE YET  |  LOAD ONE, DROP ONE OR REC IN" },
        { "both silent", [] (TickReading& r) { r.raw[pid::zovLevel] = 0.0f; r.raw[pid::vozOn] = 0.0f; },
          "ZOV AND VOZ ARE BOTH SILENT  |  NOTHING IS HEARD" },
        { "REC IN waiting", [] (TickReading& r) { r.meters.takeState = 1; r.meters.holdState = true; },
          "REC IN IS WAITING FOR SOUND  |  NOTHING COMES IN? CHECK THE INPUT (OR SIDE IN)" },
        { "HOLD", [] (TickReading& r) { r.meters.holdState = true; },
          "HOLD  |  THE NOTES KEEP SOUNDING; PRESS IT (OR ESC) TO LET THEM GO" },
        { "SPACE MIX 100", [] (TickReading& r) { r.raw[pid::spaceMix] = 1.0f; }, "SPACE MIX 100  |  ONLY THE SPACE IS HEARD" },
        { "SPACE MIX 100 with ESPACIO off", [] (TickReading& r) { r.raw[pid::spaceMix] = 1.0f; r.raw[pid::spaceOn] = 0.0f; }, "" },
        { "VAIVÉN without shores", [] (TickReading& r) { r.raw[pid::vaivenOn] = 1.0f; },
          "VAIV\xc3\x89N ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET" },
        { "VAIVÉN with a shore", [] (TickReading& r) { r.raw[pid::vaivenOn] = 1.0f; r.anyShore = true; }, "" },
        { "LFO 2 on TINT with VIDRIO off",
          [] (TickReading& r)
          {
              r.raw[pid::glassOn] = 0.0f;
              r.raw[pid::lfo2On] = 1.0f;
              r.raw[pid::lfo2Target] = (float) lfoTargetIndexOf (pid::tint);
          },
          "LFO 2 MOVES TINT  |  VIDRIO IS OFF, SO NOTHING IS HEARD" },
        { "the first LFO that qualifies wins",
          [] (TickReading& r)
          {
              r.raw[pid::glassOn] = 0.0f;
              r.raw[pid::spaceOn] = 0.0f;
              r.raw[pid::lfo1On] = 1.0f;
              r.raw[pid::lfo1Target] = (float) lfoTargetIndexOf (pid::form); // ZOV is on: not this one
              r.raw[pid::lfo2On] = 1.0f;
              r.raw[pid::lfo2Target] = (float) lfoTargetIndexOf (pid::spaceMix);
              r.raw[pid::lfo3On] = 1.0f;
              r.raw[pid::lfo3Target] = (float) lfoTargetIndexOf (pid::tint);
          },
          "LFO 2 MOVES SPACE MIX  |  ESPACIO IS OFF, SO NOTHING IS HEARD" },
        { "an LFO on a CLAUSTRO target never hints",
          [] (TickReading& r)
          {
              r.raw[pid::eolicaOn] = 0.0f;
              r.raw[pid::lfo1On] = 1.0f;
              r.raw[pid::lfo1Target] = (float) lfoTargetIndexOf (pid::eolicaMix);
          },
          "" },
    };
    for (const auto& c : cases)
    {
        auto r = sounding();
        c.change (r);
        EXPECT_EQ (hintFor (r), juce::String::fromUTF8 (c.hint)) << c.what;
    }
}

TEST (EditorTick, RecInButtonTextFollowsTheTake)
{
    EXPECT_EQ (recInText (0, 0.0f), "REC IN");
    EXPECT_EQ (recInText (1, 0.0f), "WAITING");
    EXPECT_EQ (recInText (2, 1.5f), "REC 1.5 S");
    EXPECT_EQ (recInText (3, 4.0f), "REC IN");
}

TEST (EditorTick, FrameStepsFollowTheAnimationRate)
{
    struct Case
    {
        int rate, countBefore;
        bool busy;
        double last, now;
        bool showing;
        float dt;
        bool repaint;
    };
    const Case cases[] = {
        { 0, 0, false, 0.0, 1000.0, true, 1.0f / 30.0f, true },   // first tick
        { 0, 5, false, 1000.0, 1033.0, true, 0.033f, true },
        { 0, 5, false, 1000.0, 2000.0, true, 0.2f, true },       // clamped
        { 1, 3, false, 1000.0, 1033.0, true, 0.066f, true },     // odd: doubled, drawn
        { 1, 4, false, 1000.0, 1033.0, true, 0.033f, false },    // even and idle: skipped
        { 1, 4, true, 1000.0, 1033.0, true, 0.033f, true },
        { 2, 7, false, 1000.0, 1033.0, true, 0.033f, false },    // still
        { 2, 7, true, 1000.0, 1033.0, true, 0.033f, true },
        { 0, 7, true, 1000.0, 1033.0, false, 0.0f, false },      // not showing
    };
    for (const auto& c : cases)
    {
        const auto s = frameStepFor (c.rate, c.countBefore, c.busy, c.last, c.now, c.showing);
        EXPECT_NEAR (s.dt, c.dt, 1e-5) << c.rate << " " << c.countBefore;
        EXPECT_EQ (s.repaint, c.repaint) << c.rate << " " << c.countBefore;
    }
}

TEST (EditorTick, StatusExpiresAfterFiveSecondsUnlessALearnIsArmed)
{
    EXPECT_FALSE (statusExpired (true, false, 6000, 1000));
    EXPECT_TRUE (statusExpired (true, false, 6001, 1000));
    EXPECT_FALSE (statusExpired (true, true, 60000, 1000));
    EXPECT_FALSE (statusExpired (false, false, 60000, 1000));
    EXPECT_TRUE (statusExpired (true, false, 5000, 0xffffff00u)); // across the counter's wrap
}

TEST (EditorTick, CaptionNamesTheLightTheVoiceAndTheNotes)
{
    std::array<float, 12> silence {}, chord {};
    chord[0] = chord[4] = chord[7] = 0.3f;
    chord[2] = 0.05f; // not above 0.05
    EXPECT_EQ (captionFor (false, 0.0f, true, false, silence), "ZOV OFF   SILENCE");
    EXPECT_EQ (captionFor (true, 2.0f, true, true, chord), "CRISTAL  +  VOZ   C E G");
    EXPECT_EQ (captionFor (true, 2.0f, true, false, chord), "CRISTAL   C E G"); // VOZ without a sample
    EXPECT_EQ (captionFor (true, 9.0f, false, true, silence), "   SILENCE");
}

TEST (EditorTick, KnobWordsFollowTheZovModel)
{
    const char* form[] = { "VOWEL", "STOPS", "GLASS", "AIR", "PARTIALS" };
    const char* voices[] = { "SINGERS", "PIPES", "GLASSES", "BANKS", "COPIES" };
    for (int m = 0; m < 5; ++m)
    {
        EXPECT_EQ (knobLabelFor (pid::form, "FORM", (float) m), form[m]);
        EXPECT_EQ (knobLabelFor (pid::voices, "VOICES", (float) m), voices[m]);
        EXPECT_EQ (knobLabelFor (pid::spread, "SPREAD", (float) m), "SPREAD");
    }
    EXPECT_EQ (knobLabelFor (pid::form, "FORM", 7.0f), "PARTIALS");
}

TEST (EditorTick, InputMeterFillsByDecibels)
{
    EXPECT_FLOAT_EQ (inputMeterFill (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (inputMeterFill (2.0f), 1.0f);
    EXPECT_FLOAT_EQ (inputMeterFill (0.0f), 0.0f);
    EXPECT_NEAR (inputMeterFill (0.001f), 0.0f, 1e-6);
    EXPECT_NEAR (inputMeterFill (0.1f), 2.0f / 3.0f, 1e-5);
}

TEST (StandaloneWindowLines, AreWrittenAsThePlatformReportsThem)
{
    EXPECT_EQ (StandaloneWindow::fitLine ({ 10, 20, 1400, 900 }, { 10, 56, 1400, 864 }),
               "ORLO FIT  window 10 20 1400 900  editor 10 56 1400 864  inside yes");
    EXPECT_EQ (StandaloneWindow::fitLine ({ 10, 20, 1400, 900 }, { 10, 56, 1400, 865 }),
               "ORLO FIT  window 10 20 1400 900  editor 10 56 1400 865  inside NO");
    EXPECT_EQ (StandaloneWindow::windowLine (true, true, true, false, true, { 0, 32, 1400, 894 }),
               "ORLO WINDOW  native yes  close yes  minimise yes  zoom no  edges resize yes  bounds 0 32 1400 894");
    EXPECT_EQ (StandaloneWindow::fitBelowStrip ({ -50, 0, 2000, 1200 }, { 0, 0, 1920, 1080 }), juce::Rectangle<int> (0, 32, 1920, 1048));
    EXPECT_EQ (StandaloneWindow::fitBelowStrip ({ 100, 100, 800, 600 }, { 0, 0, 1920, 1080 }), juce::Rectangle<int> (100, 100, 800, 600));
    EXPECT_EQ (StandaloneWindow::fitBelowStrip ({ 100, 100, 800, 600 }, { 0, 0, 1920, 20 }), juce::Rectangle<int> (100, 100, 800, 600));
}

//==============================================================================
// The tick of a real editor, on a clock the test moves.
namespace
{
class EditorAtWork : public EditorTest
{
protected:
    void openAt (juce::uint32 start)
    {
        open();
        now = start;
        editor->getEngineReader().clock = [this] { return now; };
    }

    // The engine played a block `age` ms ago, using these values.
    void engineRan (juce::uint32 age)
    {
        processor->heartbeat.store (now - age);
    }

    void hear (int index, float plain) { processor->heardValues[index].store (plain); }

    // What the engine hears equals the parameters, as after an ordinary block.
    void hearTheParameters()
    {
        for (int i = 0; i < numParams; ++i)
            hear (i, value (i));
    }

    juce::uint32 now = 0;
};
} // namespace

TEST_F (EditorAtWork, ExpiresTheStatusLineAfterFiveSecondsButNotWhileALearnIsArmed)
{
    openAt (100000);
    editor->setStatus ("HOLD  |  TEST");
    now += 5000;
    editor->runTimerTick();
    EXPECT_EQ (editor->getStatusText(), "HOLD  |  TEST");
    now += 1;
    processor->midiMap->learnTarget.store (12);
    editor->runTimerTick();
    EXPECT_EQ (editor->getStatusText(), "HOLD  |  TEST");
    processor->midiMap->learnTarget.store (-1);
    editor->runTimerTick();
    EXPECT_TRUE (editor->getStatusText().isEmpty());
}

TEST_F (EditorAtWork, MarksWhatTheEngineHearsWhileItsHeartbeatIsFresh)
{
    openAt (100000);
    hearTheParameters();
    auto& tint = controlFor<OrloCandelEditor::Knob> (pid::tint);
    auto& glass = controlFor<juce::Button> (pid::glassOn);
    auto& type = controlFor<juce::ComboBox> (pid::spaceType);
    auto& ferry = controlFor<OrloCandelEditor::Knob> (pid::vaivenPos);
    const auto& tintParam = *processor->params[pid::tint];
    const float heardTint = tintParam.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, tintParam.getValue() + 0.2f));
    hear (pid::tint, heardTint);
    hear (pid::glassOn, value (pid::glassOn) > 0.5f ? 0.0f : 1.0f);
    hear (pid::spaceType, 4.0f);
    hear (pid::vaivenPos, value (pid::vaivenPos) + 0.5f);

    engineRan (399);
    editor->runTimerTick();
    ASSERT_TRUE (tint.getProperties().contains ("heard"));
    EXPECT_NEAR ((double) tint.getProperties()["heard"], tintParam.convertTo0to1 (heardTint), 1e-6);
    EXPECT_EQ ((bool) glass.getProperties()["heard"], ! (value (pid::glassOn) > 0.5f));
    EXPECT_TRUE ((bool) type.getProperties()["heard"]);
    EXPECT_EQ (orlo::candel::shownChoiceText (type), "SHIMMER");
    EXPECT_FALSE (ferry.getProperties().contains ("heard")); // VAIVÉN's own controls never
    EXPECT_NE (value (pid::spaceType), 4.0f);                  // shown, not chosen

    // A move within the tolerance leaves the mark where it is; 0.004 from the knob is no mark.
    hear (pid::tint, tintParam.convertFrom0to1 (tintParam.convertTo0to1 (heardTint) + 0.001f));
    editor->runTimerTick();
    EXPECT_NEAR ((double) tint.getProperties()["heard"], tintParam.convertTo0to1 (heardTint), 1e-6);
    hear (pid::tint, tintParam.convertFrom0to1 (tintParam.getValue() + 0.003f));
    editor->runTimerTick();
    EXPECT_FALSE (tint.getProperties().contains ("heard"));

    // At 400 ms the engine counts as stopped: every mark falls back.
    hear (pid::tint, heardTint);
    engineRan (400);
    editor->runTimerTick();
    EXPECT_FALSE (tint.getProperties().contains ("heard"));
    EXPECT_FALSE (glass.getProperties().contains ("heard"));
    EXPECT_FALSE ((bool) type.getProperties()["heard"]);
    EXPECT_EQ (orlo::candel::shownChoiceText (type), paramSpecs()[pid::spaceType].choices[(int) value (pid::spaceType)]);
    EXPECT_EQ (type.getSelectedItemIndex(), (int) value (pid::spaceType));
}

// A pick in any choice box lands, even with a tick between the pick and JUCE's change notice, and
// is one step named as a knob's move is. While the engine plays another entry the box shows it,
// but the tick never writes it, the menu ticks the parameter's entry and the arrow keys step from
// there.
TEST_F (EditorAtWork, APickInAChoiceBoxAlwaysLandsAsOneNamedStep)
{
    openAt (100000);
    hearTheParameters();
    engineRan (10);
    const auto stepName = [this] (int p, int from, int to)
    {
        const auto& choices = paramSpecs()[(size_t) p].choices;
        return paramSpecs()[(size_t) p].name.toUpperCase() + "  " + choices[from] + " > " + choices[to];
    };
    for (const auto& row : controlRows())
    {
        if (row.kind != ControlKind::choice)
            continue;
        SCOPED_TRACE (row.name.toStdString());
        auto& box = controlFor<juce::ComboBox> (row.param);
        const int own = juce::roundToInt (value (row.param));
        const int pick = (own + 1) % box.getNumItems();
        box.setSelectedId (pick + 1); // what the menu's answer does: the change notice is posted
        editor->runTimerTick();
        pumpMessages (10);
        EXPECT_EQ (juce::roundToInt (value (row.param)), pick);
        EXPECT_EQ (lastStepName(), stepName (row.param, own, pick));
    }

    auto& type = controlFor<juce::ComboBox> (pid::spaceType);
    const auto& choices = paramSpecs()[pid::spaceType].choices;
    setFromHost (pid::spaceType, 1.0f);
    processor->flushParametersIntoUndo();
    pumpMessages (10);
    hear (pid::spaceType, 4.0f);
    const int steps = processor->undoManager.getUndoDescriptions().size();
    for (int i = 0; i < 3; ++i)
    {
        editor->runTimerTick();
        pumpMessages (10);
    }
    EXPECT_EQ (orlo::candel::shownChoiceText (type), choices[4]);
    EXPECT_EQ (value (pid::spaceType), 1.0f);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps);
    EXPECT_EQ (type.getSelectedId(), 2); // the entry the menu ticks

    EXPECT_TRUE (type.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    editor->runTimerTick();
    pumpMessages (10);
    EXPECT_EQ (value (pid::spaceType), 2.0f);
    EXPECT_EQ (lastStepName(), stepName (pid::spaceType, 1, 2));
    EXPECT_TRUE (type.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    pumpMessages (10);
    EXPECT_EQ (value (pid::spaceType), 1.0f);

    // Picking the entry it already has is no step at all.
    type.setSelectedId (2);
    pumpMessages (10);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps + 2);
}

TEST_F (EditorAtWork, ShowsRecInAndAnArmedLearnOnTheirButtons)
{
    openAt (100000);
    auto& recIn = control<juce::Button> (control::recIn);
    auto& midi = control<juce::Button> (control::midi);
    editor->runTimerTick();
    EXPECT_EQ (recIn.getButtonText(), "REC IN");
    EXPECT_FALSE (midi.getToggleState());

    processor->toggleRecIn();
    processor->midiMap->learnTarget.store (3);
    editor->runTimerTick();
    EXPECT_EQ (recIn.getButtonText(), "WAITING");
    EXPECT_TRUE (recIn.getToggleState());
    EXPECT_TRUE (midi.getToggleState());

    processor->engine.recorder.state.store (2);
    processor->engine.recorder.writePosition.store ((int) (1.5 * processor->engine.sampleRate));
    editor->runTimerTick();
    EXPECT_EQ (recIn.getButtonText(), "REC 1.5 S");

    processor->engine.recorder.state.store (0);
    processor->midiMap->learnTarget.store (-1);
    editor->runTimerTick();
    EXPECT_EQ (recIn.getButtonText(), "REC IN");
    EXPECT_FALSE (recIn.getToggleState());
    EXPECT_FALSE (midi.getToggleState());
}

TEST_F (EditorAtWork, CaptionFollowsTheHeardModelOnlyWhileTheEngineRuns)
{
    openAt (100000);
    setFromHost (pid::model, 1.0f);
    hearTheParameters();
    hear (pid::model, 2.0f);
    engineRan (10);
    editor->runTimerTick();
    EXPECT_TRUE (editor->windowCaption().startsWith ("CRISTAL   ")) << editor->windowCaption();
    engineRan (400);
    EXPECT_TRUE (editor->windowCaption().startsWith (juce::String::fromUTF8 ("ÓRGANO   "))) << editor->windowCaption();
    setFromHost (pid::zovOn, 0.0f);
    EXPECT_EQ (editor->windowCaption(), "ZOV OFF   SILENCE");
}

TEST_F (EditorAtWork, ShowsItsHintAndFeedsTheScopes)
{
    openAt (100000);
    setFromHost (pid::output, -24.0f);
    editor->runTimerTick();
    EXPECT_EQ (editor->getHintText(), "OUT IS ALL THE WAY DOWN  |  NOTHING IS HEARD");
    setFromHost (pid::output, 0.0f);
    editor->runTimerTick();
    EXPECT_NE (editor->getHintText(), "OUT IS ALL THE WAY DOWN  |  NOTHING IS HEARD");

    auto& scope = control<LfoScope> (control::lfoScope (2));
    processor->lfoValues[1].store (0.75f);
    editor->runTimerTick();
    EXPECT_FLOAT_EQ (scope.getRing()[(size_t) ((scope.getHead() + LfoScope::ringSize - 1) % LfoScope::ringSize)], 0.75f);
}

// A MIDI-learned RANDOM waits for the editor's next tick and is taken once, however many arrived
// (the dock that rolls it opens with its own work; until then the request is dropped).
TEST_F (EditorAtWork, TakesAMidiRandomRequestAtItsNextTick)
{
    openAt (100000);
    processor->randomRequest = true;
    processor->randomRequest = true;
    editor->runTimerTick();
    EXPECT_FALSE (processor->randomRequest);
}

//==============================================================================
// The host closes the window, or removes the plug-in, while the mouse is still down.
namespace
{
// Every change gesture the host is told of, per parameter.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (OrloCandelProcessor& p) : processor (p)
    {
        for (auto* param : processor.params)
            param->addListener (this);
    }
    ~GestureLog() override
    {
        for (auto* param : processor.params)
            param->removeListener (this);
    }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override { open[(size_t) index] += starting ? 1 : -1; ++calls; }

    // The parameters whose gesture began and never ended.
    juce::StringArray leftOpen() const
    {
        juce::StringArray out;
        for (size_t i = 0; i < open.size(); ++i)
            if (open[i] != 0)
                out.add (paramSpecs()[i].id + " " + juce::String (open[i]));
        return out;
    }

    OrloCandelProcessor& processor;
    std::array<int, numParams> open {};
    int calls = 0;
};

// What the window queued, read as the audio thread would: the note-ons, and the notes left
// sounding (a note-on not followed by its note-off).
struct QueuedNotes
{
    int ons = 0;
    juce::StringArray leftOn;
};

QueuedNotes drainNotes (UiNoteQueue& queue)
{
    juce::MidiBuffer midi;
    queue.drainInto (midi);
    std::set<int> on;
    QueuedNotes q;
    for (const auto m : midi)
    {
        const auto msg = m.getMessage();
        if (msg.isNoteOn())
        {
            ++q.ons;
            on.insert (msg.getNoteNumber());
        }
        else if (msg.isNoteOff())
            on.erase (msg.getNoteNumber());
    }
    for (int n : on)
        q.leftOn.add (juce::String (n));
    return q;
}
} // namespace

TEST_F (EditorTest, ClosingInTheMiddleOfAGestureEndsItAndLetsEveryNoteGo)
{
    using Where = juce::Point<float> (*) (float w, float h);
    struct Case
    {
        const char* what;
        bool pad;                          // the strip shows its pad face
        juce::Point<float> onStrip;        // a press and a short drag on the strip there, or
        std::vector<Where> onWindow;       // a press on the window at the first point, dragged through the others
        bool gestures, notes;              // what the press begins
        int clicksBefore = 0;              // clicks on the top petal first, with no audio thread to take them
        std::function<void()> hold = {};   // or this, on a control of the editor
        const char* step = nullptr;        // the undo step the closing leaves on top, named
    };
    // The heart (DEPTH, up/down) and two petals of the rose window, in the window's own size.
    const Where heart = [] (float w, float h) { return juce::Point<float> (0.4f * w, 0.38f * h); };
    const Where aboveHeart = [] (float w, float h) { return juce::Point<float> (0.4f * w, 0.38f * h - 30.0f); };
    const Where topPetal = [] (float w, float h) { return juce::Point<float> (0.4f * w, 0.38f * h - 0.2f * h); };
    const Where rightPetal = [] (float w, float h) { return juce::Point<float> (0.4f * w + 0.2f * h, 0.38f * h); };

    const Case cases[] = {
        { "the ferry", false, { 100, 40 }, {}, true, false },
        { "the puck", true, { 60, 60 }, {}, true, false },
        { "a zone of the window", false, {}, { heart, aboveHeart }, true, false },
        { "a petal held", false, {}, { topPetal }, false, true },
        { "petals gathered by a drag", false, {}, { topPetal, rightPetal }, false, true },
        { "petals played while the engine stands still", false, {}, { rightPetal }, false, true, 255 },
        { "a knob held in a drag", false, {}, {}, true, false, 0, [this]
          {
              auto& knob = controlFor (pid::spaceMix);
              press (knob);
              drag (knob, { 0.0f, -30.0f });
          }, "SPACE MIX" },
        { "a wheel run on a knob, its last notch just turned", false, {}, {}, true, false, 0, [this]
          {
              auto& knob = controlFor (pid::spaceMix);
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = 0.25f;
              knob.mouseWheelMove (mouseAt (knob, knob.getLocalBounds().getCentre().toFloat()), wheel);
          }, "SPACE MIX" },
        { "the waveform dragged", false, {}, {}, true, false, 0, [this]
          {
              auto s = std::make_shared<orlo::candel::Sample>();
              s->buffer.setSize (1, 4800);
              s->buffer.clear();
              processor->sample = s;
              auto& view = control (control::sampleView);
              press (view);
              drag (view, { 40.0f, 0.0f });
          }, "START  (THE WAVEFORM)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open();
        auto log = std::make_unique<GestureLog> (*processor);
        setFromHost (pid::vaivenPad, c.pad ? 1.0f : 0.0f);
        editor->layoutContent();
        const auto t = juce::Time::getCurrentTime();
        const auto left = juce::ModifierKeys::leftButtonModifier;
        if (c.hold)
            c.hold();
        else if (c.onWindow.empty())
        {
            auto& s = control (control::vaivenStrip);
            s.mouseDown (mouseAt (s, c.onStrip, left, t, c.onStrip));
            s.mouseDrag (mouseAt (s, c.onStrip + juce::Point<float> (6, 3), left, t, c.onStrip));
        }
        else
        {
            auto& v = control (control::windowView);
            const auto at = [&v] (Where p) { return p ((float) v.getWidth(), (float) v.getHeight()); };
            for (int k = 0; k < c.clicksBefore; ++k)
            {
                const auto p = at (topPetal);
                v.mouseDown (mouseAt (v, p, left, t, p));
                v.mouseUp (mouseAt (v, p, {}, t, p));
            }
            const auto down = at (c.onWindow.front());
            v.mouseDown (mouseAt (v, down, left, t, down));
            for (auto p : c.onWindow)
                v.mouseDrag (mouseAt (v, at (p), left, t, down));
        }
        editor.reset();
        const auto notes = drainNotes (processor->noteQueue);
        EXPECT_EQ (log->calls > 0, c.gestures) << "what the press began";
        EXPECT_EQ (notes.ons > 0, c.notes) << "what the press played";
        EXPECT_EQ (log->leftOpen().joinIntoString (", "), "") << "gestures left open";
        EXPECT_EQ (notes.leftOn.joinIntoString (", "), "") << "notes left sounding";
        if (c.step != nullptr)
            EXPECT_TRUE (lastStepName().startsWith (c.step)) << lastStepName();
        log.reset();
        close();
    }
}

namespace
{
// A short recording in the test's home, loaded as LA VOZ, so that a restore swaps the sample the
// waveform shows.
void loadShortRecording (OrloCandelProcessor& processor, const juce::String& name)
{
    const auto wavFile = orlo::test::testHome().getChildFile (name);
    juce::AudioBuffer<float> b (1, 480);
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (wavFile.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    writer.reset();
    processor.loadSample (wavFile);
    ASSERT_NE (processor.sample, nullptr);
}

// A host thread restores the two states in turn, so many times, while the message thread runs
// the step again and again (and its messages now and then); gives how often the step ran.
int runBesideRestores (OrloCandelProcessor& processor, const std::array<juce::MemoryBlock, 2>& states, int restores,
                       const std::function<void()>& step)
{
    std::atomic<int> done { 0 };
    std::thread host ([&]
    {
        for (int i = 0; i < restores; ++i)
        {
            const auto& s = states[(size_t) (i % 2)];
            processor.setStateInformation (s.getData(), (int) s.getSize());
            done.store (i + 1);
        }
    });
    int steps = 0;
    while (done.load() < restores)
    {
        step();
        if (++steps % 50 == 0)
            pumpMessages (1);
    }
    host.join();
    return steps;
}
} // namespace

//==============================================================================
// A host restores states on its own thread while the editor ticks, paints and keeps HISTORY up to
// date on the message thread: each side reads the names, shores, sample and undo history only
// while the other is not writing them.
TEST_F (EditorTest, TicksPaintsAndHistoryLiveBesideRestoresOnTheHostsThread)
{
    open();
    // Two states that differ in everything the window shows: names, shores, face, history.
    std::array<juce::MemoryBlock, 2> states;
    processor->held.presetName = "DAWN OVER THE RIDGE";
    processor->loadVoyage (orlo::candel::voyages::builtInVoyages()[14]);
    loadShortRecording (*processor, "Dawn.wav");
    ASSERT_NE (processor->sample, nullptr);
    processor->getStateInformation (states[0]);
    processor->swapSample (nullptr, "LA VOZ  EMPTY");
    processor->changeShores ({}, "SHORES  EMPTY");
    processor->nameVoyage ({});
    processor->held.presetName = "NIGHT";
    setFromHost (pid::vaivenPad, 0.0f);
    processor->getStateInformation (states[1]);

    editor->toggleHistory();
    auto* history = editor->getOverlays().historyPanel();
    ASSERT_NE (history, nullptr);
    auto& strip = control (control::vaivenStrip);
    auto& waveform = control (control::sampleView);
    juce::Image canvas (juce::Image::ARGB, juce::jmax (strip.getWidth(), waveform.getWidth()), 140, true);

    const int frames = runBesideRestores (*processor, states, 2000, [&]
    {
        editor->runTimerTick();
        {
            juce::Graphics g (canvas);
            strip.paintEntireComponent (g, false);
            waveform.paintEntireComponent (g, false);
        }
        history->refresh();
    });

    // Once the host is done the window shows the last state.
    editor->runTimerTick();
    history->refresh();
    EXPECT_GT (frames, 10);
    EXPECT_EQ (control<juce::Button> (control::bitacora).getButtonText(), bitacoraButtonText ({}));
    EXPECT_EQ (history->getNumRows(), 1);
    EXPECT_FALSE (processor->getShores()[1].has_value());
    EXPECT_EQ (processor->sample, nullptr);
}

namespace
{
// The host's own thread restoring two states in turn, a given number of times; joined as it goes.
class RestoringHost
{
public:
    RestoringHost (OrloCandelProcessor& p, const std::array<juce::MemoryBlock, 2>& states, int count)
        : total (count), thread ([this, &p, &states]
                                 {
                                     for (int i = 0; i < total; ++i)
                                     {
                                         const auto& state = states[(size_t) (i % 2)];
                                         p.setStateInformation (state.getData(), (int) state.getSize());
                                         restored.store (i + 1);
                                     }
                                 })
    {
    }
    ~RestoringHost() { thread.join(); }
    bool busy() const { return restored.load() < total; }

private:
    const int total;
    std::atomic<int> restored { 0 };
    std::thread thread;
};
} // namespace

// A host restores states on its own thread while the message thread makes knob steps (by the mouse
// and by a knob's own drag) and walks the history with UNDO and REDO: each side touches the undo
// history only while the other is not replacing it.
TEST_F (EditorTest, UndoRedoAndKnobStepsLiveBesideRestoresOnTheHostsThread)
{
    open();
    std::array<juce::MemoryBlock, 2> states;
    processor->getStateInformation (states[0]);
    setFromHost (pid::output, -9.0f);
    setFromHost (pid::tint, 2000.0f);
    processor->getStateInformation (states[1]);
    auto& out = controlFor<OrloCandelEditor::Knob> (pid::output);
    auto& voz = controlFor<OrloCandelEditor::Knob> (pid::vozLevel);
    voz.setPopupDisplayEnabled (false, false, nullptr);

    int rounds = 0;
    for (RestoringHost host (*processor, states, 3000); host.busy();)
    {
        if (rounds % 10 == 0)
        {
            press (voz);
            drag (voz, { 0.0f, -10.0f - (float) (rounds % 20) });
            release (voz);
        }
        out.setValueAsGesture (-20.0 + (double) (rounds % 10));
        for (int i = 0; i < 20; ++i)
        {
            editor->undo();
            editor->redo();
        }
        if (++rounds % 50 == 0)
            pumpMessages (1);
    }
    EXPECT_GT (rounds, 10);

    // Once the host is done, a step is a step as ever.
    pumpMessages (400);
    const float before = value (pid::output);
    out.setValueAsGesture (before > -3.0f ? -6.0 : -1.0);
    EXPECT_TRUE (lastStepName().startsWith ("OUT  ")) << lastStepName();
    editor->undo();
    EXPECT_FLOAT_EQ (value (pid::output), before);
}

// The window's own steps beside a host that restores states on its own thread: the strip's, the
// waveform's and the window pane's presses, drags and releases, the ORLO PAD panel open (its tick,
// paint and switches), Escape letting the pad go and the shore menu's result each touch the undo
// history, the PAD state and the shores only while no restore is replacing them.
TEST_F (EditorTest, StepsThePadPanelAndTheShoreMenuLiveBesideRestoresOnTheHostsThread)
{
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto pressDragRelease = [left] (juce::Component& c, juce::Point<float> at, juce::Point<float> by)
    {
        const auto t = juce::Time::getCurrentTime();
        c.mouseDown (mouseAt (c, at, left, t, at));
        c.mouseDrag (mouseAt (c, at + by, left, t, at));
        c.mouseUp (mouseAt (c, at + by, {}, t, at));
    };
    orlo::pad::Panel* panel = nullptr;
    juce::Image canvas (juce::Image::ARGB, 600, 500, true);
    int round = 0;
    struct Case
    {
        const char* what;
        std::function<void()> act;
        bool padOpen = false;
    };
    const Case cases[] = {
        { "the strip's ferry and puck", [&]
          {
              auto& strip = control (control::vaivenStrip);
              pressDragRelease (strip, { 100, 40 }, { 8, 0 });
              pressDragRelease (strip, { 60, 60 }, { 5, 4 });
          } },
        { "the waveform", [&]
          {
              auto& waveform = control (control::sampleView);
              pressDragRelease (waveform, waveform.getLocalBounds().getCentre().toFloat(), { 10, 0 });
          } },
        { "a zone of the window pane", [&]
          {
              auto& v = control (control::windowView);
              const juce::Point<float> heart (0.4f * (float) v.getWidth(), 0.38f * (float) v.getHeight());
              pressDragRelease (v, heart, { 0, -20 });
          } },
        { "the ORLO PAD panel open", [&]
          {
              panel->runTimerTick();
              {
                  juce::Graphics g (canvas);
                  panel->paintEntireComponent (g, false);
              }
              click (panel->holdButton);
              click (panel->driveButton);
              if (++round % 3 == 0)
                  click (panel->modeButton);
          }, true },
        { "Escape letting the pad go", [&]
          {
              {
                  const juce::ScopedLock hostIdle (processor->hostCalls());
                  processor->padEngine->setHold (true);
              }
              editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
          } },
        { "the shore menu's result", [&]
          {
              const int shore = 1 + (++round % 7);
              applyShoreChoice (*processor, shore, shoreMenuIds::theKnobs, {});
              applyShoreChoice (*processor, shore, shoreMenuIds::firstFactory + round % 10, {});
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open();
        // Two states apart in what the steps touch: sample, shores, the pad's face and PAD settings.
        std::array<juce::MemoryBlock, 2> states;
        loadShortRecording (*processor, "Dusk.wav");
        ASSERT_NE (processor->sample, nullptr);
        processor->loadVoyage (orlo::candel::voyages::builtInVoyages()[14]);
        processor->padEngine->setPadProperty ("on", true);
        processor->padEngine->setHold (true);
        setFromHost (pid::vaivenPad, 1.0f);
        processor->getStateInformation (states[0]);
        processor->swapSample (nullptr, "LA VOZ  EMPTY");
        processor->changeShores ({}, "SHORES  EMPTY");
        processor->padEngine->setHold (false);
        processor->padEngine->setPadProperty ("corners", true);
        setFromHost (pid::vaivenPad, 0.0f);
        processor->getStateInformation (states[1]);
        editor->layoutContent();
        if (c.padOpen)
        {
            editor->toggleOrloPad();
            panel = dynamic_cast<orlo::pad::Panel*> (editor->getOverlays().padPanel());
            ASSERT_NE (panel, nullptr);
        }

        EXPECT_GT (runBesideRestores (*processor, states, 400, c.act), 10);
        // Once the host is done the last state stands, and the window goes on working on it.
        EXPECT_EQ (processor->sample, nullptr);
        c.act();
        panel = nullptr;
        close();
    }
}

// A release on a view closes its step (the gestures end, the last values go into the history)
// while no restore is under way: with a restore holding the host-call lock on the host's thread,
// the release waits for it, and the host hears no end before the restore lets go.
TEST_F (EditorTest, AReleaseOnAViewWaitsForARestoreUnderWay)
{
    struct EndSeen : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { if (! starting) ended.store (true); }
        std::atomic<bool> ended { false };
    };
    struct Case
    {
        const char* what;
        const char* view;
        bool pad;
        int param;                      // a parameter the drag's gesture holds
        juce::Point<float> at;          // where the press is, or the middle
    };
    const Case cases[] = {
        { "the strip's puck", control::vaivenStrip, true, pid::vaivenPadX, { 60, 60 } },
        { "the strip's ferry", control::vaivenStrip, false, pid::vaivenPos, { 100, 40 } },
        { "the waveform", control::sampleView, false, pid::start, {} },
        { "a zone of the window pane", control::windowView, false, pid::depth, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open();
        loadShortRecording (*processor, "Noon.wav");
        setFromHost (c.param, processor->params[(size_t) c.param]->convertFrom0to1 (0.3f));
        setFromHost (pid::vaivenPad, c.pad ? 1.0f : 0.0f);
        editor->layoutContent();
        auto& view = control (c.view);
        auto at = c.at;
        if (at.isOrigin())
            at = juce::String (c.view) == control::windowView
                     ? juce::Point<float> (0.4f * (float) view.getWidth(), 0.38f * (float) view.getHeight())
                     : view.getLocalBounds().getCentre().toFloat();
        const auto t = juce::Time::getCurrentTime();
        const auto left = juce::ModifierKeys::leftButtonModifier;
        view.mouseDown (mouseAt (view, at, left, t, at));
        view.mouseDrag (mouseAt (view, at + juce::Point<float> (12, -20), left, t, at));

        EndSeen seen;
        processor->params[(size_t) c.param]->addListener (&seen);
        std::atomic<bool> restoring { false };
        bool endedWhileRestoring = true;
        std::thread host ([&]
        {
            const juce::ScopedLock underWay (processor->hostCalls());
            restoring.store (true);
            // The release comes now; give it every chance to get through.
            const auto until = juce::Time::getMillisecondCounter() + 300;
            while (! seen.ended.load() && juce::Time::getMillisecondCounter() < until)
                std::this_thread::yield();
            endedWhileRestoring = seen.ended.load();
        });
        while (! restoring.load())
            std::this_thread::yield();
        view.mouseUp (mouseAt (view, at + juce::Point<float> (12, -20), {}, t, at));
        host.join();
        EXPECT_FALSE (endedWhileRestoring) << "the release closed its step while a restore held the lock";
        EXPECT_TRUE (seen.ended.load()) << "the release ended the drag's gesture";
        processor->params[(size_t) c.param]->removeListener (&seen);
        close();
    }
}

// An edit of what a restore replaces (the shores, the PAD settings) made while a restore is under
// way lands after it, on what the restore left, and is not undone by it: the shore menu's result,
// a click on the ORLO PAD panel's HOLD, and Escape letting the pad go.
TEST_F (EditorTest, AnEditWaitsForARestoreUnderWayAndLandsOnWhatItLeft)
{
    orlo::pad::Panel* panel = nullptr;
    struct Case
    {
        const char* what;
        std::function<void()> prepare;   // the state the restore brings, made and saved first
        std::function<void()> edit;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "the shore menu's result",
          [&]
          {
              OrloCandelProcessor::Shores shores;
              shores[2] = OrloCandelProcessor::Shore { "DUSK", paramDefaults() };
              processor->changeShores (shores, "SHORES  DUSK");
          },
          [&] { applyShoreChoice (*processor, 1, shoreMenuIds::theKnobs, {}); },
          [&]
          {
              EXPECT_TRUE (processor->getShores()[1].has_value()) << "the choice landed";
              EXPECT_TRUE (processor->getShores()[2].has_value()) << "the restored shore C is still there";
          } },
        { "HOLD clicked on the ORLO PAD panel",
          [&]
          {
              editor->toggleOrloPad();
              panel = dynamic_cast<orlo::pad::Panel*> (editor->getOverlays().padPanel());
              ASSERT_NE (panel, nullptr);
          },
          [&] { click (panel->holdButton); },
          [&] { EXPECT_TRUE (processor->padEngine->holdOn()) << "the click switched HOLD on over the restored state"; } },
        { "Escape letting the pad go",
          [&] { processor->padEngine->setHold (true); },
          [&] { editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
          [&] { EXPECT_FALSE (processor->padEngine->holdOn()) << "Escape let go of the restored HOLD"; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open();
        processor->padEngine->setPadProperty ("on", true);
        c.prepare();
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->changeShores ({}, "SHORES  EMPTY");
        processor->padEngine->setHold (false);
        if (panel != nullptr)
            panel->refresh();

        // The host's thread: a restore is under way (the lock held) as the edit comes, and lands a
        // moment later.
        std::atomic<bool> restoring { false };
        std::thread host ([&]
        {
            const juce::ScopedLock underWay (processor->hostCalls());
            restoring.store (true);
            const auto until = juce::Time::getMillisecondCounter() + 200;
            while (juce::Time::getMillisecondCounter() < until)
                std::this_thread::yield();
            processor->setStateInformation (state.getData(), (int) state.getSize());
        });
        while (! restoring.load())
            std::this_thread::yield();
        c.edit();
        host.join();
        c.check();
        panel = nullptr;
        close();
    }
}

// Counts the repaints that reach a component (JUCE tells a component's cached image of every one).
struct RepaintCounter : juce::CachedComponentImage
{
    int repaints = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++repaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return true; }
    void releaseResources() override {}
};

// A still window with nothing playing, nothing touched and nothing changing asks for no repaint at
// its ticks; a change repaints what shows it.
TEST_F (EditorAtWork, AnIdleStillEditorRepaintsNothing)
{
    juce::StringPairArray still;
    still.set ("animaRate", "2");
    writeEditorSettings (still);
    openAt (100000);
    editor->setVisible (true); // repaints reach a visible editor only
    auto* counter = new RepaintCounter(); // the editor owns it
    editor->setCachedComponentImage (counter);
    // Two rings' worth of ticks: the scopes' traces go flat, the first repaints are done.
    for (int i = 0; i < 2 * LfoScope::ringSize; ++i)
        editor->runTimerTick();
    const int settled = counter->repaints;
    for (int i = 0; i < 10; ++i)
        editor->runTimerTick();
    EXPECT_EQ (counter->repaints, settled) << "no input meter, VAIVEN strip, scope or window repaint";

    processor->lfoValues[0].store (0.5f);
    editor->runTimerTick();
    EXPECT_GT (counter->repaints, settled) << "a scope that moves repaints";
    editor->setCachedComponentImage (nullptr);
}

// A still window with nothing to move and nothing playing ticks every 100 ms rather than every
// 33; sound or another rate bring the 33 ms tick back.
TEST_F (EditorAtWork, AStillWindowWithNothingToMoveTicksSlowly)
{
    juce::StringPairArray still;
    still.set ("animaRate", "2");
    writeEditorSettings (still);
    openAt (100000);
    auto& pane = control<WindowView> (orlo::candel::ui::control::windowView).pane;
    for (int i = 0; i < 3; ++i)
        editor->runTimerTick();
    EXPECT_EQ (editor->getTickInterval(), 100);

    engineRan (0);
    editor->runTimerTick();
    editor->runTimerTick();
    EXPECT_EQ (editor->getTickInterval(), 33) << "while the engine plays";
    now += 1000;
    for (int i = 0; i < 2; ++i)
        editor->runTimerTick();
    EXPECT_EQ (editor->getTickInterval(), 100) << "the sound stopped";

    pane.animaRate = 0;
    editor->runTimerTick();
    editor->runTimerTick();
    EXPECT_EQ (editor->getTickInterval(), 33) << "at 30 frames a second";
}
