#pragma once

#include <cstdint>

// What the renderer hands every effect module at the start of a sub-block.
struct BlockControl
{
    int n = 0;                       // sub-block length, 1..256
    float pitchClassLevel[12] {};    // largest envelope level per pitch class among sounding voices
    int lowestHeldNote = -1;         // lowest sounding note, -1 when none
    int noteOnCount = 0;             // note-ons since the previous sub-block
    float lastVelocity = 0.8f;       // velocity / 127 of the latest note-on
    double tempo = 120.0;
    int numerator = 4;
};
