#include "processor/OrloCandelProcessor.h"

#include <gtest/gtest.h>

// What a host types into a parameter's text field must land where the text says: every parameter,
// across its whole range, reads its own display text back to the same display text.
TEST (ParamText, EveryParameterReadsItsOwnTextBack)
{
    OrloCandelProcessor p;
    for (auto* param : p.getParameters())
    {
        SCOPED_TRACE (param->getName (64).toStdString());
        for (int step = 0; step <= 40; ++step)
        {
            const float position = (float) step / 40.0f;
            const auto text = param->getText (position, 64);
            const float back = param->getValueForText (text);
            // A value just above zero reads "+0.0 ct"; typed back it is zero itself, "0.0 ct".
            const bool signedZero = text.startsWith ("+") && text.substring (1).getFloatValue() == 0.0f;
            EXPECT_EQ (param->getText (back, 64), signedZero ? text.substring (1) : text) << position;
        }
    }
}

TEST (ParamText, TypedTextsInEachUnit)
{
    struct Case { const char* id; const char* typed; float plain; };
    const Case cases[] = {
        { "form", "30%", 0.3f },   { "form", "30", 0.3f },      { "tint", "1.20 kHz", 1200.0f },
        { "tint", "450 Hz", 450.0f }, { "attack", "2.50 s", 2.5f }, { "grain", "95.0 ms", 95.0f },
        { "vozTune", "-3.50 st", -3.5f }, { "root", "C#3", 49.0f }, { "root", "A4", 69.0f },
        { "root", "Bb2", 46.0f }, { "root", "61", 61.0f },        { "octave", "+1 OCT", 1.0f },
        { "octave", "-2 OCT", -2.0f }, { "output", "-6.0 dB", -6.0f },
    };
    OrloCandelProcessor p;
    for (auto& c : cases)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter (c.id));
        ASSERT_NE (param, nullptr) << c.id;
        EXPECT_NEAR (param->convertFrom0to1 (param->getValueForText (c.typed)), c.plain, 1e-3f) << c.id << " " << c.typed;
    }
}
