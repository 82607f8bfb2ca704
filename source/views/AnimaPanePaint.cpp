#include "views/AnimaPane.h"
#include "look/Fonts.h"
#include "look/Skin.h"

// The window's picture and the badges laid over it.
namespace orlo::candel::ui
{
void AnimaPane::paint (juce::Graphics& g)
{
    const float w = area.getWidth(), h = area.getHeight();
    if (! (w > 0.0f && h > 0.0f))
        return;
    colours = WindowColours::fromPalette (orlo::candel::currentPalette());
    glass.render (g, area, colours, [this] (juce::Graphics& gz, juce::Rectangle<float> r) { drawZones (gz, r); });

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setOrigin (area.getPosition().toInt());
    const auto small = orlo::candel::makeMonoFont (10.0f, 0.04f);
    const auto large = orlo::candel::skinFont (13.0f);
    const double now = juce::Time::getMillisecondCounterHiRes();
    const auto readout = readoutBadgeText (now);

    drawBadge (g, caption ? caption() : juce::String(), 12.0f, 18.0f, small, colours, false, false, true);
    drawBadge (g, windowClockText (frameClock), 12.0f, h - 8.0f, small, colours, false, true, true);
    if (readout.isNotEmpty())
        drawBadge (g, readout, w - 12.0f, h - 8.0f, large, colours, true, false, false);
    else
        drawBadge (g, hintBadgeText(), w - 12.0f, h - 8.0f, small, colours, true, true, true);
    if (meters.hold)
        drawBadge (g, "HOLD", w - 12.0f, 20.0f, large, colours, true, false, false);
}
} // namespace orlo::candel::ui
