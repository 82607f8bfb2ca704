/*
 * Finds the usable screen area for a window and derives the first window scale and pixel size from
 * it. Displays and mouse position are read through one shared replaceable source, which a scoped
 * object can swap out and put back. The component overload gathers these inputs and passes them to
 * the overload that works from its arguments alone.
 */
#include "editor/DisplayArea.h"
#include <cmath>
#include <limits>

namespace orlo::candel::ui
{
namespace
{
// Returned by reference so that ScopedDisplaySource can exchange the shared object itself.
DisplaySource& currentSource()
{
    static DisplaySource source = desktopDisplaySource();
    return source;
}

// Because best starts at -1, a rectangle overlapping nothing still yields the last display; only
// an empty list gives nullptr. The result points into the caller's vector.
const ScreenDisplay* displayForRect (juce::Rectangle<int> rect, const std::vector<ScreenDisplay>& displays)
{
    // As JUCE chooses: the largest overlap, the later display on a tie.
    long long best = -1;
    const ScreenDisplay* found = nullptr;
    for (const auto& d : displays)
    {
        const auto overlap = d.totalArea.getIntersection (rect);
        const auto area = (long long) overlap.getWidth() * overlap.getHeight();
        if (area >= best)
        {
            best = area;
            found = &d;
        }
    }
    return found;
}

const ScreenDisplay* displayForPoint (juce::Point<int> point, const std::vector<ScreenDisplay>& displays)
{
    auto nearest = std::numeric_limits<int>::max();
    const ScreenDisplay* found = nullptr;
    for (const auto& d : displays)
    {
        if (d.totalArea.contains (point))
            return &d;
        const auto distance = d.totalArea.getCentre().getDistanceFrom (point);
        if (distance <= nearest)
        {
            nearest = distance;
            found = &d;
        }
    }
    return found;
}
} // namespace

DisplaySource desktopDisplaySource()
{
    DisplaySource s;
    s.displays = [] {
        std::vector<ScreenDisplay> out;
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            out.push_back ({ d.totalArea, d.userArea, d.isMain });
        return out;
    };
    s.mousePosition = [] {
        return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    };
    return s;
}

ScopedDisplaySource::ScopedDisplaySource (DisplaySource replacement)
    : previous (std::exchange (currentSource(), std::move (replacement)))
{
}

// Each object restores the source it found, so nested replacements must end in reverse order of
// creation.
ScopedDisplaySource::~ScopedDisplaySource() { currentSource() = std::move (previous); }

juce::Rectangle<int> displayAreaFor (bool showing, juce::Rectangle<int> screenBounds, juce::Point<int> mouse,
                                     const std::vector<ScreenDisplay>& displays)
{
    const ScreenDisplay* d = showing ? displayForRect (screenBounds, displays) : nullptr;
    if (d == nullptr)
        d = displayForPoint (mouse, displays);
    if (d == nullptr)
        for (const auto& candidate : displays)
            if (candidate.isMain)
                d = &candidate;
    return d != nullptr ? d->userArea : juce::Rectangle<int>();
}

juce::Rectangle<int> displayAreaFor (const juce::Component& component)
{
    const auto& source = currentSource();
    // Either function may be unset; calling an empty std::function would throw, so defaults stand
    // in.
    const auto displays = source.displays ? source.displays() : std::vector<ScreenDisplay>();
    const bool showing = component.isShowing();
    return displayAreaFor (showing, showing ? component.getScreenBounds() : juce::Rectangle<int>(),
                           source.mousePosition ? source.mousePosition() : juce::Point<int>(), displays);
}

float firstWindowScale (double storedScale, juce::Rectangle<int> area, bool standalone)
{
    auto s = juce::jlimit (0.5f, 1.75f, (float) storedScale);
    if (area.getWidth() > 0 && area.getHeight() > 0)
    {
        // A stored 1.5 in a 1920 x 1040 area, as a plug-in: width allows 1904 / 1400 = 1.36,
        // height 890 / 864 = 1.03, so 1.03 is returned.
        const float margin = standalone ? 64.0f : 150.0f;
        const float fit = juce::jmin ((float) (area.getWidth() - 16) / 1400.0f, ((float) area.getHeight() - margin) / 864.0f);
        // The floor comes last, so a tiny area gives 0.5 even though the window then exceeds it.
        s = juce::jmax (juce::jmin (fit, s), 0.5f);
    }
    return s;
}

// At 0.6875 the width is 962.5 and becomes 962, the height 594.
juce::Point<int> windowSizeAt (float scale)
{
    // Nearest integer with ties to even, as the first size rounds.
    return { (int) std::nearbyint (1400.0 * (double) scale), (int) std::nearbyint (864.0 * (double) scale) };
}
} // namespace orlo::candel::ui
