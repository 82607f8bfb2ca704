#pragma once

#include "params/ParamSpec.h"
#include <atomic>
#include <cstdint>

// The VAIVÉN morph: once per block it blends the live knobs with up to seven shores, along a line
// through the route or across a square whose corners are home and shores 1 to 3. The position is
// moved by the tide or glides toward the knobs at the CROSSING speed.
struct VaivenTransport
{
    bool isPlugin = false;
    bool hostPlaying = false;
    bool hasPpq = false;
    double ppq = 0.0;
    double bpm = 120.0;
    double hostSampleRate = 48000.0;
    int numSamples = 0;
};

class VaivenMorph
{
public:
    // Shore k (1..7) as a table of normalised values, or null when that shore is empty.
    using ShoreTables = const float* const*;

    // Rewrites `snapshot` (plain values in table order) with the blend when VAIVÉN is on; with it off
    // only follows the knobs. `crossing` holds each parameter's class: 0 stays, 1 morphs, 2 switches.
    void process (float* snapshot, const int* crossing, ShoreTables shores, const VaivenTransport& transport) noexcept;

    static double tideBeats (int rateIndex) noexcept;
    static double crossingBeats (int crossingIndex) noexcept;

    float linePos = 0.0f;
    float padPoint[2] { 0.0f, 0.0f };
    int dominantCorners[2] { 0, 1 };
    double tidePhase = 0.0;

    std::atomic<float> heardLinePosition { 0.0f };
    std::atomic<float> heardTidePhase { 0.0f };
    std::atomic<float> heardPadX { 0.0f };
    std::atomic<float> heardPadY { 0.0f };

private:
    void updateDominantCorners (const float weights[4]) noexcept;

    float liveNormalised[numParams] {};
    float morphResult[numParams] {};
};
