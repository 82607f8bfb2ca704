#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace orlo::candel::ui
{
// Where a status line goes; an empty one silences the report, never the action.
using StatusFn = std::function<void (const juce::String&)>;

// The one place a built menu meets the display: it opens the menu next to the anchor, in the
// anchor's look-and-feel, and hands the chosen id to the handler on the message thread. A result
// that arrives after the anchor has gone (the editor or its view was closed) is dropped. Without an
// anchor the menu opens at the mouse and its result is always handed on. Without a display nothing
// opens and the handler is never called.
void showMenuNextTo (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> handler);
// The same, next to a part of the anchor given in screen coordinates (one slot of a strip).
void showMenuNextTo (juce::PopupMenu menu, juce::Component& anchor, juce::Rectangle<int> screenArea,
                     std::function<void (int)> handler);

// The result handler showMenuNextTo gives the menu: it drops a result that arrives after the
// anchor has gone.
std::function<void (int)> guardedResult (juce::Component* anchor, std::function<void (int)> handler);

// Opens a file chooser in place of the one the slot held (which is deleted, cancelling it) and hands
// the chosen file (an empty one when cancelled) to onChosen, unless the owner has gone meanwhile.
// Without a display nothing opens.
void openChooser (std::unique_ptr<juce::FileChooser>& slot, std::unique_ptr<juce::FileChooser> chooser, int flags,
                  juce::Component* owner, std::function<void (const juce::File&)> onChosen);

// Sends a status line to the callback when there is a line and a callback.
void tell (const StatusFn& status, const juce::String& line);
} // namespace orlo::candel::ui
