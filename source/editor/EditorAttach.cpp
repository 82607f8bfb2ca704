#include "editor/OrloCandelEditor.h"
#include "editor/PickSteps.h"
#include "processor/OrloCandelProcessor.h"
#include "processor/Transactions.h"

using namespace orlo::candel::ui;

namespace
{
bool joinsHeard (int index)
{
    const auto* row = findControlRowForParam (index);
    return row != nullptr && joinsHeardList (*row);
}

float plainValueOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

juce::String valueText (const juce::RangedAudioParameter& p, float plain)
{
    return p.getText (p.convertTo0to1 (plain), 24).trim();
}
} // namespace

void OrloCandelEditor::attachButton (juce::Button& button, int index, const juce::String& tooltip, const juce::String& style)
{
    button.setClickingTogglesState (true);
    button.getProperties().set ("style", style);
    button.setTooltip (tooltip);
    if (button.getButtonText().isEmpty())
        button.setButtonText (paramSpecs()[(size_t) index].name);
    if (! button.getProperties().contains ("midiTarget"))
        button.getProperties().set ("midiTarget", index);
    if (auto* param = processor.apvts.getParameter (paramSpecs()[(size_t) index].id))
    {
        buttonAttachments.push_back (std::make_unique<juce::ButtonParameterAttachment> (*param, button, &processor.undoManager));
        pickSteps.push_back (std::make_unique<PickSteps> (button, *param, [this] { snapshotValues(); }, [this] { reportChange(); }));
    }
    else
        buttonAttachments.push_back (nullptr);
    content.addAndMakeVisible (button);
    if (joinsHeard (index))
        heardSwitches.push_back ({ &button, index });
}

void OrloCandelEditor::attachKnob (Knob& knob, int index, const juce::String& label, const juce::String& tooltip,
                                   const juce::String& side)
{
    feel (knob, label);
    knob.setTooltip (tooltip);
    knob.getProperties().set ("side", side);
    knob.getProperties().set ("midiTarget", index);
    const int lookUp = juce::jlimit (0, numParams - 1, index);
    if (auto* param = processor.apvts.getParameter (paramSpecs()[(size_t) lookUp].id))
        knobAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*param, knob, &processor.undoManager));
    else
        knobAttachments.push_back (nullptr);
    knob.setDoubleClickReturnValue (true, paramSpecs()[(size_t) lookUp].defaultValue, juce::ModifierKeys::altModifier);
    content.addAndMakeVisible (knob);
    if (joinsHeard (index))
        heardKnobs.push_back ({ &knob, index });
    if (label.isNotEmpty())
        knobLabels.push_back ({ &knob, label });
}

void OrloCandelEditor::attachChoice (juce::ComboBox& box, int index, const juce::String& tooltip)
{
    box.addItemList (paramSpecs()[(size_t) index].choices, 1);
    box.setTooltip (tooltip);
    box.getProperties().set ("midiTarget", index);
    if (auto* param = processor.apvts.getParameter (paramSpecs()[(size_t) index].id))
    {
        choiceAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (*param, box, &processor.undoManager));
        pickSteps.push_back (std::make_unique<PickSteps> (box, *param, [this] { snapshotValues(); }, [this] { reportChange(); }));
    }
    else
        choiceAttachments.push_back (nullptr);
    content.addAndMakeVisible (box);
    if (joinsHeard (index))
        heardChoices.push_back ({ &box, index });
}

// The knob's own set-up. Its drags, wheel runs and key steps all open and close JUCE's drag
// notification, so the two drag callbacks make every one of them one named undo step.
void OrloCandelEditor::feel (Knob& knob, const juce::String& label)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // JUCE 7 shows the hover bubble on every press as well, over the value the caption strip
    // already shows: a knob with a caption gets no bubble at all.
    knob.setPopupDisplayEnabled (label.isEmpty(), label.isEmpty(), nullptr, 2000);
    knob.onDragStart = [this] { snapshotValues(); };
    knob.onDragEnd = [this] { reportChange(); };
}

//==============================================================================
void OrloCandelEditor::snapshotValues()
{
    gestureStep.open();
    for (int i = 0; i < numParams; ++i)
        gestureSnapshot[(size_t) i] = gestureStep.plainAtOpen (i);
    ++gestureCount;
}

void OrloCandelEditor::reportChange()
{
    // A step that changed nothing (a knob dragged away and back, a box picked and picked back) is no
    // step; one that changed only what the trees hold (the pad's switches) is named "CHANGE". The
    // close puts a knob back for the host before it takes the host-call lock, so it is not held here.
    if (gestureStep.close())
    {
        const juce::ScopedLock hostIdle (processor.hostCalls());
        processor.undoManager.setCurrentTransactionName (stampTransaction (changeLabel()));
    }
}

juce::Array<int> OrloCandelEditor::changedSinceSnapshot() const
{
    juce::Array<int> changed;
    for (int i = 0; i < numParams; ++i)
        if (std::abs (plainValueOf (*processor.params[(size_t) i]) - gestureSnapshot[(size_t) i]) > 1.0e-6f
            && ! gestureStep.movedByItself (i))
            changed.add (i);
    return changed;
}

juce::String OrloCandelEditor::changeLabel() const
{
    const auto changed = changedSinceSnapshot();
    if (changed.isEmpty())
        return "CHANGE";
    const int first = changed.getFirst();
    const auto name = paramSpecs()[(size_t) first].name.toUpperCase();
    if (changed.size() > 1)
        return name + " + " + juce::String (changed.size() - 1) + " MORE";
    const auto& param = *processor.params[(size_t) first];
    return name + "  " + valueText (param, gestureSnapshot[(size_t) first]) + " > " + valueText (param, plainValueOf (param));
}
