/*
 * Shows the processor's editor inside an X11 window supplied by the host and keeps the sizes of
 * both in step. guiCreate makes the editor, guiSetParent embeds it and guiDestroy takes it down;
 * the calls between them fail or do nothing while there is no editor. The editor works in logical
 * units and the host in units multiplied by guiScale, so sizes are converted at this border. The
 * resizingFromHost flag marks changes that come from the host, so that they are not sent back as
 * resize requests.
 */
#include "clap/ClapAdapter.h"

#include <cmath>
#include <cstring>

namespace orlo::clap
{
namespace
{
bool isX11 (const char* api) { return api != nullptr && std::strcmp (api, windowApiX11) == 0; }

// The scale JUCE already applies to its windows on this display; the host's scale is what remains.
double platformScale()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale > 0.0 ? display->scale : 1.0;
    return 1.0;
}

// Logical to host units: 400 at scale 1.5 is 600. The floor of 1 avoids an empty size, which X11
// does not allow for a window.
std::uint32_t toHost (int logical, double scale) { return (std::uint32_t) juce::jmax (1, juce::roundToInt (logical * scale)); }
} // namespace

bool Adapter::guiCreate (const char* api, bool isFloating)
{
    if (! isX11 (api) || isFloating || processor == nullptr || ! processor->hasEditor())
        return false;
    // A second create keeps the open editor and succeeds.
    if (editor != nullptr)
        return true;
    // The unique_ptr takes ownership; the processor keeps just a reference to its active editor.
    editor.reset (processor->createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    editor->addComponentListener (this);
    return true;
}

void Adapter::guiDestroy()
{
    if (editor == nullptr)
        return;
    // Detached first, so that hiding and removing the editor cannot call back into this object. It
    // leaves the desktop while still whole, before it is deleted.
    editor->removeComponentListener (this);
    editor->setVisible (false);
    if (editor->isOnDesktop())
        editor->removeFromDesktop();
    editor.reset();
}

bool Adapter::guiSetScale (double scale)
{
    // Zero, negative, infinite or NaN scales are refused, because sizes are later divided by
    // guiScale.
    if (editor == nullptr || ! std::isfinite (scale) || scale <= 0.0)
        return false;
    guiScale = scale;
    const juce::ScopedValueSetter<bool> fromHost (resizingFromHost, true);
    // JUCE multiplies by the display's scale itself, so that part is divided out: a host scale of
    // 2 on a display at 2 gives a factor of 1, and on a display at 1 gives 2.
    editor->setScaleFactor ((float) (scale / platformScale()));
    return true;
}

bool Adapter::guiGetSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr)
        return false;
    width = toHost (editor->getWidth(), guiScale);
    height = toHost (editor->getHeight(), guiScale);
    return true;
}

bool Adapter::guiCanResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool Adapter::guiResizeHints (GuiResizeHints& hints) const
{
    if (editor == nullptr)
        return false;
    hints = {};
    hints.canResizeHorizontally = hints.canResizeVertically = editor->isResizable();
    if (auto* c = editor->getConstrainer())
    {
        const double ratio = c->getFixedAspectRatio();
        if (ratio > 0.0)
        {
            hints.preserveAspectRatio = true;
            // The host wants whole numbers, so the ratio is given in thousandths: 1.6 becomes 1600
            // to 1000.
            hints.aspectRatioWidth = (std::uint32_t) juce::jmax (1, juce::roundToInt (ratio * 1000.0));
            hints.aspectRatioHeight = 1000;
        }
    }
    return true;
}

