/*
 * Rings two banks of eight decaying resonators from the incoming sound and, on a note, a short
 * burst of filtered noise. process checks the mix gate, and a note-on makes strike retune the bank
 * that was not struck last, so the previous bell rings on beneath the new one. The samples are
 * then worked out one partial at a time or four to a register in processLanes. Both paths call
 * excite exactly once per sample, since it also moves the mix and counts down the burst. The wet
 * peak is left in moduleLevels[16].
 */
#include "dsp/effects/BellTower.h"

#include "dsp/effects/EffectLanes.h"
#include "params/ParamSpec.h"

#include <algorithm>

namespace
{
// Frequency and ratio are kept apart so that a partial can be slightly off pitch without changing
// its ring time.
struct PartialRow
{
    float frequency; // times the strike's base frequency
    float ratio;     // nominal ratio, sets the ring time
    float level;
    bool bronzed;    // level scaled by the bronze
    // From -1 (left) to 1 (right). The gains are linear: -0.15 gives 0.575 left and 0.425 right.
    float pan;
};

// Hum, prime, minor third, fifth, nominal and four upper partials.
constexpr PartialRow partialTable[BellTower::numPartials] = {
    { 0.5f, 0.5f, 0.9f, false, -0.15f },
    { 1.002f, 1.0f, 0.7f, false, 0.23f },
    { 1.2f * 1.004f, 1.2f, 0.65f, true, -0.31f },
    { 1.5f, 1.5f, 0.35f, true, 0.39f },
    { 2.0f * 1.002f, 2.0f, 0.8f, true, -0.47f },
    { 2.5f * 1.004f, 2.5f, 0.3f, true, 0.55f },
    { 2.67f, 2.67f, 0.22f, true, -0.63f },
    { 3.0f * 1.002f, 3.0f, 0.2f, true, 0.71f },
};
} // namespace

void BellTower::prepare (ClaustroContext& context, int) { reset (context); }

void BellTower::reset (ClaustroContext& context)
{
    // The two past outputs are a resonator's whole memory, so zeroing them silences it at once.
    for (auto& slot : slots)
        for (auto& p : slot)
            p.y1 = p.y2 = 0.0f;
    burstCount = 0;
    burstAmp = 0.0f;
    burstLowpass = 0.0f;
    // Starting from zero makes the wet sound glide in again.
    mix = 0.0f;
    context.moduleLevels[16] = 0.0f;
}

void BellTower::strike (int slot, int note, float toll, float bronze, double fs) noexcept
{
    // The octave of the note is dropped, so the base stays between about 131 and 247 Hz. Note 60
    // gives pc 0 and 130.8 Hz. The two branches agree: note 9 and note -3 both give 220 Hz.
    const int pc = note % 12; // keeps the sign of a negative note
    const double base = pc >= 0 ? 440.0 * std::pow (2.0, (pc - 21) / 12.0) : 440.0 * std::pow (2.0, (pc - 9) / 12.0);
    // Scales the bronzed partials from 0.35 at bronze 0 to 1.25 at bronze 1.
    const float b = bronze * 0.9f + 0.35f;

    constexpr double pi = 3.14159265358979323846;
    for (int k = 0; k < numPartials; ++k)
    {
        const auto& row = partialTable[k];
        // The past outputs are not cleared, so whatever still rings in this slot goes on at the
        // new tuning.
        auto& p = slots[slot][k];
        const double f = (double) row.frequency * base;
        // Seconds to fall by 60 dB. The lowest partial rings for the full toll and higher ones for
        // less: with a toll of 10, ratio 2 lasts about 4.7 s.
        const double T = (double) toll * std::pow ((double) row.ratio / 0.5, -0.55);
        // The resonator peaks at gain / ((1 - r) |1 - r e^(-2jw)|): with the gain scaled by (1 - r),
        // at about 1 / (2 sin w), which grows with the rate. Its height at the voicing rate is kept.
        auto peakDivisor = [&] (double rate) {
            const double r = std::pow (10.0, -3.0 / (T * rate)), w = 2.0 * pi * std::min (0.45 * rate, f) / rate;
            return std::hypot (1.0 - r * std::cos (2.0 * w), r * std::sin (2.0 * w));
        };
        const auto toVoicing = (float) (peakDivisor (fs) / peakDivisor (fx::voicingRate));
        p.r = (float) std::pow (10.0, -3.0 / (T * fs));
        // With r as the pole radius, a1 is 2r cos(w), and process supplies the matching r squared.
        // Holding the frequency to 0.45 of the rate keeps the pole below half the rate.
        p.a1 = (float) (2.0 * (double) p.r * std::cos (2.0 * pi * std::min (0.45 * fs, f) / fs));
        p.gain = (1.0f - p.r) * row.level * (row.bronzed ? b : 1.0f) * 30.0f * toVoicing;
        p.pan = row.pan;
    }
}

