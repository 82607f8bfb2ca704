#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

// The panel the editor docks over the lower left of its content for RANDOM and for RESET: a grid of
// tickable module chips, quick choices that tick several at once, an optional AMOUNT slider, optional
// option buttons, and a bottom strip with the main button, the close button and the ORIGINAL button.
// The dock knows nothing of the processor: its actions go out through callbacks the editor fills,
// and the editor writes a line into `message` after each. Message thread only; it lives from the
// editor's opening toggle to its closing toggle.
namespace orlo::candel::ui
{
// The dock's geometry for a size, as numbers a test can check. Rows are consumed top to bottom and
// clip to the height left; widths clip to the inner width left.
struct DockGeometry
{
    std::vector<juce::Rectangle<int>> chips, options, quicks;
    juce::Rectangle<int> amount, main, close, original;
    int chipsPerRow = 1, chipCell = 0;
    bool wide = true;
};

struct DockGeometryInput
{
    int width = 0, height = 0;
    int numChips = 0;
    std::vector<int> optionTextWidths, quickTextWidths;
    bool originalLit = false;
};

DockGeometry layOutDock (const DockGeometryInput&);

// "SUBTLE" below 25, "MILD" below 50, "BOLD" below 80, else "WILD".
juce::String amountWordFor (int percent);

class RandomDock : public juce::Component
{
public:
    struct Chip
    {
        juce::String id, tip;
    };

    struct Quick
    {
        juce::String label;
        juce::StringArray ids;
    };

    struct Words
    {
        juce::String title, mainText, closeText, mainTip, closeTip, hint;
        bool showAmount = true;
        juce::StringArray options, optionTips;
    };

    RandomDock (std::vector<Chip> chips, std::vector<Quick> quicks, const juce::StringArray& ticked, Words words);
    ~RandomDock() override;

    // The main action: the ticked chips in chip order and the amount 0..1; nothing when none is ticked.
    void apply();
    // Ticks exactly the chips named; names of no chip are ignored.
    void tick (const juce::StringArray& ids);
    // offered shows the ORIGINAL button; showing turns it into BACK TO RANDOM. Lays out only on change.
    void setOriginal (bool offered, bool showing);

    // "amount|TICKED IDS|option", e.g. "60|ZOV VOZ|0".
    juce::String getState() const;
    void setState (const juce::String& state);

    std::function<void (const juce::StringArray&, float)> onAction;
    std::function<void()> onClose;
    std::function<void()> onOriginal;
    std::function<void()> onAmountStart;
    std::function<void (float)> onAmount;
    std::function<void (float)> onAmountEnd;

    juce::String message;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // What tests and the editor look at.
    juce::StringArray tickedIds() const;
    bool isWide() const noexcept { return wide; }
    int getOptionIndex() const noexcept { return optionIndex; }
    int getLayoutCount() const noexcept { return layoutCount; }
    juce::Slider& getAmountSlider() noexcept { return amountSlider; }
    juce::TextButton& getMainButton() noexcept { return mainButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getOriginalButton() noexcept { return originalButton; }
    juce::TextButton* getChipButton (const juce::String& id);
    juce::TextButton* getQuickButton (int index);
    int getNumChips() const noexcept { return (int) chipButtons.size(); }
    bool hasOptions() const noexcept { return ! optionButtons.empty(); }
    const Words& getWords() const noexcept { return words; }
    // The bottom line's area, and the text it shows now.
    juce::Rectangle<int> bottomLineArea() const;
    juce::String bottomLineText() const { return message.isNotEmpty() ? message : words.hint; }

private:
    struct ChipButton
    {
        std::unique_ptr<juce::TextButton> button;
        juce::String id;
    };
    struct QuickButton
    {
        std::unique_ptr<juce::TextButton> button;
        juce::StringArray ids;
    };

    void updateMainEnabled();
    void selectOption (int index);
    void amountChanged();

    std::vector<ChipButton> chipButtons;
    std::vector<QuickButton> quickButtons;
    juce::TextButton mainButton, closeButton, originalButton;
    juce::Slider amountSlider;
    Words words;
    bool wide = true;
    int shownKey = -1;
    std::vector<std::unique_ptr<juce::TextButton>> optionButtons;
    int optionIndex = 0;
    bool dragging = false;
    int layoutCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};
} // namespace orlo::candel::ui
