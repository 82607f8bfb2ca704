#pragma once

#include "look/LineCanvas.h"
#include "look/WindowColours.h"

#include <juce_graphics/juce_graphics.h>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace orlo::candel::ui
{
// The rose window's background scene: a sky down to the horizon, a half sun cut by slits, a
// mountain ridge in banded haze, a wireframe terrain whose bumps follow the sound and strands of
// light drifting through the sky, then the zone pictures, colour tears at loud onsets and
// scanlines. The sky and the ridge are cached as images keyed by what they depend on (the device
// size included); the terrain and strands are drawn into a floating-point line canvas, laid over
// them in one opaque frame that the target takes as a plain copy. The window's animation step moves the scene values and
// regenerates the geometry; painting only reads them, so the same values paint the same picture.
// Message thread; lives with the window's pane.
struct GlassCache
{
    struct Strand
    {
        int first = 0;
        int count = 0;
        float intensity = 0.0f;
        bool chroma = false;
    };

    // Scene values, moved by the animation step.
    float horizonFraction = 0.58f;
    float sunFraction = 0.24f;
    float glitch = 0.5f;
    float tear = 0.0f;
    float flash = 0.0f;
    float levelFollower = 0.0f;
    int freezeTicks = 0;
    int frameCounter = 0;
    std::uint64_t randomState = 7;
    std::array<float, 16> activity {};
    float sceneTime = 0.0f;
    float loudness = 0.0f;
    float sceneHeight = 0.0f;
    float horizonY = 0.0f;
    juce::Point<float> sunCentre;

    // Geometry of the last regeneration, in area coordinates.
    std::vector<Strand> strands;
    std::vector<juce::Point<float>> strandPoints;
    std::vector<std::vector<juce::Point<float>>> ridgelines;

    // Per canvas column: the highest ridgeline row, and the highest row drawn so far.
    std::vector<float> skyline, occlusion;
    LineCanvas canvas;
    // The scene below the pictures in device pixels, opaque: the sky, sun, ridge and the canvas.
    juce::Image frameImage;
    juce::Image skyImage, ridgeImage;
    // The ridge laid over the sky: the frame starts as a copy of it, and only where the sun shows is
    // the ridge laid again, over the sun.
    juce::Image landscapeImage;
    std::uint64_t skyKey = 0, ridgeKey = 0, landscapeKey = 0; // what each image was drawn from
    int skyBuilds = 0, ridgeBuilds = 0, landscapeBuilds = 0; // how often each image was drawn anew
    // The zone pictures while they stand still: premultiplied, transparent where they draw nothing,
    // with the runs of drawn pixels in each row, so laying them over the frame touches only what
    // they cover.
    struct Run
    {
        int y = 0, x = 0, count = 0;
    };
    juce::Image zonesImage;
    std::vector<Run> zonesRuns;
    std::uint64_t zonesKey = 0;
    int zonesBuilds = 0;
    // Per device row, how much of a scanline it covers (0 .. 255), for the last height and scale.
    std::vector<juce::uint8> scanlineAlpha;
    float scanlineScale = 0.0f, scanlineHeight = 0.0f;

    // Draws the whole scene into the area; the zone drawing runs over the terrain, in area
    // coordinates with (0, 0) at the area's top left. With a key the zone drawing is kept as a layer
    // and drawn again only when the key (what the zones showed) or the device size changes.
    void render (juce::Graphics&, juce::Rectangle<float> area, const WindowColours&,
                 const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& drawZones,
                 const std::uint64_t* zonesKey = nullptr);

    // The animation step asks for new geometry; it is made only when a frame is drawn, so a window
    // that does not repaint computes none.
    bool geometryDue = false;
    void regenerateIfDue (float w, float h);

    // The step's random numbers: a 48-bit linear congruential generator.
    std::uint32_t nextRandomWord() noexcept;
    float nextRandom() noexcept;

    // Makes the strands and the 24 ridgelines anew for an area of w × h.
    void regenerate (float w, float h);

    // The device pixel size for an area and a context scale (clamped to 1 .. 2).
    static float deviceScale (const juce::Graphics&) noexcept;

private:
    void makeSky (float w, float h, float scale, int pw, int ph, juce::Colour fg, juce::Colour bg);
    void makeRidge (float w, float h, float scale, int pw, int ph, juce::Colour fg, juce::Colour bg);
    void makeLandscape (float scale, int pw, int ph);
    void layScanlines (float h, float scale, int ph, bool lightBackground);
    void layRidge (juce::Graphics&, float scale) const;
    void layZones (int pw, int ph, float scale, const std::uint64_t& key,
                   const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& drawZones, float w, float h);
    // The sun's radius, and its upper half (empty while it has no size).
    float sunRadius() const noexcept;
    juce::Path sunHalf() const;
    void drawSun (juce::Graphics&, const juce::Path& half, juce::Colour sunColour, juce::Colour bg);
    // The silhouette into the frame, the strands and the terrain's lines into the canvas.
    void drawTerrain (juce::Graphics&, float w, float h, float scale, int pw, int ph, const WindowColours&,
                      juce::Colour fg, juce::Colour bg);
    void generateStrands (float w, float h);
    void generateRidgelines (float w, float h);

    int ridgeTop = 0; // the device row of the ridge image's top
    // The noise along each ridgeline, by the line's number modulo 32 (the 24 lines in view fit).
    std::array<std::array<float, 64>, 32> ridgeNoise {};
    std::array<int, 32> ridgeNoiseId = makeNoiseIds();
    static std::array<int, 32> makeNoiseIds() noexcept
    {
        std::array<int, 32> ids {};
        ids.fill (std::numeric_limits<int>::min());
        return ids;
    }
};

// The scene's hash and noise, shared by all its generation. Pure functions.
namespace scene
{
float windowHash (std::uint32_t n) noexcept;
std::uint32_t latticeKey (int x, int y, int z) noexcept;
float valueNoise (float x, float y, float z) noexcept;
// `octaves` of value noise from (x, y, z), the amplitude halving and the position moving on.
float fractal (float x, float y, float z, int octaves) noexcept;
// A pick from a few integer indices, in 0 .. 1.
float pick (std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0) noexcept;
} // namespace scene
} // namespace orlo::candel::ui