inline float BellTower::excite (float target, float c, float cb, float burstLength, float in, ClaustroContext& context) noexcept
{
    // The mix moves before the caller reads it for its dry and wet gains.
    mix += (target - mix) * c;
    float noise = 0.0f;
    if (burstCount >= 1)
    {
        // A linear fade over 6 ms: at 48 kHz the count starts at 288 with full weight and ends at
        // 1/288.
        noise = (float) burstCount / burstLength * context.noise() * burstAmp;
        --burstCount;
    }
    // Runs on after the burst with zero noise, so its tail dies away smoothly.
    burstLowpass += (noise - burstLowpass) * (1.0f - cb);
    return in * 0.03f + burstLowpass;
}

void BellTower::process (const float* values, const BlockControl& control, float* left, float* right, int n,
                         ClaustroContext& context) noexcept
{
    const float target = fx::mixTarget (values, pid::campanarioOn, pid::campanarioMix);
    const double fs = context.sampleRate;
    // While the gate is closed the input passes untouched. The resonators are cleared once on
    // closing, so a later opening doesn't bring back an old tail.
    if (! fx::mixGateOpen (target, mix))
    {
        if (wasActive)
        {
            for (auto& slot : slots)
                for (auto& p : slot)
                    p.y1 = p.y2 = 0.0f;
            context.moduleLevels[16] = 0.0f;
            wasActive = false;
        }
        return;
    }

    if (! wasActive)
    {
        // Switching on rings both bells from the input alone; no burst.
        strike (0, lastNote, values[pid::campanarioToll], values[pid::campanarioBronze], fs);
        strike (1, lastNote, values[pid::campanarioToll], values[pid::campanarioBronze], fs);
    }
    wasActive = true;

    const float bronze = fx::clamp (values[pid::campanarioBronze], 0.0f, 1.0f);
    const float burstLength = (float) (fs * 0.006);
    // Several note-ons in one block make a single strike, on the lowest held note. When none is
    // held any more, the last struck note is used again.
    if (control.noteOnCount > 0)
    {
        const int note = control.lowestHeldNote >= 0 ? control.lowestHeldNote : lastNote;
        lastNote = note;
        // The swap has to come before strike, which would otherwise retune the bell that is still
        // ringing.
        activeSlot = 1 - activeSlot;
        strike (activeSlot, note, fx::clamp (values[pid::campanarioToll], 1.0f, 20.0f), bronze, fs);
        burstCount = (int) (fs * 0.006);
        // Even the softest note keeps 0.35 of the burst; velocity 1 gives the full amount.
        burstAmp = (control.lastVelocity * 0.65f + 0.35f) * fx::bandNoiseGain (fs);
    }

    // The coefficient of a one-pole low-pass whose cutoff rises from 1500 Hz at bronze 0 to 7500
    // Hz at bronze 1.
    const float cb = (float) std::exp (-((double) bronze * 6000.0 + 1500.0) * 2.0 * 3.14159265358979323846 / fs);
    const float c = context.mixCoefficient;
    float blockPeak = 0.0f;

    // Strikes happen only above this point, so the coefficients hold for the whole call and can be
    // laid out by slot and partial for both loops.
    float a1[2][numPartials], rr[2][numPartials], gain[2][numPartials], pl[2][numPartials], pr[2][numPartials];
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < numPartials; ++k)
        {
            const auto& p = slots[s][k];
            a1[s][k] = p.a1;
            rr[s][k] = p.r * p.r;
            gain[s][k] = s == activeSlot ? p.gain : 0.0f; // only the struck bell is excited
            pl[s][k] = 0.5f - 0.5f * p.pan;
            pr[s][k] = 0.5f + 0.5f * p.pan;
        }

    if (! orlo::candel::scalarReference)
    {
        processLanes (target, cb, burstLength, a1, rr, gain, pl, pr, left, right, n, context, blockPeak);
        // The level jumps up to a new peak and otherwise falls by 8% per call.
        context.moduleLevels[16] = std::max (context.moduleLevels[16] * 0.92f, blockPeak);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // A NaN let into the resonators would feed back through y1 and y2 and never leave.
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        const float excitation = excite (target, c, cb, burstLength, inL + inR, context);
        float accL = 0.0f, accR = 0.0f;

        for (int s = 0; s < 2; ++s)
        {
            auto* p = slots[s];
            for (int k = 0; k < numPartials; ++k)
            {
                const float y = gain[s][k] * excitation + a1[s][k] * p[k].y1 - rr[s][k] * p[k].y2;
                // y2 must take the old y1 before y1 is overwritten.
                p[k].y2 = p[k].y1;
                p[k].y1 = y;
                accL += y * pl[s][k];
                accR += y * pr[s][k];
            }
        }

        const float outL = fx::safeWrite (accL);
        const float outR = fx::safeWrite (accR);
        blockPeak = std::max (blockPeak, std::max (std::abs (outL), std::abs (outR)));

        // Equal-power crossfade: at mix 0.5 both gains are about 0.707.
        const float dryGain = std::cos (mix * fx::halfPi);
        const float wetGain = std::sin (mix * fx::halfPi);
        left[i] = inL * dryGain + outL * wetGain;
        right[i] = inR * dryGain + outR * wetGain;
    }

    context.moduleLevels[16] = std::max (context.moduleLevels[16] * 0.92f, blockPeak);
}

