#pragma once

#include "dsp/VoiceEngine.h"
#include "dsp/Xorshift.h"

// The ZOV layer of a voice: five models sharing the voice's unison sub-voices, fundamental, drifts
// and stereo law. CORO, the formant voice, has its own file.
namespace zov
{
enum Model : int { coro = 0, organo = 1, cristal = 2, aliento = 3, halo = 4 };

// What one render call of a voice reads of the block's values, worked out once.
struct Frame
{
    int model = 0;
    int voices = 1;            // N, at least 1
    float form = 0.0f;         // clamped to 0..1
    float spread = 0.0f;
    float breath = 0.0f;
    float motion = 0.0f;
    float width = 0.0f;
    int octave = 0;
    float sampleRate = 48000.0f;
    float ts = 1.0f / 48000.0f;
    float pitchBend = 0.0f;
    float gain = 0.0f;         // the model's output scale over the sounding sub-voices
    float clickDecay = 1.0f;   // ORGANO key click, per sample
    float alientoQ = 2.5f;
    float noiseGain = 1.0f;    // the voice's white noise, scaled to keep its power per hertz at any rate
    const float* table = nullptr;
};

void makeFrame (const VoiceEngine& engine, const float* values, Frame& frame) noexcept;

// Caches the fundamental, the sub-voice increments and the per-partial gains; run at the start of
// each render call and after every control tick, since nothing it reads moves in between.
void refreshCache (Voice& voice, const Frame& frame) noexcept;
// 440 Hz times 2^(semis / 12), in double; the voice keeps its last answer (see ZovCache).
double pitchHz (Voice& voice, double semis) noexcept;

// The model's filter coefficients at the control tick, from the update's fundamental.
void setModelFilters (const VoiceEngine& engine, Voice& voice, const float* values, double f0) noexcept;

// Writes count samples (at most 32: one stretch between control ticks) of the layer into l and r.
void render (VoiceEngine& engine, Voice& voice, const Frame& frame, float* l, float* r, int count) noexcept;

// The pieces shared by the models.
inline float clamp (float v, float a, float b) noexcept { return v < a ? a : (v > b ? b : v); }

// Uniform in [-1, 1) from a voice's own noise state.
inline float noise (std::uint32_t& state) noexcept
{
    return (float) (xorshift32 (state) >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

inline void panGains (float p, float& gl, float& gr) noexcept
{
    p = clamp (p, -1.0f, 1.0f);
    gl = std::sqrt ((1.0f - p) * 0.5f);
    gr = std::sqrt ((1.0f + p) * 0.5f);
}

inline void advance (float& phase, float inc) noexcept
{
    phase += inc;
    if (phase >= 1.0f)
        phase -= (float) (int) phase;
}

// CORO, the formant voice.
void setCoroFilters (const VoiceEngine& engine, Voice& voice, const float* values, double f0) noexcept;
// Works out the pulse size of each sounding sub-voice after the increments change.
void refreshCoroCache (Voice& voice, int n) noexcept;
void coroRender (VoiceEngine& engine, Voice& voice, const Frame& frame, float* l, float* r, int count) noexcept;
} // namespace zov
