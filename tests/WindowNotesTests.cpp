#include "processor/Transactions.h"
#include "support/WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// The window at 576 × 282; what it plays is read back from the processor's window note queue as
// "on 60" and "off 60".
struct WindowNotesTest : orlo::test::WindowFixture
{
    juce::StringArray statuses;

    void SetUp() override
    {
        WindowFixture::SetUp();
        pane().onStatus = [this] (const juce::String& s) { statuses.add (s); };
    }

    // The point on petal k (clockwise from the top) at band position q (0 the heart side, 1 the rim).
    juce::Point<float> petal (int k, float q) const
    {
        const float r = 0.36f * R + q * 0.57f * R;
        const float a = (float) k * juce::MathConstants<float>::pi / 6.0f;
        return { cx + r * std::sin (a), cy - r * std::cos (a) };
    }

    juce::StringArray played()
    {
        juce::MidiBuffer midi;
        processor->noteQueue.drainInto (midi);
        juce::StringArray out;
        for (const auto m : midi)
        {
            const auto msg = m.getMessage();
            out.add ((msg.isNoteOn() ? "on " : "off ") + juce::String (msg.getNoteNumber()));
        }
        return out;
    }

    int held (int pc) const { return view->pane.heldNotes[(size_t) pc]; }
};

juce::StringArray events (std::initializer_list<const char*> e)
{
    juce::StringArray out;
    for (auto* s : e)
        out.add (s);
    return out;
}
} // namespace

TEST_F (WindowNotesTest, EachPetalPlaysItsPitchClassInTheOctaveOfItsBand)
{
    struct Case { int k; float q; int note; };
    const Case cases[] = {
        { 0, 0.02f, 48 },  // the top petal's inner edge
        { 0, 0.98f, 72 },  // its rim
        { 3, 0.5f, 69 },   // the petal right of the heart, the middle band
        { 1, 0.5f, 67 },
        { 6, 0.1f, 54 },
        { 11, 0.9f, 77 },
        { 7, 0.5f, 61 },
    };
    for (const auto& c : cases)
    {
        const auto hit = orlo::candel::ui::petalAt (petal (c.k, c.q), w, h);
        ASSERT_TRUE (hit.has_value());
        EXPECT_EQ (hit->note, c.note) << c.k << " " << c.q;
        click (petal (c.k, c.q));
        EXPECT_EQ (played(), juce::StringArray ({ "on " + juce::String (c.note) }));
        click (petal (c.k, c.q));
        EXPECT_EQ (played(), juce::StringArray ({ "off " + juce::String (c.note) })) << "a second click lets it go";
    }
}

TEST_F (WindowNotesTest, APitchClassSoundsInOneOctaveOnly)
{
    click (petal (0, 0.1f));
    click (petal (0, 0.9f));
    EXPECT_EQ (played(), events ({ "on 48", "off 48", "on 72" }));
    EXPECT_EQ (held (0), 72);
}

TEST_F (WindowNotesTest, ADragAcrossThePetalsBuildsAChordAndOneThatBeganByLettingGoRemoves)
{
    const auto start = petal (0, 0.5f);
    view->mouseDown (at (start, start));
    for (int k : { 1, 2, 3 })
        view->mouseDrag (at (petal (k, 0.5f), start));
    view->mouseDrag (at (petal (3, 0.55f), start)); // the same petal again: nothing
    view->mouseDrag (at (start, start));            // back on the first at the same distance: nothing
    view->mouseUp (at (start, start));
    EXPECT_EQ (played(), events ({ "on 60", "on 67", "on 62", "on 69" }));
    EXPECT_FALSE (view->pane.petalMode);

    // A press that lets a note go makes the drag let go of every petal it crosses.
    const auto second = petal (1, 0.5f);
    view->mouseDown (at (second, second));
    view->mouseDrag (at (petal (2, 0.5f), second));
    view->mouseDrag (at (petal (4, 0.5f), second)); // nothing held there
    view->mouseUp (at (petal (4, 0.5f), second));
    EXPECT_EQ (played(), events ({ "off 67", "off 62" }));
    EXPECT_EQ (held (0), 60);
    EXPECT_EQ (held (9), 69);
}

