#pragma once

#include <juce_graphics/juce_graphics.h>
#include <optional>

// The rose window's geometry and drag laws as plain functions of numbers: where each of the sixteen
// touch zones lies, where the petals are and which note each plays, where the sun stands, and how a
// drag moves a zone's values. The zones, the window's own mouse handling and the painting all read
// these, so what is drawn, what is hit and what a test checks cannot drift apart. No state; any
// thread.
namespace orlo::candel::ui
{
// The picture's size and the two scene values the zones follow. Points are relative to the top
// left of the picture.
struct WindowGeometry
{
    float w = 0.0f, h = 0.0f;
    float horizonFraction = 0.58f;
    juce::Point<float> sun;

    float cx() const noexcept { return 0.4f * w; }
    float cy() const noexcept { return 0.38f * h; }
    float radius() const noexcept { return 0.31f * h; }
    float horizon() const noexcept { return horizonFraction * h; }
    float distanceFromCentre (juce::Point<float> p) const noexcept { return p.getDistanceFrom ({ cx(), cy() }); }
};

// The zones in hit order: the first whose region holds a point takes it.
enum ZoneRow : int
{
    sunZone = 0, petalsZone, roseZone, lipsZone, candleZone, towerZone, archZone, domeZone, mistZone,
    latticeZone, frameZone, motesZone, echoesZone, harpZone, shaftsZone, skyZone, numZoneRows
};

// Whether a point lies in a zone's own region (area-relative; the area bounds are checked apart).
bool zoneRegionContains (int row, juce::Point<float> p, const WindowGeometry& g) noexcept;

// Whether a point lies inside the picture: x from 0 inclusive to w exclusive, likewise y.
bool insidePicture (juce::Point<float> p, const WindowGeometry& g) noexcept;

// The first zone row whose region holds the point, or -1 outside the picture.
int zoneRowAt (juce::Point<float> p, const WindowGeometry& g) noexcept;

// A petal under a point: its sector clockwise from the top, its pitch class on the circle of
// fifths and the note its band plays (heart side low, rim high).
struct PetalHit
{
    int sector = 0;
    int pitchClass = 0;
    int note = 0;
};
std::optional<PetalHit> petalAt (juce::Point<float> p, float w, float h) noexcept;
bool onHeart (juce::Point<float> p, float w, float h) noexcept;

// The pitch class of sector k: 7 k mod 12.
constexpr int pitchClassOfSector (int k) noexcept { return (7 * k) % 12; }

// Where the sun stands for a LIGHT value (Hz): at the bottom of its track at 300 Hz, 0.62 H higher
// at 18000 Hz, on a logarithmic scale.
float sunTrackFraction (float light) noexcept;
juce::Point<float> sunPositionFor (float light, float w, float h, float horizonFraction) noexcept;

// Drag laws: start value and offset (dy negative moving up) to a plain value, clamped to the range.
namespace laws
{
float light (float start, float dy, float horizonHeight) noexcept;
float depth (float start, float dy, float h) noexcept;
float tint (float start, float dx, float w) noexcept;
float spaceMix (float start, float dy, float h) noexcept;
float spaceDecay (float start, float dx, float w) noexcept;
float attack (float start, float dy, float h) noexcept;
// A module zone, in the parameter's normalised range: up/down moves over fraction × h, sideways
// over fraction × w.
float upDown (float normalisedStart, float dy, float fraction, float h) noexcept;
float sideways (float normalisedStart, float dx, float fraction, float w) noexcept;
} // namespace laws
} // namespace orlo::candel::ui
