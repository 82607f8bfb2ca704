#include "views/AnimaPane.h"
#include "views/FrameStep.h"
#include "processor/OrloCandelProcessor.h"

#include <cmath>

// The window's animation step: glows that follow the sound, the scene clock, the onset flicker
// and the regeneration of the strands and terrain.
namespace orlo::candel::ui
{
bool AnimaPane::advance (const MeterSnapshot& m)
{
    return advanceAt (m, juce::Time::getMillisecondCounterHiRes());
}

bool AnimaPane::advanceAt (const MeterSnapshot& m, double nowMs)
{
    const bool busy = moveOn (m, nowMs);
    glass.regenerateIfDue (area.getWidth(), area.getHeight());
    return busy;
}

bool AnimaPane::moveOn (const MeterSnapshot& m, double nowMs)
{
    // A long pause (a hidden window, a stalled host) moves the scene by a tenth of a second at most.
    const float dt = lastStepMs == 0.0 ? 1.0f / 30.0f : (float) juce::jlimit (0.0, 0.1, (nowMs - lastStepMs) / 1000.0);
    lastStepMs = nowMs;
    meters = finiteMeters (m);

    bool glowMoved = false;
    for (size_t i = 0; i < 12; ++i)
    {
        const float target = juce::jlimit (0.0f, 1.0f, meters.pitchClassLevels[i]);
        const float rate = target > pitchGlow[i] ? 6.0f : 3.0f;
        const float step = std::min (1.0f, rate * dt) * (target - pitchGlow[i]);
        pitchGlow[i] += step;
        glowMoved = glowMoved || std::abs (step) > 0.001f;
    }
    voiceGlow += std::min (1.0f, 5.0f * dt) * (juce::jlimit (0.0f, 1.0f, 3.0f * meters.voiceVozLevel) - voiceGlow);
    holdGlow += std::min (1.0f, 5.0f * dt) * ((meters.holdState ? 1.0f : 0.0f) - holdGlow);
    sceneClock += dt;
    for (auto& p : petalGlow)
        p = std::max (0.0f, p - 2.5f * dt);

    const bool busy = windowBusy (glowMoved);
    moveScene (dt);
    return busy;
}

bool AnimaPane::frameStep (const MeterSnapshot& m, bool showing, double nowMs)
{
    if (! showing)
    {
        // Nobody sees the window: nothing moves, nothing is made, until it is seen again (the first
        // step then moves a tenth of a second at most).
        frameDt = 0.0f;
        lastFrameMs = nowMs;
        return false;
    }
    const bool moving = moveOn (m, nowMs);
    glass.sunCentre = sunPosition();
    const bool deciphering = ! decipher.getRuns().empty() && nowMs < decipher.getEndTime();
    // A still window draws one frame for every change of what its pictures show.
    const auto key = pictureKey();
    const bool changed = key != shownPictureKey;
    shownPictureKey = key;
    const bool busy = moving || touch.active != nullptr || deciphering || changed;

    const auto step = frameStepFor (animaRate, frameCount, busy, lastFrameMs, nowMs, showing);
    frameDt = step.dt;
    lastFrameMs = nowMs;
    ++frameCount;
    frameClock += step.clockDt;
    if (step.repaint)
        glass.regenerateIfDue (area.getWidth(), area.getHeight());
    return step.repaint;
}

bool AnimaPane::windowBusy (bool glowMoved) const
{
    auto on = [this] (int index) { return processor.rawValues[(size_t) index]->load() >= 0.5f; };
    const auto& level = meters.moduleLevels;
    for (int i = 0; i < 12; ++i)
        if (level[(size_t) i] > 0.002f || petalGlow[(size_t) i] > 0.0f)
            return true;
    if (glowMoved || on (pid::cortejoOn) || on (pid::ascensionOn) || level[12] > 0.002f)
        return true;
    for (int index : { (int) pid::susurroOn, (int) pid::respiroOn, (int) pid::veladoraOn, (int) pid::bocaOn, (int) pid::mantoOn })
        if (on (index))
            return true;
    if (level[16] > 0.002f)
        return true;
    return std::any_of (heldNotes.begin(), heldNotes.end(), [] (int n) { return n >= 0; });
}

void AnimaPane::moveScene (float dt)
{
    auto& c = glass;
    const float d = juce::jlimit (0.0f, 0.2f, dt);
    const float w = area.getWidth(), h = area.getHeight();

    for (size_t i = 0; i < 16; ++i)
    {
        const float a = juce::jlimit (0.0f, 1.0f, 0.25f * pitchGlow[i % 12] + 0.03f);
        const float rate = a > c.activity[i] ? 12.0f : 2.5f;
        c.activity[i] += std::min (1.0f, rate * d) * (a - c.activity[i]);
    }
    c.horizonFraction = 0.86f;
    c.sunFraction = 0.09f;
    c.glitch = 0.03f;
    c.sceneTime += d;
    float p = std::min (1.0f, 1.2f * meters.outputLevel);
    c.loudness += std::min (1.0f, 4.0f * d) * (juce::jlimit (0.0f, 1.0f, 0.5f * meters.outputLevel + 0.12f) - c.loudness);
    c.sceneHeight = h;
    c.horizonY = std::round (0.86f * h);
    c.frameCounter += 1;

    // A loud onset tears the picture a little and now and then flashes it.
    p = std::max (0.0f, p);
    if (c.frameCounter > 2)
    {
        if (p > 1.9f * c.levelFollower + 0.06f)
        {
            const float k = 0.5f * p + 0.5f;
            c.tear = std::max (c.tear, 0.048f * k);
            if (0.0075f * k > c.nextRandom())
                c.flash = 1.0f;
        }
    }
    else
    {
        c.levelFollower = p;
    }
    const float e = d > 0.0f ? std::min (d, 0.2f) : 1.0f / 30.0f;
    c.levelFollower += std::min (1.0f, 3.0f * e) * (p - c.levelFollower);
    c.tear = std::max (0.0f, c.tear - 2.5f * e);
    c.flash = std::max (0.0f, c.flash - 12.0f * e);

    // Now and then the strands and the terrain hold still for a few steps.
    bool skip = false;
    if (c.freezeTicks < 1)
    {
        if (juce::jlimit (0.0f, 1.5f, c.tear + 0.0024f) * 0.05f > c.nextRandom())
            c.freezeTicks = 2 + (int) ((std::uint64_t) c.nextRandomWord() * 5u / 4294967296ull);
    }
    else
    {
        c.freezeTicks -= 1;
        skip = ! c.strands.empty();
    }
    if (! skip && w >= 4.0f && h >= 4.0f)
        c.geometryDue = true;
}
} // namespace orlo::candel::ui
