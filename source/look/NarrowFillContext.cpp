#include "look/NarrowFillContext.h"

namespace orlo::candel::ui
{
void NarrowFillContext::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    // Only the rows are narrowed. The renderer clamps a crossing that falls outside the clip to the
    // clip's side, and a nearly level piece of an edge can cross far beyond the path's own bounds;
    // with the clip's full width those crossings land where they always did.
    const auto clip = target.getClipBounds();
    const auto rows = path.getBoundsTransformed (t).getSmallestIntegerContainer().expanded (0, 1);
    target.saveState();
    if (target.clipToRectangle ({ clip.getX(), rows.getY(), clip.getWidth(), rows.getHeight() }))
        target.fillPath (path, t);
    target.restoreState();
}
} // namespace orlo::candel::ui
