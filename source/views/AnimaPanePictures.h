#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <vector>

// The numbers behind the rose window's zone pictures, as plain functions: how strongly each
// module's picture shows for its switch and values, the petals' colours and where a held note is
// marked. The drawing reads these, and tests check them without looking at pixels. Any thread.
namespace orlo::candel::ui::pictures
{
// A petal's colour for a pitch class and a brightness 0..1: TINT turns the hue, DEPTH saturates.
juce::Colour petalColour (int pitchClass, float brightness, float tint, float depth);

// Light shafts (ESPACIO): strength and length factor.
float shaftStrength (bool spaceOn, float spaceMix) noexcept;
float shaftLength (float spaceDecay) noexcept;

// Echoes (PEREGRINO): the strength of each echo drawn, nearest first; none while off.
std::vector<float> echoStrengths (bool on, float mix, float feedback, float echoLevel);

// Motes (ASCENSIÓN): how many are drawn and how fast they rise (negative: they fall).
int moteCount (bool on) noexcept;
float moteSpeed (float rise) noexcept;

// The candle (VELADORA): flame height and lean in pixels and the flame's alpha.
struct Flame
{
    float height, lean, alpha;
};
Flame candleFlame (bool on, float flame, float flameLevel) noexcept;

// The mist (MANTO): strength of its wavy lines.
float mistStrength (bool on, float mistLevel, float mix) noexcept;

// The bell's swing angle (CAMPANARIO): still while off.
float bellSwing (bool on, float bellLevel, float sceneClock) noexcept;

// The arch's breath (RESPIRO).
float breath (bool on, float breathLevel, float depth) noexcept;

// Where along a petal (0 the heart side, 1 the tip) the mark of a held note stands: -1 for none.
float heldMarkFraction (int note) noexcept;

// The on switches of the modules the window pictures.
const std::vector<int>& pictureSwitches();

// Colour c at alpha a (0..1, rounded to a byte).
juce::Colour at (juce::Colour c, float a) noexcept;
} // namespace orlo::candel::ui::pictures
