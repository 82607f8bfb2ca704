#include "menus/MenuShow.h"

#include <optional>

namespace orlo::candel::ui
{
namespace
{
// Without a display (a headless run) there is nowhere to open a menu or a chooser, and JUCE would
// crash trying.
bool haveDisplay() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }

// Closes the menu opened next to an anchor when the anchor is deleted (the host closes the editor
// while the menu is up), so no menu outlives the window it belongs to. JUCE's own deletion check only
// empties the result and leaves the menu on the screen. Only that menu goes: the menus of another
// instance in the same process stay open.
class AnchorWatch : private juce::ComponentListener
{
public:
    explicit AnchorWatch (juce::Component& c) : anchor (&c) { c.addComponentListener (this); }
    ~AnchorWatch() override
    {
        if (anchor != nullptr)
            anchor->removeComponentListener (this);
    }

    // JUCE's menu window enters the modal state as it opens: the newest modal component is it.
    void takeOpenedMenu()
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal->getName() == "menu")
            menu = modal;
    }

private:
    void componentBeingDeleted (juce::Component& c) override
    {
        c.removeComponentListener (this);
        anchor = nullptr;
        if (menu == nullptr)
            return;
        // Its look goes with the editor; Escape is JUCE's own way to close one menu and its submenus.
        menu->setLookAndFeel (nullptr);
        menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    juce::Component* anchor;
    juce::Component::SafePointer<juce::Component> menu;
};
} // namespace

namespace
{
void showWatched (juce::PopupMenu menu, juce::Component* anchor, std::optional<juce::Rectangle<int>> screenArea,
                  std::function<void (int)> handler)
{
    if (! haveDisplay())
        return;
    auto options = juce::PopupMenu::Options();
    if (anchor != nullptr)
    {
        menu.setLookAndFeel (&anchor->getLookAndFeel());
        options = options.withTargetComponent (anchor);
    }
    if (screenArea.has_value())
        options = options.withTargetScreenArea (*screenArea);

    auto watch = anchor != nullptr ? std::make_shared<AnchorWatch> (*anchor) : nullptr;
    menu.showMenuAsync (options, [watch, result = guardedResult (anchor, std::move (handler))] (int id) { result (id); });
    if (watch != nullptr)
        watch->takeOpenedMenu();
}
} // namespace

void showMenuNextTo (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> handler)
{
    showWatched (std::move (menu), anchor, std::nullopt, std::move (handler));
}

void showMenuNextTo (juce::PopupMenu menu, juce::Component& anchor, juce::Rectangle<int> screenArea,
                     std::function<void (int)> handler)
{
    showWatched (std::move (menu), &anchor, screenArea, std::move (handler));
}

std::function<void (int)> guardedResult (juce::Component* anchor, std::function<void (int)> handler)
{
    const bool anchored = anchor != nullptr;
    juce::Component::SafePointer<juce::Component> guard (anchor);
    return [guard, anchored, handler = std::move (handler)] (int result)
    {
        if (anchored && guard == nullptr)
            return;
        if (handler)
            handler (result);
    };
}

void openChooser (std::unique_ptr<juce::FileChooser>& slot, std::unique_ptr<juce::FileChooser> chooser, int flags,
                  juce::Component* owner, std::function<void (const juce::File&)> onChosen)
{
    if (! haveDisplay())
        return;
    slot = std::move (chooser);
    juce::Component::SafePointer<juce::Component> guard (owner);
    slot->launchAsync (flags, [guard, onChosen = std::move (onChosen)] (const juce::FileChooser& fc)
    {
        if (guard != nullptr && onChosen)
            onChosen (fc.getResult());
    });
}

void tell (const StatusFn& status, const juce::String& line)
{
    if (status && line.isNotEmpty())
        status (line);
}
} // namespace orlo::candel::ui