// The sixteen resonators four to a register (slot 0 partials 0-3, 4-7, then slot 1), each lane with
// the one-lane arithmetic of its partial and the pans' products added in partial order: the same
// samples to the bit.
void BellTower::processLanes (float target, float cb, float burstLength, const float (*a1)[numPartials],
                              const float (*rr)[numPartials], const float (*gain)[numPartials],
                              const float (*pl)[numPartials], const float (*pr)[numPartials], float* left, float* right,
                              int n, ClaustroContext& context, float& blockPeak) noexcept
{
    constexpr int total = 2 * numPartials;
    // The aligned loads and stores need 16-byte alignment. The coefficient tables come in as plain
    // pointers with no such promise, hence the unaligned loads for them.
    alignas (16) float y1[total], y2[total];
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < numPartials; ++k)
        {
            y1[s * numPartials + k] = slots[s][k].y1;
            y2[s * numPartials + k] = slots[s][k].y2;
        }
    __m128 vy1[4], vy2[4], va1[4], vrr[4], vgain[4], vpl[4], vpr[4];
    for (int g = 0; g < 4; ++g)
    {
        // Group 3, for example, is slot 1 from partial 4.
        const int s = g / 2, k = 4 * (g % 2);
        vy1[g] = _mm_load_ps (y1 + 4 * g);
        vy2[g] = _mm_load_ps (y2 + 4 * g);
        va1[g] = _mm_loadu_ps (a1[s] + k);
        vrr[g] = _mm_loadu_ps (rr[s] + k);
        vgain[g] = _mm_loadu_ps (gain[s] + k);
        vpl[g] = _mm_loadu_ps (pl[s] + k);
        vpr[g] = _mm_loadu_ps (pr[s] + k);
    }

    const float c = context.mixCoefficient;
    fx::MixGains gains;
    for (int i = 0; i < n; ++i)
    {
        const float inL = fx::finiteOrZero (left[i]);
        const float inR = fx::finiteOrZero (right[i]);
        const __m128 excitation = _mm_set1_ps (excite (target, c, cb, burstLength, inL + inR, context));
        alignas (16) float toL[total], toR[total];
        for (int g = 0; g < 4; ++g)
        {
            const __m128 y = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (vgain[g], excitation), _mm_mul_ps (va1[g], vy1[g])),
                                         _mm_mul_ps (vrr[g], vy2[g]));
            vy2[g] = vy1[g];
            vy1[g] = y;
            _mm_store_ps (toL + 4 * g, _mm_mul_ps (y, vpl[g]));
            _mm_store_ps (toR + 4 * g, _mm_mul_ps (y, vpr[g]));
        }
        float accL = 0.0f, accR = 0.0f;
        // Float addition depends on order, so the lanes are added one by one as in the scalar loop
        // instead of register by register.
        for (int p = 0; p < total; ++p)
        {
            accL += toL[p];
            accR += toR[p];
        }

        const float outL = fx::safeWrite (accL);
        const float outR = fx::safeWrite (accR);
        blockPeak = std::max (blockPeak, std::max (std::abs (outL), std::abs (outR)));

        gains.update (mix);
        left[i] = inL * gains.dry + outL * gains.wet;
        right[i] = inR * gains.dry + outR * gains.wet;
    }

    // The states lived in registers during the loop; writing them back lets the next call, on
    // either path, carry on from here.
    for (int g = 0; g < 4; ++g)
    {
        _mm_store_ps (y1 + 4 * g, vy1[g]);
        _mm_store_ps (y2 + 4 * g, vy2[g]);
    }
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < numPartials; ++k)
        {
            slots[s][k].y1 = y1[s * numPartials + k];
            slots[s][k].y2 = y2[s * numPartials + k];
        }
}
