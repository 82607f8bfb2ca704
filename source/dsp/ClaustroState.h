#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/BellTower.h"
#include "dsp/effects/BreathFilter.h"
#include "dsp/effects/CandleFlicker.h"
#include "dsp/effects/EffectCommon.h"
#include "dsp/effects/EndlessRise.h"
#include "dsp/effects/Ensemble.h"
#include "dsp/effects/SpectralVeil.h"
#include "dsp/effects/StringBank.h"
#include "dsp/effects/VowelMouth.h"
#include "dsp/effects/WanderingEcho.h"
#include "dsp/effects/WhisperGallery.h"

// The CLAUSTRO chain: the ten modules with their shared context (rate, noise, mix smoothing and the
// module values the window shows), run in place on the mix bus in a fixed order.
struct ClaustroState
{
    ClaustroContext context;

    StringBank strings;        // EOLICA
    Ensemble ensemble;         // CORTEJO
    EndlessRise rise;          // ASCENSION
    WanderingEcho echo;        // PEREGRINO
    VowelMouth mouth;          // BOCA
    BellTower bells;           // CAMPANARIO
    SpectralVeil veil;         // MANTO
    WhisperGallery gallery;    // SUSURRO
    BreathFilter breath;       // RESPIRO
    CandleFlicker candle;      // VELADORA

    // Sizes every ring for the rate and sets the mix smoothing; prepare time only.
    void prepare (double sampleRate, int maxBlock);
    // Clears every module; the shared noise keeps running.
    void reset();
    void process (const float* values, const BlockControl& control, float* left, float* right, int n) noexcept;

    const float* moduleLevels() const noexcept { return context.moduleLevels; }
};
