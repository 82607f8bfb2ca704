#pragma once

#include "dsp/SliceTransport.h"
#include "dsp/VoiceEngine.h"

// Renders one slice of a block in steps: each call renders from where the slice has got to up to
// an index, in sub-blocks of at most 256 samples (voices, CLAUSTRO, ESPACIO, output stage).
class BlockRenderer
{
public:
    BlockRenderer (int& renderedTo, VoiceEngine& engine, const float* values, const SliceTransport& transport,
                   float* outL, float* outR) noexcept
        : renderedTo (renderedTo), engine (engine), values (values), transport (transport), outL (outL), outR (outR)
    {
    }

    void operator() (int end) noexcept;

    // What the effect modules learn of the voices for one sub-block: the sounding pitch classes,
    // the lowest held note and the note-ons since the last sub-block (whose count it takes).
    static BlockControl makeControl (VoiceEngine& engine, const SliceTransport& transport, int n) noexcept;

private:
    void renderSubBlock (int n) noexcept;

    int& renderedTo;
    VoiceEngine& engine;
    const float* values;
    const SliceTransport& transport;
    float* outL;
    float* outR;
};