TEST_F (WindowNotesTest, TheHeartLetsEveryPetalGoAndSaysSoOnlyWhenSomethingWasHeld)
{
    click ({ cx, cy });
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_TRUE (played().isEmpty());

    click (petal (0, 0.5f));
    click (petal (3, 0.9f));
    played();
    click ({ cx + 3.0f, cy });
    EXPECT_EQ (played(), events ({ "off 60", "off 81" }));
    EXPECT_EQ (statuses, juce::StringArray ({ "THE WINDOW  |  EVERY PETAL LET GO" }));

    // A release 4 pixels or more from the press lets nothing go.
    click (petal (0, 0.5f));
    played();
    view->mouseDown (at ({ cx, cy }, { cx, cy }));
    view->mouseUp (at ({ cx + 4.0f, cy }, { cx, cy }));
    EXPECT_TRUE (played().isEmpty());
    EXPECT_EQ (held (0), 60);
}

TEST_F (WindowNotesTest, ARightClickOnAPetalOrAPicturePlaysAndSwitchesNothing)
{
    click (petal (0, 0.5f), juce::ModifierKeys::rightButtonModifier);
    click ({ 0.83f * w, 0.13f * h }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (played().isEmpty());
    EXPECT_EQ (get (pid::bocaOn), 0.0f);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (WindowNotesTest, TheLipsSwitchBocaOnAsOneStepThatUndoTakesBack)
{
    ASSERT_EQ (get (pid::bocaOn), 0.0f);
    const juce::Point<float> lips { 0.83f * w, 0.13f * h };
    click (lips);
    EXPECT_EQ (get (pid::bocaOn), 1.0f);
    EXPECT_EQ (unstampTransaction (processor->undoManager.getUndoDescription()), "BOCA ON");
    EXPECT_EQ (statuses, juce::StringArray ({ "BOCA  |  ON  (FROM THE WINDOW; UNDO TAKES IT BACK)" }));
    EXPECT_EQ (view->pane.touch.active, nullptr) << "the switch is no zone press";

    // With BOCA on the same click is a press on the lips' zone.
    click (lips);
    EXPECT_EQ (statuses.size(), 1);
    view->mouseDown (at (lips, lips));
    EXPECT_NE (view->pane.touch.active, nullptr);
    view->mouseUp (at (lips, lips));

    processor->undoManager.undo();
    EXPECT_EQ (get (pid::bocaOn), 0.0f);
    EXPECT_TRUE (played().isEmpty());
}

TEST_F (WindowNotesTest, ClosingTheWindowLetsEveryHeldPetalGo)
{
    click (petal (0, 0.5f));
    click (petal (5, 0.1f));
    played();
    view.reset();
    EXPECT_EQ (played(), events ({ "off 60", "off 59" }));
}

TEST_F (WindowNotesTest, APetalWhoseNoteOffTheFullQueueRefusedStaysHeldAndTheNextClickTriesAgain)
{
    click (petal (0, 0.5f));
    EXPECT_EQ (played(), events ({ "on 60" }));
    while (processor->queueNote (1, false)) {}  // the audio thread has fallen behind

    click (petal (0, 0.5f));
    EXPECT_EQ (held (0), 60) << "the note still sounds, so the petal stays held";
    click ({ cx, cy });
    EXPECT_EQ (held (0), 60);
    EXPECT_TRUE (statuses.isEmpty()) << "the heart let nothing go";
    click (petal (2, 0.5f));
    EXPECT_EQ (held (2), -1) << "a refused note-on leaves the petal free";

    juce::MidiBuffer drained;
    processor->noteQueue.drainInto (drained);
    click (petal (0, 0.5f));
    EXPECT_EQ (played(), events ({ "off 60" }));
    EXPECT_EQ (held (0), -1);
}
