/*
 * Turns block parameters into up to 32 stereo samples of one voice's layer, in stages that hand
 * results forward through the Frame and v.cache. makeFrame condenses the parameters, refreshCache
 * derives increments, levels and gains from that Frame and the voice's drifts, and setModelFilters
 * sets the coefficients that shape the noise. render then runs one model, which reads the cache
 * and moves the voice's phases, noise and filter states on. The cache has to be refreshed for the
 * same model before rendering, because fields such as level and partialCount change meaning from
 * model to model.
 */
#include "dsp/ZovGenerator.h"
#include "dsp/SineTable.h"
#include "dsp/VoicingRate.h"
#include "params/ParamSpec.h"

#include <cmath>

namespace zov
{
namespace
{
// Multiples of the sub-voice's increment. The columns of organReg, the entries of level and the
// mask bits all follow this order.
constexpr float organMult[8] = { 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f };
// Each row is a set of partial levels; form slides through the four rows, blending two neighbours
// at a time.
constexpr float organReg[4][8] = {
    { 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 0.35f, 1.0f, 0.55f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f },
    { 0.5f, 1.0f, 0.75f, 0.45f, 0.55f, 0.25f, 0.2f, 0.15f },
    { 0.6f, 1.0f, 0.85f, 0.65f, 0.75f, 0.5f, 0.45f, 0.45f },
};
constexpr float bellRatio[5] = { 1.0f, 2.32f, 4.25f, 6.63f, 9.38f };
constexpr float bellAmp[5] = { 1.0f, 0.38f, 0.2f, 0.1f, 0.05f };

// How many sub-voices each model sounds at most.
int voiceLimit (int model) noexcept
{
    // These limits pair with the caps in the render functions: refreshCache fills only this many
    // sub-voices and makeFrame scales the gain by the same number. Raising one alone would play
    // stale increments or shift the loudness.
    switch (model)
    {
        case coro: return 8;
        case organo: return 4;
        case cristal: return 4;
        case aliento: return 8;
        default: return 3;
    }
}

// The weights of the unison spread and of the sub-voice drift in each model's tuning.
void tuningWeights (int model, float& a, float& b) noexcept
{
    // Both weights multiply cents. With a spread of 20 and a sub-voice at position 1, organo
    // detunes by 7 cents where cristal detunes by 20.
    switch (model)
    {
        case organo: a = 0.35f; b = 0.3f; break;
        case cristal: a = 1.0f; b = 0.4f; break;
        default: a = 1.0f; b = 1.0f; break;
    }
}
} // namespace

void makeFrame (const VoiceEngine& engine, const float* values, Frame& f) noexcept
{
    const int m = (int) values[pid::model];
    // Values below 0 fall to coro and anything above 3 becomes halo, so later switches see only
    // the five models.
    f.model = m < 0 ? 0 : (m > 3 ? halo : m);
    f.voices = std::max ((int) values[pid::voices], 1);
    f.form = clamp (values[pid::form], 0.0f, 1.0f);
    f.spread = values[pid::spread];
    f.breath = values[pid::breath];
    f.motion = values[pid::motion];
    f.width = values[pid::width];
    f.octave = (int) values[pid::octave];
    f.sampleRate = (float) engine.sampleRate;
    f.ts = 1.0f / f.sampleRate;
    f.pitchBend = engine.pitchBend;
    f.table = orlo::candel::sineTable();

    // The gain follows the sub-voices that really sound, not the number asked for. Organo set to
    // 16 voices sounds 4, so root is 2 and the gain 0.11. Dividing by the root suits detuned
    // voices, whose powers add rather than their peaks.
    const int sounding = std::min (f.voices, voiceLimit (f.model));
    const float root = std::sqrt ((float) sounding);
    switch (f.model)
    {
        case coro: f.gain = 0.07f / std::sqrt ((float) std::min (f.voices, 8)); break;
        case organo: f.gain = 0.22f / root; break;
        case cristal: f.gain = 0.3f / root; break;
        case aliento: f.gain = 3.2f / root; break;
        default: f.gain = 0.28f / root; break;
    }
    // A time constant of 50 ms: at 48 kHz the click falls to about 37% after 2400 samples.
    f.clickDecay = std::exp (-f.ts / 0.05f);
    // Runs from 2.5 to 162.5. setModelFilters repeats this formula for the filters themselves, and
    // the two must agree, or the level compensation in refreshCache no longer fits the bands.
    f.alientoQ = 160.0f * f.form * f.form + 2.5f;
    f.noiseGain = fx::bandNoiseGain (engine.sampleRate);
}

double pitchHz (Voice& v, double semis) noexcept
{
    // The power is worked out only when semis differs from the last request, so a steady pitch
    // costs one comparison.
    auto& c = v.cache;
    if (semis != c.pitchSemis)
    {
        c.pitchSemis = semis;
        c.pitchHz = 440.0 * std::pow (2.0, semis / 12.0);
    }
    return c.pitchHz;
}

void refreshCache (Voice& v, const Frame& f) noexcept
{
    auto& c = v.cache;
    // Semitones from note 69, which is 440 Hz: note 57 with octave 1 and no drift or bend gives 0.
    // Drift is in cents, hence the division by 100.
    const double semis = v.driftCents / 100.0 + f.octave * 12.0 + (double) f.pitchBend + v.note - 69.0;
    c.f0 = (float) pitchHz (v, semis);
    const float f0ts = c.f0 * f.ts;

    float a = 1.0f, b = 1.0f;
    tuningWeights (f.model, a, b);
    const int n = std::min (f.voices, voiceLimit (f.model));

    // This model filters noise and has no oscillators, so it leaves before the increments and pan
    // gains are touched; those keep their old values and alientoRender doesn't read them.
    if (f.model == aliento)
    {
        // The factor k brings a resonant peak of Q down to one, and the root of Q makes up for a
        // narrower band passing less noise. Together they give 0.32 / sqrt(Q): about 0.20 at Q 2.5
        // and 0.025 at Q 162.5.
        const float k = 1.0f / std::max (f.alientoQ, 0.05f);
        const float amp = std::sqrt (f.alientoQ) * 0.32f * k;
        // A band at or past 0.45 of the rate falls silent, as the oscillator models drop such a
        // partial: its filter cannot sit there, and a band parked below it is on no harmonic.
        const float ceiling = 0.45f * f.sampleRate;
        for (int h = 1; h <= 8; ++h)
        {
            // The same detuning as in setModelFilters, so the ceiling test judges the frequency
            // the filter is set to. Each band borrows the drift of the sub-voice with its index;
            // at motion 1, a drift of 1 moves it by 0.4%.
            const float fh = (float) h * c.f0 * (1.0f + f.motion * 0.004f * v.subVoices[h - 1].driftCents);
            c.level[h - 1] = fh < ceiling ? amp / std::pow ((float) h, 0.55f) : 0.0f;
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const auto& s = v.subVoices[i];
        // Cents to a frequency ratio, 1200 to the octave. A weighted sum of 7 cents gives about
        // 1.00405.
        const float ratio = std::exp2 ((s.spreadPos * a * f.spread + s.driftCents * b) / 1200.0f);
        c.subInc[i] = ratio * f0ts;
        panGains (s.pan * f.width + v.panDrift, c.subGainL[i], c.subGainR[i]);
    }

    if (f.model == coro)
    {
        refreshCoroCache (v, n);
    }
    else if (f.model == organo)
    {
        // Capping reg at 2 keeps reg + 1 inside the table: form 1 reads row 2 with w = 1, which is
        // all row 3. At form 0.5, reg is 1 and w is 0.5, so level[2] is halfway between 0.55 and
        // 0.75, or 0.65.
        const int reg = std::min ((int) (f.form * 3.0f), 2);
        const float w = f.form * 3.0f - (float) reg;
        for (int m = 0; m < 8; ++m)
            c.level[m] = organReg[reg][m] * (1.0f - w) + organReg[reg + 1][m] * w;
        for (int i = 0; i < n; ++i)
        {
            const auto& s = v.subVoices[i];
            // partialCount holds two sets of bits here, not a count. Bits 0 to 7 mark partials
            // that sound; bits 16 to 23 mark those whose octave overtone also stays under 0.45 of
            // the rate. An increment of 0.24 sounds, but its overtone at 0.48 is left out to avoid
            // aliasing.
            std::uint32_t mask = 0;
            for (int m = 0; m < 8; ++m)
            {
                const float inc = organMult[m] * c.subInc[i] * (1.0f + s.partialOffset[m] * 0.0009f);
                c.partialInc[i][m] = inc;
                if (c.level[m] > 0.001f && inc < 0.45f)
                    mask |= 1u << m;
                if (2.0f * inc < 0.45f)
                    mask |= 1u << (m + 16);
            }
            c.partialCount[i] = (int) mask;
        }
    }
    else if (f.model == cristal)
    {
        // Half the distance in Hz between the two sines of a partial. Being in Hz, the beating
        // keeps its speed at any pitch: at motion 1 with a zero offset, d is 0.735 and the pair
        // beats 1.47 times a second.
        const float beat = (f.motion * 2.2f + 0.25f) * 0.5f;
        const float ceiling = 0.45f * f.sampleRate;
        for (int i = 0; i < n; ++i)
        {
            const auto& s = v.subVoices[i];
            const float ratioF0 = c.subInc[i] * f.sampleRate;
            std::uint32_t mask = 0;
            for (int m = 0; m < 5; ++m)
            {
                const float hz = (bellRatio[m] * f.form + (float) (m + 1) * (1.0f - f.form)) * ratioF0;
                const float d = (s.partialOffset[m] * 0.4f + 0.6f) * beat;
                // Each partial takes two neighbouring slots, 2m for the lower sine and 2m + 1 for
                // the upper, and cristalRender pairs its phases the same way.
                c.partialInc[i][2 * m] = (hz - d) * f.ts;
                c.partialInc[i][2 * m + 1] = (hz + d) * f.ts;
                if (hz < ceiling)
                    mask |= 1u << m;
            }
            c.partialCount[i] = (int) mask;
        }
    }
    else if (f.model == halo)
    {
        // A bell curve over octaves above the fundamental. Form 1 centres it 3.2 octaves up, near
        // harmonic 9, while form 0 centres it on the fundamental.
        const float centre = 3.2f * f.form;
        for (int h = 1; h <= 12; ++h)
        {
            const float d = std::log2 ((float) h) - centre;
            c.level[h - 1] = std::exp (-(d * d) / 1.3f) / (1.0f + 0.15f * (float) (h - 1));
        }
        for (int i = 0; i < n; ++i)
        {
            const auto& s = v.subVoices[i];
            int count = 0;
            for (int h = 1; h <= 12; ++h)
            {
                const float inc = c.subInc[i] * (float) h;
                // Increments rise with h, so the first one too high ends the list. partialCount is
                // a true count here, and entries past it may be stale.
                if (inc >= 0.45f)
                    break;
                c.partialInc[i][h - 1] = inc;
                // Odd harmonics lean right and even ones left. Width scales that lean together
                // with the sub-voice's pan, so width 0 leaves just the voice's own pan drift.
                const float offset = (h & 1) ? 0.5f : -0.5f;
                float gl, gr;
                panGains ((offset + s.pan) * f.width + v.panDrift, gl, gr);
                const float amp = c.level[h - 1] * s.partialAmp[h - 1];
                c.partialGainL[i][h - 1] = amp * gl;
                c.partialGainR[i][h - 1] = amp * gr;
                count = h;
            }
            c.partialCount[i] = count;
        }
    }
}

void setModelFilters (const VoiceEngine& engine, Voice& v, const float* values, double f0) noexcept
{
    const double sr = engine.sampleRate;
    // Rounded in float like the ceiling in refreshCache, so both places agree on where a band
    // falls silent.
    const double ceiling = (double) (0.45f * (float) sr);
    switch (std::min (std::max ((int) values[pid::model], 0), 4))
    {
        case coro:
            setCoroFilters (engine, v, values, f0);
            break;
        case organo:
            // The noise band sits on the third harmonic with a Q of 3. The right filter is tuned
            // 1% higher, so the sides differ slightly.
            v.modelFilter[0].set (3.0 * f0, 1.0f / 3.0f, sr);
            v.modelFilter[1].set (3.0 * f0 * 1.01, 1.0f / 3.0f, sr);
            break;
        case cristal:
            v.modelFilter[0].set (f0, 1.0f / 18.0f, sr);
            v.modelFilter[1].set (f0 * 1.003, 1.0f / 18.0f, sr);
            break;
        case aliento:
        {
            const float fm = clamp (values[pid::form], 0.0f, 1.0f);
            // Keep in step with alientoQ in makeFrame.
            const float q = 160.0f * fm * fm + 2.5f;
            const float k = 1.0f / std::max (q, 0.05f);
            const float motion = values[pid::motion];
            for (int h = 1; h <= 8; ++h)
            {
                const double dc = v.subVoices[h - 1].driftCents;
                const double fh = h * f0 * (1.0 + motion * 0.004 * dc);
                v.harmonicL[h - 1].set (std::min (fh, ceiling), k, sr); // (silent past the ceiling)
                // The right band sits 0.15% higher per harmonic number, 1.2% for the eighth. Even
                // from the ceiling that reaches only about 0.455 of the rate, still below half.
                v.harmonicR[h - 1].set (std::min (fh, ceiling) * (1.0 + 0.0015 * h), k, sr);
            }
            v.modelFilter[0].set (std::min (2500.0, ceiling), 2.0f, sr);
            v.modelFilter[1].set (std::min (2700.0, ceiling), 2.0f, sr);
            break;
        }
        default:
            break;
    }
}

namespace
{
// Two noise values per sample through the model's filter pair, taken as unity-gain band-passes.
void bandNoise (Voice& v, float gain, float* bl, float* br, int count) noexcept
{
    // Left and right values are drawn in turn for each sample, so the noise sequence doesn't
    // depend on how a block is split into stretches.
    float u1[32], u2[32];
    for (int t = 0; t < count; ++t)
    {
        u1[t] = noise (v.noiseState) * gain;
        u2[t] = noise (v.noiseState) * gain;
    }
    const float kl = v.modelFilter[0].k, kr = v.modelFilter[1].k;
    runPair (v.modelFilter[0], v.modelFilter[1], u1, u2, count,
             [&] (int t, float, float, float bandL, float, float, float bandR)
             {
                 bl[t] = kl * bandL;
                 br[t] = kr * bandR;
             });
}

void organoRender (Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    const auto& c = v.cache;
    const float* table = f.table;
    const int n = std::min (f.voices, 4);
    const float overtone = f.form * 0.22f + 0.08f;
    float l[32] {}, r[32] {};
    for (int i = 0; i < n; ++i)
    {
        auto& s = v.subVoices[i];
        const auto mask = (std::uint32_t) c.partialCount[i];
        float a[32] {};
        for (int m = 0; m < 8; ++m)
        {
            // A skipped partial keeps its phase and carries on from there when its bit returns.
            if ((mask & (1u << m)) == 0)
                continue;
            float ph = s.partialPhase[m];
            const float inc = c.partialInc[i][m];
            const float level = c.level[m];
            if (mask & (1u << (m + 16)))
            {
                for (int t = 0; t < count; ++t)
                {
                    advance (ph, inc);
                    a[t] += level * (orlo::candel::sineOfPhase (table, ph) + orlo::candel::sineIn (table, 2.0f * ph) * overtone);
                }
            }
            else
            {
                for (int t = 0; t < count; ++t)
                {
                    advance (ph, inc);
                    a[t] += level * orlo::candel::sineOfPhase (table, ph);
                }
            }
            s.partialPhase[m] = ph;
        }
        // Partials are summed in mono first, so each sub-voice needs panning only once.
        for (int t = 0; t < count; ++t)
        {
            l[t] += a[t] * c.subGainL[i];
            r[t] += a[t] * c.subGainR[i];
        }
    }

    float bl[32], br[32];
    bandNoise (v, f.noiseGain, bl, br, count);
    float click = v.clickEnv;
    for (int t = 0; t < count; ++t)
    {
        // The click decays before it is used, and it is heard even without breath: at breath 0 an
        // envelope near 1 still gives the noise an amount of about 0.15.
        click *= f.clickDecay;
        const float amount = f.breath * 0.06f + (f.breath + 0.3f) * click * 0.5f;
        outL[t] = f.gain * (amount * bl[t] + l[t]);
        outR[t] = f.gain * (amount * br[t] + r[t]);
    }
    v.clickEnv = click;
}

void cristalRender (Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    const auto& c = v.cache;
    const float* table = f.table;
    const int n = std::min (f.voices, 4);
    float l[32] {}, r[32] {};
    for (int i = 0; i < n; ++i)
    {
        auto& s = v.subVoices[i];
        const auto mask = (std::uint32_t) c.partialCount[i];
        float a[32] {};
        for (int m = 0; m < 5; ++m)
        {
            if ((mask & (1u << m)) == 0)
                continue;
            float p1 = s.partialPhase[2 * m], p2 = s.partialPhase[2 * m + 1];
            const float i1 = c.partialInc[i][2 * m], i2 = c.partialInc[i][2 * m + 1];
            // Half for each sine, so the pair peaks at bellAmp when the two line up.
            const float amp = bellAmp[m] * 0.5f;
            for (int t = 0; t < count; ++t)
            {
                advance (p1, i1);
                advance (p2, i2);
                a[t] += amp * (orlo::candel::sineOfPhase (table, p1) + orlo::candel::sineOfPhase (table, p2));
            }
            s.partialPhase[2 * m] = p1;
            s.partialPhase[2 * m + 1] = p2;
        }
        for (int t = 0; t < count; ++t)
        {
            l[t] += a[t] * c.subGainL[i];
            r[t] += a[t] * c.subGainR[i];
        }
    }
    float bl[32], br[32];
    bandNoise (v, f.noiseGain, bl, br, count);
    const float air = f.breath * 0.6f;
    for (int t = 0; t < count; ++t)
    {
        outL[t] = f.gain * (air * bl[t] + l[t]);
        outR[t] = f.gain * (air * br[t] + r[t]);
    }
}

void alientoRender (Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    const auto& c = v.cache;
    const int n = std::min (f.voices, 8);
    float u1[32], u2[32], u3[32], u4[32];
    for (int t = 0; t < count; ++t)
    {
        // Four independent values per sample: two feed the harmonic bands and two the air. The
        // order of the draws fixes the sound for a given noise state.
        u1[t] = noise (v.noiseState) * f.noiseGain;
        u2[t] = noise (v.noiseState) * f.noiseGain;
        u3[t] = noise (v.noiseState) * f.noiseGain;
        u4[t] = noise (v.noiseState) * f.noiseGain;
    }
    // The bands are independent, so all of them advance together sample by sample, their states
    // held in local arrays.
    TptBank<8> bank;
    // Load and store must cover the same n. Bands silenced by a zero level are still stepped, so
    // their states keep moving.
    bank.load (v.harmonicL, v.harmonicR, n);
    float l[32], r[32];
    for (int t = 0; t < count; ++t)
    {
        const float x[2] = { u1[t], u2[t] };
        float sum[2] = { 0.0f, 0.0f };
        float low;
        for (int h = 0; h < n; ++h)
            for (int side = 0; side < 2; ++side)
                sum[side] += c.level[h] * bank.step (side, h, x[side], low);
        l[t] = sum[0];
        r[t] = sum[1];
    }
    bank.store (v.harmonicL, v.harmonicR, n);
    float ll[32], lr[32];
    // Takes the low-pass outputs, where bandNoise takes the band-passes.
    runPair (v.modelFilter[0], v.modelFilter[1], u3, u4, count,
             [&] (int t, float, float lowL, float, float, float lowR, float)
             {
                 ll[t] = lowL;
                 lr[t] = lowR;
             });
    const float air = f.breath * 0.35f;
    for (int t = 0; t < count; ++t)
    {
        float zl = f.gain * (air * ll[t] + l[t]);
        float zr = f.gain * (air * lr[t] + r[t]);
        // This model has no pan gains, so width is applied here by pulling both sides towards
        // their mean. With 1 and 0 at width 0.5 the result is 0.75 and 0.25; from width 1 up
        // nothing changes.
        if (f.width < 1.0f)
        {
            const float mid = 0.5f * (zl + zr);
            zl = mid + f.width * (zl - mid);
            zr = mid + f.width * (zr - mid);
        }
        outL[t] = zl;
        outR[t] = zr;
    }
}

void haloRender (Voice& v, const Frame& f, float* outL, float* outR, int count) noexcept
{
    const auto& c = v.cache;
    const float* table = f.table;
    const int n = std::min (f.voices, 3);
    float l[32] {}, r[32] {};
    for (int i = 0; i < n; ++i)
    {
        auto& s = v.subVoices[i];
        // Pan and level are already folded into the gains of each partial, so each one adds
        // straight to both sides.
        for (int h = 0; h < c.partialCount[i]; ++h)
        {
            float ph = s.partialPhase[h];
            const float inc = c.partialInc[i][h];
            const float gl = c.partialGainL[i][h], gr = c.partialGainR[i][h];
            for (int t = 0; t < count; ++t)
            {
                advance (ph, inc);
                const float x = orlo::candel::sineOfPhase (table, ph);
                l[t] += x * gl;
                r[t] += x * gr;
            }
            s.partialPhase[h] = ph;
        }
    }
    for (int t = 0; t < count; ++t)
    {
        outL[t] = f.gain * l[t];
        outR[t] = f.gain * r[t];
    }
}
} // namespace

void render (VoiceEngine& engine, Voice& v, const Frame& f, float* l, float* r, int count) noexcept
{
    // The Frame must be the one the cache was last refreshed with.
    switch (f.model)
    {
        case coro: coroRender (engine, v, f, l, r, count); break;
        case organo: organoRender (v, f, l, r, count); break;
        case cristal: cristalRender (v, f, l, r, count); break;
        case aliento: alientoRender (v, f, l, r, count); break;
        default: haloRender (v, f, l, r, count); break;
    }
}
} // namespace zov
