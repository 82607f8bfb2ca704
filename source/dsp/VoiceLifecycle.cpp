#include "dsp/ScalarReference.h"
#include "dsp/VoiceEngine.h"
#include "dsp/VoiceFilters.h"
#include "dsp/VozPlayer.h"
#include "dsp/ZovGenerator.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>

namespace
{
// The side a sub-voice pans to: alternating, and for an odd count mirrored about the centre, so
// that every pair of partners at -x and +x sits on opposite sides. The centre sub-voice of an odd
// count takes its side from its own spread draw, which its place (x = 0) leaves unused, so the
// centres of a chord's notes fall to both sides alike. Sub-voices past the count keep the
// alternation of the eight-voice layout.
float unisonSide (int i, int n, float r) noexcept
{
    auto alternate = [] (int k) { return (k % 2) == 0 ? 1.0f : -1.0f; };
    if (n % 2 == 0 || i >= n)
        return alternate (i);
    const int centre = (n - 1) / 2;
    if (i == centre)
        return r < 0.5f ? -1.0f : 1.0f;
    return i < centre ? alternate (i) : -alternate (n - 1 - i);
}
} // namespace

void startVoice (VoiceEngine& engine, Voice& v, const float* values, int note, float velocity) noexcept
{
    const auto previousNoise = v.noiseState;
    v = Voice();
    v.active = true;
    v.note = note;
    v.noteVelocity = velocity;
    v.keyDown = true;
    v.noiseState = previousNoise * 0x9e3779b1u + (std::uint32_t) note * 40503u + 1u;

    // The unison layout is drawn once per note. Sub-voices beyond the count sit where an
    // eight-voice layout would put them, so raising VOICES mid-note keeps them inside the spread.
    const int n = std::min (std::max ((int) values[pid::voices], 1), 8);
    for (int i = 0; i < 8; ++i)
    {
        auto& s = v.subVoices[i];
        const float r = engine.draw();
        if (n >= 2)
        {
            const float x = i < n ? 2.0f * (float) i / (float) (n - 1) - 1.0f
                                  : 2.0f * (float) i / 7.0f - 1.0f;
            s.spreadPos = (0.55f + 0.45f * r) * x;
            const float side = unisonSide (i, n, r);
            s.pan = zov::clamp ((0.7f + 0.3f * engine.draw()) * side * (0.3f + 0.7f * std::abs (x)), -1.0f, 1.0f);
        }
        s.phase = engine.draw();
        s.driftCents = s.driftTarget = (2.0f * engine.draw() - 1.0f) * 3.0f;
        for (int j = 0; j < 12; ++j)
        {
            s.partialPhase[j] = engine.draw();
            s.partialOffset[j] = 2.0f * engine.draw() - 1.0f;
            s.partialAmp[j] = s.partialAmpTarget[j] = 0.6f + 0.4f * engine.draw();
        }
    }

    v.clickEnv = 1.0f;
    const float drift = values[pid::drift];
    v.driftCents = v.driftTarget = (2.0f * engine.draw() - 1.0f) * 4.0f * drift;
    v.panDrift = v.panDriftTarget = (2.0f * engine.draw() - 1.0f) * 0.3f * drift;

    if (const auto* s = engine.currentSample())
    {
        const double frames = s->buffer.getNumSamples();
        v.playPos = std::min (std::max (frames * values[pid::start], 0.0), std::max (frames - 1.0, 0.0));
    }

    updateVoice (engine, v, values);
    v.controlCountdown = 32;
}

void releaseVoices (VoiceEngine& engine, bool all) noexcept
{
    for (auto& v : engine.voicePool)
    {
        if (! v.active || v.keyDown || (! all && ! v.sustained))
            continue;
        v.sustained = false;
        v.released = true;
        v.envStage = 2;
    }
}

