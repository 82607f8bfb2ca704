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

private:
    void renderSubBlock (int n) noexcept;

    int& renderedTo;
    VoiceEngine& engine;
    const float* values;
    const SliceTransport& transport;
    float* outL;
    float* outR;
};
