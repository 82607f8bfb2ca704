/*
 * Feeds synthetic blocks through InputCapture and checks what ends up in a TakeRecorder.
 * captureBlock mixes the input buses of a block first, then recordSlice passes that mix on in
 * steps of at most 64 samples, so the calls must keep this order. The recorder's state carries a
 * take along: 0 is idle, 1 waits for sound, 2 records and 3 is done.
 */
#include "dsp/InputCapture.h"
#include "dsp/VoiceEngine.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
struct Rig
{
    InputCapture capture;
    TakeRecorder recorder;
    // The capture is prepared for 512-sample blocks at 48 kHz, so the default take holds one
    // second. setSize does not promise silent memory, hence the clear.
    Rig (int takeFrames = 48000)
    {
        capture.prepare (512, 48000.0);
        recorder.take.setSize (2, takeFrames);
        recorder.take.clear();
    }
    void arm() { recorder.writePosition = 0; recorder.stopRequest = false; recorder.state = 1; }

    // Feeds one block of `level` on the given channel layout, slice by slice.
    void feed (juce::AudioBuffer<float>& block, const InputCapture::Bus* buses, int numBuses)
    {
        capture.captureBlock (block, buses, numBuses, block.getNumSamples());
        for (int s = 0; s < block.getNumSamples(); s += 64)
            capture.recordSlice (s, juce::jmin (64, block.getNumSamples() - s), recorder);
    }
};
const InputCapture::Bus stereoMain[] = { { 0, 2 } };
} // namespace

TEST (InputCapture, ThresholdStartsAWaitingTake)
{
    for (auto [level, starts] : { std::pair { 0.002f, false }, { 0.004f, true } })
    {
        Rig rig;
        rig.arm();
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        // Sample 300 lies in the fifth slice. The four before it are dropped, so the take gets 512
        // - 256 = 256 frames and the crossing lands at frame 44.
        block.setSample (0, 300, level);
        rig.feed (block, stereoMain, 1);
        EXPECT_EQ (rig.recorder.state.load(), starts ? 2 : 1) << level;
        // Recording starts with the slice that holds the crossing: samples 256..511.
        EXPECT_EQ (rig.recorder.writePosition.load(), starts ? 256 : 0);
        if (starts)
            EXPECT_EQ (rig.recorder.take.getSample (0, 300 - 256), level);
    }
}

TEST (InputCapture, MonoBusFeedsBothSidesAndSideChainAdds)
{
    Rig rig;
    rig.arm();
    juce::AudioBuffer<float> block (3, 128); // a mono main input and a mono side chain
    for (int i = 0; i < 128; ++i)
    {
        block.setSample (0, i, 0.25f);
        block.setSample (1, i, 0.5f);
        block.setSample (2, i, i == 5 ? std::numeric_limits<float>::quiet_NaN() : 0.0f);
    }
    // A bus is a first channel and a channel count. Channel 2 belongs to neither bus, so its NaN
    // must stay out of the mix.
    const InputCapture::Bus buses[] = { { 0, 1 }, { 1, 1 } };
    rig.feed (block, buses, 2);
    EXPECT_EQ (rig.capture.capture.getSample (0, 10), 0.75f);
    EXPECT_EQ (rig.capture.capture.getSample (1, 10), 0.75f);
    EXPECT_EQ (rig.recorder.take.getSample (1, 10), 0.75f);

    juce::AudioBuffer<float> bad (2, 64);
    bad.clear();
    bad.setSample (0, 3, std::numeric_limits<float>::infinity());
    bad.setSample (1, 4, std::numeric_limits<float>::quiet_NaN());
    rig.feed (bad, stereoMain, 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < rig.recorder.writePosition.load(); ++i)
            ASSERT_TRUE (std::isfinite (rig.recorder.take.getSample (c, i)));
}

TEST (InputCapture, TakeStopsWhenFullOrAsked)
{
    Rig rig (1000);
    rig.arm();
    juce::AudioBuffer<float> block (2, 512);
    for (int i = 0; i < 512; ++i)
        block.setSample (0, i, 0.5f), block.setSample (1, i, 0.5f);
    rig.feed (block, stereoMain, 1);
    EXPECT_EQ (rig.recorder.state.load(), 2);
    // 488 frames are left: seven slices reach 960, and the eighth can write just 40 of its 64.
    rig.feed (block, stereoMain, 1);
    EXPECT_EQ (rig.recorder.state.load(), 3);
    EXPECT_EQ (rig.recorder.writePosition.load(), 1000);

    Rig asked;
    asked.arm();
    asked.feed (block, stereoMain, 1);
    // The slice in progress is still written before the take ends, and the request is cleared so
    // it cannot end the next take.
    asked.recorder.stopRequest = true;
    asked.capture.captureBlock (block, stereoMain, 1, 64);
    asked.capture.recordSlice (0, 64, asked.recorder);
    EXPECT_EQ (asked.recorder.state.load(), 3);
    EXPECT_EQ (asked.recorder.writePosition.load(), 512 + 64);
    EXPECT_FALSE (asked.recorder.stopRequest.load());

    // A take cancelled while waiting stays cancelled.
    Rig cancelled;
    cancelled.arm();
    cancelled.recorder.state = 0;
    cancelled.feed (block, stereoMain, 1);
    EXPECT_EQ (cancelled.recorder.state.load(), 0);
    EXPECT_EQ (cancelled.recorder.writePosition.load(), 0);
}

TEST (InputCapture, LevelHoldsAndFalls)
{
    Rig rig;
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 0, 0.8f);
    rig.feed (block, stereoMain, 1);
    EXPECT_EQ (rig.capture.inputPeak, 0.8f);
    block.clear();
    // The level is followed with no take armed. 225 blocks of 64 are 14400 samples, in which the
    // peak falls by a factor of e, from 0.8 to about 0.294.
    for (int i = 0; i < 225; ++i) // 0.3 s of silence
        rig.feed (block, stereoMain, 1);
    EXPECT_NEAR (rig.capture.inputPeak, 0.8f * std::exp (-1.0f), 0.01f);

    juce::AudioBuffer<float> huge (2, 9000);
    huge.clear();
    huge.setSample (0, 0, 1.0f);
    // Far more than the 512 samples prepared for, so the block is refused.
    rig.capture.captureBlock (huge, stereoMain, 1, 9000);
    EXPECT_FALSE (rig.capture.captured);
}
