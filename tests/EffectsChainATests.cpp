// ESPACIO, BOCA, EOLICA and CAMPANARIO heard through the whole processor: each one changes what
// the instrument plays when it is switched on.
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace orlo::test;

namespace
{
constexpr double fs = 48000.0;

// A short-enveloped C major chord, held for half a second, then two seconds of release and tail.
using Settings = std::vector<std::pair<int, float>>;

juce::AudioBuffer<float> play (const Settings& settings)
{
    Harness h (fs, 512);
    h.set ({ { pid::spaceOn, 0.0f }, { pid::attack, 0.005f }, { pid::release, 0.05f } });
    for (auto [index, value] : settings)
        h.set (index, value);
    return h.render ((int) (2.5 * fs), { Harness::noteOn (0, 60), Harness::noteOn (0, 64), Harness::noteOn (0, 67),
                                         Harness::noteOff ((int) (0.5 * fs), 60), Harness::noteOff ((int) (0.5 * fs), 64),
                                         Harness::noteOff ((int) (0.5 * fs), 67) });
}

float difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length)
{
    double acc = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < start + length; ++i)
        {
            const double d = a.getSample (ch, i) - b.getSample (ch, i);
            acc += d * d;
        }
    return (float) std::sqrt (acc / (2.0 * length));
}
} // namespace

TEST (EffectChainA, EachModuleChangesWhatIsHeard)
{
    const auto dry = play ({});
    ASSERT_GT (rms (dry, 0, 0, (int) (0.5 * fs)), 1.0e-3f);
    const float level = rms (dry, 0, 0, (int) (0.5 * fs));

    struct Case
    {
        const char* name;
        Settings settings;
    };
    const Case cases[] = {
        { "BOCA", { { pid::bocaOn, 1.0f }, { pid::bocaMix, 1.0f } } },
        { "EOLICA", { { pid::eolicaOn, 1.0f }, { pid::eolicaMix, 1.0f } } },
        { "CAMPANARIO", { { pid::campanarioOn, 1.0f }, { pid::campanarioMix, 1.0f } } },
    };
    for (const auto& c : cases)
    {
        const auto wet = play (c.settings);
        ASSERT_TRUE (allFinite (wet)) << c.name;
        EXPECT_GT (difference (wet, dry, 0, (int) (0.5 * fs)), 0.1f * level) << c.name;
    }
}

TEST (EffectChainA, StringsAndBellsRingOnAfterTheChordEnds)
{
    const auto dry = play ({});
    const int tail = (int) (1.0 * fs), span = (int) (0.5 * fs);
    for (const Settings& module : { Settings { { pid::eolicaOn, 1.0f }, { pid::eolicaMix, 1.0f } },
                                    Settings { { pid::campanarioOn, 1.0f }, { pid::campanarioMix, 1.0f } } })
    {
        const auto wet = play (module);
        EXPECT_GT (rms (wet, 0, tail, span), 10.0f * rms (dry, 0, tail, span) + 1.0e-4f) << "module " << module[0].first;
    }
}

TEST (EffectChainA, EverySpaceLeavesATail)
{
    const auto dry = play ({});
    const int tail = (int) (1.0 * fs), span = (int) (0.5 * fs);
    for (int type = 0; type < 6; ++type)
    {
        const auto wet = play ({ { pid::spaceOn, 1.0f }, { pid::spaceType, (float) type }, { pid::spaceMix, 0.5f },
                                 { pid::spaceDecay, 3.0f } });
        ASSERT_TRUE (allFinite (wet));
        EXPECT_GT (rms (wet, 0, tail, span), 10.0f * rms (dry, 0, tail, span) + 1.0e-4f) << "type " << type;
    }
}
