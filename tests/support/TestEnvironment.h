#pragma once

#include <juce_core/juce_core.h>

namespace orlo::test
{
// Points HOME and the XDG folders at a fresh temporary folder, so that no test ever reads or writes
// a real user's Music or settings folders. Called first thing in main.
void isolateHome();

// The temporary home of this run.
juce::File testHome();

// The product folder inside the temporary Music folder.
juce::File productFolder();

// Every file below the temporary home, for "nothing was written" checks.
juce::StringArray filesBelowHome();
} // namespace orlo::test
