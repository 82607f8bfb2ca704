#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"

// CAMPANARIO: each new note strikes a bell of eight tuned resonators on the pitch class of the lowest
// held note; two bell slots alternate so the previous bell rings on in its own tuning.
class BellTower
{
public:
    static constexpr int numPartials = 8;

    void prepare (ClaustroContext& context, int maxBlock);
    // Silences both bells and the burst; the last note and the active slot are kept.
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    // Tunes the eight partials of one slot to a note's pitch class; leaves their outputs as they are.
    void strike (int slot, int note, float toll, float bronze, double sampleRate) noexcept;

    struct BellPartial
    {
        float y1 = 0.0f, y2 = 0.0f, a1 = 0.0f, r = 0.0f, gain = 0.0f, pan = 0.0f;
    };

    const BellPartial& partial (int slot, int k) const noexcept { return slots[slot][k]; }
    int struckSlot() const noexcept { return activeSlot; }
    int lastStruckNote() const noexcept { return lastNote; }

private:
    // One sample's steps of the mix and of the strike's noise burst, and what they and the sum of
    // the input's sides (in) give the struck bell to ring with; the front of both per-sample loops.
    float excite (float target, float c, float cb, float burstLength, float in, ClaustroContext& context) noexcept;
    // The per-sample loop with the sixteen resonators side by side in vector lanes.
    void processLanes (float target, float cb, float burstLength, const float (*a1)[numPartials], const float (*rr)[numPartials],
                       const float (*gain)[numPartials], const float (*pl)[numPartials], const float (*pr)[numPartials],
                       float* left, float* right, int n, ClaustroContext& context, float& blockPeak) noexcept;

    BellPartial slots[2][numPartials];
    int activeSlot = 0;
    int burstCount = 0;
    int lastNote = 60;
    float burstAmp = 0.0f;
    float burstLowpass = 0.0f;
    float mix = 0.0f;
    bool wasActive = false;
};