void renderVoice (VoiceEngine& engine, Voice& v, const float* values, int n, float* busL, float* busR) noexcept
{
    if (n <= 0 || ! v.active)
        return;

    const double sr = engine.sampleRate;
    const float lz = engine.smoothedZovLevel;
    const float vz = engine.smoothedVozLevel;
    const bool zovRuns = values[pid::zovOn] >= 0.5f && lz > 1e-4f;
    const auto* source = engine.currentSample();
    const bool vozRuns = source != nullptr && source->buffer.getNumSamples() > 64 && values[pid::vozOn] >= 0.5f
                         && vz > 1e-4f;
    const bool glassOn = values[pid::glassOn] >= 0.5f;
    const bool latticeOn = values[pid::celosiaOn] >= 0.5f;

    // The envelope steps as 1 - exp(-1 / (tau * rate)), taken in double precision: slow envelopes
    // have coefficients too close to 1 for a float to hold the difference.
    auto step = [sr] (double seconds, double floor, double divisor)
    { return (float) -std::expm1 (-1.0 / ((std::max (seconds, floor) / divisor) * sr)); };
    const float attackStep = step (values[pid::attack], 0.001, 1.609);
    const float decayStep = step (values[pid::decay], 0.01, 4.6);
    const float releaseStep = step (values[pid::release], 0.01, 6.9);
    const float sustain = zov::clamp (values[pid::sustain], 0.0f, 1.0f);
    const float sensitivity = values[pid::velocity];
    const float velocityGain = std::pow (v.noteVelocity, 1.3f) * sensitivity + (1.0f - sensitivity);
    const int stealLength = std::max (1, (int) (0.02 * sr));

    zov::Frame frame;
    if (zovRuns)
    {
        zov::makeFrame (engine, values, frame);
        zov::refreshCache (v, frame);
    }
    voicefilter::LatticeFrame lattice;
    if (latticeOn)
        voicefilter::makeLatticeFrame (engine, values, lattice);

    // The voice runs in stretches between control ticks (at most 32 samples): the envelope first,
    // which tells how far the voice sounds, then each layer over the stretch, then the filters and
    // the gain. Each piece keeps its state in registers over the stretch, and the arithmetic per
    // sample is the same as running everything one sample at a time.
    float gain[32], zl[32], zr[32], vl[32], vr[32], l[32], r[32];
    int t = 0;
    while (t < n)
    {
        if (--v.controlCountdown <= 0)
        {
            updateVoice (engine, v, values);
            v.controlCountdown = 32;
            if (zovRuns)
                zov::refreshCache (v, frame);
        }
        const int len = std::min (n - t, v.controlCountdown);

        // Envelope and steal fade; an ending stops the stretch at that sample.
        enum { goesOn, releaseEnds, stealEnds } ending = goesOn;
        int run = 0;
        const float level = velocityGain * v.wobble;
        if (v.envStage == 1 && v.stealCountdown == 0 && ! orlo::candel::scalarReference)
        {
            // Decay and sustain without a steal: once a step no longer moves the level (it has come
            // as close to SUSTAIN as a float step can), no later step of the call moves it, and the
            // rest of the stretch holds that gain.
            float env = v.envLevel;
            for (; run < len; ++run)
            {
                const float next = env + (sustain - env) * decayStep;
                if (next == env)
                {
                    std::fill (gain + run, gain + len, env * level);
                    run = len;
                    break;
                }
                env = next;
                gain[run] = env * level;
            }
            v.envLevel = env;
        }
        for (; run < len; ++run)
        {
            if (v.envStage == 0)
            {
                v.envLevel += (1.25f - v.envLevel) * attackStep;
                if (v.envLevel >= 1.0f)
                {
                    v.envLevel = 1.0f;
                    v.envStage = 1;
                }
            }
            else if (v.envStage == 1)
            {
                v.envLevel += (sustain - v.envLevel) * decayStep;
            }
            else
            {
                v.envLevel += (0.0f - v.envLevel) * releaseStep;
                if (v.envLevel < 1e-4f)
                {
                    ending = releaseEnds;
                    break;
                }
            }

            float fade = 1.0f;
            if (v.stealCountdown > 0)
            {
                fade = (float) v.stealCountdown / (float) stealLength;
                if (--v.stealCountdown == 0)
                {
                    ending = stealEnds;
                    break;
                }
            }
            gain[run] = fade * v.envLevel * level;
        }

        if (run > 0)
        {
            if (zovRuns)
                zov::render (engine, v, frame, zl, zr, run);
            else
                std::fill (zl, zl + run, 0.0f), std::fill (zr, zr + run, 0.0f);
            if (vozRuns)
                voz::render (engine, v, values, *source, vl, vr, run);
            else
                std::fill (vl, vl + run, 0.0f), std::fill (vr, vr + run, 0.0f);

            float zm = v.zovMeter, vm = v.vozMeter;
            for (int k = 0; k < run; ++k)
            {
                l[k] = lz * zl[k] + vz * vl[k];
                r[k] = lz * zr[k] + vz * vr[k];
                zm += (lz * gain[k] * (std::abs (zl[k]) + std::abs (zr[k])) - zm) * 0.001f;
                vm += (vz * gain[k] * (std::abs (vl[k]) + std::abs (vr[k])) - vm) * 0.001f;
            }
            v.zovMeter = zm;
            v.vozMeter = vm;

            if (glassOn)
                voicefilter::glass (v, values, l, r, run);
            if (latticeOn)
                voicefilter::lattice (v, lattice, l, r, run);

            float* outL = busL + t;
            float* outR = busR + t;
            for (int k = 0; k < run; ++k)
            {
                outL[k] += l[k] * gain[k];
                outR[k] += r[k] * gain[k];
            }
        }

        if (ending == releaseEnds)
        {
            if (v.stealCountdown > 0 && v.pendingNote >= 0)
                startVoice (engine, v, values, v.pendingNote, v.pendingVelocity);
            else
                v.active = false;
            return;
        }
        if (ending == stealEnds)
        {
            v.active = false;
            if (v.pendingNote >= 0)
                startVoice (engine, v, values, v.pendingNote, v.pendingVelocity);
            return;
        }

        v.controlCountdown -= len - 1;
        t += len;
    }
}
