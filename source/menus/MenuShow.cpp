#include "menus/MenuShow.h"

namespace orlo::candel::ui
{
namespace
{
// Without a display (a headless run) there is nowhere to open a menu or a chooser, and JUCE would
// crash trying.
bool haveDisplay() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }
} // namespace

void showMenuNextTo (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> handler)
{
    if (! haveDisplay())
        return;
    auto options = juce::PopupMenu::Options();
    if (anchor != nullptr)
    {
        menu.setLookAndFeel (&anchor->getLookAndFeel());
        options = options.withTargetComponent (anchor);
    }

    menu.showMenuAsync (options, guardedResult (anchor, std::move (handler)));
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
