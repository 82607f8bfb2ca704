/*
 * Keeps one slot per overlay kind in shown; toggle() reads the slot and passes to close() or
 * open(). open() closes the other kinds first, then builds the component, adds it to the content,
 * lights its key and has the host lay it out. close() stores a dock's state, empties the slot,
 * puts the key out and returns the focus to the editor. Posted closes, the pad's rebuild and
 * random requests go through the same toggle(), so none of them skips these steps.
 */
#include "editor/Overlays.h"
#include "editor/ContentLayout.h"
#include "editor/Docks.h"
#include "processor/OrloCandelProcessor.h"

namespace orlo::candel::ui
{
namespace
{
// Who closes whom when an overlay opens, in order.
std::vector<Overlay> othersOf (Overlay kind)
{
    switch (kind)
    {
        case Overlay::pad: return { Overlay::history, Overlay::random, Overlay::reset };
        case Overlay::history: return { Overlay::random, Overlay::reset, Overlay::pad };
        case Overlay::random: return { Overlay::history, Overlay::pad, Overlay::reset };
        case Overlay::reset: return { Overlay::history, Overlay::random, Overlay::pad };
    }
    return {};
}

// Null for the pad panel and the history, which have nothing to store; close() then skips the
// settings, and build() asks for a key only for the two docks.
const char* settingsKey (Overlay kind)
{
    return kind == Overlay::random ? "random" : kind == Overlay::reset ? "reset" : nullptr;
}
} // namespace

Overlays::Overlays (OrloCandelProcessor& p, juce::Component& e, juce::Component& c, Host h)
    : processor (p), editor (e), content (c), host (std::move (h))
{
}

Overlays::~Overlays() = default;

void Overlays::toggle (Overlay kind)
{
    if (isOpen (kind))
        close (kind);
    else
        open (kind);
}

void Overlays::lightKey (Overlay kind, bool lit)
{
    // Set without notification, so the key's listeners do not take the change for a click.
    if (host.key)
        if (auto* b = host.key (kind))
            b->setToggleState (lit, juce::dontSendNotification);
}

void Overlays::close (Overlay kind)
{
    auto* settings = host.settings ? host.settings() : nullptr;
    if (const auto* key = settingsKey (kind); key != nullptr && settings != nullptr)
        if (auto* dock = dynamic_cast<RandomDock*> (get (kind)))
        {
            settings->setValue (key, dock->getState());
            settings->getFile().getParentDirectory().createDirectory(); // JUCE writes the file, not its folder
            settings->saveIfNeeded();
        }
    // Deletes the component, so a dock's state has to be read before this. The focus is handed to
    // the editor afterwards, once the old holder of it is gone.
    shown[(size_t) kind].reset();
    lightKey (kind, false);
    cancelMidiLearn (false);
}

void Overlays::open (Overlay kind)
{
    cancelMidiLearn (true);
    for (auto other : othersOf (kind))
        if (isOpen (other))
            toggle (other);

    auto& holder = shown[(size_t) kind];
    holder = build (kind);
    // Without a pad maker in the host the slot stays empty: the other overlays are closed by now,
    // but no key is lit and no layout runs.
    if (holder == nullptr)
        return;

    // Kept above every control: the layout brings some controls to the front on every pass, and
    // JUCE keeps those below the siblings that stay on top.
    holder->setAlwaysOnTop (true);
    content.addAndMakeVisible (*holder);
    if (kind == Overlay::history)
        holder->grabKeyboardFocus();
    lightKey (kind, true);
    if (host.layout)
        host.layout();
    // holder refers to the slot itself, so this looks again after the host's layout, which may
    // have emptied it.
    if (kind != Overlay::history && holder != nullptr)
        holder->grabKeyboardFocus();
}

std::unique_ptr<juce::Component> Overlays::build (Overlay kind)
{
    auto* settings = host.settings ? host.settings() : nullptr;
    auto restore = [settings, kind] (RandomDock& dock)
    {
        if (settings != nullptr)
            dock.setState (settings->getValue (settingsKey (kind)));
    };

    switch (kind)
    {
        case Overlay::pad:
            return host.makePadPanel ? host.makePadPanel (postedClose (kind)) : nullptr;

        case Overlay::history:
        {
            auto panel = std::make_unique<HistoryPanel> (processor.undoManager, &processor.hostCalls());
            panel->onClose = postedClose (kind);
            panel->onStatus = host.setStatus;
            // Both hooks may capture this plainly, because the panel sits in a slot of this object
            // and cannot outlive it.
            panel->beforeMove = [this] { processor.flushParametersIntoUndo(); };
            panel->afterMove = [this] { processor.settleParametersAfterUndo(); };
            return panel;
        }

        case Overlay::random:
        {
            auto dock = makeRandomDock (processor);
            // Restored before open() runs the layout, where place() sizes the dock by its chips
            // and options.
            restore (*dock);
            dock->onClose = postedClose (kind);
            return dock;
        }

        case Overlay::reset:
        {
            auto dock = makeResetPanel (processor, host.afterReset);
            restore (*dock);
            dock->onClose = postedClose (kind);
            return dock;
        }
    }
    return nullptr;
}

void Overlays::cancelMidiLearn (bool opening)
{
    // A learnTarget below zero means nothing is armed, and then the status line is left as it was.
    if (processor.midiMap != nullptr && processor.midiMap->learnTarget.load() >= 0)
    {
        processor.midiMap->cancelLearn();
        if (host.setStatus)
            host.setStatus ("MIDI LEARN  |  CANCELLED");
    }
    // Only a close gives the focus to the editor; when opening, open() gives it to the new overlay
    // after the old one has closed.
    if (opening)
    {
        if (host.hideThanks)
            host.hideThanks();
    }
    else if (editor.isShowing())
    {
        editor.grabKeyboardFocus();
    }
}

std::function<void()> Overlays::postedClose (Overlay kind)
{
    // The open check matters because toggle() would open a kind that is already closed. Two quick
    // clicks post two calls: the first closes the overlay, the second finds the slot empty and
    // does nothing.
    return [weak = juce::WeakReference<Overlays> (this), kind]
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;
        juce::MessageManager::callAsync ([weak, kind]
        {
            if (auto* overlays = weak.get())
                if (overlays->isOpen (kind))
                    overlays->toggle (kind);
        });
    };
}

void Overlays::place()
{
    for (auto kind : { Overlay::random, Overlay::reset })
        if (auto* dock = dynamic_cast<RandomDock*> (get (kind)))
            dock->setBounds (randomDockBounds (dock->getNumChips(), dock->hasOptions()));
    if (auto* h = get (Overlay::history))
        h->setBounds (historyPanelBounds());
    if (auto* p = get (Overlay::pad))
        p->setBounds (padPanelBounds());
}

void Overlays::rebuildPadPanel()
{
    if (! isOpen (Overlay::pad))
        return;
    // The first call empties the slot and the second fills it through open(), so the new panel is
    // also laid out and focused.
    toggle (Overlay::pad);
    toggle (Overlay::pad);
}

void Overlays::tick()
{
    if (auto* dock = randomDock())
        followRandomMemory (*dock, processor);
    serveRandomRequest();
}

void Overlays::serveRandomRequest()
{
    if (! processor.randomRequest)
        return;
    // Cleared before acting, so one request gives one roll. A dock that is already open is kept
    // and rolls as it stands.
    processor.randomRequest = false;
    if (! isOpen (Overlay::random))
        toggle (Overlay::random);
    if (auto* dock = randomDock())
        dock->apply();
}
} // namespace orlo::candel::ui
