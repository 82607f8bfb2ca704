#pragma once

#include "dsp/BlockControl.h"
#include "dsp/effects/EffectCommon.h"
#include "dsp/effects/VeilFft.h"

#include <vector>

// MANTO: holds the pad's spectrum like cloth. Every 512 samples each channel's last 2048 inputs are
// transformed; every bin's magnitude rises with the sound and falls over BLUR seconds, the phases may
// be scattered (SHIMMER), and the frame is resynthesised by overlap-add. Its input rings keep
// filling while it is off.
class SpectralVeil
{
public:
    // Sizes every ring from the module rate; called from prepareToPlay only.
    void prepare (ClaustroContext& context, int maxBlock);
    // Clears the module's rings and states (the transform tables stay).
    void reset (ClaustroContext& context);
    void process (const float* values, const BlockControl& control, float* left, float* right, int n,
                  ClaustroContext& context) noexcept;

    // One hop of one channel (0 or 1): adds 2048 samples into its output ring from its output index.
    void process (int channel, float blur, float shimmer, ClaustroContext& context) noexcept;
    // The same hop for both channels at once, with one forward and one inverse transform: the left
    // channel in the real part, the right in the imaginary part.
    void processBoth (float blur, float shimmer, ClaustroContext& context) noexcept;

    static constexpr int frameSize = VeilFft::size;
    static constexpr int hopSize = 512;
    static constexpr int outputSize = 4096;
    static constexpr int bins = frameSize / 2 + 1;

private:
    struct VeilChannel
    {
        std::vector<float> inputRing, outputRing, re, hold, im;
        int inputIndex = 0;
        int outputIndex = 0;
    };

    // A channel's spectrum after its forward transform, in its re and im from bin 0 to the middle:
    // held, scattered and mirrored into a whole spectrum.
    void shape (int channel, float blur, float shimmer, ClaustroContext& context) noexcept;
    void shapeLanes (float* re, float* im, float* hold, float d, float shimmer, ClaustroContext& context) noexcept;

    VeilFft fft;
    VeilChannel channel[2];
    std::vector<float> packedRe, packedIm;
    int hopCounter = 0;
    float mix = 0.0f;
    bool wasActive = false;
};
