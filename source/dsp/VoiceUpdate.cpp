/*
 * Moves a voice's slow random wander on by one control tick, then refreshes its filters. Timers
 * pick new targets, one-pole glides follow them, and the pitch they give is worked out last, so
 * the model filters get this tick's drift.
 */
#include "dsp/VoiceEngine.h"
#include "dsp/VoiceFilters.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <cmath>

void updateVoice (VoiceEngine& engine, Voice& v, const float* values) noexcept
{
    const double dt = 32.0 / engine.sampleRate;
    const float drift = values[pid::drift];
    const float motion = values[pid::motion];

    v.driftTimer -= (float) dt;
    if (v.driftTimer <= 0.0f)
    {
        v.driftTimer = 1.5f + 3.5f * engine.draw();
        v.driftTarget = (2.0f * engine.draw() - 1.0f) * 9.0f * drift;
        v.wobbleTarget = 1.0f + (2.0f * engine.draw() - 1.0f) * 0.22f * drift;
        v.panDriftTarget = (2.0f * engine.draw() - 1.0f) * 0.45f * drift;
    }

    // The step comes from elapsed time, so the 1.8 s glide holds at any sample rate: at 48 kHz dt
    // is 0.667 ms and c1 about 0.00037.
    const float c1 = (float) (1.0 - std::exp (-dt / 1.8));
    v.driftCents += (v.driftTarget - v.driftCents) * c1;
    v.wobble += (v.wobbleTarget - v.wobble) * c1;
    v.panDrift += (v.panDriftTarget - v.panDrift) * c1;

    const float c2 = (float) (1.0 - std::exp (-dt / 1.1));
    const int n = std::min (std::max ((int) values[pid::voices], 1), 8);
    // Sub-voices past the count are not advanced here; they resume from their held state when
    // VOICES rises.
    for (int i = 0; i < n; ++i)
    {
        auto& s = v.subVoices[i];
        s.driftTimer -= (float) dt;
        if (s.driftTimer <= 0.0f)
        {
            s.driftTimer = 0.7f + 2.6f * engine.draw();
            s.driftTarget = (2.0f * engine.draw() - 1.0f) * 7.0f * motion;
            for (int j = 0; j < 12; ++j)
                s.partialAmpTarget[j] = zov::clamp (1.0f - engine.draw() * motion, 0.0f, 1.0f);
        }
        s.driftCents += (s.driftTarget - s.driftCents) * c2;
        for (int j = 0; j < 12; ++j)
            s.partialAmp[j] += (s.partialAmpTarget[j] - s.partialAmp[j]) * c2 * 0.5f;
    }

    // Semitones from MIDI note 69: note 81 with octave -1, no drift and no bend gives 0.
    const double semis = v.driftCents / 100.0 + (int) values[pid::octave] * 12.0 + (double) engine.pitchBend + v.note - 69.0;
    const double f0 = zov::pitchHz (v, semis);

    zov::setModelFilters (engine, v, values, f0);
    voicefilter::setGlass (engine, v, values);
    if (values[pid::celosiaOn] >= 0.5f)
        voicefilter::setLattice (engine, v, values);
}