// Turns a size wished for by the host into one the editor accepts, in logical units. Callers must
// have checked that there is an editor. One that cannot be resized answers with its present size.
juce::Rectangle<int> Adapter::constrainedLogicalSize (std::uint32_t width, std::uint32_t height) const
{
    const auto current = editor->getLocalBounds();
    if (! editor->isResizable())
        return current;
    juce::Rectangle<int> wanted (juce::jmax (1, juce::roundToInt (width / guiScale)),
                                 juce::jmax (1, juce::roundToInt (height / guiScale)));
    // The flags say that the bottom and right edges move, so the top left corner stays put. The
    // wide limits leave the constrainer's own rules to decide.
    if (auto* c = editor->getConstrainer())
        c->checkBounds (wanted, current, juce::Rectangle<int> (0, 0, 1 << 15, 1 << 15), false, false, true, true);
    return wanted;
}

bool Adapter::guiAdjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr)
        return false;
    // Answers without touching the editor. Rounding can shift the result: at scale 3 a width of
    // 800 becomes 267 logical and comes back as 801.
    const auto r = constrainedLogicalSize (width, height);
    width = toHost (r.getWidth(), guiScale);
    height = toHost (r.getHeight(), guiScale);
    return true;
}

bool Adapter::guiSetSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr)
        return false;
    // Uses the same calculation as guiAdjustSize, so both follow the same limits.
    const auto r = constrainedLogicalSize (width, height);
    const juce::ScopedValueSetter<bool> fromHost (resizingFromHost, true);
    editor->setSize (r.getWidth(), r.getHeight());
    return true;
}

bool Adapter::guiSetParent (const Window& window)
{
    // A window id of 0 is no window in X11, so there would be nothing to embed into.
    if (editor == nullptr || ! isX11 (window.api) || window.x11 == 0)
        return false;
    // Embedded the way JUCE's VST3 wrapper embeds it on Linux: a child of the host's X11 window.
    editor->addToDesktop (0, reinterpret_cast<void*> ((juce::pointer_sized_uint) window.x11));
    editor->setVisible (true);
    return true;
}

bool Adapter::guiShow (bool visible)
{
    if (editor == nullptr)
        return false;
    editor->setVisible (visible);
    return true;
}

void Adapter::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // The editor changed its own size (its zoom menu, a corner drag): ask the host to follow.
    if (! wasResized || resizingFromHost || &c != editor.get() || hostGui == nullptr || hostGui->requestResize == nullptr)
        return;
    // Sent in host units, like the sizes from guiGetSize.
    hostGui->requestResize (&host, toHost (c.getWidth(), guiScale), toHost (c.getHeight(), guiScale));
}

//==============================================================================
const PluginGui Adapter::guiExtension {
    [] (const Plugin*, const char* api, bool isFloating) { return isX11 (api) && ! isFloating; },
    [] (const Plugin*, const char** api, bool* isFloating)
    {
        // Names the one combination guiCreate accepts: X11, embedded.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = windowApiX11;
        *isFloating = false;
        return true;
    },
    [] (const Plugin* p, const char* api, bool isFloating) { return of (p).guiCreate (api, isFloating); },
    [] (const Plugin* p) { of (p).guiDestroy(); },
    [] (const Plugin* p, double scale) { return of (p).guiSetScale (scale); },
    [] (const Plugin* p, std::uint32_t* w, std::uint32_t* h) { return w != nullptr && h != nullptr && of (p).guiGetSize (*w, *h); },
    [] (const Plugin* p) { return of (p).guiCanResize(); },
    [] (const Plugin* p, GuiResizeHints* hints) { return hints != nullptr && of (p).guiResizeHints (*hints); },
    [] (const Plugin* p, std::uint32_t* w, std::uint32_t* h) { return w != nullptr && h != nullptr && of (p).guiAdjustSize (*w, *h); },
    [] (const Plugin* p, std::uint32_t w, std::uint32_t h) { return of (p).guiSetSize (w, h); },
    [] (const Plugin* p, const Window* window) { return window != nullptr && of (p).guiSetParent (*window); },
    [] (const Plugin*, const Window*) { return false; },
    [] (const Plugin*, const char*) {},
    [] (const Plugin* p) { return of (p).guiShow (true); },
    [] (const Plugin* p) { return of (p).guiShow (false); }
};
} // namespace orlo::clap
