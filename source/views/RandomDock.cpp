/*
 * Builds the dock's buttons and slider and turns what the user does with them into the callbacks
 * the editor fills. The toggle states of the chip buttons are the only record of what is ticked:
 * tickedIds reads them, and apply, getState and the main button's enabling all go through it.
 * Changes made by code are set without notification, so they do not come back as user actions. An
 * AMOUNT change goes out as start, values and end.
 */
#include "views/RandomDock.h"

namespace orlo::candel::ui
{
namespace
{
void makePill (juce::Component& c) { c.getProperties().set ("style", "pill"); }

juce::String quickTip (const RandomDock::Quick& q, size_t numChips)
{
    // Only the count is compared: a quick choice with as many ids as there are chips is taken to
    // name them all.
    if ((size_t) q.ids.size() == numChips)
        return "Tick everything";
    return "Tick " + q.ids.joinIntoString (", ");
}

// The leading integer of a text, as far as it goes; 0 when it holds none.
juce::int64 leadingInteger (const juce::String& s)
{
    return s.trimStart().getLargeIntValue();
}
} // namespace

RandomDock::RandomDock (std::vector<Chip> chips, std::vector<Quick> quicks, const juce::StringArray& ticked, Words w)
    : words (std::move (w))
{
    setWantsKeyboardFocus (true);

    for (auto& chip : chips)
    {
        auto b = std::make_unique<juce::TextButton> (chip.id);
        b->setTooltip (chip.tip);
        b->setClickingTogglesState (true);
        makePill (*b);
        // The button has already flipped its state when this runs, so the main button is enabled
        // from the new set of ticks.
        b->onClick = [this] { updateMainEnabled(); repaint(); };
        addAndMakeVisible (*b);
        chipButtons.push_back ({ std::move (b), chip.id });
    }

    for (auto& q : quicks)
    {
        auto b = std::make_unique<juce::TextButton> (q.label);
        makePill (*b);
        b->setTooltip (quickTip (q, chips.size()));
        // The lambda takes its own copy of the ids, because q is gone once the constructor ends.
        b->onClick = [this, ids = q.ids] { tick (ids); };
        addAndMakeVisible (*b);
        quickButtons.push_back ({ std::move (b), q.ids });
    }

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setValue (60.0, juce::dontSendNotification);
    amountSlider.setDoubleClickReturnValue (true, 60.0);
    amountSlider.setTooltip ("AMOUNT: subtle (a nudge from where it is) .. wild (anything goes). After a roll it is live: "
                             "drag it and the roll fades in / out from what you had (all the way left: yours back). "
                             "Double-click = 60%");
    amountSlider.onDragStart = [this]
    {
        dragging = true;
        if (onAmountStart)
            onAmountStart();
    };
    amountSlider.onDragEnd = [this]
    {
        dragging = false;
        if (onAmountEnd)
            onAmountEnd ((float) amountSlider.getValue() / 100.0f);
    };
    amountSlider.onValueChange = [this] { amountChanged(); };
    addChildComponent (amountSlider);
    amountSlider.setVisible (words.showAmount);

    for (int i = 0; i < words.options.size(); ++i)
    {
        auto b = std::make_unique<juce::TextButton> (words.options[i]);
        makePill (*b);
        b->setTooltip (words.optionTips[i]); // an empty tip past the end of the list
        b->onClick = [this, i] { selectOption (i); };
        addAndMakeVisible (*b);
        optionButtons.push_back (std::move (b));
    }
    selectOption (0);

    makePill (mainButton);
    mainButton.setToggleState (true, juce::dontSendNotification);
    mainButton.setButtonText (words.mainText);
    mainButton.setTooltip (words.mainTip);
    mainButton.onClick = [this] { apply(); };
    makePill (closeButton);
    closeButton.setButtonText (words.closeText);
    closeButton.setTooltip (words.closeTip);
    closeButton.onClick = [this] { if (onClose) onClose(); };
    addAndMakeVisible (mainButton);
    addAndMakeVisible (closeButton);
    makePill (originalButton);
    originalButton.onClick = [this] { if (onOriginal) onOriginal(); };
    addChildComponent (originalButton);

    // shownKey starts at -1, which no pair of flags gives, so this first call gets past the early
    // return and sets the button's text, tip and layout.
    setOriginal (false, false);
    tick (ticked);
}

RandomDock::~RandomDock()
{
    // Closed in the middle of an AMOUNT drag (Escape with the mouse held): the drag ends here, while
    // the dock is whole, rather than from inside the slider's own teardown.
    const bool wasDragging = dragging;
    dragging = false;
    // With the handlers cleared, nothing the slider does later can report the end of the drag a
    // second time.
    amountSlider.onDragStart = nullptr;
    amountSlider.onDragEnd = nullptr;
    amountSlider.onValueChange = nullptr;
    if (wasDragging && onAmountEnd)
        onAmountEnd ((float) amountSlider.getValue() / 100.0f);
}

juce::StringArray RandomDock::tickedIds() const
{
    juce::StringArray ids;
    for (auto& c : chipButtons)
        if (c.button->getToggleState())
            ids.add (c.id);
    return ids;
}

void RandomDock::apply()
{
    // Return calls this directly, past the disabled main button, so the empty case has to be
    // caught here as well.
    const auto ids = tickedIds();
    if (ids.isEmpty())
        return;
    if (onAction)
        onAction (ids, (float) amountSlider.getValue() / 100.0f);
}

void RandomDock::tick (const juce::StringArray& ids)
{
    // Without notification the chips' onClick does not run; one update and one repaint after the
    // loop serve them all.
    for (auto& c : chipButtons)
        c.button->setToggleState (ids.contains (c.id), juce::dontSendNotification);
    updateMainEnabled();
    repaint();
}

void RandomDock::updateMainEnabled()
{
    mainButton.setEnabled (! tickedIds().isEmpty());
}

void RandomDock::selectOption (int index)
{
    const int n = (int) optionButtons.size();
    // With three options, 7 becomes 2 and -1 becomes 0. Without options the upper limit would be
    // -1, hence the separate 0.
    optionIndex = n == 0 ? 0 : juce::jlimit (0, n - 1, index);
    for (int i = 0; i < n; ++i)
        optionButtons[(size_t) i]->setToggleState (i == optionIndex, juce::dontSendNotification);
    repaint();
}

void RandomDock::amountChanged()
{
    repaint();
    const float v = (float) amountSlider.getValue() / 100.0f;
    // In a drag the slider's own start and end handlers bracket the values, so only the value goes
    // out here. A change without a drag sends all three calls itself, so the receiver always sees
    // a complete gesture.
    if (dragging)
    {
        if (onAmount)
            onAmount (v);
        return;
    }
    if (onAmountStart)
        onAmountStart();
    if (onAmount)
        onAmount (v);
    if (onAmountEnd)
        onAmountEnd (v);
}

void RandomDock::setOriginal (bool offered, bool showing)
{
    // One number from 0 to 3 for both flags: offered alone is 2, offered and showing is 3. Calls
    // that repeat the last pair stop at the test below.
    const int key = (showing ? 1 : 0) + 2 * (offered ? 1 : 0);
    if (key == shownKey)
        return;
    shownKey = key;
    originalButton.setVisible (offered);
    originalButton.setButtonText (showing ? "BACK TO RANDOM" : "ORIGINAL");
    originalButton.setToggleState (showing, juce::dontSendNotification);
    originalButton.setTooltip (showing ? "BACK TO RANDOM: the last roll again (one undo step)"
                                       : "ORIGINAL: the sound you had before you rolled (one undo step). Click again: back to the roll");
    // Called by hand, because the dock's own size has not changed and JUCE would not call it.
    resized();
    repaint();
}

juce::String RandomDock::getState() const
{
    // The ids are joined with spaces and the parts with bars, so an id must contain neither, or
    // setState would split it.
    return juce::String ((int) amountSlider.getValue()) + "|" + tickedIds().joinIntoString (" ") + "|" + juce::String (optionIndex);
}

void RandomDock::setState (const juce::String& s)
{
    // Text without a bar leaves the dock as it is.
    const int bar = s.indexOfChar ('|');
    if (bar < 0)
        return;

    // Limited while still 64 bits wide: "250" gives 100, "-5" gives 0, and so does a part without
    // a number.
    const auto amount = juce::jlimit<juce::int64> (0, 100, leadingInteger (s.substring (0, bar)));
    amountSlider.setValue ((double) amount, juce::dontSendNotification);

    const auto rest = s.substring (bar + 1);
    const int secondBar = rest.indexOfChar ('|');
    // The second bar may be absent: "60|ZOV VOZ" ticks both chips and takes option 0.
    const auto chipPart = secondBar < 0 ? rest : rest.substring (0, secondBar);
    tick (juce::StringArray::fromTokens (chipPart, " ", ""));

    const auto option = secondBar < 0 ? juce::int64 (0) : leadingInteger (rest.substring (secondBar + 1));
    // This limit only makes the number fit an int; selectOption then brings it into the range of
    // the options there are.
    selectOption ((int) juce::jlimit<juce::int64> (-1, 1 << 20, option));
}

bool RandomDock::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // With Shift, Ctrl or Alt held the key is not taken, and JUCE offers it to the parent
    // components.
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
    if (! plain)
        return false;
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        apply();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    return false;
}

juce::TextButton* RandomDock::getChipButton (const juce::String& id)
{
    for (auto& c : chipButtons)
        if (c.id == id)
            return c.button.get();
    return nullptr;
}

juce::TextButton* RandomDock::getQuickButton (int index)
{
    return juce::isPositiveAndBelow (index, (int) quickButtons.size()) ? quickButtons[(size_t) index].button.get() : nullptr;
}
} // namespace orlo::candel::ui
