/*
 * Runs the GoogleTest suite in a throwaway home, settling the environment before JUCE starts and
 * deleting the home afterwards.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    orlo::test::isolateHome();
    orlo::test::keepToTestDisplay();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    orlo::test::testHome().deleteRecursively();
    return result;
}
