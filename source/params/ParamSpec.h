#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <vector>

// The instrument's parameter vocabulary: one record per parameter, in a fixed order that is the
// exchange form of the whole program (presets, shores, voyages, the pad, RANDOM, RESET, MIDI learn).

enum class ParamKind : int { Float = 0, Int = 1, Bool = 2, Choice = 3 };

struct ParamSpec
{
    juce::String id;
    juce::String name;
    juce::String unit;
    ParamKind kind = ParamKind::Float;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float centre = 0.0f;
    juce::StringArray choices;

    // Skew of the 0..1 mapping: only a float whose centre lies strictly inside its range is skewed.
    float skew() const noexcept;
    float normalise (float plain) const noexcept;
    float denormalise (float position) const noexcept;
    bool isDiscrete() const noexcept { return kind != ParamKind::Float; }
};

constexpr int numParams = 118;
constexpr int numPadAxes = 4;
constexpr int numHostParams = numParams + numPadAxes;

using ValueArray = std::array<float, numParams>;

const std::vector<ParamSpec>& paramSpecs();
ValueArray paramDefaults();
juce::StringArray lfoTargetNames();
juce::String moduleOfParam (int index);

// Index of an identifier in the table, or -1.
int paramIndexOf (const juce::String& id);

struct LfoTarget
{
    const char* name;
    int parameter;
};

constexpr int numLfoTargets = 32;
extern const LfoTarget lfoTargets[numLfoTargets];

ParamSpec makeFloat (const char* id, const char* name, float minimum, float maximum, float def,
                     const char* unit, float centre);
ParamSpec makeInt (const char* id, const char* name, int minimum, int maximum, int def, const char* unit);
ParamSpec makeChoice (const char* id, const char* name, const juce::StringArray& choices, int def);
ParamSpec makeBool (const char* id, const char* name, bool on);

// Parameter indices that code refers to by name.
namespace pid
{
enum : int
{
    zovOn = 0, model, form, voices, spread, breath, motion, octave,
    vozOn = 8, vozMode, start, length, scan, grain, smear, density, xfade, root, vozTune,
    glassOn = 19, tint, depth, light, bloom, lowCut,
    attack = 25, decay, sustain, release, velocity, drift, width,
    spaceOn = 32, spaceType, spaceSize, spaceDecay, spacePre, spaceMix,
    zovLevel = 38, vozLevel, output, hold,
    vaivenOn = 42, vaivenPos, vaivenRoute, vaivenTide, vaivenTideRate, vaivenTideShape, vaivenCrossing,
    tempo = 49, vaivenPad, vaivenPadX, vaivenPadY, mixLock,
    lfo1On = 54, lfo1Wave, lfo1Rate, lfo1Target, lfo1Depth,
    lfo2On = 59, lfo2Wave, lfo2Rate, lfo2Target, lfo2Depth,
    lfo3On = 64, lfo3Wave, lfo3Rate, lfo3Target, lfo3Depth,
    eolicaOn = 69, eolicaRing, eolicaBright, eolicaMix,
    cortejoOn = 73, cortejoDepth, cortejoRate, cortejoMix,
    ascensionOn = 77, ascensionRise, ascensionHeight, ascensionMix,
    peregrinoOn = 81, peregrinoTime, peregrinoFeedback, peregrinoWalk, peregrinoMix,
    mantoOn = 86, mantoBlur, mantoShimmer, mantoMix,
    susurroOn = 90, susurroDome, susurroTurn, susurroMix,
    campanarioOn = 94, campanarioToll, campanarioBronze, campanarioMix,
    respiroOn = 98, respiroPace, respiroDepth, respiroOpen,
    bocaOn = 102, bocaVowel, bocaMove, bocaMix,
    veladoraOn = 106, veladoraFlame, veladoraDraft, veladoraGlow,
    celosiaOn = 110, celosiaType, celosiaCutoff, celosiaRes, celosiaEnv, celosiaAttack, celosiaRelease, celosiaKey,
    padX = 118, padY, padZ, padW
};
} // namespace pid
