/*
 * Drives the voices and effects for a slice, sub-block by sub-block. Each pass clears the mix bus,
 * moves the smoothed controls, adds the voices, then runs the two effect stages and the output
 * stage, and finally advances renderedTo, which the loop in operator() relies on to end.
 */
#include "dsp/BlockRenderer.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <cmath>

void BlockRenderer::operator() (int end) noexcept
{
    // With maxBlock 512, 600 remaining samples go out as 256, 256 and 88.
    while (renderedTo < end)
        renderSubBlock (std::min ({ engine.maxBlock, end - renderedTo, 256 }));
}

BlockControl BlockRenderer::makeControl (VoiceEngine& e, const SliceTransport& transport, int n) noexcept
{
    BlockControl control;
    control.n = n;
    for (const auto& v : e.voicePool)
    {
        // Released voices and those with a steal countdown are still rendered while active, but
        // don't count as held here.
        if (! v.active || v.released || v.stealCountdown != 0)
            continue;
        auto& level = control.pitchClassLevel[v.note % 12];
        level = std::max (level, v.envLevel);
        if (control.lowestHeldNote < 0 || v.note < control.lowestHeldNote)
            control.lowestHeldNote = v.note;
    }
    control.noteOnCount = e.noteOnCount;
    control.lastVelocity = e.lastVelocity;
    e.noteOnCount = 0;
    control.tempo = transport.bpm;
    control.numerator = transport.numerator;
    return control;
}

void BlockRenderer::renderSubBlock (int n) noexcept
{
    auto& e = engine;
    float* mixL = e.mixBusL.data();
    float* mixR = e.mixBusR.data();
    std::fill (mixL, mixL + n, 0.0f);
    std::fill (mixR, mixR + n, 0.0f);

    // These steps are taken once per sub-block whatever its length, so the glide's speed in time
    // depends on n.
    e.smoothedZovLevel += (values[pid::zovLevel] - e.smoothedZovLevel) * 0.3f;
    e.smoothedVozLevel += (values[pid::vozLevel] - e.smoothedVozLevel) * 0.3f;
    if (std::abs (e.pitchBendTarget - e.pitchBend) > 1e-4f)
        e.pitchBend += 0.5f * (e.pitchBendTarget - e.pitchBend);

    for (auto& v : e.voicePool)
        if (v.active)
            renderVoice (e, v, values, n, mixL, mixR);

    const auto control = makeControl (e, transport, n);

    e.claustro.process (values, control, mixL, mixR, n);
    const bool spaceActive = e.space.process (values, control, mixL, mixR, e.wetBusL.data(), e.wetBusR.data(), n);
    e.output.process (values, n, spaceActive, mixL, mixR, e.wetBusL.data(), e.wetBusR.data(), outL, outR,
                      renderedTo, e.sampleRate);

    e.sampleClock += (std::uint64_t) n;
    renderedTo += n;
}
