/*
 * Draws one frame: paint() hands the zone drawing to the glass renderer, then lays the text badges
 * from badges() on top. The zone pictures may be kept between frames only while nothing in them
 * follows the scene's clock; pictureKey() then tells whether a kept layer still matches. A value
 * that drawZones() starts to read has to enter that key, and a picture that starts to move by the
 * clock has to enter picturesFollowClock().
 */
#include "views/AnimaPane.h"
#include "look/Fonts.h"
#include "look/Skin.h"
#include "look/KeyHash.h"

// The window's picture and the badges laid over it.
namespace orlo::candel::ui
{
// The scene clock is left out on purpose: hashed here, it would change the key whenever it moves
// and no layer could be kept.
std::uint64_t AnimaPane::pictureKey() const
{
    KeyHash k;
    for (int i = 0; i < numParams; ++i)
        k.add (liveValue (i));
    k.add (meters.moduleLevels);
    k.add (meters.pitchClassLevels);
    k.add (meters.outputLevel);
    k.add (meters.holdState);
    k.add (meters.hasSample);
    k.add (pitchGlow);
    k.add (petalGlow);
    k.add (heldNotes);
    k.add (voiceGlow);
    k.add (holdGlow);
    k.add (area.getWidth());
    k.add (area.getHeight());
    k.add (glass.horizonFraction);
    k.add (orlo::candel::currentSkin);
    return k.value;
}

bool AnimaPane::picturesFollowClock() const
{
    // The pictures that move by the scene's clock alone, while their module plays or is on.
    auto on = [this] (int index) { return liveValue (index) >= 0.5f; };
    const auto& level = meters.moduleLevels;
    // The strings sway by their own level times the clock, so a harp that is on but silent still
    // counts as standing. The bell follows the same rule with level 16.
    const bool stringsSound = on (pid::eolicaOn) && std::any_of (level.begin(), level.begin() + 12, [] (float v) { return v != 0.0f; });
    return stringsSound || on (pid::peregrinoOn) || on (pid::mantoOn) || (on (pid::campanarioOn) && level[16] != 0.0f)
           || on (pid::cortejoOn) || on (pid::ascensionOn);
}

std::vector<AnimaPane::Badge> AnimaPane::badges (double nowMs) const
{
    const float w = area.getWidth(), h = area.getHeight();
    std::vector<Badge> out;
    auto add = [&out] (Badge::Kind kind, const juce::String& text, float x, float baseline, bool large, bool right,
                       bool contrast)
    {
        if (text.isNotEmpty())
            out.push_back ({ kind, text, x, baseline, large, right, contrast });
    };
    add (Badge::caption, caption ? caption() : juce::String(), 12.0f, 18.0f, false, false, false);
    add (Badge::clock, windowClockText (frameClock), 12.0f, h - 8.0f, false, false, true);
    // Readout and hint share the bottom right corner, so the hint shows only while there is no
    // readout text.
    const auto readout = readoutBadgeText (nowMs);
    if (readout.isNotEmpty())
        add (Badge::readout, readout, w - 12.0f, h - 8.0f, true, true, false);
    else
        add (Badge::hint, hintBadgeText(), w - 12.0f, h - 8.0f, false, true, true);
    if (meters.holdState)
        add (Badge::hold, "HOLD", w - 12.0f, 20.0f, true, true, false);
    return out;
}

void AnimaPane::paint (juce::Graphics& g)
{
    ++paints;
    const float w = area.getWidth(), h = area.getHeight();
    if (! (w > 0.0f && h > 0.0f))
        return;
    colours = WindowColours::fromPalette (orlo::candel::currentPalette());
    // Standing pictures are kept as a layer; moving ones are drawn every frame.
    const std::uint64_t zonesKey = pictureKey();
    glass.render (g, area, colours, [this] (juce::Graphics& gz, juce::Rectangle<float> r) { drawZones (gz, r); },
                  picturesFollowClock() ? nullptr : &zonesKey);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setOrigin (area.getPosition().toInt());
    const auto small = orlo::candel::makeMonoFont (10.0f, 0.04f);
    const auto large = orlo::candel::skinFont (13.0f);
    float clockRight = 0.0f;
    // The clock has to come before the readout or hint in the list, because clockRight is taken
    // from its plate.
    for (const auto& b : badges (juce::Time::getMillisecondCounterHiRes()))
    {
        // The readout and the hint share the bottom line with the clock and give way to it.
        const bool besideClock = b.kind == Badge::readout || b.kind == Badge::hint;
        // With a width of 600 and a clock plate ending at 90, the room is 588 - 90 - 12 = 486. It
        // never drops below 1, which keeps it apart from the 0 given to the other badges.
        const float room = besideClock ? std::max (1.0f, b.x - clockRight - 12.0f) : 0.0f;
        const auto plate = drawBadge (g, b.text, b.x, b.baseline, b.large ? large : small, colours, b.alignRight,
                                      b.contrastTest, ! b.large, room);
        if (b.kind == Badge::clock)
            clockRight = plate.getRight();
    }
}
} // namespace orlo::candel::ui
